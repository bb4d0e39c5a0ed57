/*
 * Checks how a document finds and closes the views and windows registered with it, and how the
 * headless replacements for its dialogs and main frame behave, all without a display. The fixture
 * supplies a context with a scripted UI and a temporary directory. Document tests register
 * headless objects, call them through the document's getters and then read the call logs those
 * objects kept. The main-frame tests need no document: they drive the bar's controls directly and
 * compare the texts and states left there.
 */
#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/ScanBarFormat.h"
#include "corvane/document/headless/HeadlessMainFrame.h"
#include "corvane/document/headless/HeadlessUi.h"
#include "corvane/document/headless/HeadlessViews.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace corvane;
namespace fs = std::filesystem;

namespace {

// Documents are created inside the test bodies, so they are gone before TearDown deletes the
// directory and before m_ui, to which m_context points, is destroyed.
class PortsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time apart; tests within one
        // process reuse the name, since each TearDown removes the directory first.
        m_root = fs::temp_directory_path() / ("corvane-ports-" + std::to_string(::getpid()));
        fs::create_directories(m_root);
        ::setenv("XDG_CONFIG_HOME", m_root.c_str(), 1);
        ::setenv("XDG_DATA_HOME", m_root.c_str(), 1);
        m_context.applicationName = "CorvanePortsTest";
        m_context.ui = &m_ui;
    }
    void TearDown() override { fs::remove_all(m_root); }

    fs::path m_root;
    HeadlessUi m_ui;
    ApplicationContext m_context;
};

} // namespace

TEST_F(PortsTest, LookupFindsRegisteredViewsAndForgetsUnregisteredOnes)
{
    CCorvaneDoc doc(m_context);
    // With nothing registered the getters answer null, so callers have to be ready for a document
    // without views.
    EXPECT_EQ(doc.GetGraphView(), nullptr);
    EXPECT_EQ(doc.GetMainFrame(), nullptr);

    HeadlessLeftView tree;
    HeadlessReportView report;
    HeadlessEqCctView eqCct;
    // This view lives on the heap so that it can be destroyed while the document is still alive.
    auto graph = std::make_unique<HeadlessGraphView>();
    HeadlessGraphView secondGraph;
    doc.RegisterView(&tree);
    doc.RegisterView(graph.get());
    doc.RegisterView(&secondGraph);
    doc.RegisterView(&report);
    doc.RegisterView(&eqCct);

    // Two graph views are registered; the lookup returns the one registered first.
    ASSERT_EQ(doc.GetGraphView(), graph.get());
    doc.GetGraphView()->SetLockLeftAxis(-1);
    doc.GetLeftView()->RefreshTree();
    doc.GetEqCctView()->SetLogFileName("fit.csv");
    // A log entry is the method's name followed by its argument, here -1.
    EXPECT_EQ(graph->calls, std::vector<std::string>{"SetLockLeftAxis -1"});
    EXPECT_EQ(tree.calls, std::vector<std::string>{"RefreshTree"});
    EXPECT_EQ(eqCct.logFileName, "fit.csv");
    EXPECT_EQ(doc.GetReportView(), &report);

    // The cached graph view goes: the lookup moves on and never touches the freed object.
    doc.UnregisterView(graph.get());
    graph.reset();
    EXPECT_EQ(doc.GetGraphView(), &secondGraph);
    doc.UnregisterView(&secondGraph);
    EXPECT_EQ(doc.GetGraphView(), nullptr);
    // The views are declared after the document and therefore destroyed before it. Unregistering
    // them first leaves the document no pointer to a dead view.
    doc.UnregisterView(&tree);
    doc.UnregisterView(&report);
    doc.UnregisterView(&eqCct);
    EXPECT_EQ(doc.GetLeftView(), nullptr);
    EXPECT_EQ(doc.GetReportView(), nullptr);
    EXPECT_EQ(doc.GetEqCctView(), nullptr);
    // The second graph view was only looked up, so an empty log proves that SetLockLeftAxis went
    // to the first one alone.
    EXPECT_TRUE(secondGraph.calls.empty());
}

