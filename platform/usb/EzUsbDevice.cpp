/*
 * Answers the driver's device I/O control calls with descriptors and transfers of one opened
 * board. open() turns the digit of the driver name into a position among the known boards.
 * ioControl() hands each call to dispatch(), which decodes the request block and returns a byte
 * count or a negative status, and then splits that result into the return value, the byte count
 * and lastStatus(). Bulk transfers and downloads use the output buffer as their data, whichever
 * way it moves.
 */
#include "platform/usb/EzUsbDevice.h"

#include "platform/usb/UsbIdentities.h"

#include <algorithm>
#include <cstring>

namespace corvane::usb {

namespace {

constexpr std::string_view kDevicePrefix = "\\\\.\\";
constexpr std::string_view kDriverName = "ezusb-";
constexpr uint8_t kRequestTypeVendorOut = 0x40; // host to device, vendor, device recipient
constexpr uint8_t kRequestTypeVendorIn = 0xC0;
constexpr uint8_t kRequestRamWrite = 0xA0; // FX2 built-in RAM access (FX2 TRM 3.8)
constexpr uint32_t kAnchorChunk = 4096;    // the largest control transfer usbfs passes

} // namespace

int EzUsbDevice::instanceOf(std::string_view name)
{
    if (name.starts_with(kDevicePrefix))
        name.remove_prefix(kDevicePrefix.size());
    // Exactly one character may follow the driver name: "ezusb-3" gives 3, while "ezusb-12" and
    // "ezusb-" give -1. The comparison is case-sensitive.
    if (name.size() != kDriverName.size() + 1 || !name.starts_with(kDriverName))
        return -1;
    const char digit = name.back();
    return (digit >= '0' && digit <= '9') ? digit - '0' : -1;
}

std::unique_ptr<EzUsbDevice> EzUsbDevice::open(std::string_view name, UsbBackend& backend, int* status)
{
    const int instance = instanceOf(name);
    // Stays "not found" for a bad name or too few boards; otherwise UsbDevice::open() puts its own
    // status here.
    int result = kUsbErrorNotFound;
    std::unique_ptr<EzUsbDevice> opened;
    if (instance >= 0) {
        std::vector<UsbDeviceInfo> boards = backend.devices();
        // Other devices are dropped before indexing, so N counts known boards only: with a hub,
        // board A and board B on the bus, instance 1 is B.
        std::erase_if(boards, [](const UsbDeviceInfo& d) { return !isBoardIdentity(d.vendorId, d.productId); });
        if (size_t(instance) < boards.size()) {
            std::unique_ptr<UsbDevice> device = UsbDevice::open(backend, boards[size_t(instance)], &result);
            if (device)
                opened.reset(new EzUsbDevice(std::move(device)));
        }
    }
    if (status)
        *status = opened ? kUsbSuccess : result;
    return opened;
}

bool EzUsbDevice::ioControl(uint32_t code, ByteView input, uint8_t* output, uint32_t outputSize,
                            uint32_t* bytesReturned)
{
    if (bytesReturned)
        *bytesReturned = 0;
    // A null buffer is treated as empty, whatever size the caller gave.
    if (!output)
        outputSize = 0;
    const int n = dispatch(code, input, output, outputSize);
    // Success overwrites the status of an earlier failure, so lastStatus() describes the latest
    // call only.
    m_lastStatus = n < 0 ? n : kUsbSuccess;
    if (n < 0)
        return false;
    if (bytesReturned)
        *bytesReturned = static_cast<uint32_t>(n);
    return true;
}

int EzUsbDevice::dispatch(uint32_t code, ByteView input, uint8_t* output, uint32_t outputSize)
{
    switch (code) {
    case kIoctlGetDeviceDescriptor: {
        // A short buffer receives the start of the descriptor and the call still succeeds, so a
        // caller can fetch just the header first. The configuration descriptor below works the
        // same way.
        const uint32_t n = std::min<uint32_t>(outputSize, kDeviceDescriptorSize);
        std::memcpy(output, m_device->deviceDescriptor().data(), n);
        return int(n);
    }
    case kIoctlGetConfigDescriptor: {
        const Bytes& config = m_device->configDescriptor();
        const uint32_t n = std::min<uint32_t>(outputSize, uint32_t(config.size()));
        std::memcpy(output, config.data(), n);
        return int(n);
    }
    case kIoctlGetDriverVersion: {
        if (outputSize < kDriverVersionSize)
            return kUsbErrorInvalidParam;
        const uint32_t version = m_device->driverVersion();
        Bytes bytes;
        // The packed version becomes three 16-bit words: 0x01020003 gives 1, 2, 3, stored as the
        // bytes 01 00 02 00 03 00.
        write_u16le(bytes, uint16_t(version >> 24));
        write_u16le(bytes, uint16_t((version >> 16) & 0xFF));
        write_u16le(bytes, uint16_t(version & 0xFFFF));
        std::memcpy(output, bytes.data(), kDriverVersionSize);
        return int(kDriverVersionSize);
    }
    case kIoctlGetPipeInfo: {
        const Bytes info = buildPipeInfo(m_device->configDescriptor());
        // Unlike the descriptors, this record is returned whole or not at all: two pipes need 16 +
        // 2 * 20 = 56 bytes, and a buffer of 55 fails.
        if (outputSize < info.size())
            return kUsbErrorOverflow;
        std::memcpy(output, info.data(), info.size());
        return int(info.size());
    }
    case kIoctlGetStringDescriptor: {
        // Byte 0 and the 16-bit value at bytes 2 and 3 are used, hence the minimum of four; byte 1
        // is ignored.
        if (input.size() < 4)
            return kUsbErrorInvalidParam;
        return m_device->stringDescriptor(input[0], read_u16le(input, 2), std::span<uint8_t>(output, outputSize));
    }
    case kIoctlVendorRequest: {
        const std::optional<EzVendorRequest> block = decodeVendorRequest(input);
        if (!block)
            return kUsbErrorInvalidParam;
        if (block->direction == 0) {
            // The block carries one data byte: an OUT request moves at most that byte.
            if (block->length > 1)
                return kUsbErrorInvalidParam;
            uint8_t data = block->data;
            return m_device->control(kRequestTypeVendorOut, block->request, block->value, block->index, &data,
                                     block->length);
        }
        // The board is asked for no more than the caller's buffer holds. The block's length is 16
        // bits wide, so the smaller of the two fits the cast.
        const uint16_t length = static_cast<uint16_t>(std::min<uint32_t>(block->length, outputSize));
        return m_device->control(kRequestTypeVendorIn, block->request, block->value, block->index, output, length);
    }
    case kIoctlVendorOrClassRequest: {
        const std::optional<EzVendorOrClassRequest> block = decodeVendorOrClassRequest(input);
        // The length field of a control transfer has 16 bits; a buffer of 0x10000 bytes would be
        // cast to 0, so it is refused instead.
        if (!block || outputSize > 0xFFFF)
            return kUsbErrorInvalidParam;
        return m_device->control(block->setupRequestType(), block->request, block->value, block->index, output,
                                 static_cast<uint16_t>(outputSize));
    }
    case kIoctlBulkRead:
        return pipeTransfer(input, output, outputSize, true);
    case kIoctlBulkWrite:
        return pipeTransfer(input, output, outputSize, false);
    case kIoctlAnchorDownload:
        return anchorDownload(input, output, outputSize);
    default:
        return kUsbErrorNotSupported;
    }
}

int EzUsbDevice::pipeTransfer(ByteView input, uint8_t* data, uint32_t size, bool in)
{
    // Pipe N is the N-th endpoint of interface 0 (0x02 OUT is pipe 0 and 0x86 IN pipe 1 on the
    // VNA firmware).
    if (input.size() < 4 || size > 0x7FFFFFFF)
        return kUsbErrorInvalidParam;
    const uint32_t pipe = read_u32le(input, 0);
    const std::vector<UsbEndpointInfo>& endpoints = m_device->endpoints();
    // The endpoint's direction must agree with the call; otherwise a read on an OUT pipe would
    // send the caller's buffer to the board.
    if (pipe >= endpoints.size() || endpoints[pipe].isIn() != in)
        return kUsbErrorInvalidParam;
    return m_device->bulk(endpoints[pipe].address, data, int(size));
}

int EzUsbDevice::anchorDownload(ByteView input, uint8_t* data, uint32_t size)
{
    if (input.size() < 2)
        return kUsbErrorInvalidParam;
    uint32_t address = read_u16le(input, 0);
    if (address + size > 0x10000)
        return kUsbErrorInvalidParam;
    uint32_t done = 0;
    while (done < size) {
        // A download of 10000 bytes goes out as 4096, 4096 and 1808, each piece with its own start
        // address in the value field.
        const uint32_t chunk = std::min(kAnchorChunk, size - done);
        const int n = m_device->control(kRequestTypeVendorOut, kRequestRamWrite, uint16_t(address), 0, data + done,
                                        uint16_t(chunk));
        if (n < 0)
            return n;
        // A short piece would leave a gap in the board's memory, so it ends the download. Pieces
        // already written stay there, and the caller gets an error without a count.
        if (uint32_t(n) != chunk)
            return kUsbErrorIo;
        done += chunk;
        address += chunk;
    }
    return int(done);
}

} // namespace corvane::usb
