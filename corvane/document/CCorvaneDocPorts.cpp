// Registration and lookup of the user-interface objects the document calls. Pointers are borrowed:
// an object unregisters before it goes, which also clears any cached lookup of it.

#include "corvane/document/CCorvaneDoc.h"

#include "corvane/document/ToolWindowPort.h"

#include <algorithm>

namespace corvane {

namespace {

// Keeps the borrowed pointers through which the document reaches its frame, views and tool
// windows. Views of one kind share a list, and a getter returns the cached view or takes the front
// of the list, so the order of registration decides which one is found. Unregistering removes the
// view and clears the cache if it held that view, after which the next lookup chooses again. Tool
// windows have one slot for each kind instead, with separate typed slots for the signal generator
// and the simulation.
template <class Port> void addUnique(std::vector<Port*>& list, Port* port)
{
    if (port && std::find(list.begin(), list.end(), port) == list.end())
        list.push_back(port);
}

// A cache that holds another port is left alone, since that port is still registered.
template <class Port> void remove(std::vector<Port*>& list, Port*& cache, Port* port)
{
    list.erase(std::remove(list.begin(), list.end(), port), list.end());
    if (cache == port)
        cache = nullptr;
}

// With A registered before B, the result is A until A is removed, then B. An empty list gives
// null, so callers must test the result.
template <class Port> Port* lookup(const std::vector<Port*>& list, Port*& cache)
{
    if (!cache && !list.empty())
        cache = list.front();
    return cache;
}

} // namespace

// The analyser bar shows the document's analyser controls from the start.
void CCorvaneDoc::RegisterMainFrame(MainFramePort* frame)
{
    m_mainFrame = frame;
    UpdateMsaControls();
}

void CCorvaneDoc::UnregisterMainFrame(MainFramePort* frame)
{
    // The comparison keeps a late call from an old frame from dropping a newer one that has
    // already registered.
    if (m_mainFrame == frame)
        m_mainFrame = nullptr;
}

void CCorvaneDoc::RegisterView(LeftViewPort* view) { addUnique(m_leftViews, view); }
void CCorvaneDoc::RegisterView(GraphViewPort* view) { addUnique(m_graphViews, view); }
void CCorvaneDoc::RegisterView(ReportViewPort* view) { addUnique(m_reportViews, view); }
void CCorvaneDoc::RegisterView(EqCctViewPort* view) { addUnique(m_eqCctViews, view); }
void CCorvaneDoc::UnregisterView(LeftViewPort* view) { remove(m_leftViews, m_leftViewCache, view); }
void CCorvaneDoc::UnregisterView(GraphViewPort* view) { remove(m_graphViews, m_graphViewCache, view); }
void CCorvaneDoc::UnregisterView(ReportViewPort* view) { remove(m_reportViews, m_reportViewCache, view); }
void CCorvaneDoc::UnregisterView(EqCctViewPort* view) { remove(m_eqCctViews, m_eqCctViewCache, view); }

LeftViewPort* CCorvaneDoc::GetLeftView() { return lookup(m_leftViews, m_leftViewCache); }
GraphViewPort* CCorvaneDoc::GetGraphView() { return lookup(m_graphViews, m_graphViewCache); }
ReportViewPort* CCorvaneDoc::GetReportView() { return lookup(m_reportViews, m_reportViewCache); }
EqCctViewPort* CCorvaneDoc::GetEqCctView() { return lookup(m_eqCctViews, m_eqCctViewCache); }

// The lists stay as they are, so the next getter falls back to the view registered first.
void CCorvaneDoc::ClearViewCaches()
{
    m_leftViewCache = nullptr;
    m_graphViewCache = nullptr;
    m_reportViewCache = nullptr;
    m_eqCctViewCache = nullptr;
}

void CCorvaneDoc::RegisterToolWindow(ToolWindowKind kind, ToolWindowPort* window)
{
    // A kind out of range is ignored, as it would index past the array. Registering a second
    // window for a kind replaces the first without closing it.
    if (kind >= ToolWindowKind::Tool && kind < ToolWindowKind::Count)
        m_toolWindows[size_t(kind)] = window;
}

void CCorvaneDoc::RegisterSignalGenerator(SignalGeneratorPort* window)
{
    m_signalGeneratorWindow = window;
}

void CCorvaneDoc::RegisterNetworkSimulation(NetworkSimulationPort* window)
{
    m_simulationWindow = window;
}

void CCorvaneDoc::UnregisterToolWindow(const ToolWindowPort* window)
{
    if (!window)
        return;
    for (ToolWindowPort*& slot : m_toolWindows)
        if (slot == window)
            slot = nullptr;
    // The typed slots are compared through their base ToolWindowPort, so one unregister call
    // serves windows of all sorts.
    if (m_signalGeneratorWindow == window)
        m_signalGeneratorWindow = nullptr;
    if (m_simulationWindow == window)
        m_simulationWindow = nullptr;
}

ToolWindowPort* CCorvaneDoc::GetToolWindow(ToolWindowKind kind) const
{
    if (kind < ToolWindowKind::Tool || kind >= ToolWindowKind::Count)
        return nullptr;
    return m_toolWindows[size_t(kind)];
}

// Each slot is cleared before its window is asked to go, so a window that unregisters itself while
// closing finds nothing left to clear.
void CCorvaneDoc::CloseToolWindows()
{
    // The generic parameter lets the same steps run on the array slots and on the two typed
    // pointers. An empty slot is skipped.
    auto close = [](auto*& slot) {
        auto* window = slot;
        slot = nullptr;
        if (window)
            window->DestroyWindow();
    };
    close(m_toolWindows[size_t(ToolWindowKind::Tool)]);
    close(m_toolWindows[size_t(ToolWindowKind::MarkerMeasurement)]);
    close(m_simulationWindow);
    close(m_signalGeneratorWindow);
    close(m_toolWindows[size_t(ToolWindowKind::DebugIo)]);
    close(m_toolWindows[size_t(ToolWindowKind::AverageControl)]);
    close(m_toolWindows[size_t(ToolWindowKind::PrintNotes)]);
}

} // namespace corvane
