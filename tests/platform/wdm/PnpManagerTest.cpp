// The Plug and Play manager over emulated chips: stacks for installed identities only, the order
// of requests a function driver sees, removal when a board leaves, and no retry of a failed start.

#include "platform/usb/SimUsbBackend.h"
#include "platform/wdm/PnpManager.h"
#include "sim/fx2/Fx2Chip.h"

#include <gtest/gtest.h>

#include <vector>

using namespace corvane;
using namespace corvane::wdm;

namespace {

// A function driver that records the minor codes it sees and passes each request down.
struct Recorder {
    DeviceObject* lower = nullptr;
};
// Dispatch routines are plain functions without access to the fixture, so the record and the
// planned start status are globals, reset in SetUp for each test.
std::vector<uint8_t> g_seen;
NtStatus g_startStatus = kStatusSuccess;

NtStatus recorderDispatch(DeviceObject& device, Irp& irp)
{
    // The minor code is copied now because the IRP may be gone once it has been sent down, yet the
    // removal check below still needs it.
    const uint8_t minor = irp.currentLocation().minor;
    g_seen.push_back(minor);
    DeviceObject* lower = device.extension<Recorder>().lower;
    // A planned failure is completed here and never reaches the lower device.
    if (minor == kPnpStartDevice && !ntSuccess(g_startStatus)) {
        irp.ioStatus = {g_startStatus, 0};
        completeRequest(irp);
        return g_startStatus;
    }
    irp.skipCurrentLocation();
    const NtStatus status = callDriver(*lower, irp);
    // Removal travels down first, then this device leaves the stack and is deleted. The lower
    // pointer is a local copy, since the extension it came from goes away with the device.
    if (minor == kPnpRemoveDevice) {
        detachDevice(*lower);
        deleteDevice(&device);
    }
    return status;
}

NtStatus recorderAdd(DriverObject& driver, DeviceObject& physical)
{
    DeviceObject* device = nullptr;
    const NtStatus status = createDevice<Recorder>(driver, kFileDeviceUnknown, &device);
    if (ntSuccess(status))
        device->extension<Recorder>().lower = attachDeviceToDeviceStack(*device, physical);
    return status;
}

NtStatus recorderEntry(DriverObject& driver)
{
    driver.setDispatch(IrpMajor::Pnp, &recorderDispatch);
    driver.addDevice = &recorderAdd;
    return kStatusSuccess;
}

// Matches the identity a chip gets from plug() without arguments, so such a board counts as
// installed.
constexpr usb::UsbIdentity kInstalled[] = {{0x04B4, 0x8613}};

class PnpManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_seen.clear();
        g_startStatus = kStatusSuccess;
    }
    std::shared_ptr<sim::Fx2Chip> plug(sim::UsbIdentity identity = {})
    {
        auto chip = std::make_shared<sim::Fx2Chip>(identity);
        chip->powerOn();
        chips.push_back(chip);
        return chip;
    }

    std::vector<std::shared_ptr<sim::Fx2Chip>> chips;
    // The callback reads the list at each call, so boards plugged after construction are seen too.
    // Declared after chips, the bus is destroyed before the list it reads.
    usb::SimUsbBackend bus{[this] { return chips; }};
};

} // namespace

TEST_F(PnpManagerTest, StartsInstalledBoardsAndRemovesThemWhenTheyLeave)
{
    auto boot = plug();
    plug({0x0547, 0x1005, 0x0022}); // another driver's board
    PnpManager pnp(bus, &recorderEntry, kInstalled);
    ASSERT_TRUE(pnp.loaded());

    // Two boards are present but one identity is installed, so a single arrival is reported and
    // the other board gets no stack.
    const auto arrivals = pnp.rescan();
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_EQ(arrivals[0].board.productId, 0x8613);
    EXPECT_EQ(arrivals[0].status, kStatusSuccess);
    EXPECT_EQ(g_seen, (std::vector<uint8_t>{kPnpQueryCapabilities, kPnpStartDevice}));
    EXPECT_TRUE(pnp.rescan().empty()) << "a started board is not started again";
    EXPECT_EQ(pnp.stackCount(), 1u);

    boot->unplug();
    // The result lists arrivals, so a departure gives an empty one; its effect shows in the
    // recorded minors, where surprise removal comes before the final remove.
    EXPECT_TRUE(pnp.rescan().empty());
    EXPECT_EQ(g_seen, (std::vector<uint8_t>{kPnpQueryCapabilities, kPnpStartDevice, kPnpSurpriseRemoval,
                                            kPnpRemoveDevice}));
    EXPECT_EQ(pnp.stackCount(), 0u);
    EXPECT_EQ(PoolAllocator::system().outstanding(), 0u) << "device objects and IRPs freed";
}

// The failing driver completes START_DEVICE itself with the time-out status, which must come back
// unchanged in the arrival. The second rescan finds the same board still present and must stay
// empty although no stack exists for it.
TEST_F(PnpManagerTest, FailedStartIsReportedAndNotRetriedWhileTheBoardStays)
{
    plug();
    g_startStatus = kStatusIoTimeout;
    PnpManager pnp(bus, &recorderEntry, kInstalled);
    const auto arrivals = pnp.rescan();
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_EQ(arrivals[0].status, kStatusIoTimeout);
    EXPECT_EQ(g_seen.back(), kPnpRemoveDevice) << "the stack of a failed start is taken down";
    EXPECT_EQ(pnp.stackCount(), 0u);
    EXPECT_TRUE(pnp.rescan().empty());
    EXPECT_EQ(PoolAllocator::system().outstanding(), 0u);
}

TEST_F(PnpManagerTest, StacksLeftAtShutdownAreRemoved)
{
    plug();
    {
        PnpManager pnp(bus, &recorderEntry, kInstalled);
        pnp.rescan();
    }
    EXPECT_EQ(g_seen.back(), kPnpRemoveDevice);
    // Nothing outstanding means that the recorder's device was deleted along with the manager's
    // own objects.
    EXPECT_EQ(PoolAllocator::system().outstanding(), 0u);
}
