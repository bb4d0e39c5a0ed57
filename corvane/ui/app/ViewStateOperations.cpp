/*
 * Wraps another DocumentOperations and passes calls on to it, keeping the display switches in step
 * around some of them. Values flow one way in Synchronise: from the tree to the document and graph
 * state, then from the document to the graph state. ApplySettings copies before and after the
 * inner call, OnCommand and OnNotification after it; the remaining operations only forward.
 */
#include "corvane/ui/app/ViewStateOperations.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/ui/graph/core/GraphDocState.h"
#include "corvane/ui/tree/TreeDocumentLink.h"

namespace corvane {

ViewStateOperations::ViewStateOperations(DocumentOperations& inner, CCorvaneDoc& doc, GraphDocState& graph)
    : m_inner(inner), m_doc(doc), m_graph(graph)
{
    // With m_tree still null, this copy takes only the document's two flags and leaves the graph's
    // scan and simulation switches alone.
    Synchronise();
}

void ViewStateOperations::setTreeState(TreeDocumentState* tree)
{
    m_tree = tree;
    Synchronise();
}

void ViewStateOperations::Synchronise()
{
    if (m_tree) {
        m_doc.tdrModeOnly = m_tree->tdrModeOnly;
        m_graph.showScanData = m_tree->showScanData;
        m_graph.showSimulationData = m_tree->showSimulationData;
    }
    // Must follow the tree's block, since tdrModeOnly travels through the document: the tree's
    // value reaches m_doc first and m_graph here.
    m_graph.tdrModeOnly = m_doc.tdrModeOnly;
    m_graph.hideMarkers = m_doc.hideMarkers;
}

// The recompute reads the switches: they are copied before it, and again after for what it changed.
void ViewStateOperations::ApplySettings(bool reprocess, bool recorrect)
{
    Synchronise();
    m_inner.ApplySettings(reprocess, recorrect);
    Synchronise();
}

void ViewStateOperations::ReadScanBar() { m_inner.ReadScanBar(); }
void ViewStateOperations::StopScan() { m_inner.StopScan(); }
void ViewStateOperations::OnClearAllScanData() { m_inner.OnClearAllScanData(); }
void ViewStateOperations::SetModeDisplay(int mode, int l, int r) { m_inner.SetModeDisplay(mode, l, r); }
void ViewStateOperations::SelectModeDisplayMasks(int mode) { m_inner.SelectModeDisplayMasks(mode); }
int ViewStateOperations::ReadCalibrationFile(const std::string& path) { return m_inner.ReadCalibrationFile(path); }
void ViewStateOperations::LoadDataSetFile(const std::string& path, int store) { m_inner.LoadDataSetFile(path, store); }
int ViewStateOperations::LoadReferenceFile(const std::string& path) { return m_inner.LoadReferenceFile(path); }

bool ViewStateOperations::OnCommand(int id)
{
    const bool handled = m_inner.OnCommand(id);
    Synchronise();
    return handled;
}

bool ViewStateOperations::HasCommandHandler(int id) const { return m_inner.HasCommandHandler(id); }

// Every change that can move a marker asks the next repaint to place the markers again.
bool ViewStateOperations::OnNotification(int id)
{
    const bool handled = m_inner.OnNotification(id);
    // Only a handled scan end sets the flag; a declined one, or another id, leaves it as it was.
    if (handled && id == ID_SCAN_ENDED)
        m_graph.markerPlacementPending = 1;
    Synchronise();
    return handled;
}

} // namespace corvane
