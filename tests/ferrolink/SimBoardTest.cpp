#include "ferrolink/VNADevice.h"
#include "sim/board/SimBus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using corvane::sim::SimBus;

namespace {

class FerrolinkOnEmulator : public ::testing::Test {
protected:
    void TearDown() override { SimBus::instance().unplugAll(); }

    static void plug(const char* description)
    {
        std::string error;
        ASSERT_TRUE(SimBus::instance().plug(description, &error)) << error;
    }

    // A point packet 'U' asking for `readings` readings in ADC mode `mode`, replies held until done.
    static _VNA_TXBUFFER pointPacket(uint8_t readings, uint8_t mode)
    {
        _VNA_TXBUFFER packet{};
        packet.bytes[0] = VNA_CMD_POINT;
        packet.bytes[VNA_POINT_FLAGS] = VNA_PF_LOAD | VNA_PF_SETTLE_US | VNA_PF_HOLD_REPLY | VNA_PF_HOLD_CMD;
        packet.bytes[VNA_POINT_SETTLE] = 10;
        packet.bytes[VNA_POINT_COUNT] = readings;
        packet.bytes[VNA_POINT_MODE] = mode;
        packet.bytes[VNA_POINT_DDS1 + 1] = 0x11; // some tuning words
        packet.bytes[VNA_POINT_DDS2 + 1] = 0x22;
        return packet;
    }
};

} // namespace

TEST_F(FerrolinkOnEmulator, FindsOneBoardAndReadsItsIdentity)
{
    plug("load");
    VNADevice device;
    ASSERT_EQ(device.get_State(), 1);
    EXPECT_EQ(device.get_Instance(), 255);
    ASSERT_TRUE(device.Init());
    EXPECT_EQ(device.GetDeviceId(), VNA_USB_RELEASE);
    EXPECT_EQ(device.GetVersions(), 0x1900 + (VNA_USB_RELEASE & 0xFF));
    const wchar_t* serial = device.GetSerialNumber(); // kit route: the board has no serial string
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(std::wstring(serial), L"");
}

TEST_F(FerrolinkOnEmulator, PointPacketAndItsReply)
{
    plug("load");
    VNADevice device;
    ASSERT_EQ(device.get_State(), 1);
    _VNA_TXBUFFER packet = pointPacket(3, VNA_MODE_BOTH | 0x01);
    ASSERT_TRUE(device.Write(&packet, VNA_POINT_LEN_PAIR));
    EXPECT_EQ(device.get_BytesReturned(), VNA_POINT_LEN_PAIR);

    _VNA_RXBUFFER reply{};
    bool complete = false;
    for (int i = 0; i < 50 && !complete; ++i) {
        ASSERT_TRUE(device.Read(&reply));
        complete = reply.bytes[VNA_REPLY_STATUS] & VNA_ST_READINGS;
    }
    ASSERT_TRUE(complete);
    EXPECT_EQ(reply.bytes[VNA_REPLY_COMMAND], VNA_CMD_POINT);
    EXPECT_EQ(reply.bytes[VNA_REPLY_COUNT], 6); // 3 readings of both ADCs
    EXPECT_EQ(device.get_BytesReturned(), VNA_REPLY_HEADER_LEN + 6 * 4);

    // Lengths beyond the caller's buffer are refused before anything is sent.
    EXPECT_FALSE(device.Write(&packet, int(sizeof packet.bytes) + 1));
    EXPECT_FALSE(device.Write(&packet, -1));
    EXPECT_FALSE(device.Write(nullptr, 5));
    EXPECT_EQ(device.get_State(), 1);
}

TEST_F(FerrolinkOnEmulator, InstanceRuleWithThreeBoards)
{
    plug("load,boards=3");
    const auto chips = SimBus::instance().chips();
    ASSERT_EQ(chips.size(), 3u);
    VNADevice device;
    ASSERT_TRUE(device.set_Instance(2));
    _VNA_RXBUFFER reply{};
    ASSERT_TRUE(device.Read(&reply));
    EXPECT_EQ(device.get_State(), 1);
    EXPECT_NE(device.GetSerialNumber(), nullptr); // found on the kit route
    // The open board is the third: the other two can go without disturbing it.
    SimBus::instance().unplug(chips[0]);
    SimBus::instance().unplug(chips[1]);
    EXPECT_TRUE(device.Read(&reply));
    SimBus::instance().unplug(chips[2]);
    EXPECT_FALSE(device.Read(&reply));
    EXPECT_EQ(device.get_State(), -1);
}

