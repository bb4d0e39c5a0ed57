// The main frame: its menu, bars and panes, file drops, the saved bar layout, view switching,
// full screen and the analyser bar's visibility.

#include "tests/ui/app/FrameFixture.h"

#include "corvane/document/headless/HeadlessViews.h"
#include "corvane/ui/base/ActionSet.h"
#include "corvane/ui/base/ControlIds.h"

#include <QAbstractButton>
#include <QAction>
#include <QFocusEvent>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QSplitter>
#include <QToolBar>
#include <algorithm>

namespace corvane::test {
namespace {

using MainFrame = FrameFixture;

TEST_F(MainFrame, OpensWithMenuToolbarsBarsAndPanes)
{
    frame->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->windowTitle(), "Corvane");
    ASSERT_EQ(frame->menuBar()->actions().size(), 4);
    for (int id : {59392, 225, 244, 103, 143, 236})
        EXPECT_NE(frame->bar(id), nullptr) << id;
    EXPECT_EQ(frame->bar(225)->actions().size(), 20);
    EXPECT_EQ(frame->pane(390)->text(), "Scantime=TBC sec");
    ASSERT_NE(frame->pane(354), nullptr);
    EXPECT_EQ(frame->progressControl()->maximum(), 100);
    EXPECT_EQ(controlId(frame->progressControl()), 1);
    EXPECT_EQ(frame->splitter()->count(), 2);
    EXPECT_EQ(frame->rightView(), CMainFrame::RightView::Graph);
    // The frame registered itself when it was made; nothing in the fixture does it.
    EXPECT_EQ(doc->GetMainFrame(), frame.get());

    // Entries without a handler are disabled; the buttons follow the document's handlers.
    frame->UpdateCommandStates();
    EXPECT_FALSE(frame->actions().find(57643)->isEnabled()) << "Undo has no handler";
    // This id is outside the recorder's range and is enabled all the same, because the frame
    // handles full screen itself.
    EXPECT_TRUE(frame->actions().find(32928)->isEnabled());
    EXPECT_TRUE(findControl(frame.get(), 1007)->isEnabled());
    EXPECT_FALSE(findControl(frame.get(), 1420)->isEnabled());

