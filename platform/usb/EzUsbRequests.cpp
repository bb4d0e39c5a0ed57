/*
 * Converts the driver's request blocks to and from their byte layout and builds the
 * pipe-information record from a raw configuration descriptor. The encoders append fields in order
 * while the decoders read fixed offsets, so a layout change must be made in both.
 */
#include "platform/usb/EzUsbRequests.h"

#include "platform/usb/UsbDescriptors.h"

namespace corvane::usb {

namespace {

constexpr uint32_t kMaximumTransferSize = 4096;

} // namespace

Bytes encodeVendorRequest(const EzVendorRequest& block)
{
    Bytes out;
    write_u8(out, block.request);
    // The pad byte puts the value at offset 2, where decodeVendorRequest() reads it.
    write_u8(out, 0);
    write_u16le(out, block.value);
    write_u16le(out, block.index);
    write_u16le(out, block.length);
    write_u8(out, block.direction);
    write_u8(out, block.data);
    return out;
}

std::optional<EzVendorRequest> decodeVendorRequest(ByteView bytes)
{
    // A longer block is accepted and its extra bytes are ignored.
    if (bytes.size() < kVendorRequestBlockSize)
        return std::nullopt;
    return EzVendorRequest{bytes[0], read_u16le(bytes, 2), read_u16le(bytes, 4), read_u16le(bytes, 6), bytes[8],
                           bytes[9]};
}

Bytes encodeVendorOrClassRequest(const EzVendorOrClassRequest& block)
{
    Bytes out;
    write_u8(out, block.direction);
    write_u8(out, block.requestType);
    write_u8(out, block.recipient);
    write_u8(out, 0);
    write_u8(out, block.request);
    write_u8(out, 0);
    write_u16le(out, block.value);
    write_u16le(out, block.index);
    return out;
}

std::optional<EzVendorOrClassRequest> decodeVendorOrClassRequest(ByteView bytes)
{
    // This block has the same size as the other one: six single bytes and two 16-bit fields make
    // 10. Bytes 3 and 5 are padding and are not looked at.
    if (bytes.size() < kVendorRequestBlockSize)
        return std::nullopt;
    return EzVendorOrClassRequest{bytes[0], bytes[1], bytes[2], bytes[4], read_u16le(bytes, 6), read_u16le(bytes, 8)};
}

Bytes buildPipeInfo(ByteView configDescriptor)
{
    uint8_t interfaceFields[5] = {}; // number, alternate, class, subclass, protocol
    for (size_t at = 0; at + 2 <= configDescriptor.size();) {
        const size_t length = configDescriptor[at];
        // A length below 2 cannot cover the descriptor's own header, and 0 would keep the loop in
        // place forever; a length past the end would be read out of bounds.
        if (length < 2 || at + length > configDescriptor.size())
            break;
        // Only the first interface descriptor counts. Nine bytes cover the fields read here;
        // offset 4, the endpoint count, is skipped because the pipes are counted from the parsed
        // endpoints. Without such a descriptor the fields stay 0.
        if (configDescriptor[at + 1] == kDescriptorInterface && length >= 9) {
            interfaceFields[0] = configDescriptor[at + 2];
            interfaceFields[1] = configDescriptor[at + 3];
            interfaceFields[2] = configDescriptor[at + 5];
            interfaceFields[3] = configDescriptor[at + 6];
            interfaceFields[4] = configDescriptor[at + 7];
            break;
        }
        at += length;
    }
    const std::vector<UsbEndpointInfo> pipes = parseEndpoints(configDescriptor);
    Bytes out;
    write_u16le(out, static_cast<uint16_t>(kPipeInfoHeaderSize + kPipeInfoRecordSize * pipes.size()));
    for (uint8_t field : interfaceFields)
        write_u8(out, field);
    write_u8(out, 0);
    write_u32le(out, 0); // interface handle: meaningless outside the driver
    write_u32le(out, static_cast<uint32_t>(pipes.size()));
    for (const UsbEndpointInfo& pipe : pipes) {
        write_u16le(out, pipe.maxPacketSize);
        write_u8(out, pipe.address);
        write_u8(out, pipe.interval);
        // Keeps the transfer type and drops the other attribute bits.
        write_u32le(out, pipe.attributes & kEndpointTypeMask);
        write_u32le(out, 0); // pipe handle
        write_u32le(out, kMaximumTransferSize);
        write_u32le(out, 0); // pipe flags
    }
    return out;
}

} // namespace corvane::usb