TEST_F(FerrolinkOnEmulator, InstanceBeyondTheBoardsFallsBackToTheFirstDriverInstance)
{
    plug("load");
    VNADevice device;
    ASSERT_TRUE(device.set_Instance(2));
    _VNA_RXBUFFER reply{};
    ASSERT_TRUE(device.Read(&reply));
    EXPECT_EQ(device.get_State(), 1);
    EXPECT_EQ(device.get_Instance(), 0); // "ezusb-2" is absent, "ezusb-0" opened
    EXPECT_EQ(device.GetSerialNumber(), nullptr);
    EXPECT_GE(device.get_BytesReturned(), VNA_REPLY_HEADER_LEN);
    ASSERT_TRUE(device.Init());
    EXPECT_EQ(device.GetDeviceId(), VNA_USB_RELEASE);
}

TEST_F(FerrolinkOnEmulator, NoBoardsOnTheSimulatedBus)
{
    plug("load");
    SimBus::instance().unplugAll();
    VNADevice device;
    EXPECT_EQ(device.get_State(), -1);
    _VNA_RXBUFFER reply{};
    EXPECT_FALSE(device.Read(&reply));
    EXPECT_FALSE(device.Init());
}

TEST_F(FerrolinkOnEmulator, BoardUnpluggedDuringAHeldRead)
{
    plug("load");
    auto chip = SimBus::instance().chips().at(0);
    VNADevice device;
    ASSERT_EQ(device.get_State(), 1);
    // 30 readings at the slowest conversion rate hold the reply for seconds of virtual time.
    _VNA_TXBUFFER packet = pointPacket(30, VNA_MODE_BOTH | 0x0F);
    ASSERT_TRUE(device.Write(&packet, VNA_POINT_LEN_PAIR));
    _VNA_RXBUFFER reply{};
    // Status replies may come first; the held reply would end the loop with its readings.
    auto read = std::async(std::launch::async, [&] {
        for (int i = 0; i < 100; ++i) {
            if (!device.Read(&reply))
                return false;
            if (reply.bytes[VNA_REPLY_STATUS] & VNA_ST_READINGS)
                return true;
        }
        return true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SimBus::instance().unplug(chip);
    ASSERT_EQ(read.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "the read hung";
    if (read.get()) {
        // The readings came before the unplug: the next call meets the vanished board.
        EXPECT_FALSE(device.Read(&reply));
    }
    EXPECT_EQ(device.get_State(), -1);
    EXPECT_FALSE(device.Read(&reply));
    EXPECT_EQ(device.get_State(), -1);
}

TEST_F(FerrolinkOnEmulator, PortEmulationRoundTripsThroughPortA)
{
    plug("load");
    // Out32 drives port A through the line-output packet; Inp32 reads the levels back from a reply.
    // The firmware keeps both endpoint 6 buffers filled with replies, so the two replies queued before
    // the line packet took effect carry the old levels; the third one is fresh.
    for (uint8_t data : {0x00, 0x21, 0x5A, 0x7F, 0xFF}) {
        EXPECT_EQ(Out32(0x378, data), 1);
        Inp32(0x378);
        Inp32(0x378);
        EXPECT_EQ(Inp32(0x378), data & 0x7F) << int(data);
        EXPECT_EQ(Inp32(0x278), data & 0x7F) << int(data);
    }
    EXPECT_EQ(Out32(0x37A, 0x21), 0);
    const short status = Inp32(0x379);
    EXPECT_TRUE(status == 0 || status == 0x80);

    _VNA_TXBUFFER lines{};
    lines.bytes[0] = VNA_CMD_LINES;
    lines.bytes[VNA_LINES_MASK] = VNA_LM_PORTD;
    EXPECT_TRUE(vnawrite(&lines, VNA_LINES_LEN));
    _VNA_RXBUFFER reply{};
    short count = 0;
    EXPECT_TRUE(vnaread(&reply, &count));
    EXPECT_GE(count, VNA_REPLY_HEADER_LEN);
}
