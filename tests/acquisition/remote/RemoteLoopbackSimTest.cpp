// A client instance and a serving instance in one process on loopback: the client's facade in mode 3
// drives the serving facade's emulated board (real firmware, CORVANE_SIM=load) over TCP.
#include "RemoteTestSupport.h"
#include "tests/acquisition/device/BothAdcsPoint.h"

#include "corvane/acquisition/remote/RemoteDeviceClient.h"

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

class RemoteLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(serving.UsbPresent());
        ASSERT_EQ(serving.SetMode(kDeviceUsb), 1);
        ASSERT_TRUE(server.listening);
        const int32_t address = int32_t(kServeLoopback);
        const int32_t port = server.port();
        ASSERT_EQ(client.SetMode(kDeviceTcpClient, &address, &port), 1);
    }

    // Reads until a reply carries readings (the firmware answers "not yet" while it converts).
    int readPoint(uint32_t* status, uint32_t* count, uint32_t* readings)
    {
        for (int i = 0; i < 200; ++i) {
            if (client.Read(status, count, std::span<uint32_t>(readings, 64)) != 0)
                return 1;
            if (*count > 0)
                return 0;
        }
        return 1;
    }

    CDevice serving{"", 0};
    LoopbackServer server{serving, freeLoopbackPort()};
    CDevice client{"", 0, &RemoteDeviceClient::Create};
};

TEST_F(RemoteLoopback, VersionsIdentityAndInformationOfTheServedBoard)
{
    EXPECT_EQ(client.CheckHardware(), 1);
    uint32_t id = 0, major = 0, minor = 0;
    ASSERT_NE(client.GetCodeVersions(&id, &major, &minor), 0);
    EXPECT_EQ(std::tie(id, major, minor), std::make_tuple(255u, 25u, uint32_t(VNA_USB_RELEASE & 0xFF)));
    DdsInformation info;
    ASSERT_NE(client.GetInformation(1, 7, 1, &info), 0);
    EXPECT_EQ(info.bytes, DdsInformationFor(false).bytes);
    EXPECT_EQ(client.GetInformation(2, 7, 1, &info), 0);
    std::string name, serial;
    EXPECT_TRUE(client.Describe(&name, &serial));
    EXPECT_EQ(name, "Brek (TCP/IP)");
}

TEST_F(RemoteLoopback, PointCommandAndItsReadingsThroughTheServer)
{
    EXPECT_EQ(client.SendA5Command(), 0);
    EXPECT_EQ(client.Reset(), 0);
    EXPECT_EQ(client.SetSwitchLines(1), 0);
    EXPECT_EQ(client.SetAttenuatorLines(2), 0);
    EXPECT_EQ(client.SetPortABLines(0, 0), 0);

    ASSERT_EQ(client.Command(BothAdcsPoint()), 0);
    uint32_t status = 0, count = 0, readings[64];
    ASSERT_EQ(readPoint(&status, &count, readings), 0);
    EXPECT_EQ(count, 4u); // two readings of each ADC
    EXPECT_EQ(status & 0x1C0, 0u);
    EXPECT_LT(std::abs(static_cast<int32_t>(readings[0])), 1 << 20); // a load reflects nothing

    uint32_t a = 0, b = 0;
    EXPECT_EQ(client.RawRead(&a, &b), 0);
    EXPECT_EQ(client.CheckReady(0) & 0x468, 0u); // connected, not busy, powered, last read good
    EXPECT_EQ(client.PowerDown(), 0);
}

// The firmware's own packets through the raw channels: a point command and the reply that carries
// its readings, as the board sends them.
TEST_F(RemoteLoopback, RawPacketsReachTheFirmwareAndItsRepliesComeBack)
{
    ASSERT_TRUE(client.WriteRawPacket(EncodePointOld(BothAdcsPoint())));
    Bytes reply;
    for (int i = 0; i < 200 && (reply.size() < 2 || !(reply[VNA_REPLY_STATUS] & VNA_ST_READINGS)); ++i)
        ASSERT_TRUE(client.ReadRawPacket(&reply));
    ASSERT_EQ(reply.size(), size_t(VNA_REPLY_HEADER_LEN + 4 * 4)); // two readings of each ADC
    EXPECT_EQ(reply[VNA_REPLY_COMMAND], VNA_CMD_POINT);
    DecodedReply decoded;
    ASSERT_TRUE(DecodeReply(reply, &decoded));
    EXPECT_LT(std::abs(static_cast<int32_t>(decoded.readings[0])), 1 << 20); // a load reflects nothing

    // The command channel and the raw channels share the connection.
    EXPECT_EQ(client.CheckHardware(), 1);
    ASSERT_TRUE(client.WriteRawPacket(EncodeSwitchLines(1)));
    ASSERT_TRUE(client.ReadRawPacket(&reply));
    EXPECT_EQ(reply.size(), size_t(VNA_REPLY_HEADER_LEN));
    EXPECT_EQ(reply[VNA_REPLY_COMMAND], VNA_CMD_LINES);
}

// Requests the board cannot take are refused and reach nothing: the board's last command stays the
// line packet sent before them.
TEST_F(RemoteLoopback, MalformedRawRequestsAreRefusedAndLeaveTheBoardAsItWas)
{
    RawPeer peer;
    ASSERT_TRUE(peer.connectTo(server.port()));
    std::mt19937 random(3);
    const auto point = EncodePointOld(BothAdcsPoint());
    Bytes oversized(point.begin(), point.end());
    oversized.resize(kMaxCommandPacket + 1, 0);
    const Bytes refused = EncodeRawWriteReply(false);
    const struct {
        const char* name;
        Bytes sent, expected;
    } cases[] = {
        {"line packet taken", EncodeRawWriteRequest(EncodeSwitchLines(2)), EncodeRawWriteReply(true)},
        {"point packet one byte longer than the board takes", EncodeRawWriteRequest(oversized), refused},
        {"raw write without a packet", Bytes{0x37, 0x7A, 0x00, 0x02, 0x5A, 0x77}, refused},
        {"raw read with a byte after its marker", Bytes{0x37, 0x7A, 0x00, 0x03, 0x5B, 0x87, 0x00},
         EncodeRawReadReply(false, {})},
    };
    for (const auto& c : cases) {
        peer.sendChunked(c.sent, random);
        EXPECT_EQ(peer.receive(c.expected.size()), c.expected) << c.name;
    }
    peer.sendChunked(EncodeRawReadRequest(), random);
    const Bytes reply = peer.receive(kFramePayloadOffset + VNA_REPLY_HEADER_LEN);
    ASSERT_EQ(reply.size(), kFramePayloadOffset + VNA_REPLY_HEADER_LEN);
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + kFramePayloadOffset), (Bytes{0x37, 0x7A, 0x00, 0x08, 0x5B, 0x78, 0x01}));
    EXPECT_EQ(reply[kFramePayloadOffset + VNA_REPLY_COMMAND], VNA_CMD_LINES);
    EXPECT_FALSE(reply[kFramePayloadOffset + VNA_REPLY_STATUS] & VNA_ST_READINGS);
}

TEST_F(RemoteLoopback, ServerGoingAwayEndsTheOperationWithItsFailure)
{
    ASSERT_EQ(client.CheckHardware(), 1);
    server.stop();
    uint32_t status = 0, count = 0, readings[64];
    EXPECT_EQ(client.Read(&status, &count, readings), 1);
    EXPECT_EQ(client.CheckHardware(), 0); // reconnecting finds nobody
    EXPECT_EQ(client.CheckReady(0), RemoteDeviceClient::kReadyNoConnection);
}

} // namespace
