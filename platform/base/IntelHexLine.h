#pragma once
// One Intel HEX record line: ':', then length, address, type, data and checksum, two hexadecimal
// digits a byte, either case. Besides the compact layout the reader takes the spaced one some tools
// write (": LL AAAA TT DD..DD CC"); blanks after the record are ignored. The length and checksum are
// checked before anything is returned. What a record means is the caller's. Pure; any thread.

#include <array>
#include <cstdint>
#include <string_view>

namespace corvane {

enum IntelHexRecordType : uint8_t {
    kHexData = 0,
    kHexEnd = 1,
    kHexSegmentBase = 2,
    kHexSegmentStart = 3,
    kHexLinearBase = 4,
    kHexLinearStart = 5,
};

struct IntelHexLine {
    uint8_t length = 0;
    uint16_t address = 0;
    uint8_t type = 0;
    std::array<uint8_t, 255> data{};
};

enum class IntelHexLineError {
    None,
    NoColon,       // the line does not start with ':'
    NotHex,        // a character of the record is not a hexadecimal digit
    TooShort,      // fewer digits than length, address, type and checksum need
    CountMismatch, // the bytes do not match the record's length (which `length` then holds)
    Checksum,
};

IntelHexLineError parseIntelHexLine(std::string_view line, IntelHexLine& record);

} // namespace corvane
