/*
 * Checks which devices FindDevices offers and what ChooseDevice stores for the one picked. A board
 * can be listed twice, by its kind and as an ezusb driver instance, and the two lists are numbered
 * separately. The first test uses a fake bus with a board that does not open, the second the
 * emulated boards.
 */
#include "fendrel/core/FindDevices.h"
#include "tests/fendrel/FendrelTestSupport.h"
#include "tests/platform/usb/FaultUsbBackend.h"

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::fendrel;
using namespace corvane::fendrel::test;

namespace {

std::vector<std::string> labels(const std::vector<FoundDevice>& found)
{
    std::vector<std::string> out;
    for (const FoundDevice& f : found)
        out.push_back(f.label);
    return out;
}

} // namespace

TEST(FindDevices, ListsWhatOpensAndChoosesIt)
{
    usb::test::FaultUsbBackend bus;
    usb::test::FakeBoard broken;
    broken.openFails = true;
    bus.add(broken);      // Brek device 0, does not open
    bus.add();            // Brek device 1
    usb::test::FakeBoard msa;
    msa.productId = 0x1012;
    bus.add(msa);
    FendrelState state(bus);
    const std::vector<FoundDevice> found = FindDevices(state);
    // The driver instances count every board on the bus; the one that does not open is left out.
    EXPECT_EQ(labels(found), (std::vector<std::string>{"Brek USB device 1", "MSA USB device 0", "ezusb-1", "ezusb-2"}));
    // Counts are kept by kind and include the board that does not open: two Brek and one MSA.
    EXPECT_EQ(state.deviceCounts, (std::array<int, 4>{0, 2, 1, 0}));

    ChooseDevice(state, found[0]);
    EXPECT_TRUE(state.settings.useCyUsb);
    EXPECT_EQ(state.current, KitObject::Brek);
    // The index is the number in the label, not the position in the list, which is 0 here.
    EXPECT_EQ(state.settings.cyUsbIndex, 1);
    EXPECT_TRUE(state.settings.usingBrekGuid);
    EXPECT_FALSE(state.settings.usingMsaGuid);
    EXPECT_EQ(state.settings.usbDriverFilename, "Brek USB device 1");

    ChooseDevice(state, found[2]); // a driver instance keeps the GUID flags
    EXPECT_FALSE(state.settings.useCyUsb);
    EXPECT_TRUE(state.settings.usingBrekGuid);
    EXPECT_EQ(state.settings.usbDriverFilename, "ezusb-1");

    ChooseDevice(state, found[1]);
    EXPECT_EQ(state.settings.usbDriverFilename, "MSA USB device 0");
    EXPECT_TRUE(state.settings.usingMsaGuid);
    EXPECT_FALSE(state.settings.usingBrekGuid);
}

// Boards in their boot identity appear under the general cyUSB name instead of Brek or MSA.
TEST(FindDevices, EmulatedBootBoardsAreListed)
{
    BootBoard board("load,boot,boards=2");
    FendrelState state;
    EXPECT_EQ(labels(FindDevices(state)),
              (std::vector<std::string>{"cyUSB device 0", "cyUSB device 1", "ezusb-0", "ezusb-1"}));
}
