/*
 * Builds and parses the byte strings that go into the boot EEPROM, without touching a device.
 * Presets and typed text both yield identity bytes. For a file image, a serial number is first
 * located, then overwritten in place, and the patched segments are cut into boot records whose
 * header borrows from the identity. The locate and patch steps share a byte offset and a character
 * count, so both must keep to two bytes per character.
 */
#include "fendrel/core/EepromImage.h"

#include "fendrel/core/FendrelSettings.h"
#include "fendrel/core/FendrelText.h"
#include "fendrel/core/MessageBuffers.h"
#include "platform/base/HexDigits.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace corvane::fendrel {

namespace {

constexpr uint16_t kGenericProduct = 0x1018;
// A C2 load record's length field has 10 bits (FX2 TRM 3.5): longer runs go as several records.
constexpr size_t kMaxC2Record = 1023;

// The whole array becomes 0xFF, but only the first `count` bytes belong to the preset.
EepromPreset erase(int count)
{
    EepromPreset p{kIdPresetErase, count, {}};
    p.data.fill(0xFF);
    return p;
}

// The product number is stored low byte first: 0x1004 puts 0x04 in byte 3 and 0x10 in byte 4.
EepromPreset identity(int nameId, uint16_t product)
{
    return {nameId, 8, {0xC0, 0x47, 0x05, uint8_t(product), uint8_t(product >> 8), 0x01, 0x00, 0x00}};
}

// Extends the 8-byte identity to 12. With kGenericProduct the first eight bytes equal
// kGenericHeader, which EepromProgrammer::read compares to decide how much to show, so the two
// must change together. Byte 11 stays zero.
EepromPreset generic(int nameId, uint8_t family, uint8_t variant)
{
    EepromPreset p = identity(nameId, kGenericProduct);
    p.count = 12;
    p.data[8] = 0xA5;
    p.data[9] = family;
    p.data[10] = variant;
    return p;
}

} // namespace

// The erase preset comes first and the user entry last in every list, and the erase length follows
// the identity form in use: 8 bytes, or 12 for the generic and unknown types. The longest list,
// generic with the flag set, has 11 entries and so stays within kMaxPresets.
std::vector<EepromPreset> PresetTable(int interfaceType, bool flag9912)
{
    const EepromPreset user{kIdPresetUser, 0, {}};
    switch (interfaceType) {
    case kInterfaceBrekVna: {
        std::vector<EepromPreset> t = {erase(8), identity(kIdPresetVna1, 0x1004), identity(kIdPresetVna1_500, 0x1008),
                                       identity(kIdPresetV5, 0x100A), identity(kIdPresetV5_500, 0x100C)};
        if (flag9912) {
            t.push_back(identity(kIdPreset9912, 0x100E));
            t.push_back(identity(kIdPreset9912_2445, 0x1016));
        }
        t.push_back(user);
        return t;
    }
    case kInterfaceHpib:
        return {erase(8), identity(kIdPresetHpib, 0x1006), user};
    case kInterfaceMsa:
        return {erase(8), identity(kIdPresetMsa, 0x1012), identity(kIdPresetMsaSlim, 0x1014), user};
    case kInterfaceGeneric: {
        std::vector<EepromPreset> t = {erase(12),
                                       generic(kIdPresetV5_500, 0, 0),
                                       generic(kIdPresetV5, 0, 1),
                                       generic(kIdPresetVna1_500, 0, 2),
                                       generic(kIdPresetVna1, 0, 3),
                                       generic(kIdPresetMsa, 1, 0),
                                       generic(kIdPresetMsaSlim, 1, 1),
                                       generic(kIdPresetHpib, 3, 0)};
        if (flag9912) {
            t.push_back(generic(kIdPreset9912, 2, 0));
            t.push_back(generic(kIdPreset9912_2445, 2, 1));
        }
        t.push_back(user);
        return t;
    }
    default:
        return {erase(12), user};
    }
}

// "C0 47 5" becomes C0 47 05 followed by nine 00 bytes.
std::optional<std::string> NormalizeTypedData(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    Bytes bytes;
    if (!ParseHexPairs(text, 16, bytes))
        return std::nullopt;
    // Only shorter input is padded; 13 to 16 bytes keep their length.
    if (bytes.size() < 12)
        bytes.resize(12, 0);
    return HexBytesText(bytes);
}

