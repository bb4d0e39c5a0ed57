// The automation table's properties in process, and the same table read and written over the
// session bus by a D-Bus client (dbus-send), under a private bus.

#include "tests/ui/app/FrameFixture.h"

#include "corvane/document/automation/AutomationTable.h"
#include "corvane/document/headless/HeadlessMainFrame.h"
#include "corvane/document/headless/HeadlessUi.h"
#include "corvane/ui/app/AutomationServer.h"
#include "corvane/ui/app/ShellRegistration.h"

#include <QDBusConnection>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <cstdlib>

namespace corvane::test {
namespace {

// Fixture for a document without a real window. A test calls the shared table with an
// AutomationCall that pairs this document with the recording operations, then looks at document
// fields, ops.calls or headlessFrame.calls to see what the access did. The two D-Bus tests put an
// AutomationServer over the same document, operations and table and drive it from a child process,
// so both routes end in the same state.
class Automation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ApplicationContext context;
        context.applicationName = "corvane";
        doc = std::make_unique<CCorvaneDoc>(context);
        doc->RegisterMainFrame(&headlessFrame);
        headlessFrame.calls.clear(); // registering fills the analyser bar
    }
    void TearDown() override
    {
        // The frame is unregistered while the document still exists. After doc.reset() the pointer
        // is empty and this call could not be made.
        doc->UnregisterMainFrame(&headlessFrame);
        doc.reset();
    }
    const AutomationTable& table = AutomationTable::Document();
    TempXdg xdg;
    RecordingOperations ops;
    HeadlessMainFrame headlessFrame;
    std::unique_ptr<CCorvaneDoc> doc;
};

TEST_F(Automation, TableRowsCarryIdsNamesAndTypes)
{
    // Spelling out std::pair once fixes the element type, so the rows after it can be bare braces.
    // The ids have gaps, so a row is found by its id and not by its place in the table.
    for (auto [id, name] : {std::pair{1, "ScanPoints"}, {3, "ScanAverage"}, {9, "InstrumentMode"}, {19, "DisplayMode"}}) {
        const AutomationMember* m = table.FindById(id);
        ASSERT_NE(m, nullptr) << id;
        EXPECT_EQ(m->name, name);
        EXPECT_EQ(m->kind, AutomationKind::Property);
        EXPECT_EQ(DbusSignature(m->type), "i");
        // Pointers are compared: both lookups must land on the same row, not on two rows with
        // equal contents.
        EXPECT_EQ(table.FindByName(name), m);
    }
    AutomationCall call{*doc, ops};
    EXPECT_EQ(table.Invoke(call, "NoSuchMember", {}).status, AutomationStatus::UnknownMember);
    // ScanPoints exists but is a property, so invoking it as a method has a status of its own,
    // apart from that of an unknown name.
    EXPECT_EQ(table.Invoke(call, "ScanPoints", {}).status, AutomationStatus::WrongKind);
}

TEST_F(Automation, ScanPointsAndAveragePutReadTheScanBar)
{
    AutomationCall call{*doc, ops};
    ASSERT_TRUE(table.PutProperty(call, "ScanPoints", 500));
    ASSERT_TRUE(table.PutProperty(call, "ScanAverage", 16));
    EXPECT_EQ(doc->traceSteps, 500);
    EXPECT_EQ(table.GetProperty(call, "ScanAverage"), 16);
    // One scan bar reading per put and none for the get. The recorder answers 0 to ReadScanBar and
    // both puts still report success.
    EXPECT_EQ(ops.calls, (std::vector<std::string>{"ReadScanBar", "ReadScanBar"}));
}

