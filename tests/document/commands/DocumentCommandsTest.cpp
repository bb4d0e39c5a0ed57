// The document's command handlers, forwarded view commands and notifications, busy checks, the
// calibration mode word and the scan bar entry, on a real document with the headless frame, views
// and services and a recording window port.

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/DocumentWindowsPort.h"
#include "corvane/document/ScanBarFormat.h"
#include "corvane/document/headless/HeadlessMainFrame.h"
#include "corvane/document/headless/HeadlessUi.h"
#include "corvane/document/headless/HeadlessViews.h"
#include "platform/base/Cfmt.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace corvane::test {
namespace {

// Stands in for the window port without opening anything. An override either adds a formatted line
// to calls or keeps the text in clipboardText, and reports success so that the document carries
// on. Tests compare calls as a whole, so changing a format string here changes what they must
// expect.
class RecordingWindows : public DocumentWindowsPort {
public:
    // Takes the pointer by reference because the fixture builds this object before the document
    // exists. SetUp fills the pointer later, and the new value is then seen here.
    explicit RecordingWindows(const CCorvaneDoc*& doc) : m_doc(doc) {}
    std::vector<std::string> calls;
    std::string clipboardText;
    void ShowMainWindow(int showCommand) override { calls.push_back(cfmt("ShowMainWindow %d", showCommand)); }
    bool RepaintView(View view) override
    {
        calls.push_back(cfmt("RepaintView %d", int(view)));
        return true;
    }
    void UpdateAllViews() override { calls.push_back("UpdateAllViews"); }
    bool CopyText(const std::string& text) override
    {
        clipboardText = text;
        return true;
    }
    // Records the drawing flags the document set for the picture.
    bool CopyViewPicture(View view) override
    {
        // The flags are read during the call, so they show the document's state while it is
        // copying and not afterwards. "CopyViewPicture 0 1 0" means view 0, clipboardDrawing 1,
        // printNotesDrawing 0.
        calls.push_back(cfmt("CopyViewPicture %d %d %d", int(view), m_doc->clipboardDrawing, m_doc->printNotesDrawing));
        return true;
    }
    bool CreateWindow(Window window) override
    {
        calls.push_back(cfmt("CreateWindow %d", int(window)));
        return true;
    }
    void ShowWindow(Window window, bool restore) override
    {
        calls.push_back(cfmt("ShowWindow %d %d", int(window), int(restore)));
    }
    // Returns 0 without adding to calls, so a tool dialog leaves no trace for a test to compare.
    int RunToolDialog(ToolDialog) override { return 0; }

private:
    const CCorvaneDoc*& m_doc;
};

// Joins a real document to headless parts held as members. The parts are declared before doc, so
// they outlive it even if a test ends early.
class DocumentCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep test runs that share the temporary directory out
        // of each other's folders. The folder must exist and both XDG variables must point to it
        // before the document is constructed below.
        m_root = std::filesystem::temp_directory_path() /
                 ("corvane-commands-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_root);
        ::setenv("XDG_CONFIG_HOME", m_root.c_str(), 1);
        ::setenv("XDG_DATA_HOME", m_root.c_str(), 1);
        ApplicationContext context;
        context.applicationName = "CorvaneCommandsTest";
        context.ui = &ui;
        doc = std::make_unique<CCorvaneDoc>(context);
        // The port dereferences this pointer in CopyViewPicture, so it has to be set before a
        // command can copy a picture.
        docView = doc.get();
        doc->RegisterMainFrame(&frame);
        doc->RegisterView(&tree);
        doc->RegisterView(&graph);
        doc->RegisterView(&report);
        doc->RegisterWindows(&windows);
        doc->ShowScanBar();
        // Drops what registration and the first bar display may have logged. The logs of the tree
        // and the graph are not cleared, so a call made to them during set-up would show up in a
        // test that compares those logs whole.
        ui.shown.clear();
        windows.calls.clear();
    }
    void TearDown() override
    {
        // Detaches the parts in the reverse order of registration while the document still exists.
        // The folder goes last, after the document's destructor has run.
        doc->UnregisterWindows(&windows);
        doc->UnregisterView(&report);
        doc->UnregisterView(&graph);
        doc->UnregisterView(&tree);
        doc->UnregisterMainFrame(&frame);
        doc.reset();
        std::filesystem::remove_all(m_root);
    }
    // Types `text` into a bar control and sends the control's notification.
    void enter(int controlId, const std::string& text)
    {
        // The text has to be in the control before the command is sent, because the handler reads
        // it back from the bar.
        frame.SetBarControlText(controlId, text);
        // True means that the command was handled, not that the value was accepted: a refused
        // entry such as "-4" steps passes here too.
        EXPECT_TRUE(doc->OnCommand(controlId));
    }

