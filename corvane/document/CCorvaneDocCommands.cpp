// The document's menu, toolbar and accelerator commands that are neither scan control nor scan-bar
// entry, the graph-view commands it forwards, and the small services around them: busy checks,
// repaints, the calibration mode word, the modeless windows and the automation completion.
// UI thread only.

#include "corvane/document/CCorvaneDoc.h"

#include "corvane/document/AutomationCompletionPort.h"
#include "corvane/document/DocumentWindowsPort.h"
#include "corvane/document/EqCctViewPort.h"
#include "corvane/document/GraphViewPort.h"
#include "corvane/document/LeftViewPort.h"
#include "corvane/document/MainFramePort.h"
#include "corvane/document/ReportViewPort.h"
#include "corvane/document/ScanBarFormat.h"
#include "corvane/document/ToolWindowPort.h"
#include "corvane/document/MeasurementDialogPort.h"
#include "corvane/document/UiServices.h"
#include "corvane/document/config/ConfigurationStore.h"
#include "corvane/res/StringTable.h"
#include "platform/base/Cfmt.h"
#include "platform/base/Log.h"

namespace corvane {

namespace {

// Turns command and control numbers into document actions and holds the small services these
// actions share. A command goes through OnCommand, which tries the two graph tables first and then
// a switch, while HasCommandHandler answers from the same tables and a separate list. Most actions
// change document fields, set redraw flags and finish with ApplySettings or a repaint through a
// registered port. Ports and the user interface may be absent, in which case the window part is
// left out. Configuration loading at the end ties file, buffers, calibration and scan bar together
// in a fixed order.
enum CommandId : int {
    kCmdCalibrate = 1008,
    kCmdAutoscale = 1009,
    kCmdMarkers = 1010,
    kCmdEditCopy = 57634,
    kCmdClearAllScanData = 32796,
    kCmdClearAllScanDataTool = 32913,
    kCmdClearReverseScanData = 32801,
    kCmdClearReverseScanDataTool = 32912,
    kCmdOptions = 32802,
    kCmdShowMarkerMeasurementsTool = 32923,
    kCmdShowMarkerMeasurementsKey = 32932,
    kCmdHideMarkers = 32995,
    kCmdShowAveragingTool = 32992,
    kCmdShowAveraging = 32993,
    kCmdZoomIn = 33003,
    kCmdZoomOut = 33004,
    kCmdZoomReset = 33006,
    kCmdSetDisplayToScanTool = 32926,
    kCmdSetDisplayToScan = 32927,
    kCmdConfigureTdr = 32945,
    kCmdFileOpen = 57601,
    // Analyser bar notifications.
    kIdcMsaPath = 1416,
    kIdcMsaOffset = 1417,
    kIdcMsaTrack = 1420,
    kIdcMsaVideoFilter = 1421,
    kIdcMsaUnits = 1422,
    kCmdFileSave = 57603,
    kCmdFileSaveAs = 57604,
};

constexpr int kMsgBufferAllocationFailed = 356;

const FileChoice kConfigurationFiles{"Configuration Files (*.txt)|*.txt|All Files (*.*)|*.*||", "txt", ""};
constexpr int kMsgSignalGeneratorActive = 952;
constexpr int kMsgDebugIoOpen = 953;
constexpr int kMsgSaveFromTree = 351;

// Toolbar commands forwarded to the graph view while it is the selected right-pane view.
struct GraphForward {
    int id;
    void (*run)(GraphViewPort&);
};

// A new row is enough for a command of this kind, since both HasCommandHandler and OnCommand
// search the table. The lambdas capture nothing, which lets them convert to the plain function
// pointer.
constexpr GraphForward kGraphForwards[] = {
    {32901, [](GraphViewPort& g) { g.OnSetVerticalAxis(); }},
    {32902, [](GraphViewPort& g) { g.OnSetFrequencyAxis(); }},
    {32904, [](GraphViewPort& g) { g.OnSetScanToDisplay(); }},
    {32905, [](GraphViewPort& g) { g.OnLockScanToDisplay(); }},
    {32906, [](GraphViewPort& g) { g.SetLockLeftAxis(-1); }},
    {32907, [](GraphViewPort& g) { g.SetLockRightAxis(-1); }},
    {32908, [](GraphViewPort& g) { g.SetLockFrequencyAxis(-1); }},
    {32909, [](GraphViewPort& g) { g.OnBringMarkersOnscreen(); }},
    {32910, [](GraphViewPort& g) { g.OnLogFrequencyScale(); }},
    {32911, [](GraphViewPort& g) { g.SetLogVerticalScale(-1); }},
    {32914, [](GraphViewPort& g) { g.OnEditTraceLabels(); }},
    {32916, [](GraphViewPort& g) { g.OnShowPrintNotes(); }},
    {32917, [](GraphViewPort& g) { g.OnResetLabelPositions(); }},
    {kCmdConfigureTdr, [](GraphViewPort& g) { g.OnConfigureTdr(); }},
};

// Graph-view commands that act whichever right-pane view is selected.
constexpr GraphForward kGraphAlways[] = {
    {kCmdShowMarkerMeasurementsTool, [](GraphViewPort& g) { g.OnShowMarkerMeasurements(); }},
    {kCmdShowMarkerMeasurementsKey, [](GraphViewPort& g) { g.OnShowMarkerMeasurements(); }},
    {kCmdZoomIn, [](GraphViewPort& g) { g.OnZoomIn(); }},
    {kCmdZoomOut, [](GraphViewPort& g) { g.OnZoomOut(); }},
    {kCmdZoomReset, [](GraphViewPort& g) { g.OnZoomReset(); }},
};

// Repeats the case labels of the switch in OnCommand. A command added to one must be added to the
// other, or HasCommandHandler will deny a command that works or claim one that does nothing.
constexpr int kDocumentCommands[] = {
    kIdcSecondValue, kIdcFirstUnit, kIdcFirstValue, kIdcSecondUnit, kIdcEntryMode, kIdcSteps, kIdcAverages,
    kCmdCalibrate, kCmdAutoscale, kCmdMarkers, kCmdEditCopy, kCmdClearAllScanData, kCmdClearAllScanDataTool,
    kCmdClearReverseScanData, kCmdClearReverseScanDataTool, kCmdOptions, kCmdHideMarkers,
    kCmdShowAveragingTool, kCmdShowAveraging, kCmdSetDisplayToScanTool, kCmdSetDisplayToScan, kCmdFileOpen,
    kIdcMsaPath, kIdcMsaOffset, kIdcMsaTrack, kIdcMsaVideoFilter, kIdcMsaUnits,
    kCmdFileSave, kCmdFileSaveAs,
};

// The array size is deduced, so one function serves both tables. Returns null when the id is not
// listed, which callers use as the test.
template <size_t N> const GraphForward* findForward(const GraphForward (&table)[N], int id)
{
    for (const GraphForward& f : table)
        if (f.id == id)
            return &f;
    return nullptr;
}

// One report row: its columns in the header's display order joined by ", ", ended by CR LF.
std::string reportRow(const ReportViewPort& report, int row, const std::vector<int>& order)
{
    // With the order 2, 0 the row reads column 2, then column 0, so the text matches what the user
    // sees after moving columns. The separator goes before each column but the first, and an empty
    // order gives a bare line end.
    std::string line;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i)
            line += ", ";
        line += report.ItemText(row, order[i]);
    }
    return line + "\r\n";
}

} // namespace

