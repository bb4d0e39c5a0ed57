// The facade's USB route against the emulated board running the real firmware (CORVANE_SIM=load).
#include "corvane/acquisition/device/CDevice.h"
#include "tests/acquisition/device/BothAdcsPoint.h"

#include <gtest/gtest.h>

using namespace corvane;

namespace {

class UsbRoute : public ::testing::Test {
protected:
    CDevice device{"", 0};
    void SetUp() override
    {
        ASSERT_TRUE(device.UsbPresent());
        ASSERT_EQ(device.SetMode(kDeviceUsb), 1);
    }

    // Reads until a reply carries readings (the firmware answers "not yet" while it converts).
    int readPoint(uint32_t* status, uint32_t* count, uint32_t* readings)
    {
        for (int i = 0; i < 200; ++i) {
            if (device.Read(status, count, std::span<uint32_t>(readings, 64)) != 0)
                return 1;
            if (*count > 0)
                return 0;
        }
        return 1;
    }
};

TEST_F(UsbRoute, IdentityVersionsAndInformation)
{
    EXPECT_EQ(device.CheckHardware(), 1);
    uint32_t id = 0, major = 0, minor = 0;
    ASSERT_NE(device.GetCodeVersions(&id, &major, &minor), 0);
    EXPECT_EQ(id, 255u);
    EXPECT_EQ(major, 25u);
    EXPECT_EQ(minor, uint32_t(VNA_USB_RELEASE & 0xFF));
    DdsInformation info;
    ASSERT_NE(device.GetInformation(1, 7, 1, &info), 0);
    EXPECT_EQ(info.bytes, DdsInformationFor(false).bytes); // this firmware speaks the old protocol
    EXPECT_EQ(device.GetInformation(2, 7, 1, &info), 0);
    std::string name, serial;
    EXPECT_TRUE(device.Describe(&name, &serial));
    EXPECT_EQ(name, "Brek (USB) ");
    EXPECT_TRUE(device.IsModeAvailable(-1));
}

TEST_F(UsbRoute, PointCommandsAndTheirReadings)
{
    EXPECT_EQ(device.SendA5Command(), 0);
    EXPECT_EQ(device.Reset(), 0);
    EXPECT_EQ(device.SetSwitchLines(1), 0);
    EXPECT_EQ(device.SetAttenuatorLines(2), 0);
    EXPECT_EQ(device.SetPortABLines(0, 0), 0);

    ASSERT_EQ(device.Command(test::BothAdcsPoint()), 0);
    uint32_t status = 0, count = 0, readings[64];
    ASSERT_EQ(readPoint(&status, &count, readings), 0);
    EXPECT_EQ(count, 4u); // two readings of each ADC
    EXPECT_EQ(status & 0x1C0, 0u); // powered, no time-out, in range
    // A load reflects nothing: ADC 1 reads about zero.
    EXPECT_LT(std::abs(static_cast<int32_t>(readings[0])), 1 << 20);

    uint32_t a = 0, b = 0;
    EXPECT_EQ(device.RawRead(&a, &b), 0);
    EXPECT_EQ(device.CheckReady(0) & 0x68, 0u); // not busy, powered, last read good
    EXPECT_EQ(device.PowerDown(), 0);
}

// This firmware serves no EEPROM commands: the data flag never comes and the read gives up.
TEST_F(UsbRoute, EepromReadGivesUpWithoutTheDataFlag)
{
    std::array<uint8_t, 16> record{};
    EXPECT_FALSE(device.ReadEeprom(0x1F80, record));
}

TEST(UsbRouteRescan, RescanFindsTheBoardAgain)
{
    CDevice device("", 0);
    ASSERT_EQ(device.SetMode(kDeviceUsb), 1);
    EXPECT_EQ(device.Rescan(0), 1);
    EXPECT_EQ(device.CheckHardware(), 1);
}

} // namespace