    frame->SetScanButtonCaptions(0, 0, 0);
    // Entry mode 1 with unit 0 fills the fields with a start of 1 MHz and a stop of 60 MHz, so the
    // picture shows a bar in use.
    frame->ShowScanFrequencies(1, 0, 0, 0, 200, 1, 1e6, 60e6);
    const QString shot = QStringLiteral("/tmp/corvane-main-window.png");
    EXPECT_TRUE(frame->grab().save(shot));
}

TEST_F(MainFrame, ClosingTheFrameUnregistersIt)
{
    // Destroying the frame must clear the document's pointer to it, since the document lives on.
    // TearDown then resets an empty pointer, which does nothing.
    frame.reset();
    EXPECT_EQ(doc->GetMainFrame(), nullptr);
}

TEST_F(MainFrame, DroppedFilesReachTheDocumentByExtensionAndPosition)
{
    HeadlessLeftView tree;
    doc->RegisterView(&tree);
    // Six files give five ApplySettings entries. "noext" gets none, and the dot in its folder name
    // is not taken for the start of an extension. It still uses up position 2 of the drop. ".CAL"
    // shows that letter case does not matter.
    frame->OnDropFiles({"/m/a.CAL", "/m/b.s2p", "/m.d/noext", "/m/c.txt", "/m/d.ref", "/m/e.csv"});
    EXPECT_EQ(ops.calls, (std::vector<std::string>{
                             "ReadCalibrationFile /m/a.CAL", "ApplySettings 1 1",
                             "LoadDataSetFile /m/b.s2p 1", "ApplySettings 1 1", // store 2: its place in the drop
                             "ApplySettings 1 1",                               // c.txt: unknown, still applied
                             "LoadReferenceFile /m/d.ref", "ApplySettings 1 1",
                             "ApplySettings 1 1",                               // e.csv at position 5: not loaded
                         }));
    // Each file read refreshes the whole tree: a calibration file sets the modes its ticks show.
    EXPECT_EQ(std::count(tree.calls.begin(), tree.calls.end(), "RefreshTree"), 3);
}

TEST_F(MainFrame, FiveDataFilesFillStoresOneToFour)
{
    frame->OnDropFiles({"/d/1.s1p", "/d/2.csv", "/d/3.S2P", "/d/4.csv", "/d/5.csv"});
    std::vector<std::string> loads;
    for (const std::string& c : ops.calls)
        if (c.rfind("LoadDataSetFile", 0) == 0)
            loads.push_back(c);
    // The store is the zero-based position in the drop, so the fifth file, at position 4, has no
    // store and is not loaded.
    EXPECT_EQ(loads, (std::vector<std::string>{"LoadDataSetFile /d/1.s1p 0", "LoadDataSetFile /d/2.csv 1",
                                               "LoadDataSetFile /d/3.S2P 2", "LoadDataSetFile /d/4.csv 3"}));
    // The fifth file is not loaded, yet the settings are applied for it as well: five times for
    // four loads.
    EXPECT_EQ(std::count(ops.calls.begin(), ops.calls.end(), "ApplySettings 1 1"), 5);
}

TEST_F(MainFrame, BarLayoutSurvivesARestartExceptFromTheEqCctView)
{
    frame->show();
    frame->OnCommand(32919); // hide the secondary toolbar
    EXPECT_TRUE(frame->bar(225)->isHidden());
    // Closing is what stores the layout, so it comes before the frame is destroyed. The document
    // stays, and the next frame starts from the stored state.
    frame->close();
    frame.reset();
    makeFrame();
    frame->show();
    EXPECT_TRUE(frame->bar(225)->isHidden()) << "layout restored from \"Toolbar State\"";

    // The same command toggles, so the bar is on screen again when the frame is closed the second
    // time.
    frame->OnCommand(32919);
    EXPECT_FALSE(frame->bar(225)->isHidden());
    frame->ShowEqCctView();
    frame->close(); // not saved with the equivalent-circuit view shown
    frame.reset();
    makeFrame();
    frame->show();
    // Hidden although it was visible at the last close: that close stored nothing, so the layout
    // from the first one still holds.
    EXPECT_TRUE(frame->bar(225)->isHidden());
}

TEST_F(MainFrame, ProgressControlClampsAndTakesTheReverseColour)
{
    frame->SetProgressPosition(150);
    EXPECT_EQ(frame->progressControl()->value(), 100);
    frame->SetProgressPosition(-5);
    EXPECT_EQ(frame->progressControl()->value(), 0);
    frame->SetProgressPosition(42);
    EXPECT_EQ(frame->progressControl()->value(), 42);
    frame->SetProgressColour(MainFramePort::kProgressRed);
    EXPECT_TRUE(frame->progressControl()->styleSheet().contains("rgb(255, 0, 0)"));
    // The default colour is no colour of its own: it removes the style sheet, and the control goes
    // back to its normal look.
    frame->SetProgressColour(MainFramePort::kProgressDefaultColour);
    EXPECT_TRUE(frame->progressControl()->styleSheet().isEmpty());
    frame->SetPaneText(354, "CDS mode");
    EXPECT_EQ(frame->pane(354)->text(), "CDS mode");
}

TEST_F(MainFrame, AnalyserBarFollowsHardwareTypeAndEdition)
{
    // A known hardware type outranks the edition: type 1 shows the bar under edition 0, and types
    // 0 and 2 hide it under edition 1. With -1 the edition decides, and 1 shows the bar.
    struct Case {
        int hardwareType;
        int edition;
        bool shown;
    } cases[] = {{1, 0, true}, {0, 1, false}, {2, 1, false}, {-1, 1, true}, {-1, 0, false}};
    for (const Case& c : cases) {
        // The old frame goes before the type is changed, so the new frame meets the new type from
        // its construction on.
        frame.reset();
        doc->hardwareType = c.hardwareType;
        makeFrame(c.edition);
        frame->show();
        EXPECT_EQ(!frame->bar(236)->isHidden(), c.shown) << c.hardwareType << " " << c.edition;
    }
}

TEST_F(MainFrame, ViewSwitchesAndTheirRefusals)
{
    HeadlessLeftView tree; // each switch refreshes the whole tree: its view ticks change too
    doc->RegisterView(&tree);
    // Counts over the tree's whole history, so the expected number grows through the test and is
    // not reset between switches.
    const auto refreshes = [&] { return std::count(tree.calls.begin(), tree.calls.end(), "RefreshTree"); };
    doc->traceSteps = 32767;
    frame->OnCommand(32988);
    EXPECT_EQ(ui.shownIds(), (std::vector<int>{424}));
    EXPECT_EQ(frame->rightView(), CMainFrame::RightView::Graph);
    // The limit lies between these two values: 32767 steps are refused with message 424, 32766 are
    // accepted.
    doc->traceSteps = 32766;
    frame->OnCommand(32988);
    EXPECT_EQ(frame->rightView(), CMainFrame::RightView::Report);
    EXPECT_EQ(doc->reportViewActive, 1);
    // Two commands but one refresh, as the refused switch does not touch the tree.
    EXPECT_EQ(refreshes(), 1);

    // A log scan is refused before the instrument mode is looked at.
    doc->logarithmicScan = 1;
    doc->instrumentMode = 2;
    frame->OnCommand(32989);
    doc->logarithmicScan = 0;
    frame->OnCommand(32989);
    doc->instrumentMode = 3;
    frame->OnCommand(32989);
    // 424 is the step limit from above. The equivalent-circuit command then gave 729 with log scan
    // on, although mode 2 would have been refused too, 753 for mode 2 with log scan off, and 616
    // for mode 3. The pane and the flags stayed as they were.
    EXPECT_EQ(ui.shownIds(), (std::vector<int>{424, 729, 753, 616}));
    EXPECT_EQ(doc->eqCctViewActive, 0);
    EXPECT_EQ(frame->rightView(), CMainFrame::RightView::Report);

    doc->instrumentMode = 1;
    // Drops what the earlier switch to the report may have recorded, so the list below belongs to
    // this one command.
    ops.calls.clear();
    frame->OnCommand(32989);
    EXPECT_EQ(frame->rightView(), CMainFrame::RightView::EqCct);
    EXPECT_EQ(doc->eqCctViewActive, 1);
    EXPECT_EQ(doc->reportViewActive, 0);
    // The display for mode 1 is set before the settings are applied, and they are applied with
    // reprocessing but without recorrection.
    EXPECT_EQ(ops.calls, (std::vector<std::string>{"SetModeDisplay 1 42 43", "ApplySettings 1 0"}));

    doc->smithPolarView = 1;
    frame->OnCommand(32985);
    EXPECT_EQ(frame->rightView(), CMainFrame::RightView::Graph);
    // Rectangular and polar are told apart by smithPolarView: the rectangular command clears it
    // and the polar one below sets it again.
    EXPECT_EQ(doc->smithPolarView, 0);
    EXPECT_EQ(doc->eqCctViewActive, 0);
    frame->OnCommand(32987);
    EXPECT_EQ(doc->smithPolarView, 1);
    EXPECT_EQ(refreshes(), 4) << "report, equivalent circuits, rectangular, polar";
    // The view is local to this test and would be gone before the document, which must not be left
    // with a pointer to it.
    doc->UnregisterView(&tree);
}

TEST_F(MainFrame, FullScreenTogglesWithFAndEscOnlyLeaves)
{
    frame->show();
    // Sent while the frame is not in full screen: it must do nothing, where a toggle would have
    // entered it.
    frame->OnCommand(32929);
    EXPECT_FALSE(frame->IsFullScreenLayout());
    frame->OnCommand(32931);
    EXPECT_TRUE(frame->IsFullScreenLayout());
    // The menu entry's tick follows the state even though another command, 32931, switched it on.
    EXPECT_TRUE(frame->actions().find(32928)->isChecked());
    frame->OnCommand(32931);
    EXPECT_FALSE(frame->IsFullScreenLayout());
    frame->OnCommand(32928);
    frame->OnCommand(32929);
    EXPECT_FALSE(frame->IsFullScreenLayout());
}

TEST_F(MainFrame, BarNotificationsTravelAsCommandsByControlId)
{
    frame->show();
    // Qt ignores click() on a disabled button and trigger() on a disabled action, so the enabling
    // must be settled before either is used.
    frame->UpdateCommandStates();
    qobject_cast<QAbstractButton*>(findControl(frame.get(), 1007))->click();
    // The steps edit reports its focus loss.
    QWidget* steps = findControl(frame.get(), 1384);
    // The event is sent by hand, so the test does not depend on the window really having the
    // keyboard focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(steps, &out);
    frame->actions().find(1006)->trigger();
    // A button, an edit losing focus and an action arrive in the same form, the control's id as a
    // command, and in the order they happened.
    EXPECT_EQ(ops.calls, (std::vector<std::string>{"OnCommand 1007", "OnCommand 1384", "OnCommand 1006"}));
}

} // namespace
} // namespace corvane::test