bool CCorvaneDoc::HasCommandHandler(int id)
{
    for (int c : kDocumentCommands)
        if (c == id)
            return true;
    return findForward(kGraphForwards, id) || findForward(kGraphAlways, id);
}

// True means the command belongs to the document, not that something happened: a graph command
// with no graph view or with another view in front is still reported as handled.
bool CCorvaneDoc::OnCommand(int id)
{
    if (const GraphForward* f = findForward(kGraphAlways, id)) {
        if (GraphViewPort* graph = GetGraphView())
            f->run(*graph);
        return true;
    }
    if (const GraphForward* f = findForward(kGraphForwards, id)) {
        GraphViewPort* graph = GetGraphView();
        // The report and circuit views cover the graph, so a toolbar command must not change a
        // graph the user cannot see.
        if (reportViewActive || eqCctViewActive || !graph)
            return true;
        f->run(*graph);
        // The TDR settings have just been changed through the graph view, and the tree on the left
        // is refreshed to follow them.
        if (id == kCmdConfigureTdr)
            if (LeftViewPort* tree = GetLeftView())
                tree->RefreshTree();
        return true;
    }
    switch (id) {
    case kIdcFirstValue:
    case kIdcSecondValue:
    case kIdcFirstUnit:
    case kIdcSecondUnit: OnFrequencyEntry(); return true;
    case kIdcEntryMode: OnEntryModeChanged(); return true;
    case kIdcSteps: OnStepsChanged(); return true;
    case kIdcAverages: OnAveragesChanged(); return true;
    case kCmdCalibrate: OnCalibrate(); return true;
    case kCmdAutoscale: OnAutoscale(); return true;
    case kCmdMarkers: OnMarkers(); return true;
    case kCmdEditCopy: OnEditCopy(); return true;
    case kCmdClearAllScanData:
    case kCmdClearAllScanDataTool: OnClearAllScanData(); return true;
    case kCmdClearReverseScanData:
    case kCmdClearReverseScanDataTool: OnClearReverseScanData(); return true;
    case kCmdOptions: OnOptions(); return true;
    case kCmdFileOpen: OnFileOpen(); return true;
    // Data is saved from the tree's Load & Store group; Save and Save As point there.
    case kCmdFileSave:
    case kCmdFileSaveAs: ShowMessage(kMsgSaveFromTree); return true;
    case kCmdHideMarkers: OnHideMarkers(); return true;
    case kCmdShowAveragingTool:
    case kCmdShowAveraging: OnShowAveraging(); return true;
    case kCmdSetDisplayToScanTool:
    case kCmdSetDisplayToScan: OnSetDisplayToScan(); return true;
    case kIdcMsaPath: OnMsaPathSelected(); return true;
    case kIdcMsaOffset: OnMsaOffsetKillFocus(); return true;
    case kIdcMsaTrack: OnMsaTrackClicked(); return true;
    case kIdcMsaVideoFilter: OnMsaVideoFilterSelected(); return true;
    case kIdcMsaUnits: OnMsaUnitsSelected(); return true;
    default: return false;
    }
}

