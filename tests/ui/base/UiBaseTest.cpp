// Command routing, the notification channel, id-addressed dialogs and the action tables.

#include "corvane/res/menus/MainFrameTables.h"
#include "corvane/ui/base/ActionSet.h"
#include "corvane/ui/base/CommandRouter.h"
#include "corvane/ui/base/IdDialog.h"
#include "corvane/ui/base/QtNotificationSink.h"
#include "tests/ui/QtTestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>
#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <vector>

namespace corvane {
namespace {

// Drives the command plumbing with recording targets and real Qt widgets. A Recorder logs each
// command (':') or notification ('!') before it answers, and accepts just the ids in its set, so
// one shared log shows both the order in which CommandRouter asked its targets and where it
// stopped. The sink test puts a router behind a worker thread; the dialog and action tests look up
// controls and actions by numeric id. The log is held by reference, so it must outlive the
// recorders.
struct Recorder : CommandTarget {
    Recorder(std::string name, std::set<int> ids, std::vector<std::string>& log) : name(std::move(name)), ids(std::move(ids)), log(log) {}
    bool OnCommand(int id) override
    {
        log.push_back(name + ":" + std::to_string(id));
        return ids.count(id) > 0;
    }
    bool HasCommandHandler(int id) const override { return ids.count(id) > 0; }
    bool OnNotification(int id) override
    {
        log.push_back(name + "!" + std::to_string(id));
        return ids.count(id) > 0;
    }
    std::string name;
    std::set<int> ids;
    std::vector<std::string>& log;
};

TEST(CommandRouter, CommandsGoViewFirstNotificationsDocumentFirst)
{
    std::vector<std::string> log;
    Recorder view("view", {32897, 5}, log), doc("doc", {32897, 7}, log), frame("frame", {9}, log), app("app", {}, log);
    CommandRouter router;
    router.setTarget(CommandRouter::ActiveView, &view);
    router.setTarget(CommandRouter::Document, &doc);
    router.setTarget(CommandRouter::Frame, &frame);
    router.setTarget(CommandRouter::Application, &app);

    // 32897 is a view command and a notification: each channel reaches its own handler.
    EXPECT_TRUE(router.routeCommand(32897));
    EXPECT_TRUE(router.routeNotification(32897));
    EXPECT_TRUE(router.routeCommand(9));
    EXPECT_FALSE(router.routeCommand(11));
    // Routing stops at the first target that returns true: 9 passes view and doc before frame
    // takes it, while 11 is refused by all four and routeCommand returns false. The notification
    // 32897 reaches doc without a view entry before it.
    EXPECT_EQ(log, (std::vector<std::string>{"view:32897", "doc!32897", "view:9", "doc:9", "frame:9", "view:11",
                                             "doc:11", "frame:11", "app:11"}));
    EXPECT_TRUE(router.hasHandler(7));
    EXPECT_FALSE(router.hasHandler(11));

    // Of the four targets only doc has 7, so the change from true to false shows that doc itself
    // was dropped.
    router.removeTarget(&doc);
    EXPECT_FALSE(router.hasHandler(7));
}

TEST(QtNotificationSink, IdsPostedFromAThreadArriveInOrderOnTheUiThread)
{
    test::qtApp();
    std::vector<std::string> log;
    Recorder doc("doc", {32768, 32769, 32770}, log);
    CommandRouter router;
    router.setTarget(CommandRouter::Document, &doc);
    QtNotificationSink sink(router);

    std::thread worker([&] {
        for (int i = 0; i < 50; ++i)
            sink.post(32768 + i % 3);
    });
    // After join() all 50 posts have returned, yet nothing may be logged. Recorder appends to the
    // vector without a lock, so delivery has to happen on this thread, in processEvents() below.
    worker.join();
    EXPECT_TRUE(log.empty()) << "delivery waits for the UI thread's event loop";
    QElapsedTimer timer;
    timer.start();
    // The 5 s bound turns a lost id into a failed size check instead of a hang, and the ASSERT
    // then stops the test before log[i] could run past the end.
    while (log.size() < 50 && timer.elapsed() < 5000)
        QCoreApplication::processEvents();
    ASSERT_EQ(log.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(log[size_t(i)], "doc!" + std::to_string(32768 + i % 3));
}

class RangeDialog : public IdDialog {
public:
    RangeDialog() : IdDialog(nullptr, 233) { edit = addItem(1002, new QLineEdit(this)); }
    // Returning false refuses the accept and leaves value unassigned. toInt() clears ok for empty
    // or non-numeric text; "0" parses but falls outside the inclusive range 1 to 10000.
    bool OnOK() override
    {
        bool ok = false;
        const int v = edit->text().toInt(&ok);
        if (!ok || v < 1 || v > 10000)
            return false;
        value = v;
        return true;
    }
    QLineEdit* edit;
    int value = 0;
};

TEST(IdDialog, ControlsByIdAndAcceptLogicWithoutExec)
{
    test::qtApp();
    RangeDialog dialog;
    ASSERT_EQ(dialog.itemAs<QLineEdit>(1002), dialog.edit);
    EXPECT_EQ(dialog.item(1003), nullptr);
    EXPECT_EQ(controlId(&dialog), 233);

    dialog.edit->setText("0");
    dialog.accept();
    // Rejected is 0, which a QDialog also reports before it has finished, so this shows that
    // accept() did not go through.
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << "a refused value keeps the dialog open";
    EXPECT_EQ(dialog.value, 0);
    dialog.edit->setText("250");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.value, 250);
}

TEST(ActionSet, TablesGiveOneActionPerCommandIdWithItsKeys)
{
    test::qtApp();
    QMainWindow window;
    std::vector<int> triggered;
    ActionSet actions(&window, [&](int id) { triggered.push_back(id); });
    actions.buildMenuBar(window.menuBar(), MainMenu());
    actions.addAccelerators(MainAccelerators());
    auto* toolbar = new QToolBar(&window);
    actions.buildToolBar(toolbar, MainToolbar());

    const QList<QAction*> menus = window.menuBar()->actions();
    // ASSERT, because menus[3] is indexed below.
    ASSERT_EQ(menus.size(), 4);
    EXPECT_EQ(menus[0]->text(), "&File");
    EXPECT_EQ(menus[3]->menu()->actions().last(), actions.find(57664)) << "the Help menu ends with About";

    // The menu's Open, its accelerator and the toolbar's Open are one action.
    QAction* open = actions.find(57601);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(ActionSet::commandId(open), 57601);
    EXPECT_EQ(open->objectName(), "57601");
    EXPECT_TRUE(toolbar->actions().contains(open));
    EXPECT_TRUE(open->shortcuts().contains(QKeySequence("Ctrl+O")));
    EXPECT_EQ(actions.find(57634)->shortcuts().size(), 2) << "Ctrl+C and Ctrl+Insert";
    EXPECT_TRUE(actions.find(33003)->shortcuts().contains(QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus)));
    EXPECT_TRUE(actions.find(1006)->shortcuts().contains(QKeySequence("T")));

    for (const MenuItem& item : MainMenu()) {
        if (item.kind == MenuItem::Command) {
            EXPECT_EQ(ActionSet::commandId(actions.find(item.id)), item.id);
        }
    }

    open->trigger();
    actions.find(1006)->trigger();
    // One entry per trigger: sharing Open between menu, accelerator and toolbar must not call the
    // callback more than once.
    EXPECT_EQ(triggered, (std::vector<int>{57601, 1006}));
}

} // namespace
} // namespace corvane
