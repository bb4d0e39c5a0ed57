// The network setup and server dialogs offscreen, addressed by control ids, and the Qt side of the
// TCP client's connect: a real document, a client on a thread of its own, sockets on loopback.
#include "corvane/acquisition/remote/RemoteDeviceClient.h"
#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/headless/HeadlessUi.h"
#include "corvane/ui/remote/CNetworkServerDialog.h"
#include "corvane/ui/remote/CNetworkSetupDialog.h"
#include "corvane/ui/remote/QtRemoteClientPort.h"
#include "tests/ui/QtTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace corvane {
namespace {

// A listening socket on a free loopback port (connects complete on its backlog), or a closed port.
struct LoopbackListener {
    // The zeroed address asks for port 0, so the kernel picks a free port and getsockname reports
    // which one. With `listening` false the socket is closed again and only the number is kept,
    // which gives a port where a connection should be refused.
    explicit LoopbackListener(bool listening)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(kServeLoopback);
        ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at);
        socklen_t length = sizeof at;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length);
        port = ntohs(at.sin_port);
        if (listening)
            ::listen(fd, 1);
        else
            ::close(std::exchange(fd, -1));
    }
    ~LoopbackListener()
    {
        // The constructor sets fd to -1 when it closes the socket itself, so the descriptor is not
        // closed twice.
        if (fd >= 0)
            ::close(fd);
    }
    int fd = -1;
    int port = 0;
};

// Pumps the UI thread's events until `done` or 5 s.
template <class F> bool pumpUntil(F done)
{
    for (int i = 0; i < 500 && !done(); ++i)
        QTest::qWait(10);
    // The condition is evaluated once more after the loop, so it should be a plain test without
    // side effects.
    return done();
}

// The document is declared after the ui and the context and is therefore destroyed before them.
class NetworkDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::qtApp();
        context.ui = &ui;
        doc = std::make_unique<CCorvaneDoc>(context);
    }
    test::TempXdg xdg;
    HeadlessUi ui;
    ApplicationContext context;
    std::unique_ptr<CCorvaneDoc> doc;
};

TEST_F(NetworkDialogs, SetupDialogEditsTheServingPort)
{
    int32_t address = 0, server = 49152, client = 4711;
    // The settings hold pointers, so the dialog writes straight into these three variables.
    const NetworkSettings settings{&address, &server, &client};
    // Leading digits count and the rest is dropped: "8080x" stores 8080, while "abc" and the empty
    // text store 0. None of them is refused.
    const std::vector<std::pair<const char*, int32_t>> entries = {{"abc", 0}, {"23", 23}, {"8080x", 8080}, {"", 0}};
    for (auto [text, stored] : entries) {
        CNetworkSetupDialog dialog(nullptr, settings);
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Configure Network Settings");
        auto* combo = dialog.itemAs<QComboBox>(1109);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->count(), 3);
        EXPECT_EQ(combo->itemText(0).toStdString(), "49152");
        combo->setEditText(QString::fromUtf8(text));
        EXPECT_TRUE(dialog.OnOK());
        EXPECT_EQ(client, stored) << text;
        // Restored so that the next entry cannot pass on the value left by this one.
        client = 4711;
    }
    CNetworkSetupDialog cancelled(nullptr, settings);
    EXPECT_EQ(cancelled.itemAs<QComboBox>(1109)->currentText().toStdString(), "4711");
    cancelled.itemAs<QComboBox>(1109)->setEditText(QStringLiteral("99"));
    cancelled.reject();
    EXPECT_EQ(client, 4711);
    // The dialog also receives the address and the server port, but no OK or cancel above may
    // change them.
    EXPECT_EQ(std::tie(address, server), std::make_tuple(0, 49152));
}

TEST_F(NetworkDialogs, ServerDialogOpensOnlyOnTheUsbInterface)
{
    doc->interfaceTypeId = 3;
    // With interface type 3 the call has to show message 488 and return; a modal dialog would hold
    // the test here, since nothing closes it.
    RunNetworkServerDialog(nullptr, *doc, &ui);
    EXPECT_EQ(ui.shownIds(), std::vector<int>{488});
}

