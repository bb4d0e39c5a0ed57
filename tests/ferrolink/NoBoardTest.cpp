#include "ferrolink/VNADevice.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Without CORVANE_SIM the library is on the machine's real bus (libusb); with no interface board
// plugged in every route finds nothing and every call fails cleanly.
TEST(FerrolinkWithoutBoard, StateMinusOneAndFailedCalls)
{
    ASSERT_EQ(std::getenv("CORVANE_SIM"), nullptr);
    VNADevice device;
    if (device.get_State() == 1)
        GTEST_SKIP() << "an interface board is plugged in";
    EXPECT_EQ(device.get_State(), -1);
    EXPECT_EQ(device.get_Instance(), 255);
    EXPECT_FALSE(device.Init());
    _VNA_RXBUFFER reply{};
    EXPECT_FALSE(device.Read(&reply));
    _VNA_TXBUFFER packet{};
    packet.bytes[0] = VNA_CMD_LINES;
    EXPECT_FALSE(device.Write(&packet, VNA_LINES_LEN));
    EXPECT_FALSE(device.Stop());
    EXPECT_EQ(device.GetSerialNumber(), nullptr);
    EXPECT_EQ(device.GetVersions(), 0x1900);
    EXPECT_EQ(device.get_State(), -1);

    // The instance rule: 0..9 are taken, anything else (as unsigned) refused.
    EXPECT_TRUE(device.set_Instance(9));
    EXPECT_FALSE(device.set_Instance(10));
    EXPECT_FALSE(device.set_Instance(-1));
    EXPECT_EQ(device.get_Instance(), 9);

    EXPECT_EQ(Inp32(0x379), -1);
    EXPECT_EQ(Inp32(0x37A), -1);
    EXPECT_EQ(Out32(0x378, 0x21), 0);
    short count = 7;
    EXPECT_FALSE(vnaread(&reply, &count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(vnawrite(&packet, VNA_LINES_LEN));
}
