/*
 * Turns Intel HEX text into address-and-bytes chunks, one per data record, in the order of the
 * text. Each line passes through the shared record reader and is then handled by record type. The
 * first fault stops parsing with a message that carries the line number, counted from 1 with blank
 * lines included.
 */
#include "sim/fx2/IntelHex.h"

#include "platform/base/Cfmt.h"
#include "platform/base/IntelHexLine.h"
#include "platform/base/TextLines.h"

namespace corvane::sim {

namespace {

bool fail(std::string* error, size_t line, const char* what)
{
    if (error)
        *error = cfmt("Intel HEX line %zu: %s", line, what);
    return false;
}

const char* lineErrorText(IntelHexLineError e)
{
    switch (e) {
    case IntelHexLineError::NoColon: return "does not start with ':'";
    case IntelHexLineError::NotHex: return "not a hex digit";
    case IntelHexLineError::Checksum: return "checksum mismatch";
    default: return "length does not match the record";
    }
}

} // namespace

bool parseIntelHex(std::string_view text, std::vector<HexChunk>& chunks, std::string* error)
{
    // Records collect here and reach the caller only at the end record, so a failed parse leaves
    // chunks untouched.
    std::vector<HexChunk> result;
    size_t lineNumber = 0;
    for (std::string_view line : splitLines(text)) {
        ++lineNumber;
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        if (line.empty())
            continue;
        IntelHexLine record;
        if (const IntelHexLineError e = parseIntelHexLine(line, record); e != IntelHexLineError::None)
            return fail(error, lineNumber, lineErrorText(e));
        switch (record.type) {
        case kHexData:
            // The sum is taken in size_t so it cannot wrap at 16 bits: 0xFFF0 with 16 bytes ends
            // at 0x10000 and passes, 17 bytes fail.
            if (size_t(record.address) + record.length > 0x10000)
                return fail(error, lineNumber, "data past address 0xFFFF");
            result.push_back({record.address, std::vector<uint8_t>(record.data.begin(), record.data.begin() + record.length)});
            break;
        case kHexEnd:
            // Replaces whatever chunks held; text after the end record is not examined.
            chunks = std::move(result);
            return true;
        case kHexSegmentBase: case kHexLinearBase:
            if (record.length != 2 || record.data[0] != 0 || record.data[1] != 0)
                return fail(error, lineNumber, "extended address beyond 64 KB");
            break;
        case kHexSegmentStart: case kHexLinearStart:
            break; // start address: the 8051 always starts at 0
        default:
            return fail(error, lineNumber, "unknown record type");
        }
    }
    return fail(error, lineNumber, "no end-of-file record");
}

} // namespace corvane::sim
