// The serving side on loopback, fed by a raw peer in random chunk sizes. The serving facade has no
// route chosen, so every operation answers with its fixed value: what is checked is the framing.
#include "RemoteTestSupport.h"

#include "corvane/acquisition/remote/RemoteCommand.h"
#include "corvane/acquisition/remote/RemoteFrame.h"

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// Builds a whole command frame: two start bytes, a two-byte big-endian length, a two-byte marker,
// the command and its payload. The length counts from the marker on, so an empty request has
// length 3 and takes 7 bytes on the wire.
Bytes request(uint8_t command, const Bytes& payload = {}) { return EncodeFrame(kMarkerCommandRequest, command, payload); }
Bytes reply(uint8_t command, const Bytes& payload) { return EncodeFrame(kMarkerCommandReply, command, payload); }

// Joins frames and stray bytes into one stream, so that a single send can hold several requests
// and a reply check can span several answers.
Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The server is declared after the device and so is destroyed first: its destructor joins the
// thread that calls into the device while the device still exists. The fixed seed repeats the same
// chunk sizes on every run.
class RemoteServer : public ::testing::Test {
protected:
    CDevice device{"", 0};
    LoopbackServer server{device, freeLoopbackPort()};
    std::mt19937 random{7};
};

TEST_F(RemoteServer, AnswersEveryRequestInOrderWhateverTheChunking)
{
    ASSERT_TRUE(server.listening);
    RawPeer peer;
    ASSERT_TRUE(peer.connectTo(server.port()));
    // The length counts 2 marker bytes, 1 command byte and 47 payload bytes, which makes 50.
    Bytes shortPoint = request(kRemoteCommand, Bytes(47, 0)); // L = 50, one below the least
    struct Case {
        const char* name;
        Bytes sent;
        Bytes expected;
    };
    // All cases share one connection, so their order matters: a reply with surplus bytes would
    // shift what the next case reads. The stray bytes in the garbage case include 0x37, the first
    // start byte, followed by something other than 0x7A, so the reader has to give up a false
    // start and still find the next frame.
    const std::vector<Case> cases = {
        {"check hardware", request(3), Bytes{0x37, 0x7A, 0x00, 0x07, 0xCA, 0xA7, 0x03, 0, 0, 0, 0}},
        {"garbage, then two requests", concat({Bytes{0x01, 0x37, 0x02}, request(5), request(2, EncodePortABRequest(5, 9))}),
         concat({reply(5, EncodeResultReply(1)), reply(2, EncodeResultReply(1))})},
        {"unknown command 13", request(13), EncodeEmptyCommandReply()},
        {"point request one byte short", shortPoint, EncodeEmptyCommandReply()},
        {"information with result 0: result only", request(9, EncodeInformationRequest(1, 7, 1)),
         reply(9, EncodeResultReply(0))},
        {"read failing: result only", request(12), reply(12, EncodeResultReply(1))},
        {"versions", request(4), reply(4, EncodeVersionsReply(0, 0, 0, 0))},
        {"raw write refused", EncodeRawWriteRequest(Bytes{0x5A, 0x08, 0, 0, 0, 0, 1, 0}), EncodeRawWriteReply(false)},
        {"raw read refused", EncodeRawReadRequest(), EncodeRawReadReply(false, {})},
        // A request hidden inside a malformed raw read is dropped with it, not executed.
        {"raw read with bytes after its marker refused whole",
         concat({Bytes{0x37, 0x7A, 0x00, 0x11, 0x5B, 0x87}, request(2, EncodePortABRequest(5, 9)), request(7)}),
         concat({EncodeRawReadReply(false, {}), reply(7, EncodeResultReply(1))})},
        {"other marker unanswered, stream goes on", concat({Bytes{0x37, 0x7A, 0x00, 0x03, 0x12, 0x34, 0x03}, request(7)}),
         reply(7, EncodeResultReply(1))},
    };
    for (const Case& c : cases) {
        peer.sendChunked(c.sent, random);
        EXPECT_EQ(peer.receive(c.expected.size()), c.expected) << c.name;
    }
}

TEST_F(RemoteServer, ServesAClientAgainAfterItLeft)
{
    ASSERT_TRUE(server.listening);
    // The peer's destructor closes its socket at the end of each round, and that close is what the
    // server must notice before it can go back to waiting.
    for (int round = 0; round < 2; ++round) {
        RawPeer peer;
        ASSERT_TRUE(peer.connectTo(server.port()));
        peer.sendChunked(request(3), random);
        EXPECT_EQ(peer.receive(11).size(), 11u) << "round " << round;
    }
    // The server's thread sees the last close some time after the peer is gone, so the log is
    // polled until it holds two texts per round. If the time runs out, the comparison below
    // reports what is missing.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (server.status.snapshot().size() < 4 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(server.status.snapshot(), (std::vector<std::string>{"Client Connected", "Idle: Awaiting connection",
                                                                  "Client Connected", "Idle: Awaiting connection"}));
    EXPECT_EQ(server.status.ids.front(), 0x8080);
}

TEST_F(RemoteServer, ASecondClientIsRefusedWhileOneIsServed)
{
    ASSERT_TRUE(server.listening);
    RawPeer first, second;
    ASSERT_TRUE(first.connectTo(server.port()));
    first.sendChunked(request(3), random);
    // A connect can succeed before the server has accepted it. Waiting for the reply proves that
    // the first client holds the connection before the second one arrives.
    ASSERT_EQ(first.receive(11).size(), 11u);
    // The connect itself succeeds because the system completes it for a listening socket; the
    // refusal shows only afterwards, as a close without data.
    ASSERT_TRUE(second.connectTo(server.port()));
    EXPECT_TRUE(second.receive(1).empty()); // closed by the server
    // Turning the second client away must leave the first one's connection working.
    first.sendChunked(request(3), random);
    EXPECT_EQ(first.receive(11).size(), 11u);
    EXPECT_EQ(server.status.snapshot().back(), "Cannot Accept Connection");
}

