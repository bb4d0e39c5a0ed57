#pragma once
// The boot EEPROM contents Fendrel writes (FX2 TRM 3.4-3.5): the presets of the 8-byte C0 identity
// (and its 12-byte generic form) by interface type, typed identity data, and the C2 boot image
// built from an EEPROM hex file with the board's serial number patched in. Pure data and functions.

#include "fendrel/core/HexImage.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::fendrel {

struct EepromPreset {
    int nameId = 0;
    int count = 0; // 8, 12, or 0 for the user's own value
    std::array<uint8_t, 12> data{};
};

inline constexpr size_t kMaxPresets = 12;
inline constexpr std::array<uint8_t, 8> kGenericHeader = {0xC0, 0x47, 0x05, 0x18, 0x10, 0x01, 0x00, 0x00};

std::vector<EepromPreset> PresetTable(int interfaceType, bool flag9912);

// The data edit's normal form: up to 16 bytes as "%02X " (a single digit before a space or the end
// is that digit's value), padded with "00 " to 12 bytes; nullopt at any other character.
std::optional<std::string> NormalizeTypedData(std::string_view text);
// The bytes to write: up to 24 hex digits, white space skipped, pairs high nibble first, a last
// unpaired digit a byte of its own value; nullopt at any other character.
std::optional<Bytes> ParseTypedData(std::string_view text);

// Where the serial number's UTF-16 text lies in the image.
struct SerialLocation {
    size_t segment = 0;
    size_t offset = 0;
    size_t length = 0; // characters
};
inline constexpr size_t kMaxSerialLength = 19;

// The first place where `serial` (1 to 19 characters) lies, as UTF-16LE, wholly inside a segment.
std::optional<SerialLocation> FindSerialNumber(const HexImage& image, std::string_view serial);
// Copies `serial` as UTF-16LE over the located text; false when its length differs.
bool PatchSerialNumber(HexImage& image, const SerialLocation& location, std::string_view serial);

// The C2 image as the records written one after the other: the 8-byte header (0xC2 and bytes 1-7 of
// `identity`), one record per run of segment data (length and address big-endian, then the data),
// and the closing record that writes CPUCS = 0.
std::vector<Bytes> BuildC2Records(const HexImage& image, ByteView identity);

} // namespace corvane::fendrel