// A client that connects, asks, leaves and comes back is served both times; "Stop" removes the server.
TEST_F(NetworkDialogs, ServerDialogServesAClientTwiceAndStops)
{
    // Only the number of a port that was just free is needed; the temporary has already closed its
    // socket.
    doc->clientPortNumber = LoopbackListener(false).port;
    CNetworkServerDialog dialog(nullptr, *doc);
    auto* status = dialog.itemAs<QLabel>(1110);
    // This first text differs from the later "Idle: Awaiting connection", so the wait after
    // Disconnect cannot be satisfied by the starting state.
    EXPECT_EQ(status->text().toStdString(), "Idle, awaiting connection");
    EXPECT_EQ(dialog.itemAs<QLabel>(1111)->text().toStdString(), "Idle");
    dialog.StartServer();
    ASSERT_TRUE(dialog.Serving());

    std::vector<std::string> seen;
    for (int round = 0; round < 2; ++round) {
        RemoteDeviceClient client(int32_t(kServeLoopback), doc->clientPortNumber);
        int result = -1;
        // The server answers from the UI thread's event loop, which is this thread. A direct call
        // would wait for an answer that could not be given, so the request runs on a thread of its
        // own while this one pumps events.
        std::thread asker([&] { result = client.CheckHardware(); }); // blocks until the UI thread answers
        EXPECT_TRUE(pumpUntil([&] { return result != -1; })) << "round " << round;
        // Joined before the client is used from this thread again and before the round ends and
        // destroys it.
        asker.join();
        EXPECT_EQ(result, 0); // the document has no interface chosen
        seen.push_back(status->text().toStdString());
        client.Disconnect();
        EXPECT_TRUE(pumpUntil([&] { return status->text() == QStringLiteral("Idle: Awaiting connection"); }));
        seen.push_back(status->text().toStdString());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Client Connected", "Idle: Awaiting connection", "Client Connected",
                                              "Idle: Awaiting connection"}));
    // Button 2 is "Stop", and its id is also the dialog's result.
    dialog.itemAs<QPushButton>(2)->click();
    EXPECT_FALSE(dialog.Serving());
    EXPECT_EQ(dialog.result(), 2);
    // The port is the one that served both rounds, so a failure to connect shows that the
    // listening socket is gone.
    RemoteDeviceClient late(int32_t(kServeLoopback), doc->clientPortNumber);
    EXPECT_FALSE(late.EnsureConnected());
}

// Collects the error texts instead of displaying them, so a failed connection needs nobody to
// dismiss a message. The rest of the port is the real Qt one.
struct RecordingClientPort : QtRemoteClientPort {
    void ShowSocketError(const std::string& text) override { errors.push_back(text); }
    std::vector<std::string> errors;
};

TEST_F(NetworkDialogs, ClientConnectsThroughTheWaitDialogOnTheUiThread)
{
    RecordingClientPort port;
    // Installed before the first client connects, so that the connection attempts below go through
    // this port.
    port.install(nullptr);
    {
        LoopbackListener server(true);
        RemoteDeviceClient client(int32_t(kServeLoopback), server.port);
        EXPECT_TRUE(client.EnsureConnected());
    }
    {
        LoopbackListener closed(false);
        RemoteDeviceClient client(int32_t(kServeLoopback), closed.port);
        EXPECT_FALSE(client.EnsureConnected());
        // One failed attempt reports exactly one error; the successful connection before it must
        // have added none.
        EXPECT_EQ(port.errors.size(), 1u);
    }
    // Off the UI thread no dialog runs: the client connects on its own.
    LoopbackListener server(true);
    RemoteDeviceClient client(int32_t(kServeLoopback), server.port);
    bool connected = false;
    // join blocks the UI thread, so no events are handled meanwhile. A client that waited for a
    // dialog there would never finish.
    std::thread([&] { connected = client.EnsureConnected(); }).join();
    EXPECT_TRUE(connected);
}

} // namespace
} // namespace corvane
