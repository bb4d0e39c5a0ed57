// A client instance and a serving instance in one process on loopback: the client's facade in mode 3
// drives the serving facade's emulated board (real firmware, CORVANE_SIM=load) over TCP.
#include "RemoteTestSupport.h"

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

    PointCommand point;
    point.clockHz = 148343724.0;
    point.rfHz = point.loHz = 10e6;
    point.settleUs = 100;
    point.countByte = 2;
    point.modeByte = 0x40 | 0x01; // both ADCs, fastest speed
    point.pause = true;
    ASSERT_EQ(client.Command(point), 0);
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