// The circuit view is asked first and the graph only if the report is not showing; with the report
// in front there is nothing to scale.
void CCorvaneDoc::OnAutoscale()
{
    if (eqCctViewActive) {
        if (EqCctViewPort* view = GetEqCctView())
            view->Autoscale();
    } else if (!reportViewActive) {
        if (GraphViewPort* graph = GetGraphView())
            graph->AutoscaleAxes();
    }
}

// A cancelled dialog still redraws in full but leaves the marked traces as they were.
void CCorvaneDoc::OnMarkers()
{
    // Without a user interface the result is 0, which is handled like a cancelled dialog.
    const int result = m_context.ui ? m_context.ui->RunMarkersDialog() : 0;
    graphFullRedraw = 1;
    markerPlacementPending = 1;
    if (result == kIdOk) {
        UpdateMarkedTraces();
        UpdateAllViews();
    }
}

void CCorvaneDoc::OnEditCopy()
{
    if (!m_windows)
        return;
    if (reportViewActive) {
        ReportViewPort* report = GetReportView();
        if (!report)
            return;
        // The column order is read once, so all copied rows share the same layout.
        const std::vector<int> order = report->ColumnOrder();
        const int rows = report->RowCount();
        // The first pass only finds out whether any row is selected. With none selected the second
        // pass copies the whole report; with two of ten selected it copies those two.
        bool anySelected = false;
        for (int r = 0; r < rows && !anySelected; ++r)
            anySelected = report->IsRowSelected(r);
        std::string text;
        for (int r = 0; r < rows; ++r)
            if (!anySelected || report->IsRowSelected(r))
                text += reportRow(*report, r, order);
        m_windows->CopyText(text);
        return;
    }
    if (eqCctViewActive) {
        m_windows->CopyViewPicture(DocumentWindowsPort::View::EqCct);
        return;
    }
    // Both flags hold only for the length of the copy call, so the picture has to be drawn inside
    // it. They are cleared right after, or the next screen repaint would be drawn as a clipboard
    // picture.
    clipboardDrawing = 1;
    printNotesDrawing = addPrintNotesToClipboardCopy ? 1 : 0;
    m_windows->CopyViewPicture(DocumentWindowsPort::View::Graph);
    clipboardDrawing = 0;
    printNotesDrawing = 0;
}

