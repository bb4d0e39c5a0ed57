/*
 * Turns the requests that reach the bottom of a device stack into calls on a board opened through
 * the USB back end. The constructor enters three static dispatch routines in the driver object and
 * leaves `this` in its context, which is how the Plug and Play routine finds the back end again.
 * START_DEVICE opens the board into the extension of its physical device object, URBs then travel
 * through submitUrb and transfer as control transfers on that open device, and removal closes it.
 */
#include "platform/wdm/UsbLowerDriver.h"

#include "platform/base/Log.h"
#include "platform/usb/UsbDevice.h"
#include "platform/usb/UsbStatus.h"
#include "platform/wdm/Urb.h"

namespace corvane::wdm {

namespace {

// bmRequestType (USB 2.0 table 9-2): vendor or standard, recipient device.
constexpr uint8_t kVendorOut = 0x40;
constexpr uint8_t kVendorIn = 0xC0;
constexpr uint8_t kStandardOut = 0x00;
constexpr uint8_t kStandardIn = 0x80;
constexpr uint8_t kGetDescriptor = 6;
constexpr uint8_t kSetConfiguration = 9;

// The IRP is not touched after completeRequest, since its owner may release it from then on; the
// status returned therefore comes from the parameter.
NtStatus complete(Irp& irp, NtStatus status, uintptr_t information = 0)
{
    irp.ioStatus = {status, information};
    completeRequest(irp);
    return status;
}

// One control transfer for a URB; `*moved` takes the bytes moved. Fewer bytes than asked fail
// unless the URB accepts short transfers.
NtStatus transfer(usb::UsbDevice& device, UrbHeader& header, uint8_t requestType, uint8_t request, uint16_t value,
                  uint16_t index, void* buffer, uint32_t length, bool shortOk, uint32_t* moved)
{
    // The length field of a USB setup packet has 16 bits: 0x10000 would be cut to 0 by the cast
    // below, so it is refused before anything reaches the device. A null buffer passes only with
    // length 0.
    if (length > 0xFFFF || (length > 0 && !buffer))
        return kStatusInvalidParameter;
    const int result = device.control(requestType, request, value, index, static_cast<uint8_t*>(buffer),
                                      uint16_t(length));
    // Stored for failures too, so the submitter finds the USB layer's own code beside the
    // NTSTATUS; a byte count is stored as 0.
    header.usbStatus = result < 0 ? result : 0;
    if (result < 0)
        return ntStatusFromUsb(result);
    *moved = uint32_t(result);
    // With 64 bytes asked and 10 moved, a URB without the short flag fails here although its
    // usbStatus is 0. Its transferBufferLength then stays 64, because submitUrb copies the count
    // only on success.
    if (uint32_t(result) < length && !shortOk)
        return kStatusDeviceDataError;
    return kStatusSuccess;
}

NtStatus submitUrb(usb::UsbDevice& device, void* urb)
{
    if (!urb)
        return kStatusInvalidParameter;
    // Each URB type begins with a UrbHeader, so function and length can be read before the full
    // type is known.
    UrbHeader& header = *static_cast<UrbHeader*>(urb);
    // The header's length must be that of its function's URB: a smaller block would be read past its end.
    switch (header.function) {
    case kUrbFunctionVendorDevice: {
        if (header.length != sizeof(ControlVendorRequestUrb))
            return kStatusInvalidParameter;
        auto& r = *static_cast<ControlVendorRequestUrb*>(urb);
        const bool in = r.transferFlags & kUrbTransferDirectionIn;
        uint32_t moved = 0;
        const NtStatus status = transfer(device, header, in ? kVendorIn : kVendorOut, r.request, r.value, r.index,
                                         r.transferBuffer, r.transferBufferLength,
                                         r.transferFlags & kUrbTransferShortOk, &moved);
        if (ntSuccess(status))
            r.transferBufferLength = moved;
        return status;
    }
    case kUrbFunctionGetDescriptorFromDevice: {
        if (header.length != sizeof(DescriptorRequestUrb))
            return kStatusInvalidParameter;
        auto& r = *static_cast<DescriptorRequestUrb*>(urb);
        // The value built below has the descriptor type in its high byte and the index in the low
        // one: type 3, index 2 gives 0x0302.
        uint32_t moved = 0;
        // A descriptor is often shorter than the buffer offered for it.
        const NtStatus status = transfer(device, header, kStandardIn, kGetDescriptor,
                                         uint16_t(r.descriptorType << 8 | r.index), r.languageId, r.transferBuffer,
                                         r.transferBufferLength, true, &moved);
        if (ntSuccess(status))
            r.transferBufferLength = moved;
        return status;
    }
    case kUrbFunctionSelectConfiguration: {
        if (header.length != sizeof(SelectConfigurationUrb))
            return kStatusInvalidParameter;
        auto& r = *static_cast<SelectConfigurationUrb*>(urb);
        uint32_t moved = 0;
        return transfer(device, header, kStandardOut, kSetConfiguration, r.configurationValue, 0, nullptr, 0, false,
                        &moved);
    }
    default:
        return kStatusNotSupported;
    }
}

} // namespace

// Zero and positive results are byte counts and mean success. A negative code without a case of
// its own becomes kStatusUnsuccessful, the same as a pipe error.
NtStatus ntStatusFromUsb(int result)
{
    if (result >= 0)
        return kStatusSuccess;
    switch (result) {
    case usb::kUsbErrorNoDevice:
        return kStatusDeviceNotConnected;
    case usb::kUsbErrorTimeout:
        return kStatusIoTimeout;
    case usb::kUsbErrorPipe:
        return kStatusUnsuccessful;
    case usb::kUsbErrorOverflow:
        return kStatusDeviceDataError;
    case usb::kUsbErrorInvalidParam:
        return kStatusInvalidParameter;
    case usb::kUsbErrorNotSupported:
        return kStatusNotSupported;
    default:
        return kStatusUnsuccessful;
    }
}

UsbLowerDriver::UsbLowerDriver(usb::UsbBackend& backend, PoolAllocator& pool) : m_backend(backend)
{
    m_driver.pool = &pool;
    m_driver.context = this;
    m_driver.setDispatch(IrpMajor::Pnp, &UsbLowerDriver::dispatchPnp);
    m_driver.setDispatch(IrpMajor::Power, &UsbLowerDriver::dispatchPower);
    m_driver.setDispatch(IrpMajor::InternalDeviceControl, &UsbLowerDriver::dispatchInternalControl);
}

DeviceObject* UsbLowerDriver::createPhysicalDevice(const usb::UsbDeviceInfo& board)
{
    DeviceObject* device = nullptr;
    if (!ntSuccess(createDevice<UsbPhysicalDevice>(m_driver, kFileDeviceUnknown, &device)))
        return nullptr;
    device->extension<UsbPhysicalDevice>().board = board;
    // The flag marks a device still being set up, so it is cleared last, once the extension holds
    // its board.
    device->flags &= ~kDoDeviceInitializing;
    return device;
}

NtStatus UsbLowerDriver::dispatchPnp(DeviceObject& device, Irp& irp)
{
    auto& self = *static_cast<UsbLowerDriver*>(device.driver().context);
    UsbPhysicalDevice& pdo = device.extension<UsbPhysicalDevice>();
    switch (irp.currentLocation().minor) {
    case kPnpStartDevice: {
        // A repeated start keeps the device that is already open instead of opening the board a
        // second time.
        if (pdo.device)
            return complete(irp, kStatusSuccess);
        int result = usb::kUsbSuccess;
        pdo.device = usb::UsbDevice::open(self.m_backend, pdo.board, &result);
        if (!pdo.device) {
            logMessage("wdm", "%s: open failed (%s)", pdo.board.location.c_str(), usb::usbStatusName(result));
            // A null device must fail even if the result is not negative; ntStatusFromUsb would
            // turn such a result into success.
            return complete(irp, result < 0 ? ntStatusFromUsb(result) : kStatusUnsuccessful);
        }
        return complete(irp, kStatusSuccess);
    }
    case kPnpSurpriseRemoval:
    case kPnpRemoveDevice:
        // When REMOVE_DEVICE follows SURPRISE_REMOVAL, the pointer is already empty and the second
        // reset does nothing. The physical device object itself stays until deleteDevice.
        pdo.device.reset();
        return complete(irp, kStatusSuccess);
    case kPnpStopDevice:
    case kPnpQueryCapabilities:
        return complete(irp, kStatusSuccess, irp.ioStatus.information);
    default:
        // A bus driver leaves requests it does not handle as they came.
        return complete(irp, irp.ioStatus.status, irp.ioStatus.information);
    }
}

NtStatus UsbLowerDriver::dispatchPower(DeviceObject&, Irp& irp)
{
    // Must come before completion, as the IRP may not be used afterwards.
    startNextPowerIrp(irp);
    return complete(irp, kStatusSuccess);
}

NtStatus UsbLowerDriver::dispatchInternalControl(DeviceObject& device, Irp& irp)
{
    UsbPhysicalDevice& pdo = device.extension<UsbPhysicalDevice>();
    const IoStackLocation& location = irp.currentLocation();
    if (location.ioControlCode != kIoctlInternalSubmitUrb)
        return complete(irp, kStatusInvalidDeviceRequest);
    // The pointer is null before START_DEVICE and after removal; gone() covers a board that left
    // while still open.
    if (!pdo.device || pdo.device->gone())
        return complete(irp, kStatusDeviceNotConnected);
    // Information stays 0 here: the byte count goes back in the URB, not in the IRP.
    return complete(irp, submitUrb(*pdo.device, location.argument1));
}

} // namespace corvane::wdm
