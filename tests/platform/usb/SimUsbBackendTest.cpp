/*
 * Runs the USB layer over emulated FX2 chips instead of a real bus. Each test plugs chips into the
 * fixture, and the back end gets the current list through a callback, so a chip powered on after
 * the back end was built is still found. Requests then go in through a device object or an EZ-USB
 * driver instance, and the result is read straight from the chip's RAM and CPU state.
 */
#include "platform/usb/EzUsbDevice.h"
#include "platform/usb/SimUsbBackend.h"
#include "platform/usb/UsbDeviceObject.h"
#include "sim/fx2/Fx2Chip.h"
#include "skelder/firmware/include/fx2_boot.h"

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::usb;

namespace {

// Emulated chips without EEPROM: each comes up in the FX2's own identity with its 8051 held.
class SimUsbBackendTest : public ::testing::Test {
protected:
    std::shared_ptr<sim::Fx2Chip> plug()
    {
        auto chip = std::make_shared<sim::Fx2Chip>();
        chip->powerOn();
        chips.push_back(chip);
        return chip;
    }

    // Must stay declared before the back end, whose callback reads it: members are built in this
    // order and destroyed in reverse.
    std::vector<std::shared_ptr<sim::Fx2Chip>> chips;
    SimUsbBackend bus{[this] { return chips; }};
};

} // namespace

TEST_F(SimUsbBackendTest, ListsAndOpensChipsInTheirBootIdentity)
{
    plug();
    plug();
    const std::vector<UsbDeviceInfo> devices = bus.devices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].vendorId, 0x04B4);
    EXPECT_EQ(devices[0].productId, 0x8613);
    // Chips in the boot identity share vendor and product IDs, so only the location tells two of
    // them apart.
    EXPECT_NE(devices[0].location, devices[1].location);

    UsbDeviceObject boot(UsbInterfaceClass::CyUsbDefault, true, bus);
    EXPECT_EQ(boot.deviceCount(), 2);
    ASSERT_TRUE(boot.isOpen());
    EXPECT_EQ(boot.vendorId(), 0x04B4);
    EXPECT_EQ(boot.productId(), 0x8613);
    UsbDeviceObject vna(UsbInterfaceClass::BrekVna, true, bus);
    EXPECT_EQ(vna.deviceCount(), 0);
}

TEST_F(SimUsbBackendTest, RamDownloadAndCpuResetThroughTheDriverInstance)
{
    auto chip = plug();
    auto device = EzUsbDevice::open("\\\\.\\ezusb-0", bus);
    ASSERT_TRUE(device);
    ASSERT_TRUE(chip->cpuHeld());

    std::vector<uint8_t> image(5008);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i * 13 + 1);
    uint32_t returned = 0;
    // The input block is the RAM offset, low byte first: 00 02 is 0x0200, where the read-back
    // below starts. The image itself travels in the data buffer.
    ASSERT_TRUE(device->ioControl(kIoctlAnchorDownload, Bytes{0x00, 0x02}, image.data(), uint32_t(image.size()),
                                  &returned));
    EXPECT_EQ(returned, image.size());
    std::vector<uint8_t> ram(image.size());
    chip->readRam(0x0200, ram.data(), ram.size());
    EXPECT_EQ(ram, image);

    // The single data byte is part of the request block, hence the null buffer: 0 in CPUCS lets
    // the 8051 run, FX2_CPUCS_RESET holds it again.
    const EzVendorRequest release{FX2_REQ_RAM_WRITE, FX2_CPUCS, 0, 1, 0, 0};
    ASSERT_TRUE(device->ioControl(kIoctlVendorRequest, encodeVendorRequest(release), nullptr, 0, &returned));
    EXPECT_FALSE(chip->cpuHeld());
    EzVendorRequest hold = release;
    hold.data = FX2_CPUCS_RESET;
    ASSERT_TRUE(device->ioControl(kIoctlVendorRequest, encodeVendorRequest(hold), nullptr, 0, &returned));
    EXPECT_TRUE(chip->cpuHeld());
}

TEST_F(SimUsbBackendTest, UnpluggedChipFailsWithNoDevice)
{
    auto chip = plug();
    UsbDeviceObject boot(UsbInterfaceClass::CyUsbDefault, true, bus);
    ASSERT_TRUE(boot.isOpen());
    chip->unplug();
    uint8_t byte = 1;
    // The object learns of the unplugging only from a failed transfer, which also closes it.
    EXPECT_EQ(boot.control(0x40, FX2_REQ_RAM_WRITE, FX2_CPUCS, 0, &byte, 1), kUsbErrorNoDevice);
    EXPECT_FALSE(boot.isOpen());
    EXPECT_TRUE(bus.devices().empty());
    EXPECT_FALSE(EzUsbDevice::open("ezusb-0", bus));
}