void CCorvaneDoc::OnClearAllScanData()
{
    scanDataPresent = 0;
    graphFullRedraw = 1;
    // The arrays keep their size and contents; clearing the validity bits of both the raw and the
    // corrected scan is what makes the data count as gone.
    rawScan.validity = 0;
    correctedScan.validity = 0;
    RedrawActiveView();
}

void CCorvaneDoc::OnClearReverseScanData()
{
    // Raised before ApplySettings so that the request is already visible while the settings are
    // applied.
    clearReverseRequest = 1;
    ApplySettings(true, true);
}

void CCorvaneDoc::OnOptions()
{
    // The dialog's answer is not looked at, so the settings are applied after a cancel as well.
    if (m_context.ui)
        m_context.ui->RunOptionsDialog();
    ApplySettings(true, true);
}

// A data set file into the store the user chooses (the scan is not offered), then the recompute.
void CCorvaneDoc::OnFileOpen()
{
    // No chosen store, whether by cancel or because there is no user interface, ends the command
    // before anything is loaded or recomputed.
    const std::optional<int> store = m_context.ui ? m_context.ui->SelectStoreNumber(false) : std::nullopt;
    if (!store)
        return;
    LoadDataSetFile(std::string(), *store, false, false);
    ApplySettings(true, false);
}

void CCorvaneDoc::OnHideMarkers()
{
    // The button shows as checked while the markers are hidden. Both redraw flags are set before
    // ApplySettings, so that whatever it repaints already sees them.
    hideMarkers = hideMarkers ? 0 : 1;
    if (m_mainFrame)
        m_mainFrame->SetToolbarButtonChecked(kCmdHideMarkers, hideMarkers != 0);
    graphFullRedraw = 1;
    markerPlacementPending = 1;
    ApplySettings(false, false);
}

void CCorvaneDoc::OnShowAveraging()
{
    // The window is shown only when CreateWindow reports success.
    if (m_windows && m_windows->CreateWindow(DocumentWindowsPort::Window::AverageControl))
        m_windows->ShowWindow(DocumentWindowsPort::Window::AverageControl, true);
}

void CCorvaneDoc::OnSetDisplayToScan()
{
    // The display limits take over the scan limits; the time limits follow only when TDR is on,
    // and come from the corrected scan rather than from a setting.
    displayStartFreq = scanStart;
    displayStopFrequency = scanStop;
    if (tdrEnableFlags) {
        tdrDisplayStartTime = correctedScan.tdrStartTime;
        tdrDisplayEndTime = correctedScan.tdrEndTime;
    }
    RedrawActiveView();
}

// A window that exists but is hidden counts as closed, so only a visible generator blocks the
// caller. With tell off the check is silent.
bool CCorvaneDoc::CheckSignalGeneratorClosed(bool tell)
{
    if (!m_signalGeneratorWindow || !m_signalGeneratorWindow->IsWindowVisible())
        return true;
    if (tell)
        ShowMessage(kMsgSignalGeneratorActive);
    return false;
}

bool CCorvaneDoc::CheckDebugIoClosed(bool tell)
{
    const ToolWindowPort* debugIo = GetToolWindow(ToolWindowKind::DebugIo);
    if (!debugIo || !debugIo->IsWindowVisible())
        return true;
    if (tell)
        ShowMessage(kMsgDebugIoOpen);
    return false;
}

// The second check runs only if the first passes, so the user gets one message at a time even with
// both windows open.
bool CCorvaneDoc::CheckToolsClosed(bool tell)
{
    return CheckSignalGeneratorClosed(tell) && CheckDebugIoClosed(tell);
}

// Whatever asks for a repaint (a finished scan, cleared data, a new plan) may have moved the markers.
void CCorvaneDoc::RedrawActiveView()
{
    // Set before the window test, so the markers are placed again at the next drawing even if no
    // windows are registered now.
    markerPlacementPending = 1;
    if (!m_windows)
        return;
    using View = DocumentWindowsPort::View;
    // The report wins over the circuit view if both flags are set, the same order as in
    // OnEditCopy.
    m_windows->RepaintView(reportViewActive ? View::Report : eqCctViewActive ? View::EqCct : View::Graph);
}

