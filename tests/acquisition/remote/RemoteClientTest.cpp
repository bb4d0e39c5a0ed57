// The TCP client against scripted servers on loopback: replies split in random chunks behind
// garbage and foreign frames, oversized frames, a server that goes away mid-request, no server.
#include "RemoteTestSupport.h"

#include "corvane/acquisition/remote/RemoteCommand.h"
#include "corvane/acquisition/remote/RemoteDeviceClient.h"

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// Accepts one client; for each scripted answer reads one request frame, records it and writes the
// answer in random chunks (an empty answer closes the connection instead). Then closes.
class ScriptedServer {
public:
    explicit ScriptedServer(std::vector<Bytes> answers) : m_answers(std::move(answers))
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(kServeLoopback);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&at), sizeof at);
        ::listen(m_fd, 1);
        socklen_t length = sizeof at;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&at), &length);
        port = ntohs(at.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~ScriptedServer()
    {
        m_thread.join();
        ::close(m_fd);
    }
    int port = 0;
    std::vector<Bytes> requests;

private:
    void run()
    {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0)
            return;
        RawPeer peer;
        peer.fd = ::accept(m_fd, nullptr, nullptr);
        timeval tv{5, 0};
        ::setsockopt(peer.fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        std::mt19937 random(11);
        for (const Bytes& answer : m_answers) {
            Bytes frame = peer.receive(4);
            if (frame.size() < 4)
                return;
            const Bytes rest = peer.receive(read_u16be(frame, 2));
            frame.insert(frame.end(), rest.begin(), rest.end());
            requests.push_back(frame);
            if (answer.empty())
                return; // goes away without answering
            peer.sendChunked(answer, random);
        }
    }

    std::vector<Bytes> m_answers;
    int m_fd = -1;
    std::thread m_thread;
};

Bytes reply(uint8_t command, const Bytes& payload) { return EncodeFrame(kMarkerCommandReply, command, payload); }

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::unique_ptr<RemoteDeviceClient> clientFor(int port) { return std::make_unique<RemoteDeviceClient>(int32_t(kServeLoopback), port); }

TEST(RemoteClient, TakesRepliesBehindGarbageAndForeignFramesInRandomChunks)
{
    const uint32_t words[3] = {0x1FFFFFFF, 1, 0xE0000000};
    ScriptedServer server({
        concat({Bytes{0x00, 0x37, 0x41}, EncodeRawWriteReply(true), reply(2, EncodeResultReply(0))}),
        reply(12, EncodeReadReply(0, 0x40, 3, words)),
        reply(4, EncodeVersionsReply(1, 255, 25, 0x22)),
        EncodeEmptyCommandReply(), // a reply without a command byte fails the operation
    });
    auto client = clientFor(server.port);
    EXPECT_EQ(client->SetPortABLines(5, 9), 0);
    uint32_t status = 0, count = 0, readings[8] = {};
    EXPECT_EQ(client->Read(&status, &count, readings), 0);
    EXPECT_EQ(std::tie(status, count, readings[0], readings[2]), std::make_tuple(0x40u, 3u, 0x1FFFFFFFu, 0xE0000000u));
    uint32_t id = 0, major = 0, minor = 0;
    EXPECT_EQ(client->GetCodeVersions(&id, &major, &minor), 1);
    EXPECT_EQ(std::tie(id, major, minor), std::make_tuple(255u, 25u, 0x22u));
    EXPECT_EQ(client->PowerDown(), 1);
    ASSERT_GE(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0], (Bytes{0x37, 0x7A, 0x00, 0x0B, 0xA7, 0xCA, 0x02, 5, 0, 0, 0, 9, 0, 0, 0}));
}

// A full reply of 62 readings (L = 263) is taken; a frame that cannot fit the buffer is dropped and
// the client waits on for its reply.
TEST(RemoteClient, LongReadRepliesAreTakenAndFramesLargerThanTheBufferDropped)
{
    std::vector<uint32_t> words(62);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = uint32_t(i * 3);
    ScriptedServer server({
        reply(12, EncodeReadReply(0, 0x20, 62, words)),
        concat({Bytes{0x37, 0x7A, 0x04, 0x00, 0xCA, 0xA7}, Bytes(40, 0x37), reply(3, EncodeResultReply(1))}),
    });
    auto client = clientFor(server.port);
    uint32_t status = 0, count = 0, readings[64] = {};
    ASSERT_EQ(client->Read(&status, &count, readings), 0);
    EXPECT_EQ(count, 62u);
    EXPECT_EQ(readings[61], 183u);
    EXPECT_EQ(client->CheckHardware(), 1);
}