TEST_F(PortsTest, ClosingTheDocumentClosesOnlyRegisteredToolWindows)
{
    // These windows are declared outside the inner block, so they outlive the document and their
    // logs can still be read once it has closed them.
    HeadlessToolWindow markers;
    HeadlessToolWindow signalGenerator;
    HeadlessSimulationWindow simulation;
    auto debugIo = std::make_unique<HeadlessToolWindow>();
    {
        CCorvaneDoc doc(m_context);
        doc.RegisterToolWindow(ToolWindowKind::MarkerMeasurement, &markers);
        doc.RegisterSignalGenerator(&signalGenerator);
        doc.RegisterNetworkSimulation(&simulation);
        doc.RegisterToolWindow(ToolWindowKind::DebugIo, debugIo.get());
        EXPECT_EQ(doc.GetToolWindow(ToolWindowKind::DebugIo), debugIo.get());
        doc.GetSignalGenerator()->OnScanData();
        doc.GetNetworkSimulation()->LoadFromDocument();

        // The window leaves the document before it is freed; otherwise closing the document would
        // call DestroyWindow on a deleted object.
        doc.UnregisterToolWindow(debugIo.get());
        debugIo.reset();
        EXPECT_EQ(doc.GetToolWindow(ToolWindowKind::DebugIo), nullptr);
        // No window was registered under Count, and asking for it gives null as well.
        EXPECT_EQ(doc.GetToolWindow(ToolWindowKind::Count), nullptr);
    }
    EXPECT_EQ(markers.calls, std::vector<std::string>{"DestroyWindow"});
    // Comparing the whole log checks the order too: the earlier call comes first, then exactly one
    // DestroyWindow.
    EXPECT_EQ(signalGenerator.calls, (std::vector<std::string>{"OnScanData", "DestroyWindow"}));
    EXPECT_EQ(simulation.calls, (std::vector<std::string>{"LoadFromDocument", "DestroyWindow"}));
}

TEST_F(PortsTest, ScriptedMessagesAreRecordedWithTheirTexts)
{
    m_ui.messageAnswers = {kIdYes};
    EXPECT_EQ(m_ui.ShowMessage(356, kMbYesNo), kIdYes);
    EXPECT_EQ(m_ui.ShowMessage(204, kMbOk), kIdOk); // queue empty: OK
    EXPECT_EQ(m_ui.shownIds(), (std::vector<int>{356, 204}));
    EXPECT_EQ(m_ui.shown[1].text, "Stop Scan");
    // rfind with position 0 can match only at the very start, so a result of 0 means that the text
    // begins with this phrase.
    EXPECT_EQ(m_ui.shown[0].text.rfind("A terminal internal error", 0), 0u);

    m_ui.fileAnswers = {std::string("/tmp/a.s2p")};
    EXPECT_EQ(m_ui.ChooseSaveFile({"Touchstone (*.s2p)|*.s2p||", "s2p", ""}), "/tmp/a.s2p");
    // The single file answer is used up by the save request, and a file request without an answer
    // counts as cancelled.
    EXPECT_EQ(m_ui.ChooseOpenFile({}), std::nullopt);
    EXPECT_EQ(m_ui.fileRequests[0].defaultExtension, "s2p");
    // No answer was scripted for this question, and the default is not to proceed.
    ProceedAnywayAnswer proceed = m_ui.ProceedAnyway(1221);
    EXPECT_FALSE(proceed.proceed);
}

TEST(HeadlessMainFrame, ScanButtonCaptionsNeedAllFourButtons)
{
    HeadlessMainFrame frame;
    EXPECT_EQ(frame.SetScanButtonCaptions(1, 0, 0), 1);
    EXPECT_EQ(frame.GetBarControlText(1006), "Stop Scan");
    EXPECT_EQ(frame.GetBarControlText(1007), "&Single Scan");
    EXPECT_EQ(frame.GetBarControlText(1008), "&Calibrate");
    EXPECT_EQ(frame.GetBarControlText(1009), "&Autoscale");

    // With one of the four buttons missing the call returns 0 and leaves the other three alone, so
    // the bar never ends up half updated.
    frame.RemoveControl(1009);
    EXPECT_EQ(frame.SetScanButtonCaptions(0, 0, 0), 0);
    EXPECT_EQ(frame.GetBarControlText(1006), "Stop Scan"); // unchanged
}