void CCorvaneDoc::UpdateAllViews()
{
    if (m_windows)
        m_windows->UpdateAllViews();
}

void CCorvaneDoc::ShowNetworkSimulation()
{
    // An existing window is left as it is; this creates one only when there is none.
    if (!m_simulationWindow && m_windows)
        m_windows->CreateWindow(DocumentWindowsPort::Window::NetworkSimulation);
}

void CCorvaneDoc::ShowMarkerMeasurements()
{
    if (!GetToolWindow(ToolWindowKind::MarkerMeasurement) && m_windows)
        m_windows->CreateWindow(DocumentWindowsPort::Window::MarkerMeasurement);
}

bool CCorvaneDoc::UpdateCalibrationModeWord()
{
    // Only the low three bits of the stored byte are rebuilt; the upper five are kept.
    uint8_t flags = calibration.calibrationFlagByte & ~uint8_t(7);
    flags |= (rfIvModeInUse ? 1 : 0) | (logCalibrationScan ? 2 : 0) | (useRefMode ? 4 : 0);
    calibration.calibrationFlagByte = flags;
    const int32_t previous = calibration.calibrationModeWord;
    // With RF-IV and logarithmic calibration on, flags is 3; with calibration mode 2 and CDS mode
    // 1 the word is 0x030201, or 197121, provided the upper flag bits are clear. The masks keep a
    // wide or negative setting from spilling into the neighbouring byte. KeepAllowed reads the low
    // byte back to tell whether stored standards fit the current mode.
    calibration.calibrationModeWord =
        int32_t((uint32_t(flags) << 16) | ((uint32_t(sParamCalibrationMode) & 0xFF) << 8) |
                (uint32_t(cdsHarmonicMode) & 0xFF));
    return calibration.calibrationModeWord != previous;
}

// A completion armed with wParam 0 stays armed and is never posted, as clients of the original
// server expect.
void CCorvaneDoc::PostAutomationCompletion()
{
    AutomationCompletion& c = automationCompletion;
    if (c.window == 0 || c.wParam == 0)
        return;
    if (m_automationCompletion)
        m_automationCompletion->PostCompletion(c.window, c.message, c.wParam, c.lParam);
    // Disarmed after one use, and also when no port is registered, so a completion is neither
    // posted twice nor held over to a later scan.
    c = AutomationCompletion{};
}

void CCorvaneDoc::RegisterWindows(DocumentWindowsPort* windows) { m_windows = windows; }

// Clears the pointer only if it still refers to this caller, so that a replaced owner cannot
// remove the current one.
void CCorvaneDoc::UnregisterWindows(DocumentWindowsPort* windows)
{
    if (m_windows == windows)
        m_windows = nullptr;
}

void CCorvaneDoc::RegisterAutomationCompletion(AutomationCompletionPort* port) { m_automationCompletion = port; }

void CCorvaneDoc::UnregisterAutomationCompletion(AutomationCompletionPort* port)
{
    if (m_automationCompletion == port)
        m_automationCompletion = nullptr;
}

bool CCorvaneDoc::OnForwardedNotification(int id)
{
    // The active dialog is looked up for each notification and may be null. The known ids still
    // return true then, so a notification arriving after the dialog has closed counts as handled.
    MeasurementDialogPort* dialog = activeMeasurementDialog;
    switch (id) {
    case ID_SIGGEN_DATA:
        if (m_signalGeneratorWindow)
            m_signalGeneratorWindow->OnScanData();
        return true;
    case ID_VVM_DATA:
    case ID_VVMCAL_DATA:
        if (dialog)
            dialog->OnScanData();
        return true;
    case ID_VVM_STARTED:
        if (dialog)
            dialog->OnScanStarted();
        return true;
    case ID_REFINE_ENDED:
        if (dialog)
            dialog->OnScanComplete();
        return true;
    case ID_REFINE_STARTED:
        if (dialog)
            dialog->OnRefineStarted();
        return true;
    case ID_REFINE_POINT:
        if (dialog)
            dialog->OnRefinePoint();
        return true;
    default:
        return false;
    }
}