    std::filesystem::path m_root;
    HeadlessUi ui;
    HeadlessMainFrame frame;
    HeadlessLeftView tree;
    HeadlessGraphView graph;
    HeadlessReportView report;
    // A const view of doc as a plain pointer, null until SetUp. The windows member below binds to
    // this variable itself and not to its value.
    const CCorvaneDoc* docView = nullptr;
    RecordingWindows windows{docView};
    std::unique_ptr<CCorvaneDoc> doc;
};

TEST_F(DocumentCommands, GraphToolbarCommandsAreForwardedOnlyWhileTheGraphIsShown)
{
    // The graph is the active view at first, so the three commands reach it in this order.
    // Together they also cause exactly one tree refresh.
    EXPECT_TRUE(doc->OnCommand(32906));
    EXPECT_TRUE(doc->OnCommand(32911));
    EXPECT_TRUE(doc->OnCommand(32945));
    EXPECT_EQ(graph.calls, (std::vector<std::string>{"SetLockLeftAxis -1", "SetLogVerticalScale -1", "OnConfigureTdr"}));
    EXPECT_EQ(tree.calls, (std::vector<std::string>{"RefreshTree"}));

    graph.calls.clear();
    // From here the report is in front. Commands 32906 and 32901 still return true, since they
    // have a handler, but nothing reaches the graph, while 33003 and 32932 are passed on as
    // before.
    doc->reportViewActive = 1;
    EXPECT_TRUE(doc->OnCommand(32906));
    EXPECT_TRUE(doc->OnCommand(32901));
    EXPECT_TRUE(graph.calls.empty()) << "locks and axis dialogs do nothing over the report";
    EXPECT_TRUE(doc->OnCommand(33003));
    EXPECT_TRUE(doc->OnCommand(32932));
    EXPECT_EQ(graph.calls, (std::vector<std::string>{"OnZoomIn", "OnShowMarkerMeasurements"}));
    // An unknown id is turned down by the dispatcher, and the static lookup has to agree with it.
    EXPECT_FALSE(doc->OnCommand(12345));
    EXPECT_FALSE(CCorvaneDoc::HasCommandHandler(12345));
}

TEST_F(DocumentCommands, CopyOfTheReportTakesTheSelectedRowsInDisplayOrder)
{
    for (int r = 0; r < 6; ++r)
        report.rows.push_back({cfmt("f%d", r), cfmt("a%d", r), cfmt("b%d", r)});
    // Display position 0 shows stored column 2, and so on. Row 2 is stored as f2, a2, b2 and is
    // therefore copied as b2, f2, a2.
    report.columnOrder = {2, 0, 1};
    report.selected = {false, false, true, false, false, true};
    doc->reportViewActive = 1;
    doc->OnEditCopy();
    EXPECT_EQ(windows.clipboardText, "b2, f2, a2\r\nb5, f5, a5\r\n");
    // With no selection the whole report is copied. The first line is ten characters plus CR LF,
    // hence the 12 compared below, and six line feeds stand for the six rows. The command id must
    // lead to the same copy as the direct call.
    report.selected.clear();
    doc->OnCommand(57634);
    EXPECT_EQ(windows.clipboardText.substr(0, 12), "b0, f0, a0\r\n");
    EXPECT_EQ(std::count(windows.clipboardText.begin(), windows.clipboardText.end(), '\n'), 6);
}

TEST_F(DocumentCommands, CopyOfTheGraphDrawsWithTheClipboardFlags)
{
    // The notes flag of the picture follows this setting, while the clipboard flag is 1 for the
    // graph in both cases.
    doc->addPrintNotesToClipboardCopy = 1;
    doc->OnEditCopy();
    doc->addPrintNotesToClipboardCopy = 0;
    doc->OnEditCopy();
    // This view is copied as view 2 and without the clipboard flag, unlike the graph.
    doc->eqCctViewActive = 1;
    doc->OnEditCopy();
    EXPECT_EQ(windows.calls,
              (std::vector<std::string>{"CopyViewPicture 0 1 1", "CopyViewPicture 0 1 0", "CopyViewPicture 2 0 0"}));
    // The port saw 1 during the graph copies, so the document has to lower the flag again once a
    // copy is done.
    EXPECT_EQ(doc->clipboardDrawing, 0);
}