TEST_F(Automation, InstrumentModeWordPacksTheModeAndItsFlags)
{
    AutomationCall call{*doc, ops};
    // Mode 1, dual scan, reverse scan, RF-IV (ignored with reference mode), reference mode, log scan.
    ASSERT_TRUE(table.PutProperty(call, "InstrumentMode", 1 | 16 | 32 | 64 | 128 | 256));
    EXPECT_EQ(doc->instrumentMode, 1);
    EXPECT_EQ(doc->rfIvModeInUse, 0);
    EXPECT_EQ(doc->logarithmicScan, 1);
    EXPECT_EQ(doc->logScanChanged, 1);
    // The word written was 497 and 433 comes back. The 64 is missing because reference mode kept
    // RF-IV off, so a read reports the state in effect and not the word last written.
    EXPECT_EQ(table.GetProperty(call, "InstrumentMode"), 1 | 16 | 32 | 128 | 256);
    // The order matters: the masks follow the new mode first, then the changed log scan stops the
    // scan and clears its data, and the settings are applied last, once the old data is gone.
    EXPECT_EQ(ops.calls, (std::vector<std::string>{"SelectModeDisplayMasks 1", "StopScan", "OnClearAllScanData",
                                                   "ApplySettings 1 1"}));

    ops.calls.clear();
    // The flags start at 16, so 9 fits in the mode part of the word but is refused there, and mode
    // 1 stays. The flags of the same word are still taken: with 128 absent, the 64 now turns RF-IV
    // on. As the mode is kept, no mask selection is recorded either.
    ASSERT_TRUE(table.PutProperty(call, "InstrumentMode", 9 | 64 | 256)); // mode 9 is not a mode
    EXPECT_EQ(doc->instrumentMode, 1);
    EXPECT_EQ(doc->rfIvModeInUse, 1);
    EXPECT_EQ(ops.calls, (std::vector<std::string>{"ApplySettings 1 1"})) << "log scan unchanged: no stop";
}

TEST_F(Automation, DisplayModeSwitchesTheRightPaneOrRefuses)
{
    AutomationCall call{*doc, ops};
    doc->traceSteps = 32767;
    // The put's own result is not looked at in this test; a refusal is seen by reading the
    // property back.
    table.PutProperty(call, "DisplayMode", 1);
    EXPECT_EQ(table.GetProperty(call, "DisplayMode"), 0) << "too many steps for the report";
    doc->traceSteps = 200;
    table.PutProperty(call, "DisplayMode", 1);
    EXPECT_EQ(table.GetProperty(call, "DisplayMode"), 1);
    doc->instrumentMode = 3;
    table.PutProperty(call, "DisplayMode", 2);
    EXPECT_EQ(table.GetProperty(call, "DisplayMode"), 1) << "S-parameter mode has no equivalent circuit";
    doc->instrumentMode = 0;
    table.PutProperty(call, "DisplayMode", 2);
    EXPECT_EQ(table.GetProperty(call, "DisplayMode"), 2);
    table.PutProperty(call, "DisplayMode", 3);
    EXPECT_EQ(table.GetProperty(call, "DisplayMode"), 3);
    // Five puts gave three view changes, so the two refused ones never reached the frame. The list
    // can be compared whole because SetUp cleared what registering had recorded.
    EXPECT_EQ(headlessFrame.calls, (std::vector<std::string>{"ShowReportView", "ShowEqCctView", "ShowGraphView"}));
}

// Runs a D-Bus client program and returns its standard output; the event loop keeps serving the bus
// meanwhile.
QString runClient(const QStringList& args)
{
    QProcess client;
    QEventLoop loop;
    // A blocking wait on the process would stop this thread from answering the client, and the two
    // would wait for each other. The nested loop serves the bus until the client ends.
    QObject::connect(&client, &QProcess::finished, &loop, &QEventLoop::quit);
    // Ends the wait when the client hangs, or when it cannot be started, in which case QProcess
    // does not emit finished. The loop is the timer's context object, so a timer still pending on
    // return is dropped with it.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    client.start(QStringLiteral("dbus-send"), args);
    loop.exec();
    // dbus-send prints error replies to standard error, so that text is appended for tests that
    // expect a refusal.
    return QString::fromUtf8(client.readAllStandardOutput()) + QString::fromUtf8(client.readAllStandardError());
}

