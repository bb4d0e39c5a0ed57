// The settings-tree groups Load & Store Data, VNA Hardware, Choose Trace Colours, Transverters,
// Switch and Attenuators, Trace Calculation and Debug Controls, and the tool items: a walk over every
// item of every group (each one acts), then the rules of the actions one by one.

#include "tests/ui/tree/TreeFixture.h"

#include "corvane/document/DocumentWindowsPort.h"
#include "corvane/document/ToolWindowPort.h"
#include "corvane/document/headless/HeadlessMainFrame.h"
#include "corvane/ui/dialogs/CDialogSelectStoreNumber.h"
#include "platform/base/Cfmt.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFile>

namespace corvane::test {
namespace {

using G = CLeftView::Group;
constexpr int kStoreList = 1374; // the store chooser's list

// Stands in for the real windows and writes down, in order, which were created, shown or run as a
// tool dialog, as text like "create 2". The other calls do nothing.
struct RecordingWindows : DocumentWindowsPort {
    void ShowMainWindow(int) override {}
    bool RepaintView(View) override { return false; }
    void UpdateAllViews() override {}
    bool CopyText(const std::string&) override { return false; }
    bool CopyViewPicture(View) override { return false; }
    bool CreateWindow(Window window) override
    {
        // Returning true reports success, and the caller is then expected to go on to ShowWindow.
        calls.push_back(cfmt("create %d", int(window)));
        return true;
    }
    void ShowWindow(Window window, bool) override { calls.push_back(cfmt("show %d", int(window))); }
    int RunToolDialog(ToolDialog tool) override
    {
        calls.push_back(cfmt("tool %d", int(tool)));
        return 0;
    }
    std::vector<std::string> calls;
};

// Claims to be visible whatever happens, which is the state that makes the tree refuse the I/O
// debug window. DestroyWindow does nothing because the test owns the object on its stack.
struct VisibleSignalGenerator : SignalGeneratorPort {
    bool IsWindowVisible() const override { return true; }
    void DestroyWindow() override {}
    void OnScanData() override {}
};

class TreeGroups : public TreeTest {
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        // These flags are set before a test calls build(), so the tree is built with them; the
        // walk below asserts that its eight groups are there.
        doc->hideSwitchAndAttenControls = 0;
        doc->hideTransverterControls = 0;
        doc->hideNetworkControls = 0;
        doc->showDebugControls = 0;
        doc->RegisterWindows(&windows);
        doc->RegisterMainFrame(&frame);
    }
    void TearDown() override
    {
        // The tree goes first, while its document is intact. The two ports must then be
        // unregistered, because they are members of this class and are destroyed before the
        // inherited document, which would otherwise keep pointers to them.
        tree.reset();
        doc->UnregisterWindows(&windows);
        doc->UnregisterMainFrame(&frame);
        TreeTest::TearDown();
    }
    // `set` holds `points` points from f1 to f2.
    static void fill(ScanDataSet& set, int points, double f1, double f2)
    {
        // Room has to be allocated before S11 is written. The constant 0.5 is filler: the tests
        // look at range, point count and validity, not at the trace values.
        set.Allocate(points, true, false, false);
        set.pointCount = points;
        set.start = f1;
        set.stop = f2;
        set.validity = kValidS11;
        for (int i = 0; i < points; ++i)
            set.S11[size_t(i)] = Complex(0.5, 0.0);
    }
    // Stores count from 0 here but from 1 in the tree: store 1 is the item "Display Store 2" and
    // has the bit value 2.
    void fillStore(int store, int points, double f1, double f2)
    {
        ScanDataSet source;
        fill(source, points, f1, f2);
        doc->CopyToStore(source, store);
    }
    // The store chooser answers `store`; every other dialog is recorded by class and cancelled.
    void answerDialogs(int store)
    {
        // Runs in place of a modal loop, so no test waits for input. The store number is captured
        // by value; to change the answer, call answerDialogs again. Cancelling the other dialogs
        // keeps them from applying anything, while their class names still prove that they opened.
        tree->setModalRunner([this, store](QDialog& dialog) {
            classes.push_back(dialog.metaObject()->className());
            if (auto* chooser = dynamic_cast<CDialogSelectStoreNumber*>(&dialog)) {
                chooser->itemAs<QComboBox>(kStoreList)->setCurrentIndex(store);
                return chooser->OnOK() ? int(QDialog::Accepted) : int(QDialog::Rejected);
            }
            return int(QDialog::Rejected);
        });
    }
    // A snapshot to compare before and after a choice: the written configuration file plus five
    // document fields, so that a change to one of those counts even if the file stays the same.
    std::string configuration()
    {
        const std::string path = xdg.root + "/walk.cfg";
        doc->WriteConfigurationFile(true, path);
        QFile file(QString::fromStdString(path));
        file.open(QIODevice::ReadOnly);
        return file.readAll().toStdString() +
               cfmt("|%d|%u|%u|%d|%d", doc->storesShown, doc->storesToRecompute, doc->storesHoldingData,
                    doc->showSimulationData, doc->offsetReflectionReferencePlane);
    }

