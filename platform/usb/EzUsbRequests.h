#pragma once
// The request blocks of the EZ-USB general-purpose driver's device I/O control calls, as its
// callers build them (little-endian, byte by byte), and the pipe-information record it returns.
// Pure functions over bytes; the driver instance (EzUsbDevice) decodes what callers send.

#include "platform/base/ByteOrder.h"

#include <cstdint>
#include <optional>

namespace corvane::usb {

// Device I/O control codes of the driver.
inline constexpr uint32_t kIoctlGetPipeInfo = 0x222000;
inline constexpr uint32_t kIoctlGetDeviceDescriptor = 0x222004;
inline constexpr uint32_t kIoctlGetConfigDescriptor = 0x222008;
inline constexpr uint32_t kIoctlVendorRequest = 0x222014;
inline constexpr uint32_t kIoctlGetStringDescriptor = 0x222044;
inline constexpr uint32_t kIoctlBulkRead = 0x22204E;
inline constexpr uint32_t kIoctlBulkWrite = 0x222051;
inline constexpr uint32_t kIoctlVendorOrClassRequest = 0x222059;
inline constexpr uint32_t kIoctlAnchorDownload = 0x22206D;
inline constexpr uint32_t kIoctlGetDriverVersion = 0x222074;

inline constexpr size_t kVendorRequestBlockSize = 10;
inline constexpr size_t kDriverVersionSize = 6;
inline constexpr size_t kPipeInfoHeaderSize = 16; // USBD_INTERFACE_INFORMATION up to Pipes[]
inline constexpr size_t kPipeInfoRecordSize = 20; // USBD_PIPE_INFORMATION, 32-bit layout

// IoctlVendorRequest: u8 request; u8 pad; u16 value; u16 index; u16 length; u8 direction
// (0 host to device, 1 device to host); u8 the single data byte of an OUT request.
struct EzVendorRequest {
    uint8_t request = 0;
    uint16_t value = 0;
    uint16_t index = 0;
    uint16_t length = 0;
    uint8_t direction = 0;
    uint8_t data = 0;
};
Bytes encodeVendorRequest(const EzVendorRequest& block);
std::optional<EzVendorRequest> decodeVendorRequest(ByteView bytes);

// IoctlVendorOrClassRequest: u8 direction; u8 request type (0 standard, 1 class, 2 vendor);
// u8 recipient (0 device, 1 interface, 2 endpoint, 3 other); u8 reserved; u8 request; u8 pad;
// u16 value; u16 index. The data travel in the call's output buffer.
struct EzVendorOrClassRequest {
    uint8_t direction = 0;
    uint8_t requestType = 2;
    uint8_t recipient = 0;
    uint8_t request = 0;
    uint16_t value = 0;
    uint16_t index = 0;

    // bmRequestType of the setup packet (USB 2.0 table 9-2).
    uint8_t setupRequestType() const
    {
        return static_cast<uint8_t>((direction ? 0x80 : 0x00) | ((requestType & 3) << 5) | (recipient & 0x1F));
    }
};
Bytes encodeVendorOrClassRequest(const EzVendorOrClassRequest& block);
std::optional<EzVendorOrClassRequest> decodeVendorOrClassRequest(ByteView bytes);

// The interface-information record of IoctlGetPipeInfo for interface 0 of a configuration:
// length u16 at 0, interface number, alternate, class, subclass, protocol at 2..6, pipe count u32
// at 12, then per pipe: maximum packet size u16 at +0, endpoint address at +2, interval at +3,
// pipe type u32 at +4 (0 control, 1 isochronous, 2 bulk, 3 interrupt), maximum transfer size at +12.
Bytes buildPipeInfo(ByteView configDescriptor);

} // namespace corvane::usb
