// The one Intel HEX record reader on arbitrary text, line by line, and the two readers built on it
// on the whole text: the simulator's loader and the firmware tool's image converter.
#include "platform/base/IntelHexLine.h"
#include "platform/base/TextLines.h"
#include "sim/fx2/IntelHex.h"
#include "skelder/firmware/tools/IntelHexImage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace corvane;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (std::string_view line : splitLines(text)) {
        IntelHexLine record;
        if (parseIntelHexLine(line, record) == IntelHexLineError::None) {
            // A record read back is one whose digits were all there: two a byte after the colon.
            if (line.size() < 11u + 2u * record.length)
                __builtin_trap();
        }
    }
    std::vector<sim::HexChunk> chunks;
    std::string error;
    if (sim::parseIntelHex(text, chunks, &error)) {
        for (const sim::HexChunk& c : chunks)
            if (size_t(c.address) + c.data.size() > 0x10000)
                __builtin_trap();
    }
    std::vector<skelder::IntelHexRecord> records;
    if (skelder::convertIntelHex(text, 0x4000, &records, &error)) {
        for (const skelder::IntelHexRecord& r : records)
            if (r.length > 16 || uint32_t(r.address) + r.length > 0x4000)
                __builtin_trap();
    }
    return 0;
}
