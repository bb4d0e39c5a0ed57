#pragma once
// The EZ-USB driver route: a driver instance "\\.\ezusb-N" (N 0 to 9) is the N-th interface board
// on the bus (any identity of allBoardIdentities(), in the back end's order), driven by the
// driver's device I/O control calls. Owned by whoever opened it; one thread at a time.

#include "platform/usb/EzUsbRequests.h"
#include "platform/usb/UsbBackend.h"
#include "platform/usb/UsbDevice.h"
#include "platform/usb/UsbStatus.h"

#include <memory>
#include <string_view>

namespace corvane::usb {

class EzUsbDevice {
public:
    // Accepts "\\.\ezusb-N" and "ezusb-N"; null with `*status` when the name is not one of these
    // or no N-th board opens.
    static std::unique_ptr<EzUsbDevice> open(std::string_view name, UsbBackend& backend = UsbBackend::system(),
                                             int* status = nullptr);
    // The instance digit of a driver name, or -1.
    static int instanceOf(std::string_view name);

    // One device I/O control call (codes in EzUsbRequests.h): `input` is the request block,
    // `output` the data buffer in both directions for transfers. True on success with
    // `*bytesReturned` the bytes moved; false leaves the status in lastStatus().
    bool ioControl(uint32_t code, ByteView input, uint8_t* output, uint32_t outputSize, uint32_t* bytesReturned);
    int lastStatus() const { return m_lastStatus; }
    bool gone() const { return m_device->gone(); }
    const UsbDevice& device() const { return *m_device; }

private:
    explicit EzUsbDevice(std::unique_ptr<UsbDevice> device) : m_device(std::move(device)) {}
    int dispatch(uint32_t code, ByteView input, uint8_t* output, uint32_t outputSize);
    int pipeTransfer(ByteView input, uint8_t* data, uint32_t size, bool in);
    int anchorDownload(ByteView input, uint8_t* data, uint32_t size);

    std::unique_ptr<UsbDevice> m_device;
    int m_lastStatus = kUsbSuccess;
};

} // namespace corvane::usb
