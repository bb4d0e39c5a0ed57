/*
 * Checks a line in stages, from colon to digits, length and checksum, and fills in address, type
 * and data only once all have passed. The length is stored earlier, so it is also set after a
 * count or checksum error.
 */
#include "platform/base/IntelHexLine.h"

#include "platform/base/HexDigits.h"

#include <string>

namespace corvane {

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

} // namespace

IntelHexLineError parseIntelHexLine(std::string_view line, IntelHexLine& record)
{
    if (line.empty() || line[0] != ':')
        return IntelHexLineError::NoColon;
    // The colon is not a blank, so it stops this loop and the substr below has a character to
    // skip.
    while (!line.empty() && blank(line.back()))
        line.remove_suffix(1);
    // The digits, with the blanks of the spaced layout taken out.
    const bool spaced = line.size() > 1 && line[1] == ' ';
    std::string digits;
    for (char c : line.substr(1)) {
        if (spaced && c == ' ')
            continue;
        if (hexDigitValue(c) < 0)
            return IntelHexLineError::NotHex;
        digits.push_back(c);
    }
    if (digits.size() < 10)
        return IntelHexLineError::TooShort;
    const size_t length = *hexByteAt(digits, 0);
    record.length = uint8_t(length);
    // For length 16 this asks for 42 digits. It also makes the digit count even, so the byte reads
    // below always find a pair.
    if (digits.size() != 2 * (length + 5))
        return IntelHexLineError::CountMismatch;
    // The sum wraps at 256 and includes the checksum byte, which brings it to zero: 00 00 00 01 FF
    // adds up to 0x100.
    uint8_t sum = 0;
    for (size_t at = 0; at < digits.size(); at += 2)
        sum = uint8_t(sum + *hexByteAt(digits, at));
    if (sum != 0)
        return IntelHexLineError::Checksum;
    record.address = uint16_t(*hexByteAt(digits, 2) << 8 | *hexByteAt(digits, 4));
    record.type = *hexByteAt(digits, 6);
    for (size_t i = 0; i < length; ++i)
        record.data[i] = *hexByteAt(digits, 8 + 2 * i);
    return IntelHexLineError::None;
}

} // namespace corvane
