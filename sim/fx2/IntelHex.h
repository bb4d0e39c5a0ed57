#pragma once
// Intel HEX text to data records (types 00 and 01; 02/04 only with a zero base; 03/05 skipped), over
// the one record reader (platform/base/IntelHexLine.h). Pure function; any thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::sim {

struct HexChunk {
    uint16_t address = 0;
    std::vector<uint8_t> data;
};

// False with a message naming the line when a record is malformed or the end record is missing.
bool parseIntelHex(std::string_view text, std::vector<HexChunk>& chunks, std::string* error);

} // namespace corvane::sim