TEST(HeadlessMainFrame, ShowAndReadScanFrequenciesRoundTrip)
{
    HeadlessMainFrame frame;
    // Unit index 0 shows megahertz with six decimals: 7e6 Hz becomes "7.000000".
    ASSERT_EQ(frame.ShowScanFrequencies(2, 0, 0, 0, 200, 4, 7e6, 1.5e6), 1);
    EXPECT_EQ(frame.GetBarControlText(kIdcFirstValue), "7.000000");
    EXPECT_EQ(frame.GetBarControlText(kIdcSecondValue), "1.500000");
    EXPECT_EQ(frame.GetBarControlText(kIdcSteps), "200");
    EXPECT_EQ(frame.GetBarControlText(kIdcAverages), "4");
    EXPECT_FALSE(frame.FindControl(kIdcFirstValue)->enabled); // Full Scan: written, but disabled
    EXPECT_FALSE(frame.FindControl(kIdcSecondUnit)->enabled);
    EXPECT_EQ(frame.GetBarComboSelection(kIdcEntryMode), 2);

    ASSERT_EQ(frame.ShowScanFrequencies(1, 0, 0, 0, 200, 4, 7e6, 1.5e6), 1);
    EXPECT_EQ(frame.GetBarControlText(kIdcFirstLabel), "Start");
    EXPECT_TRUE(frame.FindControl(kIdcFirstValue)->enabled);

    // The user switches the second unit to kHz: the old unit converts the text, so 1.5 MHz is kept.
    frame.SetBarComboSelection(kIdcSecondUnit, 1);
    double first = 0, second = 0;
    int firstUnit = 0, secondUnit = 0;
    ASSERT_EQ(frame.ReadScanFrequencies(first, second, &firstUnit, &secondUnit, 0), 1);
    EXPECT_DOUBLE_EQ(first, 7e6);
    EXPECT_DOUBLE_EQ(second, 1.5e6);
    EXPECT_EQ(secondUnit, 1);
    // Showing the values again with the units just read rewrites the text to match the combo:
    // 1.5e6 Hz in kHz is "1500.000".
    ASSERT_EQ(frame.ShowScanFrequencies(1, firstUnit, secondUnit, 0, 200, 4, first, second), 1);
    EXPECT_EQ(frame.GetBarControlText(kIdcSecondValue), "1500.000");

    // A unit index outside 0-3 leaves the bar untouched.
    EXPECT_EQ(frame.ShowScanFrequencies(0, 4, 0, 1, 10, 1, 1.0, 1.0), 0);
    EXPECT_EQ(frame.ShowScanFrequencies(0, 0, -1, 1, 10, 1, 1.0, 1.0), 0);
    // Had either refused call written anything, the steps would now read "10".
    EXPECT_EQ(frame.GetBarControlText(kIdcSteps), "200");

    HeadlessMainFrame bare(false);
    EXPECT_EQ(bare.ShowScanFrequencies(0, 0, 0, 0, 1, 1, 1.0, 1.0), 0);
    EXPECT_EQ(bare.ReadScanFrequencies(first, second, &firstUnit, &secondUnit, 0), 0);
}

TEST(HeadlessMainFrame, MsaPathComboListsBandwidthsInKilohertz)
{
    HeadlessMainFrame frame;
    // Bandwidths are given in hertz, so 2200.0 is listed as 2.200kHz. Labels count from 1 but the
    // selection from 0: selection 1 is "Path 2".
    const double bandwidths[] = {2200.0, 30000.0};
    frame.FillMsaPathCombo(bandwidths, 1);
    const auto* combo = frame.FindControl(1416);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->items, (std::vector<std::string>{"Path 1 (2.200kHz)", "Path 2 (30.000kHz)"}));
    EXPECT_EQ(combo->selection, 1);
}