TEST_F(DocumentCommands, MarkersCancelledRedrawButKeepTheMarkedTraces)
{
    doc->markerMeasurementsShown = 1;
    doc->markerMeasurementFlags = 1;
    doc->markers[0].enabled = 1;
    doc->markers[0].source = 2;
    // Result 2 cancels the dialog and 1, used further down, accepts it.
    ui.markersDialogResult = 2;
    // Set to 0 first so that the 1 expected below can only come from the cancelled command.
    doc->graphFullRedraw = 0;
    doc->OnCommand(1010);
    EXPECT_EQ(doc->graphFullRedraw, 1);
    EXPECT_EQ(doc->markedTraces[0], 0);
    // Cancelling asks for a full redraw but neither recomputes the marked traces nor updates the
    // views. Both happen after the accepted dialog below.
    EXPECT_TRUE(windows.calls.empty());
    ui.markersDialogResult = 1;
    doc->OnCommand(1010);
    EXPECT_EQ(doc->markedTraces[0], 1);
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"UpdateAllViews"}));

    doc->markerMeasurementsShown = 0;
    // Marker 0 is still enabled here. With the measurements hidden, the update clears all five
    // entries regardless.
    doc->UpdateMarkedTraces();
    EXPECT_EQ(doc->markedTraces, (std::array<uint8_t, 5>{}));
}

TEST_F(DocumentCommands, ClearHideAndDisplayToScan)
{
    doc->scanDataPresent = 1;
    doc->rawScan.validity = kValidS11;
    doc->correctedScan.validity = kValidS11;
    doc->OnCommand(32913);
    EXPECT_EQ(doc->scanDataPresent, 0);
    // Joining the two masks with OR gives 0 only if the raw and the corrected scan have both been
    // invalidated.
    EXPECT_EQ(doc->rawScan.validity | doc->correctedScan.validity, 0u);

    // The command is a toggle, and the toolbar check has to follow the flag in both directions.
    doc->OnCommand(32995);
    EXPECT_EQ(doc->hideMarkers, 1);
    EXPECT_TRUE(frame.toolbarChecks[32995]);
    doc->OnCommand(32995);
    EXPECT_FALSE(frame.toolbarChecks[32995]);

    doc->scanStart = 2e6;
    doc->scanStop = 9e6;
    // With this flag set, the command copies the time range of the corrected scan as well as the
    // frequency range.
    doc->tdrEnableFlags = 1;
    doc->correctedScan.tdrStartTime = 10.0;
    doc->correctedScan.tdrEndTime = 500.0;
    doc->OnCommand(32927);
    EXPECT_EQ(doc->displayStartFreq, 2e6);
    EXPECT_EQ(doc->displayStopFrequency, 9e6);
    EXPECT_EQ(doc->tdrDisplayEndTime, 500.0);

    windows.calls.clear();
    doc->OnCommand(32993);
    // The window has to be created before it is shown, so the order of the two entries matters.
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"CreateWindow 2", "ShowWindow 2 1"}));
}

TEST_F(DocumentCommands, ForwardedNotificationsNeedTheirWindow)
{
    // A notification can arrive when no dialog is open. It then counts as handled and has no
    // effect.
    EXPECT_TRUE(doc->OnForwardedNotification(32778)) << "ID_REFINE_POINT without a dialog is ignored";
    EXPECT_TRUE(doc->OnForwardedNotification(32775));
    HeadlessMeasurementDialog dialog;
    doc->activeMeasurementDialog = &dialog;
    // The ids are sent in the order of the expected calls, so they pair up by position: the last
    // one, 32776, gives OnScanComplete.
    for (int id : {32777, 32778, 32897, 32899, 32776})
        EXPECT_TRUE(doc->OnForwardedNotification(id));
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"OnRefineStarted", "OnRefinePoint", "OnScanData", "OnScanStarted",
                                                      "OnScanComplete"}));
    // The document holds a plain pointer to the local dialog, so it is reset before the dialog
    // goes out of scope.
    doc->activeMeasurementDialog = nullptr;
    EXPECT_FALSE(doc->OnForwardedNotification(ID_SCAN_POINT));
}

TEST_F(DocumentCommands, VisibleToolsBlockOtherFunctions)
{
    HeadlessToolWindow generator;
    doc->RegisterSignalGenerator(&generator);
    // The argument decides whether the user is told. With false the answer is the same, but no
    // message appears.
    EXPECT_FALSE(doc->CheckToolsClosed(false));
    EXPECT_TRUE(ui.shownIds().empty());
    EXPECT_FALSE(doc->CheckToolsClosed(true));
    EXPECT_EQ(ui.shownIds(), (std::vector<int>{952}));
    // Hiding is enough: a window that is registered but not visible counts as closed.
    generator.visible = false;
    EXPECT_TRUE(doc->CheckToolsClosed(true));
    // Both tool windows in this test are locals, so they are unregistered before they are
    // destroyed.
    doc->RegisterSignalGenerator(nullptr);

    HeadlessToolWindow debugIo;
    doc->RegisterToolWindow(ToolWindowKind::DebugIo, &debugIo);
    EXPECT_FALSE(doc->CheckToolsClosed(true));
    EXPECT_EQ(ui.shownIds().back(), 953);
    doc->UnregisterToolWindow(&debugIo);
}

