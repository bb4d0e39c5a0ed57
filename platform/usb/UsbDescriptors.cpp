/*
 * Walks descriptor bytes by their own length fields and turns string descriptors into wide text;
 * malformed input shortens the result instead of raising an error.
 */
#include "platform/usb/UsbDescriptors.h"

#include <algorithm>

namespace corvane::usb {

std::vector<UsbEndpointInfo> parseEndpoints(ByteView configuration)
{
    std::vector<UsbEndpointInfo> endpoints;
    bool inFirstInterface = false;
    size_t at = 0;
    while (at + 2 <= configuration.size()) {
        const size_t length = configuration[at];
        const uint8_t type = configuration[at + 1];
        // Without the minimum of 2, a zero length byte would leave `at` in place and the loop
        // would never end.
        if (length < 2 || at + length > configuration.size())
            break;
        // The flag holds until the next interface descriptor, so class-specific descriptors
        // between an interface and its endpoints do not disturb it.
        if (type == kDescriptorInterface && length >= 4)
            inFirstInterface = configuration[at + 2] == 0 && configuration[at + 3] == 0;
        else if (type == kDescriptorEndpoint && length >= 7 && inFirstInterface)
            endpoints.push_back({configuration[at + 2], configuration[at + 3], read_u16le(configuration, at + 4),
                                 configuration[at + 6]});
        at += length;
    }
    return endpoints;
}

std::wstring decodeStringDescriptor(ByteView descriptor)
{
    std::wstring text;
    if (descriptor.size() < 2)
        return text;
    const size_t length = std::min<size_t>(descriptor[0], descriptor.size());
    for (size_t at = 2; at + 2 <= length; at += 2) {
        const uint16_t unit = read_u16le(descriptor, at);
        // For 0xD83D followed by 0xDE00 the sum is 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra
        // step skips the low half.
        if (unit >= 0xD800 && unit < 0xDC00 && at + 4 <= length) {
            const uint16_t low = read_u16le(descriptor, at + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                text.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
                at += 2;
                continue;
            }
        }
        text.push_back((unit >= 0xD800 && unit < 0xE000) ? L'\xFFFD' : static_cast<wchar_t>(unit));
    }
    return text;
}

} // namespace corvane::usb
