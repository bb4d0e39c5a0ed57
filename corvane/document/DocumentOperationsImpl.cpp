/*
 * Passes requests from the windows and from automation straight to the measurement document, and
 * turns its boolean file result into 1 or 0. The object keeps no state beyond the borrowed
 * document. The two display methods work as a pair: one writes the stored record of a mode, the
 * other copies that record's masks into the document's current ones, so a new choice takes effect
 * after both calls, in that order.
 */
#include "corvane/document/DocumentOperationsImpl.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/scan/ScanControl.h"

namespace corvane {

namespace {

bool validMode(int mode) { return mode >= 0 && mode < int(kInstrumentModeCount); }

} // namespace

void DocumentOperationsImpl::ApplySettings(bool reprocess, bool recorrect) { m_doc.ApplySettings(reprocess, recorrect); }
int DocumentOperationsImpl::ReadScanBar() { return m_doc.ReadScanBar(); }
void DocumentOperationsImpl::StopScan() { m_doc.StopScan(); }
void DocumentOperationsImpl::OnClearAllScanData() { m_doc.OnClearAllScanData(); }

// The masks hold exactly the one chosen type each.
void DocumentOperationsImpl::SetModeDisplay(int mode, int leftType, int rightType)
{
    // The mode indexes viewData, so a value out of range is dropped silently.
    if (!validMode(mode))
        return;
    DisplaySelectionRecord& r = m_doc.viewData[size_t(mode)];
    r.leftQuantity = leftType;
    r.rightQuantity = rightType;
    // A negative type means nothing on that side: the quantity keeps the negative value and the
    // mask stays empty.
    r.leftSelection = leftType >= 0 ? FlagSet128::bit(leftType) : FlagSet128{};
    r.rightSelection = rightType >= 0 ? FlagSet128::bit(rightType) : FlagSet128{};
}

void DocumentOperationsImpl::SelectModeDisplayMasks(int mode)
{
    if (!validMode(mode))
        return;
    m_doc.leftDisplayMask = m_doc.viewData[size_t(mode)].leftSelection;
    m_doc.rightDisplayMask = m_doc.viewData[size_t(mode)].rightSelection;
}

int DocumentOperationsImpl::ReadCalibrationFile(const std::string& path)
{
    return m_doc.ReadCalibrationFile(path, false) ? 1 : 0;
}

void DocumentOperationsImpl::LoadDataSetFile(const std::string& path, int store)
{
    m_doc.LoadDataSetFile(path, store, false, false);
}

int DocumentOperationsImpl::LoadReferenceFile(const std::string& path) { return m_doc.LoadReferenceFile(path); }

// The document's command map first, then the scan control's scan commands.
bool DocumentOperationsImpl::OnCommand(int id) { return m_doc.OnCommand(id) || m_doc.Scan().OnScanCommand(id); }

// Asks the same two places that OnCommand tries, so a command added to either needs its answer
// here too.
bool DocumentOperationsImpl::HasCommandHandler(int id) const
{
    return CCorvaneDoc::HasCommandHandler(id) || ScanControl::IsScanCommand(id);
}

// The sweep threads' ids, then those of the tool dialogs the document hands on.
bool DocumentOperationsImpl::OnNotification(int id) { return m_doc.OnNotification(id) || m_doc.OnForwardedNotification(id); }

} // namespace corvane
