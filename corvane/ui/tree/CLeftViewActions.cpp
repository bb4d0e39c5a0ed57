// Choosing an item of the settings tree: the dispatcher, the numeric prompts, and the actions of the
// groups Instrument Mode, Display Options, Print Options, Calibration, Reference Standards and Network
// Settings (the other groups: CLeftViewDataActions.cpp, CLeftViewHardwareActions.cpp).

#include "corvane/ui/tree/CLeftView.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/MainFramePort.h"
#include "corvane/document/UiServices.h"
#include "corvane/document/records/DisplayQuantities.h"
#include "corvane/document/records/InstrumentMode.h"
#include "corvane/ui/dialogs/CDialogMessageOnce.h"
#include "corvane/ui/dialogs/CDialogVariablePrompt.h"
#include "corvane/ui/dialogs/CEditNotes.h"
#include "corvane/ui/dialogs/CEditTraceLabels.h"
#include "corvane/ui/remote/CNetworkServerDialog.h"
#include "corvane/ui/remote/CNetworkSetupDialog.h"
#include "corvane/ui/tree/CalibrationSummary.h"
#include "corvane/ui/tree/RecordFields.h"
#include "corvane/ui/tree/SettingsTreeEntry.h"
#include "corvane/ui/tree/TreeDocumentLink.h"

#include <QFontDialog>

#include <cmath>
#include <cstring>