void CCorvaneDoc::ReportConfigurationError(const std::string& fileName, const std::string& error)
{
    ShowMessageText(cfmt(LoadText(kMsgConfigurationUnreadable), fileName.c_str(), error.c_str()),
                    kMbOk | kMbIconError);
}

void CCorvaneDoc::ReportRefusedSettings(const std::string& source, const std::vector<std::string>& keys)
{
    if (keys.empty())
        return;
    std::string list;
    // Each key is put in quotes, with a comma before all but the first, so the keys a and b read
    // "a", "b".
    for (const std::string& key : keys)
        list += (list.empty() ? "\"" : ", \"") + key + "\"";
    ShowMessageText(cfmt(LoadText(kMsgSettingsRefused), source.c_str(), list.c_str()), kMbOk | kMbIconWarning);
}

int CCorvaneDoc::ReadConfigurationFile(bool fromFile, const std::string& fileName)
{
    // Without fromFile the work goes to the overload that takes no arguments, and the result is 0
    // whatever happens there.
    if (!fromFile) {
        ReadConfigurationFile();
        return 0;
    }
    std::string path = fileName;
    if (path.empty() && m_context.ui)
        path = m_context.ui->ChooseOpenFile(kConfigurationFiles).value_or("");
    // A cancelled chooser is not an error: it returns 0, the same as a successful read, so
    // LoadConfigurationFile carries on with the present settings.
    if (path.empty())
        return 0;
    ConfigContext context = MakeConfigContext();
    std::string error;
    if (!LoadConfigurationFromFile(*this, path, context, &error)) {
        ReportConfigurationError(path, error);
        return 1;
    }
    // Refused keys give a warning but not a failure; the rest of the file has been taken over, so
    // the result stays 0.
    ReportRefusedSettings(path, context.refusedKeys);
    return 0;
}

int CCorvaneDoc::WriteConfigurationFile(bool toFile, const std::string& fileName)
{
    // Without toFile the given name is ignored, which leaves the path empty and sends the call to
    // the overload without arguments.
    std::string path = toFile ? fileName : std::string();
    if (toFile && path.empty() && m_context.ui)
        path = m_context.ui->ChooseSaveFile(kConfigurationFiles).value_or("");
    if (path.empty()) {
        WriteConfigurationFile();
        return 0;
    }
    std::string error;
    if (!SaveConfigurationToFile(*this, path, MakeConfigContext(), &error)) {
        ReportConfigurationError(path, error);
        return 1;
    }
    return 0;
}

// The plan is re-sized to the start-up buffers, then the configured calibration is read and applied.
int CCorvaneDoc::LoadConfigurationFile(const std::string& fileName)
{
    // The scan is stopped before anything else because the settings and buffers it works with are
    // about to be replaced.
    StopScan();
    // A file that cannot be read changes nothing.
    if (ReadConfigurationFile(true, fileName) != 0)
        return 1;
    // The capacity counts steps and the buffers points, so the allocation is one larger. If it
    // fails, both counts go to 0, so that no later loop runs over points that have no memory.
    pointCapacity = kMaxTraceSteps;
    if (traceSteps > kMaxTraceSteps)
        traceSteps = kMaxTraceSteps;
    if (!AllocateBuffers(kMaxTraceSteps + 1)) {
        ShowMessage(kMsgBufferAllocationFailed);
        traceSteps = 0;
        pointCapacity = 0;
    }
    // Follows the allocation because FitBuffersToCalibration may enlarge the buffers again for a
    // larger calibration. The name comes from the configuration just read, and the settings are
    // applied after it so that they act on the new calibration.
    ReadCalibrationFile(currentCalibFile, true);
    ApplySettings(true, true);
    ReadScanBar();
    if (LeftViewPort* tree = GetLeftView())
        tree->RefreshTree();
    return 0;
}

int CCorvaneDoc::SaveConfigurationFile(const std::string& fileName) { return WriteConfigurationFile(true, fileName); }

// A named save is the two-port Touchstone file of the corrected scan, written without questions.
int CCorvaneDoc::SaveTraceDataFile(const std::string& fileName)
{
    // The bool of the save is turned round to match the other file commands here, where 0 means
    // success.
    return SaveAutosaveFile(fileName, correctedScan, -1) ? 0 : 1;
}

} // namespace corvane