TEST_F(Automation, DbusClientReadsAndWritesProperties)
{
    qtApp();
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS") || QStandardPaths::findExecutable("dbus-send").isEmpty())
        GTEST_SKIP() << "no session bus (run under dbus-run-session)";
    AutomationServer server(*doc, ops, table);
    ASSERT_TRUE(server.start(QDBusConnection::sessionBus()));
    // The name is asked of the server because it may be a per-instance one when the plain name is
    // already taken on this bus.
    const QString dest = server.serviceName();
    EXPECT_TRUE(dest.startsWith(QStringLiteral("org.kelsworth.Corvane")));

    // Written straight to the document, past the table, so the reply shows that a Get reads the
    // live field.
    doc->traceSteps = 321;
    const QStringList base = {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=") + dest,
                              QStringLiteral("/Document")};
    QString out = runClient(base + QStringList{QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                                               QStringLiteral("string:org.kelsworth.Corvane.Document"),
                                               QStringLiteral("string:ScanPoints")});
    EXPECT_TRUE(out.contains(QStringLiteral("int32 321"))) << out.toStdString();

    // The value travels as an int32 inside a variant, which matches the signature "i" that the
    // table gives for ScanAverage.
    out = runClient(base + QStringList{QStringLiteral("org.freedesktop.DBus.Properties.Set"),
                                       QStringLiteral("string:org.kelsworth.Corvane.Document"),
                                       QStringLiteral("string:ScanAverage"), QStringLiteral("variant:int32:12")});
    EXPECT_EQ(doc->traceAverage, 12) << out.toStdString();

    out = runClient(base + QStringList{QStringLiteral("org.freedesktop.DBus.Introspectable.Introspect")});
    EXPECT_TRUE(out.contains(QStringLiteral("AutomationCompletion"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("DisplayMode")));

    out = runClient(base + QStringList{QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                                       QStringLiteral("string:org.kelsworth.Corvane.Document"),
                                       QStringLiteral("string:NoSuchProperty")});
    EXPECT_TRUE(out.contains(QStringLiteral("Error"))) << out.toStdString();

    // A second server takes the per-instance name.
    AutomationServer second(*doc, ops, table);
    // A separately named connection is a different owner to the bus, as a second running program
    // would be. On the shared connection both servers would be one owner and the name would not be
    // contested.
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second"));
    // The fallback can be tested when the first server holds the plain name. If something else on
    // the bus had it already, the second server is not started.
    if (dest == QString::fromLatin1(kAutomationService)) {
        ASSERT_TRUE(second.start(other));
        EXPECT_TRUE(second.serviceName().startsWith(QStringLiteral("org.kelsworth.Corvane.Instance")));
    }
}

// A served call must not wait on a person: a refusal is a notice and the result comes back at once.
TEST_F(Automation, DbusCallsShowNoticesAndReturnTheirFailure)
{
    qtApp();
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS") || QStandardPaths::findExecutable("dbus-send").isEmpty())
        GTEST_SKIP() << "no session bus (run under dbus-run-session)";
    HeadlessUi ui;
    // Installed before the server starts, so that the refusal raised during the call has somewhere
    // to arrive and can be counted afterwards.
    doc->ReplaceUiServices(&ui);
    AutomationServer server(*doc, ops, table);
    ASSERT_TRUE(server.start(QDBusConnection::sessionBus()));
    const QString out = runClient({QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                   QStringLiteral("--dest=") + server.serviceName(), QStringLiteral("/Document"),
                                   QStringLiteral("org.kelsworth.Corvane.Document.LoadConfiguration"),
                                   QStringLiteral("string:/nonexistent/absent.cfg")});
    // The file does not exist, so the load fails and the client gets 1 as the method's result, not
    // a D-Bus error.
    EXPECT_TRUE(out.contains(QStringLiteral("int32 1"))) << out.toStdString();
    EXPECT_TRUE(ui.shown.empty()) << "nothing modal while the client waits";
    ASSERT_EQ(ui.notices.size(), 1u);
    EXPECT_NE(ui.notices[0].text.find("absent.cfg cannot be read"), std::string::npos);
    EXPECT_EQ(doc->Context().ui, &ui) << "the document's services are given back after the call";
    // The ui object is local to this test while the document lives until TearDown, so the document
    // must not keep the pointer.
    doc->ReplaceUiServices(nullptr);
}

} // namespace
} // namespace corvane::test