// White space is dropped even inside a pair, so "C 0" gives the single byte C0, unlike in
// NormalizeTypedData. Empty text gives an empty result, not nullopt.
std::optional<Bytes> ParseTypedData(std::string_view text)
{
    std::vector<int> digits;
    for (char c : text) {
        // 24 digits make 12 bytes. Whatever follows is neither used nor checked for bad
        // characters.
        if (digits.size() == 24)
            break;
        if (std::isspace(static_cast<unsigned char>(c)))
            continue;
        const int v = hexDigitValue(c);
        if (v < 0)
            return std::nullopt;
        digits.push_back(v);
    }
    Bytes bytes;
    // "C04" gives C0 and then 04, because the unpaired last digit is not shifted.
    for (size_t i = 0; i < digits.size(); i += 2)
        bytes.push_back(uint8_t(i + 1 < digits.size() ? digits[i] << 4 | digits[i + 1] : digits[i]));
    return bytes;
}

std::optional<SerialLocation> FindSerialNumber(const HexImage& image, std::string_view serial)
{
    // An empty pattern would match at the start of the first segment, so it is refused here.
    if (serial.empty() || serial.size() > kMaxSerialLength)
        return std::nullopt;
    Bytes wide;
    // "01" becomes 30 00 31 00. Going through unsigned char keeps characters above 0x7F from being
    // sign-extended.
    for (char c : serial)
        write_u16le(wide, static_cast<unsigned char>(c));
    for (size_t s = 0; s < image.segments().size(); ++s) {
        const ByteView bytes = image.bytes(image.segments()[s]);
        // The search goes byte by byte, so a match may begin at an odd offset. `offset` counts
        // bytes, while `length` counts characters.
        const auto at = std::search(bytes.begin(), bytes.end(), wide.begin(), wide.end());
        if (at != bytes.end())
            return SerialLocation{s, size_t(at - bytes.begin()), serial.size()};
    }
    return std::nullopt;
}

bool PatchSerialNumber(HexImage& image, const SerialLocation& location, std::string_view serial)
{
    if (serial.size() != location.length)
        return false;
    // A default SerialLocation with an empty serial succeeds and changes nothing. This test comes
    // before the segment check so that it holds for an image without segments too.
    if (location.length == 0)
        return true;
    if (location.segment >= image.segments().size())
        return false;
    const HexSegment& segment = image.segments()[location.segment];
    // The location may come from an earlier load of the file, so its extent, two bytes per
    // character, is checked against the present segment.
    if (location.offset + 2 * location.length > segment.length)
        return false;
    uint8_t* at = image.data(segment) + location.offset;
    for (size_t i = 0; i < serial.size(); ++i) {
        at[2 * i] = static_cast<uint8_t>(serial[i]);
        at[2 * i + 1] = 0;
    }
    return true;
}

std::vector<Bytes> BuildC2Records(const HexImage& image, ByteView identity)
{
    std::vector<Bytes> records;
    Bytes header(8, 0);
    header[0] = 0xC2;
    // Byte 0 is always 0xC2, whatever the identity holds there; bytes a short identity lacks stay
    // zero.
    for (size_t i = 1; i < 8 && i < identity.size(); ++i)
        header[i] = identity[i];
    records.push_back(std::move(header));
    for (const HexSegment& segment : image.segments()) {
        const ByteView data = image.bytes(segment);
        // A 2000-byte segment at 0x0100 becomes 1023 bytes for 0x0100 and 977 bytes for 0x04FF. An
        // empty segment adds no record.
        for (size_t done = 0; done < data.size(); done += kMaxC2Record) {
            const size_t n = std::min(kMaxC2Record, data.size() - done);
            Bytes record;
            write_u16be(record, uint16_t(n));
            write_u16be(record, uint16_t(segment.start + done));
            record.insert(record.end(), data.begin() + long(done), data.begin() + long(done + n));
            records.push_back(std::move(record));
        }
    }
    // The high bit of the length marks the last record; its length of 1 covers the single zero
    // byte for address 0xE600.
    records.push_back({0x80, 0x01, 0xE6, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    return records;
}

} // namespace corvane::fendrel
