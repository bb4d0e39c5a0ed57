/*
 * Carries USB requests to the current board by one of two routes, chosen by kitRoute(): the kit
 * object held in FendrelState, or a driver handle that takes an I/O control code with a packed
 * request block. open() has to succeed first; until then the transfers return kUsbErrorNotFound or
 * false. Transfers with an int result give the number of bytes moved, or an error status.
 * ReadStringDescriptor sits above both routes and turns a raw descriptor into box text.
 */
#include "fendrel/core/DeviceSession.h"

#include "fendrel/core/FendrelText.h"
#include "platform/base/Cfmt.h"
#include "platform/usb/UsbDescriptors.h"
#include "skelder/firmware/include/fx2_boot.h"

#include <algorithm>
#include <array>
#include <vector>

namespace corvane::fendrel {

namespace {

constexpr uint8_t kVendorOut = 0x40; // vendor request, device recipient (USB 2.0 table 9-2)
// The same type and recipient as kVendorOut with bit 7 set, which makes the data flow from device
// to host.
constexpr uint8_t kVendorIn = 0xC0;
constexpr size_t kPipeInfoSize = 1024;

const char* endpointType(unsigned type)
{
    static const char* const kTypes[] = {"CTL", "ISO", "BLK", "INT"};
    // The low two bits hold the transfer type, so 2 gives "BLK". The mask drops the higher
    // attribute bits, which isochronous endpoints use, and keeps the index inside the table.
    return kTypes[type & 3];
}

} // namespace

bool DeviceSession::open()
{
    // Drops the handle of an earlier open, so that a failed or kit-route open cannot leave an old
    // one behind.
    m_driver.reset();
    if (kitRoute()) {
        m_open = m_state.currentObject().open(m_state.settings.cyUsbIndex);
        return m_open;
    }
    const std::string& name = m_state.settings.usbDriverFilename;
    // A name over the limit is never passed to the driver; m_driver stays null and open() returns
    // false.
    if (name.size() <= kMaxDriverNameLength)
        m_driver = usb::EzUsbDevice::open(name, m_state.backend());
    m_open = m_driver != nullptr;
    return m_open;
}

int DeviceSession::vendorOut(uint8_t request, uint16_t value, uint16_t index, uint8_t* data, uint16_t length)
{
    if (!m_open)
        return usb::kUsbErrorNotFound;
    if (kitRoute())
        return m_state.currentObject().control(kVendorOut, request, value, index, data, length);
    // The first three fields are the parts of the request type byte that the kit route passes
    // whole: 0x40 splits into direction 0, type 2 (vendor) and recipient 0 (device).
    const usb::EzVendorOrClassRequest block{0, 2, 0, request, value, index};
    uint32_t moved = 0;
    if (!m_driver->ioControl(usb::kIoctlVendorOrClassRequest, usb::encodeVendorOrClassRequest(block), data, length,
                             &moved))
        return m_driver->lastStatus();
    return int(moved);
}

int DeviceSession::vendorIn(uint8_t request, uint16_t value, uint16_t index, uint8_t* data, uint16_t length)
{
    if (!m_open)
        return usb::kUsbErrorNotFound;
    if (kitRoute())
        return m_state.currentObject().control(kVendorIn, request, value, index, data, length);
    // Differs from the block in vendorOut by direction 1, as 0xC0 differs from 0x40 by its top
    // bit.
    const usb::EzVendorOrClassRequest block{1, 2, 0, request, value, index};
    uint32_t moved = 0;
    if (!m_driver->ioControl(usb::kIoctlVendorOrClassRequest, usb::encodeVendorOrClassRequest(block), data, length,
                             &moved))
        return m_driver->lastStatus();
    return int(moved);
}

// True only when all length bytes were moved. The kit route sends the address as the request's
// value field; the driver route puts it in the input block, low byte first, so 0x1234 goes as 34
// 12.
bool DeviceSession::ramWrite(uint16_t address, uint8_t* data, uint16_t length)
{
    if (!m_open)
        return false;
    if (kitRoute())
        return m_state.currentObject().control(kVendorOut, FX2_REQ_RAM_WRITE, address, 0, data, length) == length;
    Bytes input;
    write_u16le(input, address);
    uint32_t moved = 0;
    return m_driver->ioControl(usb::kIoctlAnchorDownload, input, data, length, &moved) && moved == length;
}

// Writes 1 to the CPUCS register to hold the FX2's processor in reset and 0 to let it run. Code
// should be loaded into RAM while it is held, or the processor could run a half-written program.
bool DeviceSession::setCpuReset(bool hold)
{
    uint8_t value = hold ? 1 : 0;
    if (!m_open)
        return false;
    if (kitRoute())
        return m_state.currentObject().control(kVendorOut, FX2_REQ_RAM_WRITE, FX2_CPUCS, 0, &value, 1) == 1;
    // The single data byte travels inside the request block, so there is no data buffer, and
    // success rests on the driver call alone and not on the moved count.
    const usb::EzVendorRequest block{FX2_REQ_RAM_WRITE, FX2_CPUCS, 0, 1, 0, value};
    uint32_t moved = 0;
    return m_driver->ioControl(usb::kIoctlVendorRequest, usb::encodeVendorRequest(block), nullptr, 0, &moved);
}

int DeviceSession::stringDescriptor(uint8_t index, uint16_t languageId, std::span<uint8_t> out)
{
    if (!m_open)
        return usb::kUsbErrorNotFound;
    if (kitRoute())
        return m_state.currentObject().stringDescriptor(index, languageId, out);
    // String index, a zero byte, then the language id low byte first: index 2 with language 0x0409
    // gives 02 00 09 04.
    const uint8_t input[4] = {index, 0, uint8_t(languageId), uint8_t(languageId >> 8)};
    uint32_t moved = 0;
    if (!m_driver->ioControl(usb::kIoctlGetStringDescriptor, input, out.data(), uint32_t(out.size()), &moved))
        return m_driver->lastStatus();
    return int(moved);
}

int DeviceSession::bulkRead(uint8_t* data, int length)
{
    if (!m_open)
        return usb::kUsbErrorNotFound;
    if (kitRoute())
        return m_state.currentObject().bulkIn(data, length);
    Bytes pipe;
    // The driver takes a pipe number, a place in its pipe list, and not an endpoint address: reads
    // use pipe 1, and bulkWrite uses pipe 0.
    write_u32le(pipe, 1);
    uint32_t moved = 0;
    if (!m_driver->ioControl(usb::kIoctlBulkRead, pipe, data, uint32_t(length), &moved))
        return m_driver->lastStatus();
    return int(moved);
}

int DeviceSession::bulkWrite(const uint8_t* data, int length)
{
    if (!m_open)
        return usb::kUsbErrorNotFound;
    if (kitRoute())
        return m_state.currentObject().bulkOut(data, length);
    Bytes pipe;
    write_u32le(pipe, 0);
    // The driver call takes a writable buffer while data is const, so the bytes are copied first.
    Bytes copy(data, data + length);
    uint32_t moved = 0;
    if (!m_driver->ioControl(usb::kIoctlBulkWrite, pipe, copy.data(), uint32_t(copy.size()), &moved))
        return m_driver->lastStatus();
    return int(moved);
}

bool DeviceSession::appendEndpoints(std::string& text)
{
    if (!m_open)
        return false;
    if (kitRoute()) {
        // The kit counts the control endpoint as endpoint 0; the others follow from place 1.
        const std::vector<usb::UsbEndpointInfo> endpoints = m_state.currentObject().endpoints();
        for (size_t i = 0; i < endpoints.size(); ++i) {
            const usb::UsbEndpointInfo& e = endpoints[i];
            text += cfmt("Endpoint: %2d, Type %s, Endpoint %2d %s Max Packet Size 0x%x\r\n", int(i + 1),
                         endpointType(e.attributes), e.address & 0x0F, e.isIn() ? "IN " : "OUT", e.maxPacketSize);
        }
        return true;
    }
    std::vector<uint8_t> info(kPipeInfoSize);
    uint32_t moved = 0;
    if (!m_driver->ioControl(usb::kIoctlGetPipeInfo, {}, info.data(), uint32_t(info.size()), &moved) ||
        moved < usb::kPipeInfoHeaderSize)
        return false;
    const ByteView bytes(info.data(), moved);
    const uint32_t pipes = read_u32le(bytes, 12);
    for (uint32_t i = 0; i < pipes; ++i) {
        const size_t at = usb::kPipeInfoHeaderSize + i * usb::kPipeInfoRecordSize;
        // The pipe count comes from the reply itself, so each record is checked against the bytes
        // received; a cut-off record ends the list, and the result is still true.
        if (at + usb::kPipeInfoRecordSize > bytes.size())
            break;
        // The low four bits are the endpoint number and bit 7 the direction: 0x86 prints as
        // endpoint 6 IN, 0x02 as endpoint 2 OUT.
        const uint8_t address = bytes[at + 2];
        text += cfmt("Pipe: %2d, Type %s, Endpoint %2d %s Max Packet Size 0x%x\r\n", int(i),
                     endpointType(read_u32le(bytes, at + 4)), address & 0x0F, (address & 0x80) ? "IN " : "OUT",
                     read_u16le(bytes, at));
    }
    return true;
}

bool ReadStringDescriptor(DeviceSession& session, uint8_t index, uint16_t languageId, std::string& text)
{
    // Holds the longest possible descriptor, since bLength is one byte and cannot exceed 255.
    std::array<uint8_t, 256> descriptor{};
    // The first read fetches just the start of the descriptor to learn bLength; a second read of
    // exactly that length follows when it is over 4. If the second one fails, its error replaces n
    // and the failure text is appended.
    int n = session.stringDescriptor(index, languageId, std::span<uint8_t>(descriptor.data(), 4));
    if (n >= 1 && descriptor[0] > 4)
        n = session.stringDescriptor(index, languageId, std::span<uint8_t>(descriptor.data(), descriptor[0]));
    if (n < 1) {
        text += FendrelText(kIdStringReadFailed);
        return false;
    }
    // bLength bounds the text, and so do the bytes the board actually sent.
    const size_t length = std::min<size_t>(descriptor[0], size_t(n));
    text += FendrelText(kIdStringIdentifier);
    text += cfmt("index=%d :", index);
    // The text starts after the two header bytes. With bLength 10 and 10 bytes received, k runs
    // from 0 to 3 and takes bytes 2, 4, 6 and 8; with only 7 received it stops after bytes 2 and
    // 4. A length under 4 holds no full character, so the line stays empty after the colon.
    if (length >= 4)
        for (size_t k = 0; k + 1 < length / 2; ++k)
            text += char(descriptor[2 + 2 * k]); // the low byte of each UTF-16 unit
    text += "\r\n";
    return true;
}

} // namespace corvane::fendrel