    RecordingWindows windows;
    HeadlessMainFrame frame;
    std::vector<std::string> classes;
};

TEST_F(TreeGroups, EveryItemOfTheseGroupsActs)
{
    // A transverter in use, so that "None" has one to leave.
    doc->transverters[1].enabled = 1;
    doc->transverters[1].name = "70cm";
    doc->transverters[1].bandLow = 400e6;
    doc->transverters[1].bandHigh = 450e6;
    doc->selectedTransverter = 1;
    build();
    // Both sets get data so that items which need a trace have something to work on.
    fill(doc->correctedScan, 11, 1e6, 2e6);
    fill(doc->networkSimulationSet, 11, 1e6, 2e6);
    doc->currentAttenuator = 1;
    answerDialogs(0);
    const G groups[] = {G::kLoadStore, G::kHardware, G::kColours, G::kTransverters, G::kNetwork,
                        G::kSwitches, G::kTraceCalculation, G::kDebug};
    int walked = 0;
    for (G g : groups) {
        ASSERT_NE(group(g), nullptr) << int(g);
        for (int i = 0; i < group(g)->childCount(); ++i) {
            const QString text = group(g)->child(i)->text(0);
            SCOPED_TRACE(text.toStdString());
            // The lengths of the recorders are noted before the choice; growth in one of them
            // afterwards means that the item did something.
            const size_t dialogs = classes.size(), shown = ui.shown.size(), files = ui.fileRequests.size();
            const size_t calls = windows.calls.size(), linkCalls = link.calls.size();
            const std::string before = configuration();
            tree->ChooseItem(group(g)->child(i), false);
            // An item counts as acting if it opened a dialog, showed a message, asked for a file,
            // called a window or the link, or changed the snapshot. An item whose effect shows in
            // none of these fails here, so a new kind of effect needs its own recorder.
            const bool acted = classes.size() > dialogs || ui.shown.size() > shown ||
                               ui.fileRequests.size() > files || windows.calls.size() > calls ||
                               link.calls.size() > linkCalls || configuration() != before;
            EXPECT_TRUE(acted);
            EXPECT_EQ(tree->currentItem(), group(g)) << "the group item is selected again";
            ++walked;
            // A toggle or choice is chosen once more so that the next item starts from the defaults.
            if (!(classes.size() > dialogs || ui.fileRequests.size() > files || windows.calls.size() > calls))
                tree->ChooseItem(group(g)->child(i), false);
        }
    }
    // Groups without children would pass the loop unnoticed; this lower bound catches a tree that
    // lost its items.
    EXPECT_GT(walked, 60);
}

TEST_F(TreeGroups, ToolItemsOpenTheirWindowsUnlessTheOtherToolIsOpen)
{
    build();
    answerDialogs(0);
    choose(G::kInstrumentMode, QStringLiteral("Signal Generator"));
    choose(G::kInstrumentMode, QStringLiteral("Vector Voltmeter"));
    choose(G::kCalibration, QStringLiteral("Calibrate VVM"));
    using W = DocumentWindowsPort;
    // The generator is created and then shown, while the two voltmeter items each run a tool
    // dialog and create no window. The exact order is checked.
    EXPECT_EQ(windows.calls, (std::vector<std::string>{cfmt("create %d", int(W::Window::SignalGenerator)),
                                                       cfmt("show %d", int(W::Window::SignalGenerator)),
                                                       cfmt("tool %d", int(W::ToolDialog::VectorVoltmeter)),
                                                       cfmt("tool %d", int(W::ToolDialog::CalibrateVvm))}));

    // The I/O debug window is made once, kept by the document, and refused while the generator shows.
    choose(G::kInstrumentMode, QStringLiteral("Test Hardware I/O"));
    ToolWindowPort* debugIo = doc->GetToolWindow(ToolWindowKind::DebugIo);
    ASSERT_NE(debugIo, nullptr);
    EXPECT_TRUE(debugIo->IsWindowVisible());
    // Cleared so that an empty list below proves that the refused generator was neither created
    // nor shown.
    windows.calls.clear();
    choose(G::kInstrumentMode, QStringLiteral("Signal Generator"));
    EXPECT_TRUE(windows.calls.empty());
    EXPECT_EQ(ui.shownIds().back(), 953);
    // Hidden before the second half, so that the later visibility check can tell a refused choice
    // from a window that was still open.
    dynamic_cast<QWidget*>(debugIo)->hide();

    VisibleSignalGenerator generator;
    doc->RegisterSignalGenerator(&generator);
    choose(G::kInstrumentMode, QStringLiteral("Test Hardware I/O"));
    EXPECT_EQ(ui.shownIds().back(), 952);
    EXPECT_FALSE(debugIo->IsWindowVisible());
    // The generator is a local, so the document has to let go of it before it leaves scope.
    doc->UnregisterToolWindow(&generator);
}

TEST_F(TreeGroups, ScanSetToAStoredTraceByEntryMode)
{
    build();
    fillStore(1, 201, 1e6, 11e6);
    answerDialogs(1);
    // In mode 0 the plan is written as centre and span. 201 points from 1 to 11 MHz give 201 - 1 =
    // 200 steps, a span of 10 MHz and a centre of (1 + 11) / 2 = 6 MHz.
    doc->frequencyScanMode = 0;
    choose(G::kLoadStore, QStringLiteral("Set scan to stored trace..."));
    EXPECT_EQ(doc->traceSteps, 200);
    EXPECT_DOUBLE_EQ(doc->spanFrequency, 10e6);
    EXPECT_DOUBLE_EQ(doc->centreFrequency, 6e6);
    // Mode 2 is turned into mode 1, and the stored range is then written as start and stop.
    doc->frequencyScanMode = 2;
    choose(G::kLoadStore, QStringLiteral("Set scan to stored trace..."));
    EXPECT_EQ(doc->frequencyScanMode, 1);
    EXPECT_DOUBLE_EQ(doc->startFrequency, 1e6);
    EXPECT_DOUBLE_EQ(doc->stopFrequency, 11e6);
    // One scan bar update for each of the two choices that found data.
    EXPECT_EQ(std::count(link.calls.begin(), link.calls.end(), "ReadScanBar"), 2);

    // An empty store, or a cancelled chooser, leaves the plan alone.
    answerDialogs(2);
    doc->frequencyScanMode = 0;
    choose(G::kLoadStore, QStringLiteral("Set scan to stored trace..."));
    EXPECT_EQ(doc->frequencyScanMode, 0);
}

TEST_F(TreeGroups, DisplayStoreTogglesOnlyAStoreWithData)
{
    build();
    doc->storesShown = 0;
    choose(G::kLoadStore, QStringLiteral("Display Store 2"));
    EXPECT_EQ(doc->storesShown, 0);
    fillStore(1, 11, 1e6, 2e6);
    // Both masks are reset after the store is filled, so the value 2 expected below can only come
    // from the click.
    doc->storesShown = 0;
    doc->storesToRecompute = 0;
    choose(G::kLoadStore, QStringLiteral("Display Store 2"));
    EXPECT_EQ(doc->storesShown, 2);
    EXPECT_EQ(doc->storesToRecompute, 2u);
    choose(G::kLoadStore, QStringLiteral("Display Store 2"));
    EXPECT_EQ(doc->storesShown, 0);
}

TEST_F(TreeGroups, TransverterSwitchesSaveAndClipThePlans)
{
    doc->minimumFrequency = 1e6;
    doc->maximumFrequency = 60e6;
    TransverterRecord& t = doc->transverters[1];
    t.enabled = 1;
    t.name = "2m";
    t.bandLow = 100e6;
    t.bandHigh = 200e6;
    // The copy shares the name "2m" but gets its own band, so the limits checked after the choice
    // tell which record was picked: 300-400 MHz is record 3, 100-200 MHz would be record 1.
    doc->transverters[3] = t; // a second record of the same name
    doc->transverters[3].bandLow = 300e6;
    doc->transverters[3].bandHigh = 400e6;
    build();
    doc->startFrequency = 70e6; // outside the baseband: its low edge when it comes back
    doc->stopFrequency = 50e6;
    doc->centreFrequency = 20e6;
    doc->spanFrequency = 59e6; // the band's width: 1 MHz

    choose(G::kTransverters, QStringLiteral("2m"));
    EXPECT_EQ(doc->selectedTransverter, 3) << "the later record of the name";
    EXPECT_DOUBLE_EQ(doc->lowerFrequencyLimit, 300e6);
    EXPECT_DOUBLE_EQ(doc->upperFrequencyLimit, 400e6);

    // Changed while the transverter is in use; leaving it must store this value in record 3, not
    // in the baseband plan.
    doc->startFrequency = 310e6;
    choose(G::kTransverters, QStringLiteral("None"));
    EXPECT_EQ(doc->selectedTransverter, 0);
    EXPECT_DOUBLE_EQ(doc->transverters[3].start, 310e6) << "the left plan is kept";
    EXPECT_DOUBLE_EQ(doc->lowerFrequencyLimit, 1e6);
    EXPECT_DOUBLE_EQ(doc->upperFrequencyLimit, 60e6);
    // The baseband plan comes back value by value: 70 MHz lies outside 1-60 MHz and becomes the
    // low edge, while the stop of 50 and the centre of 20 MHz fit and stay.
    EXPECT_DOUBLE_EQ(doc->startFrequency, 1e6);
    EXPECT_DOUBLE_EQ(doc->stopFrequency, 50e6);
    EXPECT_DOUBLE_EQ(doc->centreFrequency, 20e6);
    // The baseband is 60 - 1 = 59 MHz wide, and a span equal to that width, not just a larger one,
    // is replaced by 1 MHz.
    EXPECT_DOUBLE_EQ(doc->spanFrequency, 1e6);
}

TEST_F(TreeGroups, AnalyserHardwareFixesTheDetectorsAndShowsItsBar)
{
    doc->hardwareType = 1;
    // The detector settings start at values other than the expected ones, so the checks show that
    // they were forced. The item chosen is just a trigger: the outcome follows from hardwareType.
    doc->transmissionAdc = doc->reflectionAdc = 1;
    doc->reflectionDataPort = 2;
    doc->useRefMode = 1;
    build();
    choose(G::kHardware, QStringLiteral("Power Down DDS when Idle"));
    EXPECT_EQ(doc->transmissionAdc, 2);
    EXPECT_EQ(doc->reflectionAdc, 2);
    EXPECT_EQ(doc->reflectionDataPort, 1);
    EXPECT_EQ(doc->useRefMode, 0);
    EXPECT_TRUE(frame.analyserBarShown);

    doc->hardwareType = 0;
    // With hardware type 0 the lower limit comes from this field and is also copied into record 0
    // as its low band edge.
    doc->minFreqBrek = 1e5;
    choose(G::kHardware, QStringLiteral("Power Down DDS when Idle"));
    EXPECT_FALSE(frame.analyserBarShown);
    EXPECT_DOUBLE_EQ(doc->lowerFrequencyLimit, 1e5);
    EXPECT_DOUBLE_EQ(doc->transverters[0].bandLow, 1e5);
}

TEST_F(TreeGroups, ANewTraceColourIsAOnePixelSolidPen)
{
    build();
    // Trace 3 uses entry 4, one above its number. The width starts at 3 to show that a new colour
    // resets it to 1.
    doc->penColours[4] = {0x00FF00, 3};
    // Replaces the usual runner, which would cancel the colour dialog. The cast is unchecked, so
    // this runner suits only items that open a QColorDialog.
    tree->setModalRunner([](QDialog& dialog) {
        static_cast<QColorDialog&>(dialog).setCurrentColor(QColor(0x11, 0x22, 0x33));
        return int(QDialog::Accepted);
    });
    choose(G::kColours, QStringLiteral("Trace 3"));
    // Red is in the lowest byte: 0x11, 0x22, 0x33 as red, green, blue is stored as 0x332211.
    EXPECT_EQ(doc->penColours[4].colour, 0x332211u);
    EXPECT_EQ(doc->penColours[4].width, 1u);
}

} // namespace
} // namespace corvane::test
