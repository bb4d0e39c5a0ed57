#pragma once
// Pure decoding of USB descriptors (USB 2.0 section 9.6): the endpoints of a configuration and the
// text of a string descriptor. No I/O; every length from the wire is checked against the bytes given.

#include "platform/base/ByteOrder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::usb {

inline constexpr uint8_t kDescriptorDevice = 1;
inline constexpr uint8_t kDescriptorConfiguration = 2;
inline constexpr uint8_t kDescriptorString = 3;
inline constexpr uint8_t kDescriptorInterface = 4;
inline constexpr uint8_t kDescriptorEndpoint = 5;
inline constexpr uint8_t kRequestGetDescriptor = 6;
inline constexpr size_t kDeviceDescriptorSize = 18;
inline constexpr size_t kConfigHeaderSize = 9;

inline constexpr uint8_t kEndpointTypeMask = 0x03;
inline constexpr uint8_t kEndpointTypeBulk = 0x02;
inline constexpr uint8_t kEndpointDirIn = 0x80;

struct UsbEndpointInfo {
    uint8_t address = 0;    // bit 7 set: IN
    uint8_t attributes = 0; // bits 0-1: 0 control, 1 isochronous, 2 bulk, 3 interrupt
    uint16_t maxPacketSize = 0;
    uint8_t interval = 0;

    bool isBulk() const { return (attributes & kEndpointTypeMask) == kEndpointTypeBulk; }
    bool isIn() const { return (address & kEndpointDirIn) != 0; }
};

// Endpoints of interface 0, alternate setting 0, in descriptor order. A descriptor that runs past
// the bytes given, or one shorter than 2 bytes, ends the walk: what was read before it stays.
std::vector<UsbEndpointInfo> parseEndpoints(ByteView configuration);

// Text of a string descriptor: UTF-16LE after the 2-byte head, bLength bounded by the bytes given;
// unpaired surrogates become U+FFFD.
std::wstring decodeStringDescriptor(ByteView descriptor);

} // namespace corvane::usb
