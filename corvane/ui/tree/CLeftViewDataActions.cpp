// Choosing an item of the settings-tree groups Load & Store Data, Choose Trace Colours, Trace
// Calculation and Debug Controls.

#include "corvane/ui/tree/CLeftView.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/DocumentWindowsPort.h"
#include "corvane/document/files/DataSetLoader.h"
#include "corvane/ui/dialogs/CConfigureTouchstone.h"
#include "corvane/ui/dialogs/CDialogConfigureTDR.h"
#include "corvane/ui/dialogs/CDialogEditEquation.h"
#include "corvane/ui/dialogs/CDialogFilesaveTypes.h"
#include "corvane/ui/dialogs/CDialogSelectStoreNumber.h"
#include "corvane/ui/dialogs/CReflModeRefPlaneOffset.h"
#include "corvane/ui/tree/RecordFields.h"
#include "corvane/ui/tree/SettingsTreeEntry.h"
#include "corvane/ui/tree/TreeDocumentLink.h"

#include <QColorDialog>

namespace corvane {

namespace {

// Windows colour values hold red in the low byte.
QColor fromColourRef(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
// The inverse of fromColourRef; alpha is dropped. Red 255, green 128, blue 0 gives 0x0080FF.
uint32_t toColourRef(const QColor& c) { return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16; }

constexpr int kRawLayout = 1; // SaveDataSetFile flag bit 0

} // namespace

// Returns nothing when the dialog is cancelled. Callers that pass false use the result directly as
// an index into the document's stores, so without the scan choice the dialog must yield valid
// store numbers.
std::optional<int> CLeftView::chooseStore(bool offerScan)
{
    CDialogSelectStoreNumber chooser(this, offerScan);
    if (m_runModal(chooser) != QDialog::Accepted)
        return std::nullopt;
    return chooser.selectedIndex();
}

// The first matching kind bit decides. A cancelled store choice skips the operation, but the
// settings are still applied and the group is still reselected at the end.
void CLeftView::chooseLoadStore(int record, uint32_t kind, int sub)
{
    // The range is tested before the array is indexed, so an out-of-range number counts as an
    // empty store.
    auto storeHoldsPoints = [this](int s) { return s >= 0 && s < int(kStoreCount) && m_doc.stores[size_t(s)].pointCount > 0; };
    if (kind & 0x01) {
        m_doc.CopyToStore(m_doc.correctedScan, sub);
    } else if (kind & 0x02) {
        if (const std::optional<int> s = chooseStore(false))
            m_doc.CopyToStore(m_doc.networkSimulationSet, *s);
    } else if (kind & 0x04) {
        // The store argument is -1 for a data set that is not one of the numbered stores; saving a
        // store passes its number instead.
        m_doc.SaveDataSetFile(m_doc.correctedScan, -1, nullptr, 0);
    } else if (kind & 0x08) {
        m_doc.SaveDataSetFile(m_doc.networkSimulationSet, -1, nullptr, 0);
    } else if (kind & 0x10) {
        if (const std::optional<int> s = chooseStore(false))
            m_doc.SaveDataSetFile(m_doc.stores[size_t(*s)], *s, nullptr, 0);
    } else if (kind & 0x20) {
        if (const std::optional<int> s = chooseStore(false))
            m_doc.LoadDataSetFile(std::string(), *s, false, false);
    } else if (kind & 0x40) {
        // An empty store cannot be shown, so choosing it leaves the flags alone.
        if (storeHoldsPoints(sub)) {
            // One bit for each store: sub 2 gives bit 4. Hiding only clears the bit, while showing
            // also requests a recompute of that one store, replacing any earlier request.
            const int32_t bit = 1 << sub;
            if (m_doc.storesShown & bit) {
                m_doc.storesShown &= ~bit;
            } else {
                m_doc.storesShown |= bit;
                m_doc.storesToRecompute = uint32_t(bit);
            }
        }
    } else if (kind & 0x80) {
        CDialogFilesaveTypes dialog(this, &m_doc.extendedFilesaveTypes, 0);
        m_runModal(dialog);
    } else if (kind & 0x100) {
        CConfigureTouchstone dialog(this, &m_doc.touchstoneFileParameter, &m_doc.touchstoneFileFormat,
                                    &m_doc.touchstoneFileIgnoreZeros);
        m_runModal(dialog);
    } else if (kind & 0x200) {
        GetRecordField(m_doc, record).toggle();
    } else if (kind & 0x400) {
        const std::optional<int> s = chooseStore(false);
        // Takes over the scan range and point count of a filled store as the present plan. The
        // scan bar is brought up to date and read back first; the calibration is mapped last,
        // because it has to fit the new plan.
        if (s && storeHoldsPoints(*s)) {
            const ScanDataSet& store = m_doc.stores[size_t(*s)];
            // A single point keeps the per-step and per-division widths as they are.
            ApplyFileScanPlan(m_doc, store.pointCount, store.start, store.stop);
            m_link.ShowScanBar();
            m_link.ReadScanBar();
            m_doc.MapCalibrationToScan();
        }
    } else if (kind & 0x800) {
        // This is the one choice that also offers the scan, so the result is passed on as a source
        // number and not used as a store index here.
        if (const std::optional<int> source = chooseStore(true))
            m_doc.SaveTdrFile(*source);
    }
    m_link.ApplySettings(true, false);
    SelectItem(groupItem(kLoadStore));
}

// Pens 0 border, 1 graticule, 2-9 traces 1-8, 10-18 markers 1-9, 19 background.
void CLeftView::chooseColour(int position)
{
    // The position among the group's children is the pen number, so the items must stay in the
    // order of the pens.
    if (position >= 0 && position < int(kTracePenCount)) {
        PenSetting& pen = m_doc.penColours[size_t(position)];
        QColorDialog dialog(fromColourRef(pen.colour), this);
        if (m_runModal(dialog) == QDialog::Accepted) {
            // Choosing a colour also resets the pen width to 1. The trace pens are rebuilt
            // afterwards so that they pick up both values; cancelling changes neither.
            pen.colour = toColourRef(dialog.currentColor());
            pen.width = 1;
            m_doc.CreateTracePens(false);
        }
    }
    m_link.ApplySettings(true, false);
    SelectItem(groupItem(kColours));
}

// The first kEquationCount children are the equations and are recognised by position alone, before
// kind is looked at. recompute stays empty when a dialog is cancelled, and finish then only
// selects the group.
void CLeftView::chooseTraceCalculation(int position, int record, uint32_t kind)
{
    std::optional<std::pair<bool, bool>> recompute;
    const auto recorrect = std::make_pair(true, true);
    if (position >= 0 && position < int(kEquationCount)) {
        CDialogEditEquation dialog(window(), &m_doc, position);
        if (m_runModal(dialog) == QDialog::Accepted)
            recompute = recorrect;
    } else if (kind & 0x01) {
        openWindow(DocumentWindowsPort::Window::NetworkSimulation, "network simulation window");
    } else if (kind & 0x02) {
        SettingRef field = GetRecordField(m_doc, record);
        // This field is switched as a whole rather than by the record's own toggle: any nonzero
        // value becomes 0, and 0 becomes 1. A value of 6 therefore goes to 0 and then to 1.
        if (field.integer == &m_doc.tdrEnableFlags)
            m_doc.tdrEnableFlags = m_doc.tdrEnableFlags ? 0 : 1;
        else
            field.toggle();
        recompute = recorrect;
    } else if (kind & 0x04) {
        // Opening the marker or averaging window triggers a recompute even if the window could not
        // be created; the network simulation window does not.
        openWindow(DocumentWindowsPort::Window::MarkerMeasurement, "marker measurements window");
        recompute = recorrect;
    } else if (kind & 0x08) {
        CDialogConfigureTDR dialog(this, &m_doc);
        if (m_runModal(dialog) == QDialog::Accepted)
            recompute = recorrect;
    } else if (kind & 0x10) {
        openWindow(DocumentWindowsPort::Window::AverageControl, "averaging control window");
        recompute = recorrect;
    } else if (kind & 0x20) {
        CReflModeRefPlaneOffset dialog(this, &m_doc);
        if (m_runModal(dialog) == QDialog::Accepted)
            recompute = recorrect;
    }
    finish(kTraceCalculation, recompute);
}

// Values 0-13: the raw scan; the measured through, open, short, load and LLC standards; the computed
// term sets; the term sets mapped onto the scan. Each is saved in the raw layout.
void CLeftView::chooseDebug(uint32_t value)
{
    CalibrationState& c = m_doc.calibration;
    // The order of this array is the meaning of value: 7, for example, saves termSets[1] and 10
    // saves mappedTermSets[0]. Values from 14 up save nothing.
    ScanDataSet* const sets[14] = {&m_doc.rawScan,     &c.throughStandard,  &c.openStandard,     &c.shortStandard,
                                   &c.loadStandard,    &c.llcStandard,      &c.termSets[0],      &c.termSets[1],
                                   &c.termSets[2],     &c.termSets[3],      &c.mappedTermSets[0], &c.mappedTermSets[1],
                                   &c.mappedTermSets[2], &c.mappedTermSets[3]};
    if (value < 14)
        m_doc.SaveDataSetFile(*sets[value], -1, nullptr, kRawLayout);
    finish(kDebug, std::nullopt);
}

// The window the document keeps; the user hears when this build has none.
void CLeftView::openWindow(DocumentWindowsPort::Window which, const char* name)
{
    // No window port and a failed creation are treated alike, and the window is shown only after
    // it was created.
    DocumentWindowsPort* windows = m_doc.GetWindows();
    if (windows && windows->CreateWindow(which)) {
        windows->ShowWindow(which, true);
        return;
    }
    notAvailable(name);
}

} // namespace corvane
