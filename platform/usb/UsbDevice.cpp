/*
 * Opens a board through a back end, caches its descriptors and carries its later transfers. The
 * static open() hands out an object only after readDescriptors() succeeds, so callers see the
 * cached fields already filled. Control and bulk transfers, including those made while opening,
 * pass through note(), which latches m_gone when the board has left. Endpoint lookups use the list
 * parsed at open and cause no bus traffic.
 */
#include "platform/usb/UsbDevice.h"

#include "platform/usb/UsbStatus.h"

#include <algorithm>

namespace corvane::usb {

namespace {

constexpr uint8_t kRequestTypeStandardIn = 0x80; // device to host, standard, device recipient
constexpr uint16_t kLanguageUsEnglish = 0x0409;
constexpr size_t kMaxConfigDescriptor = 4096;
constexpr size_t kMaxStringDescriptor = 255;

} // namespace

std::unique_ptr<UsbDevice> UsbDevice::open(UsbBackend& backend, const UsbDeviceInfo& device, int* status)
{
    // Starts as an error, and a non-negative value left beside a null connection is turned into
    // kUsbErrorIo below, so a failed open cannot be reported as success.
    int result = kUsbErrorNotFound;
    std::unique_ptr<UsbConnection> connection = backend.open(device, &result);
    if (!connection) {
        if (status)
            *status = result < 0 ? result : kUsbErrorIo;
        return nullptr;
    }
    // The constructor is private, which rules out make_unique here. If reading the descriptors
    // fails, this pointer destroys the device and its connection on return.
    std::unique_ptr<UsbDevice> opened(new UsbDevice(device, std::move(connection)));
    result = opened->readDescriptors();
    if (status)
        *status = result;
    if (result != kUsbSuccess)
        return nullptr;
    return opened;
}

UsbDevice::UsbDevice(UsbDeviceInfo info, std::unique_ptr<UsbConnection> connection)
    : m_info(std::move(info)), m_connection(std::move(connection))
{
}

// Only the device descriptor is mandatory. A board that refuses its configuration or strings still
// opens, with those fields empty or partial, unless a transfer shows that it has left the bus.
int UsbDevice::readDescriptors()
{
    // A board whose firmware stalled endpoint 0 fails the next request only (FX2 TRM 8.6.2: the
    // stall clears at the next SETUP), so the first descriptor read is tried twice.
    int n = kUsbErrorIo;
    for (int attempt = 0; attempt < 2; ++attempt) {
        n = control(kRequestTypeStandardIn, kRequestGetDescriptor, kDescriptorDevice << 8, 0,
                    m_deviceDescriptor.data(), kDeviceDescriptorSize);
        if (n != kUsbErrorPipe)
            break;
    }
    if (n < 0)
        return n;
    // The ID getters and the string indices below read fixed offsets, so a short descriptor is
    // refused rather than used with its missing bytes as zeros.
    if (n != int(kDeviceDescriptorSize) || m_deviceDescriptor[1] != kDescriptorDevice)
        return kUsbErrorIo;

    uint8_t header[kConfigHeaderSize] = {};
    n = control(kRequestTypeStandardIn, kRequestGetDescriptor, kDescriptorConfiguration << 8, 0, header,
                sizeof header);
    if (n == int(kConfigHeaderSize) && header[1] == kDescriptorConfiguration) {
        // The total comes from the board, so it is bounded before it sizes the buffer: 0 becomes
        // 9, and 60000 becomes 4096, which also fits the 16-bit transfer length.
        const size_t total = std::clamp<size_t>(read_u16le(header, 2), kConfigHeaderSize, kMaxConfigDescriptor);
        m_configDescriptor.assign(total, 0);
        n = control(kRequestTypeStandardIn, kRequestGetDescriptor, kDescriptorConfiguration << 8, 0,
                    m_configDescriptor.data(), static_cast<uint16_t>(total));
        m_configDescriptor.resize(n > 0 ? size_t(n) : 0);
        // When the full read fails or returns fewer than 9 bytes, the header already received is
        // kept; it holds no endpoint descriptors, so the endpoint list is then empty.
        if (m_configDescriptor.size() < kConfigHeaderSize)
            m_configDescriptor.assign(header, header + kConfigHeaderSize);
        m_endpoints = parseEndpoints(m_configDescriptor);
    }
    // The failures tolerated above do not include a departed board; stopping here also avoids the
    // string requests.
    if (m_gone)
        return kUsbErrorNoDevice;

    uint8_t languages[4] = {};
    uint16_t language = kLanguageUsEnglish;
    // Four bytes are the 2-byte head and the first language ID; a shorter or failed reply leaves
    // the US English default.
    if (control(kRequestTypeStandardIn, kRequestGetDescriptor, kDescriptorString << 8, 0, languages, sizeof languages) >= 4)
        language = read_u16le(languages, 2);
    m_manufacturer = readString(m_deviceDescriptor[14], language);
    m_product = readString(m_deviceDescriptor[15], language);
    m_serialNumber = readString(m_deviceDescriptor[16], language);
    return m_gone ? kUsbErrorNoDevice : kUsbSuccess;
}

std::wstring UsbDevice::readString(uint8_t index, uint16_t languageId)
{
    // Index 0 in a device descriptor means that the board has no such string; as a request it
    // would fetch the language list instead.
    if (index == 0)
        return {};
    std::array<uint8_t, kMaxStringDescriptor> buffer{};
    const int n = stringDescriptor(index, languageId, buffer);
    if (n < 2)
        return {};
    return decodeStringDescriptor(ByteView(buffer.data(), size_t(n)));
}

// Asks for up to 4 bytes to learn bLength, then requests the descriptor again from its start if
// more is needed. With bLength 18 and a 255-byte buffer, the requests are for 4 and 18 bytes. A
// bLength of 4 or less is answered from a complete first reply.
int UsbDevice::stringDescriptor(uint8_t index, uint16_t languageId, std::span<uint8_t> out)
{
    if (out.size() < 2)
        return kUsbErrorInvalidParam;
    const uint16_t value = static_cast<uint16_t>((kDescriptorString << 8) | index);
    const uint16_t headLength = static_cast<uint16_t>(std::min<size_t>(4, out.size()));
    int n = control(kRequestTypeStandardIn, kRequestGetDescriptor, value, languageId, out.data(), headLength);
    if (n < 2)
        return n < 0 ? n : kUsbErrorIo;
    const uint16_t length = static_cast<uint16_t>(std::min<size_t>(out[0], out.size()));
    if (length <= n)
        return std::min(n, int(length));
    return control(kRequestTypeStandardIn, kRequestGetDescriptor, value, languageId, out.data(), length);
}

std::optional<UsbEndpointInfo> UsbDevice::firstBulkIn() const
{
    for (const UsbEndpointInfo& endpoint : m_endpoints)
        if (endpoint.isBulk() && endpoint.isIn())
            return endpoint;
    return std::nullopt;
}

std::optional<UsbEndpointInfo> UsbDevice::firstBulkOut() const
{
    for (const UsbEndpointInfo& endpoint : m_endpoints)
        if (endpoint.isBulk() && !endpoint.isIn())
            return endpoint;
    return std::nullopt;
}

int UsbDevice::control(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, uint8_t* data,
                       uint16_t length, unsigned timeoutMs)
{
    // Once set, m_gone is not cleared, so a board that returns needs a new UsbDevice.
    if (m_gone)
        return kUsbErrorNoDevice;
    return note(m_connection->control(requestType, request, value, index, data, length, timeoutMs));
}

int UsbDevice::bulk(uint8_t endpoint, uint8_t* data, int length, unsigned timeoutMs)
{
    if (m_gone)
        return kUsbErrorNoDevice;
    if (length < 0 || (length > 0 && !data))
        return kUsbErrorInvalidParam;
    const int n = note(m_connection->bulk(endpoint, data, length, timeoutMs));
    // A count above the buffer size is reported as an error, so callers can use a non-negative
    // result as an index bound.
    return n > length ? kUsbErrorOverflow : n;
}

int UsbDevice::bulkIn(uint8_t* data, int length, unsigned timeoutMs)
{
    const std::optional<UsbEndpointInfo> endpoint = firstBulkIn();
    return endpoint ? bulk(endpoint->address, data, length, timeoutMs) : kUsbErrorNotFound;
}

int UsbDevice::bulkOut(const uint8_t* data, int length, unsigned timeoutMs)
{
    const std::optional<UsbEndpointInfo> endpoint = firstBulkOut();
    // An OUT transfer only reads the buffer; the connection interface is shared with IN.
    return endpoint ? bulk(endpoint->address, const_cast<uint8_t*>(data), length, timeoutMs) : kUsbErrorNotFound;
}

// Passes the result through unchanged; other errors, such as a stall or timeout, leave the device
// usable.
int UsbDevice::note(int result)
{
    if (result == kUsbErrorNoDevice)
        m_gone = true;
    return result;
}

} // namespace corvane::usb