// The sockets driven on the test's thread with a clock of the test's: a client that leaves a frame
// unfinished or sends nothing keeps every other client out only until its time-out.
TEST(RemoteServerTimeouts, AStuckClientIsClosedAndTheNextOneServed)
{
    CDevice device("", 0);
    const int port = freeLoopbackPort();
    ServerAsyncSocket listen, connection;
    StatusLog status;
    status.connection = &connection;
    listen.SetDocument(&device);
    connection.SetDocument(&device);
    listen.SetConnection(&connection);
    listen.SetDialog(&status);
    // Time moves only where the test adds to this variable, which the clock captures by reference,
    // so the time-outs are reached without real waiting.
    ServerAsyncSocket::Clock::time_point now{};
    connection.SetClock([&] { return now; });
    ASSERT_TRUE(listen.Create(port, kServeLoopback));
    ASSERT_TRUE(listen.Listen(ServerAsyncSocket::kListenBacklog));
    // Waits up to 2 s of real time for the socket to have something to accept or read, because the
    // handlers are called directly here and not from a polling thread.
    auto readable = [](int fd) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 2000) > 0;
    };
    // A failed assertion in this helper leaves only the helper, not the test, so the caller checks
    // the connection's descriptor itself.
    auto take = [&](RawPeer& peer) {
        ASSERT_TRUE(peer.connectTo(port));
        ASSERT_TRUE(readable(listen.Fd()));
        listen.OnAccept();
    };
    auto deliver = [&](RawPeer& peer, const Bytes& bytes) {
        ASSERT_EQ(::send(peer.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
        ASSERT_TRUE(readable(connection.Fd()));
        connection.OnReceive();
    };
    const Bytes check = request(3);
    const Bytes lines = request(2, EncodePortABRequest(5, 9));
    const struct {
        const char* what;
        Bytes first, later; // sent at the start and 4 s later
        std::chrono::seconds limit;
    } cases[] = {
        {"six bytes of a frame, one more later", Bytes(lines.begin(), lines.begin() + 6), Bytes{lines[6]},
         ServerAsyncSocket::kPartialFrameTimeout},
        {"nothing at all", {}, {}, ServerAsyncSocket::kIdleTimeout},
        {"a whole request, then nothing", check, {}, ServerAsyncSocket::kIdleTimeout},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawPeer stuck;
        take(stuck);
        ASSERT_GE(connection.Fd(), 0);
        if (!c.first.empty())
            deliver(stuck, c.first);
        // Reading the reply also empties the stream, so that the later empty read can only mean
        // that no further data came.
        if (c.first == check) {
            EXPECT_EQ(stuck.receive(11).size(), 11u);
        }
        now += std::chrono::seconds(4);
        if (!c.later.empty())
            deliver(stuck, c.later); // bytes that trickle in do not extend an unfinished frame's time
        // This attempt comes 4 s into the stuck client's time and must not extend it either.
        RawPeer other; // refused while the stuck client holds the connection
        take(other);
        EXPECT_TRUE(other.receive(1).empty());
        EXPECT_EQ(status.snapshot().back(), "Cannot Accept Connection");

        // Four seconds have already passed, so adding the limit less five stops one second short:
        // a limit of 10 s would give 4 + 5 = 9. The next step lands exactly on the limit, which
        // must already close the connection.
        now += c.limit - std::chrono::seconds(5);
        connection.CheckTimeouts();
        EXPECT_GE(connection.Fd(), 0) << "a second before its time-out";
        now += std::chrono::seconds(1);
        connection.CheckTimeouts();
        EXPECT_EQ(connection.Fd(), -1);
        EXPECT_TRUE(stuck.receive(1).empty()) << "closed by the server";
        EXPECT_EQ(status.snapshot().back(), "Idle: Awaiting connection");

        // The same connection socket object is used again, so closing on a time-out must leave it
        // ready for another client, with no part of the unfinished frame kept.
        RawPeer next;
        take(next);
        deliver(next, check);
        EXPECT_EQ(next.receive(11).size(), 11u) << "the next client is served";
    }
}

TEST(RemoteServerListen, ServesLoopbackOnlyByDefault)
{
    CDevice device("", 0);
    const int port = freeLoopbackPort();
    ServerAsyncSocket listen;
    ASSERT_TRUE(listen.Create(port, kServeLoopback));
    ASSERT_TRUE(listen.Listen(ServerAsyncSocket::kListenBacklog));
    // Asks the system which address the listener is really bound to; a listener open on all
    // interfaces would report the zero address instead of loopback.
    sockaddr_in at{};
    socklen_t length = sizeof at;
    ::getsockname(listen.Fd(), reinterpret_cast<sockaddr*>(&at), &length);
    EXPECT_EQ(ntohl(at.sin_addr.s_addr), kServeLoopback);
    ServerAsyncSocket other; // the port is taken: the create fails, no listener
    EXPECT_FALSE(other.Create(port, kServeLoopback));
    // A failed create must not leave a descriptor open.
    EXPECT_EQ(other.Fd(), -1);
}

} // namespace
