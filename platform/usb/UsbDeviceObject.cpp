/*
 * Keeps at most one board of an interface class open and forwards calls to it. An index refers to
 * the class's filtered list, which is built anew from the back end for each count or open, so the
 * same index can mean another board after the bus changes. Transfers and resets pass through
 * closeIfGone(), so a call that finds the board missing also leaves the object closed.
 */
#include "platform/usb/UsbDeviceObject.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace corvane::usb {

namespace {

// Lets the text getters return a reference when no board is open; references taken from an open
// board last only until it closes.
const std::wstring kNoText;

int nextHandle()
{
    static std::atomic<int> counter{0};
    // The mask clears the sign bit, so handles cannot equal the -1 that means closed. After
    // 0x7FFFFFFF the counter wraps and the next handle is 0.
    return ++counter & 0x7FFFFFFF;
}

} // namespace

UsbDeviceObject::UsbDeviceObject(UsbInterfaceClass interfaceClass, bool openFirst, UsbBackend& backend)
    : m_class(interfaceClass), m_backend(backend)
{
    if (openFirst)
        open(0);
}

std::vector<UsbDeviceInfo> UsbDeviceObject::members()
{
    std::vector<UsbDeviceInfo> all = m_backend.devices();
    std::erase_if(all, [this](const UsbDeviceInfo& d) { return !identityInClass(m_class, d.vendorId, d.productId); });
    return all;
}

int UsbDeviceObject::deviceCount() { return static_cast<int>(members().size()); }

bool UsbDeviceObject::open(int index)
{
    // Closing comes first, so an index out of range or a failed open leaves no board open, not the
    // previous one. Reopening the same board also gives it a new handle.
    close();
    const std::vector<UsbDeviceInfo> boards = members();
    if (index < 0 || index >= int(boards.size()))
        return false;
    m_device = UsbDevice::open(m_backend, boards[size_t(index)]);
    if (!m_device)
        return false;
    m_index = index;
    m_handle = nextHandle();
    return true;
}

void UsbDeviceObject::close()
{
    m_device.reset();
    m_index = -1;
    m_handle = -1;
}

bool UsbDeviceObject::reset()
{
    // Only kUsbErrorNoDevice closes the board here; after any other reset failure it stays open
    // although the result is false.
    return m_device && closeIfGone(m_device->resetPort()) == kUsbSuccess;
}

const std::wstring& UsbDeviceObject::manufacturer() const { return m_device ? m_device->manufacturer() : kNoText; }
const std::wstring& UsbDeviceObject::product() const { return m_device ? m_device->product() : kNoText; }
const std::wstring& UsbDeviceObject::serialNumber() const { return m_device ? m_device->serialNumber() : kNoText; }

size_t UsbDeviceObject::copyDeviceDescriptor(uint8_t* out, size_t size) const
{
    if (!m_device)
        return 0;
    // A `size` of 64 copies 18 bytes, and a `size` of 8 copies the first 8.
    const size_t n = std::min(size, m_device->deviceDescriptor().size());
    std::memcpy(out, m_device->deviceDescriptor().data(), n);
    return n;
}

size_t UsbDeviceObject::copyConfigDescriptor(uint8_t* out, size_t size) const
{
    if (!m_device)
        return 0;
    const size_t n = std::min(size, m_device->configDescriptor().size());
    std::memcpy(out, m_device->configDescriptor().data(), n);
    return n;
}

std::vector<UsbEndpointInfo> UsbDeviceObject::endpoints() const
{
    return m_device ? m_device->endpoints() : std::vector<UsbEndpointInfo>{};
}

int UsbDeviceObject::control(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, uint8_t* data,
                             uint16_t length, unsigned timeoutMs)
{
    if (!m_device)
        return kUsbErrorNotFound;
    return closeIfGone(m_device->control(requestType, request, value, index, data, length, timeoutMs));
}

int UsbDeviceObject::stringDescriptor(uint8_t index, uint16_t languageId, std::span<uint8_t> out)
{
    if (!m_device)
        return kUsbErrorNotFound;
    return closeIfGone(m_device->stringDescriptor(index, languageId, out));
}

int UsbDeviceObject::bulkIn(uint8_t* data, int length, unsigned timeoutMs)
{
    if (!m_device)
        return kUsbErrorNotFound;
    return closeIfGone(m_device->bulkIn(data, length, timeoutMs));
}

int UsbDeviceObject::bulkOut(const uint8_t* data, int length, unsigned timeoutMs)
{
    if (!m_device)
        return kUsbErrorNotFound;
    return closeIfGone(m_device->bulkOut(data, length, timeoutMs));
}

// Destroys the UsbDevice, so callers must not use m_device afterwards; later transfers then return
// kUsbErrorNotFound, and only the call that noticed the loss returns kUsbErrorNoDevice.
int UsbDeviceObject::closeIfGone(int result)
{
    if (result == kUsbErrorNoDevice)
        close();
    return result;
}

} // namespace corvane::usb
