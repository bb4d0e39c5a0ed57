#include "platform/usb/LibusbBackend.h"
#include "platform/usb/UsbDeviceObject.h"
#include "platform/usb/UsbIdentities.h"

#include <gtest/gtest.h>

using namespace corvane::usb;

// The real bus of this machine: listing must work with or without usbfs, and with no interface
// board plugged in the kit objects find nothing.
TEST(LibusbBackend, ListsTheMachinesBus)
{
    LibusbBackend& bus = LibusbBackend::instance();
    const std::vector<UsbDeviceInfo> devices = bus.devices();
    if (!bus.available()) {
        EXPECT_TRUE(devices.empty());
    }
    for (size_t i = 1; i < devices.size(); ++i)
        EXPECT_LT(devices[i - 1].location, devices[i].location);
    for (const UsbDeviceInfo& d : devices) {
        if (isBoardIdentity(d.vendorId, d.productId))
            GTEST_SKIP() << "an interface board is plugged in";
    }

    UsbDeviceObject vna(UsbInterfaceClass::BrekVna, true, bus);
    EXPECT_EQ(vna.deviceCount(), 0);
    EXPECT_EQ(vna.handle(), -1);
    uint8_t reply[255];
    EXPECT_EQ(vna.bulkIn(reply, sizeof reply), kUsbErrorNotFound);
}
