// The EEPROM page's inputs on arbitrary text: the typed bytes (normalised and parsed) and a user's
// HEX file with its serial number found and patched, then built into C2 records. The first byte
// splits the rest into the typed line (and serial) and the HEX text.
#include "fendrel/core/EepromImage.h"
#include "fendrel/core/HexImage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace corvane::fendrel;
    if (size == 0)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t split = std::min(rest.size(), size_t(data[0]));
    const std::string_view typed = rest.substr(0, split);
    const std::string hexText(rest.substr(split));

    NormalizeTypedData(typed);
    const auto bytes = ParseTypedData(typed);
    if (bytes && bytes->size() > 24)
        __builtin_trap();

    HexImage image;
    if (ReadIntelHexFile(&hexText, image) != 0)
        return 0;
    const std::string_view serial = typed.substr(0, std::min<size_t>(typed.size(), kMaxSerialLength));
    if (const auto found = FindSerialNumber(image, serial)) {
        if (!PatchSerialNumber(image, *found, serial))
            __builtin_trap(); // the text found has the serial's own length
        std::string longer(serial);
        longer += '0';
        if (PatchSerialNumber(image, *found, longer))
            __builtin_trap();
    }
    const corvane::Bytes identity = bytes ? *bytes : corvane::Bytes{};
    BuildC2Records(image, identity);
    return 0;
}