namespace corvane {

namespace {

// Turns the choice of a settings-tree item into a change of the document. ChooseItem looks up the
// item's table entry, finds its group from the parent item and hands the entry's value and kind to
// that group's method. These methods edit document fields directly or through modal prompts; many
// end in finish, which selects the group item again and, if asked, applies the settings.
// ChooseItem refreshes the tree afterwards, even when an action returned early. It also sets
// m_ctrlHeld and m_upperLimitMHz before dispatching, so methods that read them depend on being
// reached through it.
constexpr int kMsgReportViewSteps = 424;
constexpr int kMsgLinearScanOnly = 729;
constexpr int kMsgDualMode = 753;
constexpr int kMsgSParameterMode = 616;
constexpr int kMsgClearCalibration = 668;
constexpr int kMsgReloadCalibration = 671;
constexpr int kMsgInconsistentCalibration = 773;
constexpr int kMsgRfIvWarning = 1138;
constexpr int kReportViewMaxSteps = 32766;

// One row of the table below: the question and the two limits that chooseDisplayOption hands to
// intPrompt.
struct IntPrompt {
    const char* text;
    int32_t minimum;
    int32_t maximum;
};

// Display and print option prompts by value / 256.
const IntPrompt kOptionPrompts[6] = {
    {"Please enter the number of vertical divisions for the display", 4, 100},
    {"Please enter the number of horizontal divisions for the display", 4, 100},
    {"Please select the pen width to use when drawing traces on the printer", 1, 10},
    {"Please select the pen width to use when drawing traces on the screen", 1, 10},
    {"Please select the size for a marker", 2, 30},
    {"Please select the size for a marker", 2, 50},
};

// Indexed by the entry's value, in step with the rows of the limits table in chooseReference; a
// new or moved prompt needs the same change there.
const char* const kReferencePrompts[10] = {
    "Please enter the value for Cop (Open Load fringe capacitance) in pF",
    "Please enter the value for Rsh (Short Load series resistance) in Ohms",
    "Please enter the value for Lsh (Short Load series inductance) in nH",
    "Please enter the value for Rld  (Reference Load series resistance) in Ohms",
    "Please enter the value for Lld  (Reference Load series inductance) in nH",
    "Please enter the value for Cld  (Reference Load fringe capacitance) in pF",
    "Please enter the value for the Q of the LLC  (Low Loss capacitor)",
    "Please enter the value for the Frequency of the Q of the LLC  (Low Loss capacitor) that you have entered",
    "Please enter the value for LLC Capacitance in pF",
    "Enter reference plane offset (mm) but with velocity factor applied",
};

// The measured through, open, short and load carry the same scale, RF-IV and reference flags.
bool standardsConsistent(const CalibrationState& c)
{
    // Only these three flags are compared; other axis flags may differ between the standards. The
    // through supplies the reference pattern, so four standards with all three flags clear also
    // agree. The LLC standard is not looked at.
    constexpr uint32_t kModeFlags = kPlanRfiv | kPlanLogarithmic | kPlanReference;
    const uint32_t flags = c.throughStandard.axisFlags & kModeFlags;
    return (c.openStandard.axisFlags & kModeFlags) == flags && (c.shortStandard.axisFlags & kModeFlags) == flags &&
           (c.loadStandard.axisFlags & kModeFlags) == flags;
}

// Network Settings by position: the remote address and ports, then the server (USB interface only).
void chooseNetwork(QWidget* parent, CCorvaneDoc& doc, const CLeftView::ModalRunner& runModal, int position)
{
    // The position is the item's place among the group's children, so reordering the items changes
    // which dialog opens. Any other position does nothing.
    if (position == 0) {
        CNetworkSetupDialog dialog(parent, {&doc.remoteSystemIpAddress, &doc.serverPortNumber, &doc.clientPortNumber});
        runModal(dialog);
    } else if (position == 1) {
        RunNetworkServerDialog(parent, doc, doc.Context().ui);
    }
}

} // namespace

// Returns true only when the dialog is accepted. The dialog receives the addresses of the by-value
// limits, which works because it is a local object and ends before they do.
bool CLeftView::intPrompt(const char* prompt, int32_t minimum, int32_t maximum, int32_t& target)
{
    CDialogVariablePrompt dialog(this, m_doc.Context().ui, prompt, &minimum, &maximum, &target);
    return m_runModal(dialog) == QDialog::Accepted;
}

bool CLeftView::doublePrompt(const char* prompt, double minimum, double maximum, double& target, bool megahertz)
{
    CDialogVariablePrompt dialog(this, m_doc.Context().ui, prompt, &minimum, &maximum, &target, megahertz);
    return m_runModal(dialog) == QDialog::Accepted;
}

// An empty recompute means ApplySettings is not called at all, which differs from passing a pair
// of false values. The group item is selected before the settings are applied.
void CLeftView::finish(Group group, std::optional<std::pair<bool, bool>> recompute)
{
    SelectItem(groupItem(group));
    if (recompute)
        m_link.ApplySettings(recompute->first, recompute->second);
}

void CLeftView::ChooseItem(QTreeWidgetItem* item, bool ctrl)
{
    // A null item is ignored, and so is a group item itself, which has no parent and therefore no
    // action.
    if (!item)
        return;
    QTreeWidgetItem* parent = item->parent();
    if (!parent || parent->childCount() == 0)
        return;
    const uint32_t data = item->data(0, kDataRole).toUInt();
    // A record number beyond the table is treated as record 0. If no entry is found, value and
    // kind are both 0, so the group methods can test them without a null check.
    int record = ItemRecord(data);
    if (record > kSettingsTreeRecordCount)
        record = 0;
    const SettingsTreeEntry* e = FindSettingsTreeEntry(record);
    const uint32_t value = e ? e->Value : 0;
    const uint32_t kind = e ? e->Kind : 0;
    m_ctrlHeld = ctrl ? 1 : 0;
    // The document holds the limit in Hz while the reference prompt for the LLC frequency works in
    // MHz: 3e9 becomes 3000.
    m_upperLimitMHz = m_doc.upperFrequencyLimit / 1e6;

    // The group is found by comparing parent pointers. If none matches, the loop stops at
    // kGroupCount, whose case below does nothing, and the tree is still refreshed.
    int group = 0;
    while (group < kGroupCount && m_groups[size_t(group)] != parent)
        ++group;

    switch (Group(group)) {
    case kNetwork: // the group item is selected again; nothing is recomputed
        chooseNetwork(this, m_doc, m_runModal, parent->indexOfChild(item));
        finish(kNetwork, std::nullopt);
        break;
    case kInstrumentMode: chooseInstrumentMode(record, value, kind); break;
    case kDisplaySets:
    case kDisplayLeft:
    case kDisplayRight:
    case kDisplayLeftTime:
    case kDisplayRightTime: chooseDisplay(Group(group), value); break;
    case kDisplayOptions:
    case kPrintOptions: chooseDisplayOption(Group(group), record, value); break;
    case kCalibration: chooseCalibration(record, value, kind); break;
    case kReference: chooseReference(record, value, kind); break;
    case kTraceCalculation: chooseTraceCalculation(parent->indexOfChild(item), record, kind); break;
    case kLoadStore: chooseLoadStore(record, kind, ItemSubIndex(data)); break;
    case kHardware: chooseHardware(value); break;
    case kColours: chooseColour(parent->indexOfChild(item)); break;
    case kTransverters: chooseTransverter(item->text(0), parent->indexOfChild(item)); break;
    case kSwitches: chooseSwitch(record, value, kind); break;
    case kDebug: chooseDebug(value); break;
    case kGroupCount: break;
    }
    // Every action ends with the items showing the document's state: an action may change ticks,
    // values and lists in groups other than its own.
    RefreshTree();
}

// The kind bits are tested in a fixed order and the first match decides. With none of them set,
// value is the number of the instrument mode to switch to. Each path ends by applying the settings
// with both arguments true, even after a cancelled prompt.
void CLeftView::chooseInstrumentMode(int record, uint32_t value, uint32_t kind)
{
    SettingRef field = GetRecordField(m_doc, record);
    // The scan is stopped before the tool opens.
    if (kind & (0x01 | 0x02 | 0x08))
        m_link.StopScan();
    if (kind & (0x01 | 0x02 | 0x08)) {
        openInstrumentTool(kind);
    } else if (kind & 0x04) {
        field.toggle();
        // Values 2 and 4 keep RF-IV and reference mode from being in use together: each clears the
        // other's flag after its own toggle. The RF-IV warning appears only while the mode is on
        // and bit 0 of dialogWarningFlags1 is clear; the dialog is given that bit.
        if (value == 2) {
            m_doc.useRefMode = 0;
            if (m_doc.rfIvModeInUse && !(m_doc.dialogWarningFlags1 & 1)) {
                CDialogMessageOnce warning(this, kMsgRfIvWarning, &m_doc.dialogWarningFlags1, 1);
                m_runModal(warning);
            }
        } else if (value == 4) {
            // Values 3 and 5 change a setting that makes the collected data unusable, so the scan
            // is stopped before its data is cleared. Value 3 also raises logScanChanged.
            m_doc.rfIvModeInUse = 0;
        } else if (value == 3 || value == 5) {
            m_link.StopScan();
            m_link.OnClearAllScanData();
            if (value == 3)
                m_doc.logScanChanged = 1;
        }
    } else if (kind & 0x10) {
        if (record == 50)
            intPrompt("Reflection data port", 1, 2, m_doc.reflectionDataPort);
        else
            intPrompt("Enter the number of ADC conversions to average per scan point", 1, 10000, m_doc.traceAverage);
        m_link.ReadScanBar();
    } else if (kind & 0x20) {
        m_link.LoadConfiguration();
    } else if (kind & 0x40) {
        m_link.WriteConfigurationFile();
    } else if (kind & 0x80) {
        field.toggle();
    } else if (value < 5) {
        // The single-axis selections are taken over from the new mode's own display record, so
        // that they match what the mode shows rather than what the previous mode had selected.
        m_doc.instrumentMode = int(value);
        m_doc.leftSingleTypes = m_doc.viewData[value].leftSelection;
        m_doc.rightSingleTypes = m_doc.viewData[value].rightSelection;
    }
    finish(kInstrumentMode, std::make_pair(true, true));
}

// The low byte of value picks the action and the higher bits qualify it. For example 0x0201 has
// low byte 1 and 0x0201 >> 8 = 2, which prompts for the printer pen width between 1 and 10. Cases
// that return instead of breaking skip finish, so the group is not reselected and nothing is
// recomputed.
void CLeftView::chooseDisplayOption(Group group, int record, uint32_t value)
{
    SettingRef field = GetRecordField(m_doc, record);
    bool recompute = false;
    switch (value & 0xFF) {
    case 0:
        field.toggle();
        // For plain toggles bit 0x200 says whether the display must be recomputed: value 0x200
        // asks for it, value 0x100 does not.
        recompute = value & 0x200;
        break;
    case 1: {
        const size_t n = value >> 8;
        // The bound protects the prompt table, and the pointer test skips records whose field is
        // not an integer. The recompute follows for a valid row even if the prompt was cancelled.
        if (n < 6 && field.integer)
            intPrompt(kOptionPrompts[n].text, kOptionPrompts[n].minimum, kOptionPrompts[n].maximum, *field.integer);
        recompute = n < 6;
        break;
    }
    case 6:
        // The step limit matters only when the report view is being switched on; leaving it is
        // allowed at any length. 32766 steps pass, 32767 bring the warning.
        if (!m_doc.reportViewActive && m_doc.traceSteps > kReportViewMaxSteps) {
            message(kMsgReportViewSteps, kMbOk | kMbIconWarning);
            return;
        }
        showReportView();
        recompute = true;
        break;
    case 7:
        if (m_doc.logarithmicScan) {
            message(kMsgLinearScanOnly, kMbOk | kMbIconWarning);
            recompute = true;
            break;
        }
        m_doc.eqCctViewActive = m_doc.eqCctViewActive ? 0 : 1;
        // The mode is checked only when switching on. The flag has already been toggled at this
        // point, so a refusal must put it back to 0 before returning.
        if (m_doc.eqCctViewActive && m_doc.instrumentMode >= kModeDualDetector) {
            message(m_doc.instrumentMode == kModeDualDetector ? kMsgDualMode : kMsgSParameterMode, kMbOk | kMbIconWarning);
            m_doc.eqCctViewActive = 0;
            return;
        }
        showEqCctView();
        recompute = true;
        break;
    case 15:
        // The polar, report and equivalent-circuit views exclude one another, so switching this
        // one in either direction clears the flags of the other two.
        m_doc.smithPolarView = m_doc.smithPolarView ? 0 : 1;
        if (MainFramePort* frame = m_doc.GetMainFrame())
            frame->ShowGraphView();
        m_eqCctShown = 0;
        m_doc.eqCctViewActive = 0;
        m_doc.reportViewActive = 0;
        recompute = true;
        break;
    case 19: showPrintNotes(); break;
    case 20: {
        CEditTraceLabels labels(this, m_doc);
        m_runModal(labels);
        break;
    }
    case 24: chooseFont(false); break;
    case 25: chooseFont(true); break;
    default: break;
    }
    finish(group, recompute ? std::optional(std::make_pair(true, false)) : std::nullopt);
}

// The flag is toggled first because it then decides which view the frame shows. Without a main
// frame the flags still change, only no view is switched.
void CLeftView::showReportView()
{
    m_doc.reportViewActive = m_doc.reportViewActive ? 0 : 1;
    if (MainFramePort* frame = m_doc.GetMainFrame()) {
        if (m_doc.reportViewActive)
            frame->ShowReportView();
        else
            frame->ShowGraphView();
    }
    m_eqCctShown = 0;
    m_doc.eqCctViewActive = 0;
    m_doc.smithPolarView = 0;
}

// Entered with the equivalent-circuit view's flag already toggled and the mode checked.
void CLeftView::showEqCctView()
{
    MainFramePort* frame = m_doc.GetMainFrame();
    if (!m_doc.eqCctViewActive) {
        m_eqCctShown = 0;
        if (frame)
            frame->ShowGraphView();
    } else {
        // The circuit view needs a fixed pair of quantities, so it overwrites the mode's display
        // record: the impedance quantity in reflection mode, otherwise gain in dB, with the next
        // code on the right axis. Each selection set is reduced to that single bit. Switching the
        // view off leaves the record as set here.
        DisplaySelectionRecord& mode = m_doc.viewData[size_t(m_doc.instrumentMode)];
        const int left = m_doc.instrumentMode == kModeReflection ? kQuantityModZs : kQuantityGainDb;
        mode.leftQuantity = left;
        mode.rightQuantity = left + 1;
        mode.leftSelection = FlagSet128::bit(left);
        mode.rightSelection = FlagSet128::bit(left + 1);
        if (frame)
            frame->ShowEqCctView();
        // While this is set, chooseDisplay refuses to change the displayed quantities and shows a
        // message instead.
        m_eqCctShown = 1;
    }
    m_doc.reportViewActive = 0;
    m_doc.smithPolarView = 0;
}


void CLeftView::showPrintNotes()
{
    // The notes window is created on first use, owned by this view as its Qt parent, and reused
    // afterwards. It is not modal, and Qt::Window makes it a separate top-level window although it
    // has a parent.
    if (!m_printNotes) {
        m_printNotes = new CEditNotes(this);
        m_printNotes->setWindowFlag(Qt::Window);
        m_printNotes->BindToDocument(&m_doc.headerText, &m_doc.printNotesBody, &m_doc.footerText,
                                     &m_doc.putDateInHeader, &m_doc.putDateInFooter);
    }
    m_printNotes->showNormal();
    m_printNotes->raise();
}

// The printer font is kept as a Windows font record: height in logical units of the printer, the
// size in tenths of a point beside it.
void CLeftView::chooseFont(bool traceFont)
{
    LogFontRecord& record = traceFont ? m_doc.printerLogTraceFont : m_doc.printerLogFont;
    int32_t& pointSize = traceFont ? m_doc.printerFontTracePointSize : m_doc.printerFontPointSize;
    QFont initial(QString::fromLatin1(record.faceName[0] ? record.faceName : "Arial"));
    // Tenths of a point: 105 gives 10.5 points. A size of zero or less leaves the font at its
    // default size.
    if (pointSize > 0)
        initial.setPointSizeF(pointSize / 10.0);
    initial.setBold(record.weight >= 700);
    initial.setItalic(record.italic != 0);
    QFontDialog dialog(initial, this);
    // Cancelling leaves the stored font and size untouched.
    if (m_runModal(dialog) != QDialog::Accepted)
        return;
    const QFont font = dialog.selectedFont();
    pointSize = int32_t(std::lround(font.pointSizeF() * 10.0));
    // Points are converted at 96 units per inch, so 12 points give -16. In a Windows font record a
    // negative height means character height rather than cell height.
    record.height = -int32_t(std::lround(font.pointSizeF() * 96.0 / 72.0));
    record.weight = font.bold() ? 700 : 400;
    record.italic = font.italic() ? 1 : 0;
    // The name is cut to one byte less than the array and copied over zeroed memory, so it stays
    // zero-terminated. Characters outside Latin-1 cannot be kept.
    const QByteArray face = font.family().toLatin1().left(int(sizeof(record.faceName)) - 1);
    std::memset(record.faceName, 0, sizeof(record.faceName));
    std::memcpy(record.faceName, face.constData(), size_t(face.size()));
}

void CLeftView::chooseCalibration(int record, uint32_t value, uint32_t kind)
{
    SettingRef field = GetRecordField(m_doc, record);
    if (kind & 0x01) {
        m_doc.sParamCalibrationMode = int32_t(value);
    } else if (kind & 0x02) {
        // Only values with bit 0x1000 ask before toggling; for the others the short-circuit skips
        // the question. Declining leaves the field as it was.
        if (!(value & 0x1000) || message(kMsgClearCalibration, kMbOkCancel | kMbIconQuestion) == kIdOk)
            field.toggle();
    } else if (kind & 0x04) {
        if (value == 0)
            intPrompt("Please enter the number of traces to be averaged when performing the Isolation (through) "
                      "calibration step",
                      1, 10000, m_doc.isolationAverage);
        else
            intPrompt("Enter the number of traces to average when performing a calibration scan", 1, 10000,
                      m_doc.calibrationAverage);
    } else if (kind & 0x08) {
        runCalibrateVvm();
    } else {
        switch (value) {
        case 0:
            if (m_doc.ReadCalibrationFile(std::string(), false))
                m_link.ApplySettings(true, true);
            break;
        case 3:
            // The question comes first, so the current file is read again only after OK, and the
            // settings are applied here only if the read succeeds.
            if (message(kMsgReloadCalibration, kMbOkCancel | kMbIconQuestion) == kIdOk &&
                m_doc.ReadCalibrationFile(m_doc.currentCalibFile, false))
                m_link.ApplySettings(true, true);
            break;
        case 1:
            // Standards measured under different scale, RF-IV or reference flags are not written;
            // the user gets a message instead.
            if (standardsConsistent(m_doc.calibration))
                m_doc.WriteCalibrationFile(std::string());
            else
                message(kMsgInconsistentCalibration, kMbOk | kMbIconWarning);
            break;
        case 2: showCalibrationSummary(); break;
        case 4:
            if (m_link.ReadMsaPathFile())
                m_link.ApplySettings(true, true);
            break;
        case 5: m_link.ExportMsaPathFile(); break;
        default: break;
        }
    }
    // Reached from each branch, including cancelled prompts and refused questions.
    m_link.ApplySettings(true, true);
    SelectItem(groupItem(kCalibration));
}

// Collects the calibration's state into one text and changes nothing. Without UI services the text
// is built but not shown.
void CLeftView::showCalibrationSummary()
{
    const CalibrationState& c = m_doc.calibration;
    CalibrationSummaryInfo info;
    info.fileName = m_doc.currentCalibFile;
    info.sampleWord = c.calibrationModeWord;
    info.llcApplied = c.llcCorrection != 0;
    info.sParameterCalibration = c.twoPortCorrection != 0;
    info.notes = c.calibrationNotes;
    const std::string text = CalibrationSummaryText(SummaryRowsOf(c), info);
    if (UiServices* ui = m_doc.Context().ui)
        ui->ShowMessageText(text, kMbOk | kMbIconInformation);
}

// Here kind is compared as a whole number, not tested bit by bit as in the other groups. The local
// changed records whether the error terms depend on what was done; a plain toggle or a save leaves
// it false.
void CLeftView::chooseReference(int record, uint32_t value, uint32_t kind)
{
    SettingRef field = GetRecordField(m_doc, record);
    bool changed = false;
    if (kind == 1) {
        if (value == 0)
            changed = m_doc.LoadReferenceFile(std::string()) != 0;
        else
            m_doc.SaveReferenceFile(std::string());
    } else if ((kind == 2 || kind == 16) && value < 10 && field.real) {
        // Built on each call because most limits come from the document. The reference load
        // resistance starts at 0.1 rather than 0, and row 7 uses the limit in MHz prepared by
        // ChooseItem.
        const double limits[10][2] = {{0.0, m_doc.cOpenMax},  {0.0, m_doc.rShortMax}, {0.0, m_doc.lShortMax},
                                      {0.1, m_doc.rLoadMax},  {0.0, m_doc.lLoadMax},  {0.0, m_doc.cLoadMax},
                                      {0.0, m_doc.qLlcMax},   {0.0, m_upperLimitMHz}, {0.0, m_doc.cLlcMax},
                                      {m_doc.planeOffsetLowLimit, m_doc.planeOffsetHighLimit}};
        changed = doublePrompt(kReferencePrompts[value], limits[value][0], limits[value][1], *field.real);
    } else if (kind == 4) {
        field.toggle();
    } else if (kind == 8) {
        m_doc.llcQMode = int32_t(value);
        changed = true;
    }
    SelectItem(groupItem(kReference));
    // The error terms are recomputed before the settings are applied, and the same flag is passed
    // on as the second argument.
    if (changed)
        m_doc.ComputeErrorTerms();
    m_link.ApplySettings(true, changed);
}

} // namespace corvane
