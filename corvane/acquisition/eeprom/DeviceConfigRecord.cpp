/*
 * Computes and checks the CRC that guards a configuration record, and moves doubles in and out of
 * the record's bytes. The stored CRC is big-endian while the doubles are little-endian. Sealing
 * must follow the last SetDouble, since a later change leaves the stored CRC stale.
 */
#include "corvane/acquisition/eeprom/DeviceConfigRecord.h"

#include "platform/base/ByteOrder.h"

namespace corvane {

namespace {

constexpr uint16_t kPolynomial = 0x1021;

// Byte-wise CRC table: entry b is the CRC register after shifting byte b through an empty register.
constexpr std::array<uint16_t, 256> makeTable()
{
    std::array<uint16_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        // For b = 1 the set bit reaches bit 15 after seven shifts; the eighth shifts it out and
        // XORs in the polynomial, so entry 1 is 0x1021.
        uint16_t crc = uint16_t(b << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = uint16_t((crc & 0x8000) ? (crc << 1) ^ kPolynomial : crc << 1);
        table[size_t(b)] = crc;
    }
    return table;
}

constexpr std::array<uint16_t, 256> kTable = makeTable();

} // namespace

uint16_t Crc16Xmodem(std::span<const uint8_t> bytes)
{
    uint16_t crc = 0;
    for (uint8_t b : bytes)
        crc = uint16_t((crc << 8) ^ kTable[((crc >> 8) ^ b) & 0xFF]);
    return crc;
}

uint16_t DeviceConfigCrc(ConstRecordBytes record) { return Crc16Xmodem(record.first<kDeviceConfigDataSize>()); }

void SealDeviceConfigRecord(RecordBytes record)
{
    store_u16be(record.data() + kDeviceConfigCrcOffset, DeviceConfigCrc(record));
}

bool DeviceConfigCrcMatches(ConstRecordBytes record)
{
    return DeviceConfigCrc(record) == read_u16be(record, kDeviceConfigCrcOffset);
}

bool ValidDeviceConfigAddress(uint32_t address)
{
    return address >= kDeviceConfigAreaStart && address + kDeviceConfigRecordSize <= kDeviceConfigAreaEnd;
}

double DeviceConfigRecord::Double(size_t offset) const { return read_f64le(bytes, offset); }

void DeviceConfigRecord::SetDouble(size_t offset, double value)
{
    // Only the encoded bytes are overwritten; the CRC is not refreshed here.
    Bytes field;
    write_f64le(field, value);
    std::copy(field.begin(), field.end(), bytes.begin() + std::ptrdiff_t(offset));
}

} // namespace corvane