// Raw channels: each waits for its own reply marker (command replies in between are dropped); a
// reply that is refused or not whole fails and leaves the caller's buffer as it was; a packet the
// board cannot take is not sent.
TEST(RemoteClient, RawPacketsAreSentAsTheyAreAndRepliesTakenOnlyWhenWhole)
{
    const Bytes lines = {0x5A, 0x08, 0, 0, 0, 0, 3, 0};
    const Bytes board = {0x55, 0x20, 0x61, 0x02, 1, 0x20, 0, 0, 5};
    ScriptedServer server({
        concat({reply(3, EncodeResultReply(1)), EncodeRawWriteReply(true)}),
        EncodeRawWriteReply(false),
        concat({EncodeRawWriteReply(true), EncodeRawReadReply(true, board)}),
        EncodeRawReadReply(true, ByteView(board).first(7)), // a reading cut short
        EncodeRawReadReply(false, {}),
    });
    auto client = clientFor(server.port);
    EXPECT_TRUE(client->WriteRawPacket(lines));
    EXPECT_FALSE(client->WriteRawPacket(lines));
    EXPECT_FALSE(client->WriteRawPacket(Bytes(kMaxCommandPacket + 1, 0x55)));
    EXPECT_FALSE(client->WriteRawPacket({}));
    Bytes got;
    EXPECT_TRUE(client->ReadRawPacket(&got));
    EXPECT_EQ(got, board);
    EXPECT_FALSE(client->ReadRawPacket(&got));
    EXPECT_FALSE(client->ReadRawPacket(&got));
    EXPECT_EQ(got, board);
    ASSERT_EQ(server.requests.size(), 5u);
    EXPECT_EQ(server.requests[0], concat({Bytes{0x37, 0x7A, 0x00, 0x0A, 0x5A, 0x77}, lines}));
    EXPECT_EQ(server.requests[2], EncodeRawReadRequest());
}

TEST(RemoteClient, ServerGoingAwayMidRequestFailsAtOnce)
{
    const auto started = std::chrono::steady_clock::now();
    {
        ScriptedServer server({Bytes{}});
        auto client = clientFor(server.port);
        uint32_t status = 0, count = 0, readings[8];
        EXPECT_EQ(client->Read(&status, &count, readings), 1);
        EXPECT_FALSE(client->Connected()); // the next operation connects anew
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
}

TEST(RemoteClient, NoServerGivesEachOperationsFailureValue)
{
    auto client = clientFor(freeLoopbackPort());
    uint32_t a = 0, b = 0, status = 0, count = 0, readings[4];
    DdsInformation info;
    EXPECT_EQ(client->SetSwitchLines(1), 1);
    EXPECT_EQ(client->CheckHardware(), 0);
    EXPECT_EQ(client->GetCodeVersions(&a, &b, &count), 0);
    EXPECT_EQ(client->RawRead(&a, &b), 1);
    EXPECT_EQ(client->GetInformation(1, 7, 1, &info), 0);
    EXPECT_EQ(client->Command(PointCommand{}), 1);
    EXPECT_EQ(client->Sweep(SweepCommand{}), 1);
    EXPECT_EQ(client->Read(&status, &count, readings), 1);
    EXPECT_EQ(client->CheckReady(0), RemoteDeviceClient::kReadyNoConnection);
}

TEST(RemoteClient, FacadeInTcpModeKeepsItsClientForTheSameServer)
{
    CDevice device("", 0, &RemoteDeviceClient::Create);
    const int32_t address = int32_t(kServeLoopback);
    int32_t port = freeLoopbackPort();
    ASSERT_EQ(device.SetMode(kDeviceTcpClient, &address, &port), 1);
    ScriptedServer server({reply(3, EncodeResultReply(1)), reply(3, EncodeResultReply(1))});
    port = server.port;
    ASSERT_EQ(device.SetMode(kDeviceTcpClient, &address, &port), 1); // a new port: a new client
    EXPECT_EQ(device.CheckHardware(), 1);
    ASSERT_EQ(device.SetMode(kDeviceTcpClient, &address, &port), 1); // the same: the connection stays
    EXPECT_EQ(device.CheckHardware(), 1);
    EXPECT_EQ(server.requests.size(), 2u);
}

} // namespace
