#pragma once
// One opened board: its connection, the descriptors read once at open (device, configuration,
// manufacturer, product and serial-number strings), its endpoints, and the transfers on endpoint 0
// and on its first bulk IN and OUT endpoints. Owned by the object that opened it; one thread at a time.

#include "platform/base/ByteOrder.h"
#include "platform/usb/UsbBackend.h"
#include "platform/usb/UsbDescriptors.h"
#include "platform/usb/UsbStatus.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane::usb {

class UsbDevice {
public:
    // Opens `device` on `backend` and reads its descriptors; null with `*status` when it cannot be
    // opened or does not give a device descriptor.
    static std::unique_ptr<UsbDevice> open(UsbBackend& backend, const UsbDeviceInfo& device, int* status = nullptr);

    const UsbDeviceInfo& info() const { return m_info; }
    const std::array<uint8_t, kDeviceDescriptorSize>& deviceDescriptor() const { return m_deviceDescriptor; }
    // The whole configuration descriptor (wTotalLength bytes, or as many as the board gave).
    const Bytes& configDescriptor() const { return m_configDescriptor; }
    uint16_t vendorId() const { return read_u16le(m_deviceDescriptor, 8); }
    uint16_t productId() const { return read_u16le(m_deviceDescriptor, 10); }
    uint16_t bcdDevice() const { return read_u16le(m_deviceDescriptor, 12); }
    const std::wstring& manufacturer() const { return m_manufacturer; }
    const std::wstring& product() const { return m_product; }
    const std::wstring& serialNumber() const { return m_serialNumber; }
    const std::vector<UsbEndpointInfo>& endpoints() const { return m_endpoints; }
    std::optional<UsbEndpointInfo> firstBulkIn() const;
    std::optional<UsbEndpointInfo> firstBulkOut() const;
    uint32_t driverVersion() const { return m_connection->driverVersion(); }

    // Endpoint 0. Returns the bytes moved or a UsbStatus.
    int control(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, uint8_t* data,
                uint16_t length, unsigned timeoutMs = kUsbControlTimeoutMs);
    // Reads a whole string descriptor (its first bytes, then bLength bytes, at most `out.size()`).
    int stringDescriptor(uint8_t index, uint16_t languageId, std::span<uint8_t> out);
    // Bulk transfer on an endpoint address; the bytes moved or a UsbStatus.
    int bulk(uint8_t endpoint, uint8_t* data, int length, unsigned timeoutMs = kUsbBulkTimeoutMs);
    // Bulk transfers on the first bulk endpoint of each direction; kUsbErrorNotFound without one.
    int bulkIn(uint8_t* data, int length, unsigned timeoutMs = kUsbBulkTimeoutMs);
    int bulkOut(const uint8_t* data, int length, unsigned timeoutMs = kUsbBulkTimeoutMs);
    int resetPort() { return m_connection->resetPort(); }
    // True once a transfer reported that the board left the bus.
    bool gone() const { return m_gone; }

private:
    UsbDevice(UsbDeviceInfo info, std::unique_ptr<UsbConnection> connection);
    int readDescriptors();
    std::wstring readString(uint8_t index, uint16_t languageId);
    int note(int result);

    UsbDeviceInfo m_info;
    std::unique_ptr<UsbConnection> m_connection;
    std::array<uint8_t, kDeviceDescriptorSize> m_deviceDescriptor{};
    Bytes m_configDescriptor;
    std::vector<UsbEndpointInfo> m_endpoints;
    std::wstring m_manufacturer;
    std::wstring m_product;
    std::wstring m_serialNumber;
    bool m_gone = false;
};

} // namespace corvane::usb
