#pragma once
// The command packets that the message builders edit and the Communicate page writes: the
// line-output packet (or its MSA form), the point packet and its 48-bit ('V') form. Layouts from
// skelder/firmware/include/vna_protocol.h. Plain data and pure functions; UI thread.

#include "platform/base/ByteOrder.h"
#include "skelder/firmware/include/vna_protocol.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::fendrel {

inline constexpr uint8_t kCmdMsaLines = 0xA6;
inline constexpr size_t kDdsValueLen = VNA_DDS_VALUE_LEN; // control byte and 32-bit word
inline constexpr size_t kDdsValueLen9912 = 8;             // 16-bit phase word and 48-bit word

// Raw port message: command, mask, port A, port B, attenuator (port E on the MSA), port D, 0, port C.
struct RawPortMessage {
    std::array<uint8_t, VNA_LINES_LEN> bytes{VNA_CMD_LINES};
    uint8_t& mask() { return bytes[VNA_LINES_MASK]; }
    uint8_t& port(size_t at) { return bytes[at]; }
};

struct SetMessages {
    std::array<uint8_t, VNA_POINT_LEN> set{VNA_CMD_POINT};       // 'U': one DDS pair
    std::array<uint8_t, VNA_POINT48_LEN> set9912{VNA_CMD_POINT48}; // 'V'
    // Flags, delay, count and mode are kept alike in both messages.
    void setHeader(size_t at, uint8_t value)
    {
        set[at] = value;
        set9912[at] = value;
    }
    uint8_t header(size_t at) const { return set[at]; }
    // The LO (first, DDS1) or RF (second, DDS2) value of the message in use.
    uint8_t* ddsValue(bool is9912, bool rf)
    {
        return is9912 ? &set9912[5 + (rf ? kDdsValueLen9912 : 0)] : &set[5 + (rf ? kDdsValueLen : 0)];
    }
};

// The packet the page writes for a raw port message: 8 bytes, or 7 in the MSA form (0xA6, mask
// with bit 0 port A, 1 port B, 2 port C, 3 port D, 4 port E, then ports A, B, C, D, E).
Bytes RawPortPacket(const RawPortMessage& message, bool msa);
Bytes SetPacket(const SetMessages& messages, bool is9912);

// "%02X " per byte.
std::string HexBytesText(ByteView bytes);
// Appends "%02X " per byte and "\r\n" after every 16th.
void HexDumpBytes(ByteView bytes, std::string& text);

// Hex text as the DDS edits and the write box take it: digit pairs form bytes, a single digit
// followed by a space or the end is a byte of that value, spaces are skipped, either case. False at
// any other character (also one directly after a digit), with the bytes read before it in `out`;
// reading ends after `maxBytes` bytes.
bool ParseHexPairs(std::string_view text, size_t maxBytes, Bytes& out);

// A number in the C conventions ("0x" hexadecimal, leading 0 octal, else decimal), its low 8 bits;
// 0 when no number starts the text.
uint8_t ParseCByte(std::string_view text);

} // namespace corvane::fendrel
