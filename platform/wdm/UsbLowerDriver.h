#pragma once
// The USB lower driver: one physical device object per board on a platform/usb back end. It
// serves Plug and Play (start opens the board, removal closes it), power, and the URBs of
// kIoctlInternalSubmitUrb as control transfers (vendor requests, descriptor reads, configuration).
// Completes every request before it returns. Owned by the Plug and Play manager (or a test); the
// manager's thread calls it.

#include "platform/usb/UsbBackend.h"
#include "platform/wdm/DeviceObject.h"

#include <memory>

namespace corvane::usb {
class UsbDevice;
}

namespace corvane::wdm {

// The extension of a physical device object.
struct UsbPhysicalDevice {
    usb::UsbDeviceInfo board;
    std::unique_ptr<usb::UsbDevice> device; // open between START_DEVICE and removal
};

// The status a driver sees for a USB layer result (bytes moved or a usb::UsbStatus).
NtStatus ntStatusFromUsb(int result);

class UsbLowerDriver {
public:
    explicit UsbLowerDriver(usb::UsbBackend& backend, PoolAllocator& pool = PoolAllocator::system());
    UsbLowerDriver(const UsbLowerDriver&) = delete;
    UsbLowerDriver& operator=(const UsbLowerDriver&) = delete;

    DriverObject& driverObject() { return m_driver; }
    // A physical device object for `board`; null without pool. Delete it with deleteDevice once
    // the devices attached to it are gone.
    DeviceObject* createPhysicalDevice(const usb::UsbDeviceInfo& board);

private:
    static NtStatus dispatchPnp(DeviceObject& device, Irp& irp);
    static NtStatus dispatchPower(DeviceObject& device, Irp& irp);
    static NtStatus dispatchInternalControl(DeviceObject& device, Irp& irp);

    usb::UsbBackend& m_backend;
    DriverObject m_driver;
};

} // namespace corvane::wdm
