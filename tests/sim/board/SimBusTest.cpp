// CORVANE_SIM descriptions and the bus of plugged boards.
#include "sim/board/SimBus.h"
#include "sim/board/SimulatedBoard.h"
#include "skelder/firmware/include/vna_protocol.h"

#include <gtest/gtest.h>

using namespace corvane::sim;

// Checks the text form of a simulated setup, then the bus that is filled from it. A description is
// a device with colon-separated parameters, followed by comma-separated options, and boards=2
// yields two chips on the bus. The bus is one shared instance, so its test relies on finding it
// empty and empties it again at the end.
TEST(SimDescription, ParsesDevicesAndOptions)
{
    SimDescription d;
    std::string error;
    ASSERT_TRUE(parseSimDescription("series-rlc:10:1e-6:1e-9,errors=7,noise=0.001,boards=2", &d, &error)) << error;
    EXPECT_EQ(d.device.kind(), DeviceUnderTest::Kind::SeriesRlc);
    EXPECT_TRUE(d.errors);
    EXPECT_EQ(d.errorSeed, 7u);
    EXPECT_DOUBLE_EQ(d.noiseSigma, 0.001);
    EXPECT_EQ(d.boards, 2);
    ASSERT_TRUE(parseSimDescription("open,boot", &d, &error));
    EXPECT_TRUE(d.boot);

    for (const char* bad : {"", "opne", "series-r", "series-r:x", "crystal:1:2:3", "load,boards=0", "load,noise=-1",
                            "load,fast", "load,errors=", "attenuator:-3"}) {
        // Cleared each round so that a message left by the previous bad string cannot satisfy the
        // check below.
        error.clear();
        EXPECT_FALSE(parseSimDescription(bad, &d, &error)) << bad;
        EXPECT_NE(error.find("CORVANE_SIM"), std::string::npos) << bad;
    }
}

TEST(SimBus, PlugsBootBoardsAndRefusesBadDescriptions)
{
    SimBus& bus = SimBus::instance();
    std::string error;
    EXPECT_FALSE(bus.plug("nonsense", &error));
    EXPECT_TRUE(bus.chips().empty());
    ASSERT_TRUE(bus.plug("load,boot,boards=2", &error)) << error;
    EXPECT_TRUE(bus.active());
    ASSERT_EQ(bus.chips().size(), 2u);
    const auto chip = bus.chips()[0];
    EXPECT_EQ(chip->identity().vendor, 0x04B4); // still the boot identity
    bus.boards()[1]->setDevice(DeviceUnderTest(DeviceUnderTest::Kind::Short));
    EXPECT_EQ(bus.boards()[1]->device().kind(), DeviceUnderTest::Kind::Short);
    bus.unplug(chip);
    EXPECT_EQ(bus.chips().size(), 1u);
    // The handle kept from before the unplug is still usable, but a write through it must report a
    // missing device.
    uint8_t b = 0;
    EXPECT_EQ(chip->bulkOut(VNA_EP_OUT, &b, 1, 10), kUsbNoDevice);
    bus.unplugAll();
    EXPECT_TRUE(bus.chips().empty());
}
