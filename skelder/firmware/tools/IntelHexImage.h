#pragma once
// Intel HEX to 8051 image records: the converter that the firmware build runs on the linker's
// output, and the decoder of the 22-byte records that the loader driver and the simulator read.
// Plain functions, any thread.

#include "platform/base/ByteOrder.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::skelder {

// One image record as the loader driver uses it (serialized as 22 bytes: length, pad, address
// little-endian, type, 16 data bytes, pad).
struct IntelHexRecord {
    uint8_t length = 0;
    uint16_t address = 0;
    uint8_t type = 0;
    std::array<uint8_t, 16> data{};
};

// Parses HEX text into data records of at most 16 bytes in file order. Refuses a malformed line,
// a bad checksum, record types other than data and end of file, a missing end record, a byte
// written twice (overlapping records) and any byte at or above `limit`.
bool convertIntelHex(std::string_view hexText, uint32_t limit, std::vector<IntelHexRecord>* records,
                     std::string* error);

// The records followed by one end record (type 1, length 0, address 0), 22 bytes each.
Bytes serializeImage(const std::vector<IntelHexRecord>& records);

// Record `index` of a serialized image; the caller keeps `index` below the image's record count.
IntelHexRecord imageRecord(ByteView image, size_t index);

// C++ source defining `<name>` (the serialized image), `<name>RecordCount` (records including the
// end record) and `<name>Hex` (the HEX text) in namespace corvane::skelder.
std::string imageSource(const std::string& name, const Bytes& image, std::string_view hexText);

} // namespace corvane::skelder
