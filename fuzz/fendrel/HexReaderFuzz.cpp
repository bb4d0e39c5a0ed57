// The HEX reader on arbitrary text: the first byte chooses the chunk size the rest is fed in.
#include "fendrel/core/HexImage.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t chunk = size_t(data[0] % 64) + 1;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    corvane::fendrel::HexImage image;
    corvane::fendrel::HexFileReader reader(image);
    for (size_t at = 0; at < text.size(); at += chunk)
        reader.feed(text.substr(at, chunk));
    if (reader.finish() == 0) {
        uint32_t total = 0;
        for (const auto& segment : image.segments())
            total += uint32_t(image.bytes(segment).size());
        if (total != image.dataByteCount())
            __builtin_trap();
    }
    return 0;
}
