#pragma once
// The kit route: one object per device-interface class, holding at most one open board of that
// class, addressed by its index among the class's boards on the bus. Owned by its creator; one
// thread at a time.

#include "platform/usb/UsbBackend.h"
#include "platform/usb/UsbDevice.h"
#include "platform/usb/UsbIdentities.h"
#include "platform/usb/UsbStatus.h"

#include <memory>
#include <string>
#include <vector>

namespace corvane::usb {

class UsbDeviceObject {
public:
    // With `openFirst` the object opens the class's first board at once (when there is one).
    explicit UsbDeviceObject(UsbInterfaceClass interfaceClass, bool openFirst = true,
                             UsbBackend& backend = UsbBackend::system());
    UsbDeviceObject(const UsbDeviceObject&) = delete;
    UsbDeviceObject& operator=(const UsbDeviceObject&) = delete;

    UsbInterfaceClass interfaceClass() const { return m_class; }
    // Boards of the class on the bus now.
    int deviceCount();
    // Closes the open board and opens the index-th board of the class; false when there is none or
    // it does not open.
    bool open(int index);
    void close();
    // Resets the upstream port of the open board; false without one.
    bool reset();
    bool isOpen() const { return m_device != nullptr; }
    // A number that names the open board, -1 when none is open.
    int handle() const { return m_device ? m_handle : -1; }
    int index() const { return m_device ? m_index : -1; }

    // Properties of the open board (zero or empty when none is open).
    uint16_t vendorId() const { return m_device ? m_device->vendorId() : 0; }
    uint16_t productId() const { return m_device ? m_device->productId() : 0; }
    uint16_t bcdDevice() const { return m_device ? m_device->bcdDevice() : 0; }
    const std::wstring& manufacturer() const;
    const std::wstring& product() const;
    const std::wstring& serialNumber() const;
    uint32_t driverVersion() const { return m_device ? m_device->driverVersion() : 0; }
    // Copies up to `size` bytes of the descriptor; returns the count copied.
    size_t copyDeviceDescriptor(uint8_t* out, size_t size) const;
    size_t copyConfigDescriptor(uint8_t* out, size_t size) const;
    std::vector<UsbEndpointInfo> endpoints() const;
    bool hasBulkIn() const { return m_device && m_device->firstBulkIn(); }
    bool hasBulkOut() const { return m_device && m_device->firstBulkOut(); }

    // Transfers on the open board: the bytes moved or a UsbStatus (kUsbErrorNotFound when nothing
    // is open or the endpoint is missing). A board that left the bus closes the object.
    int control(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, uint8_t* data,
                uint16_t length, unsigned timeoutMs = kUsbControlTimeoutMs);
    int stringDescriptor(uint8_t index, uint16_t languageId, std::span<uint8_t> out);
    int bulkIn(uint8_t* data, int length, unsigned timeoutMs = kUsbBulkTimeoutMs);
    int bulkOut(const uint8_t* data, int length, unsigned timeoutMs = kUsbBulkTimeoutMs);

private:
    std::vector<UsbDeviceInfo> members();
    int closeIfGone(int result);

    UsbInterfaceClass m_class;
    UsbBackend& m_backend;
    std::unique_ptr<UsbDevice> m_device;
    int m_index = -1;
    int m_handle = -1;
};

} // namespace corvane::usb
