#include "sim/fx2/IntelHex.h"

#include "platform/base/Cfmt.h"
#include "platform/base/TextLines.h"

namespace corvane::sim {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool fail(std::string* error, size_t line, const char* what)
{
    if (error)
        *error = cfmt("Intel HEX line %zu: %s", line, what);
    return false;
}

} // namespace

bool parseIntelHex(std::string_view text, std::vector<HexChunk>& chunks, std::string* error)
{
    std::vector<HexChunk> result;
    size_t lineNumber = 0;
    for (std::string_view line : splitLines(text)) {
        ++lineNumber;
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        if (line.empty())
            continue;
        if (line[0] != ':')
            return fail(error, lineNumber, "does not start with ':'");
        std::vector<uint8_t> bytes;
        if ((line.size() - 1) % 2 != 0)
            return fail(error, lineNumber, "odd number of hex digits");
        for (size_t i = 1; i < line.size(); i += 2) {
            int hi = hexDigit(line[i]), lo = hexDigit(line[i + 1]);
            if (hi < 0 || lo < 0)
                return fail(error, lineNumber, "not a hex digit");
            bytes.push_back(uint8_t(hi << 4 | lo));
        }
        if (bytes.size() < 5 || bytes.size() != size_t(bytes[0]) + 5)
            return fail(error, lineNumber, "length does not match the record");
        uint8_t sum = 0;
        for (uint8_t b : bytes)
            sum = uint8_t(sum + b);
        if (sum != 0)
            return fail(error, lineNumber, "checksum mismatch");
        const uint16_t address = uint16_t(bytes[1] << 8 | bytes[2]);
        const uint8_t type = bytes[3];
        switch (type) {
        case 0x00:
            if (size_t(address) + bytes[0] > 0x10000)
                return fail(error, lineNumber, "data past address 0xFFFF");
            result.push_back({address, std::vector<uint8_t>(bytes.begin() + 4, bytes.end() - 1)});
            break;
        case 0x01:
            chunks = std::move(result);
            return true;
        case 0x02: case 0x04:
            if (bytes[0] != 2 || bytes[4] != 0 || bytes[5] != 0)
                return fail(error, lineNumber, "extended address beyond 64 KB");
            break;
        case 0x03: case 0x05:
            break; // start address: the 8051 always starts at 0
        default:
            return fail(error, lineNumber, "unknown record type");
        }
    }
    return fail(error, lineNumber, "no end-of-file record");
}

} // namespace corvane::sim