TEST_F(DocumentCommands, CalibrationModeWordPacksFlagsModeAndHarmonicWord)
{
    doc->rfIvModeInUse = 1;
    doc->logCalibrationScan = 0;
    doc->useRefMode = 1;
    doc->sParamCalibrationMode = 3;
    doc->cdsHarmonicMode = 0x23;
    // Starting from "no calibration" makes the first update a real change, which is what its true
    // result reports.
    doc->calibration.calibrationModeWord = kNoCalibration;
    EXPECT_TRUE(doc->UpdateCalibrationModeWord());
    // From the top byte down: 05 comes from the flags that are set, 03 is the S-parameter mode and
    // 23 is the harmonic word.
    EXPECT_EQ(doc->calibration.calibrationModeWord, 0x050323);
    // Nothing has changed since the last call, so the same word comes out and the result is false.
    EXPECT_FALSE(doc->UpdateCalibrationModeWord());
}

TEST_F(DocumentCommands, ScanBarEntriesAreCheckedReportedAndKept)
{
    // Centre/Span with a zero span: message 707, the span is still stored.
    doc->frequencyScanMode = 0;
    // The mode is set directly here, so the bar has to be filled again for its controls to match
    // it.
    doc->ShowScanBar();
    enter(kIdcSecondValue, "0");
    EXPECT_EQ(ui.shownIds(), (std::vector<int>{707}));
    EXPECT_EQ(doc->spanFrequency, 0.0);

    // Start/Per Step with a step of 0 passes.
    ui.shown.clear();
    doc->frequencyScanMode = 6;
    doc->ShowScanBar();
    enter(kIdcSecondValue, "0");
    EXPECT_TRUE(ui.shownIds().empty());

    // A unit change reads the text in the old unit, then shows it in the new one.
    doc->frequencyScanMode = 1;
    doc->useGhzInFrequencySelection = 0;
    doc->startCentreUnits = 0;
    doc->ShowScanBar();
    frame.SetBarControlText(kIdcFirstValue, "10");
    frame.SetBarComboSelection(kIdcFirstUnit, 1);
    // The entry "10" is read as 10 MHz, stored as 10e6 Hz and shown as 10000.000 kHz. If the new
    // unit were applied first, the same text would be read as 10 kHz.
    doc->OnCommand(kIdcFirstUnit);
    EXPECT_DOUBLE_EQ(doc->startFrequency, 10e6);
    EXPECT_EQ(doc->startCentreUnits, 1);
    EXPECT_EQ(frame.GetBarControlText(kIdcFirstValue), "10000.000");

    frame.SetBarComboSelection(kIdcEntryMode, 2);
    doc->OnCommand(kIdcEntryMode);
    EXPECT_EQ(doc->frequencyScanMode, 2);
}

TEST_F(DocumentCommands, StepsAndAveragesAreRefusedOutsideTheirLimits)
{
    const int32_t steps = doc->traceSteps;
    doc->reportViewActive = 1;
    // Over the report a steps entry is ignored without a message. The message list checked below
    // would otherwise hold one more id.
    enter(kIdcSteps, "32767");
    EXPECT_EQ(doc->traceSteps, steps);
    doc->reportViewActive = 0;
    enter(kIdcSteps, "50001");
    enter(kIdcSteps, "-4");
    EXPECT_EQ(doc->traceSteps, steps);
    // Too many steps and a negative count have separate messages, in the order of the two entries.
    EXPECT_EQ(ui.shownIds(), (std::vector<int>{424, 345}));

    enter(kIdcSteps, "0");
    EXPECT_EQ(doc->traceSteps, 0) << "the scan start refuses the plan, not the entry";
    enter(kIdcSteps, "2500");
    EXPECT_EQ(doc->traceSteps, 2500);
    EXPECT_EQ(doc->pointCapacity, 2500);
    // 2500 steps have 2501 points, counting both ends, so the arrays need one element more than
    // the step count.
    EXPECT_GE(doc->correctedScan.S11.size(), 2501u);

    ui.shown.clear();
    // Text that is not a number gets the same message as a value just outside the limits at either
    // end.
    for (const char* bad : {"0", "10001", "x"})
        enter(kIdcAverages, bad);
    EXPECT_EQ(ui.shownIds(), (std::vector<int>{1161, 1161, 1161}));
    enter(kIdcAverages, "25");
    EXPECT_EQ(doc->traceAverage, 25);
    // An accepted average also refreshes the tree's instrument group, so the tree does not go on
    // showing the old figure.
    EXPECT_EQ(tree.calls.back(), "FillInstrumentModeGroup");
}

} // namespace
} // namespace corvane::test
