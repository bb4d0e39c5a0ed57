#pragma once
// One 16-byte configuration record of the interface board's EEPROM: 14 data bytes (unused ones 0xFF)
// and a CRC-16 over them, high byte first. Plain value, any thread; the field layout of each record
// is given with its address below.

#include "skelder/firmware/include/vna_protocol.h"

#include <array>
#include <cstdint>
#include <span>

namespace corvane {

inline constexpr size_t kDeviceConfigRecordSize = VNA_EEPROM_RECORD_LEN;
inline constexpr size_t kDeviceConfigDataSize = 14;
inline constexpr size_t kDeviceConfigCrcOffset = 14;

// Records live between these EEPROM addresses; a record must end at or below the upper one.
inline constexpr uint32_t kDeviceConfigAreaStart = 0x1800;
inline constexpr uint32_t kDeviceConfigAreaEnd = 0x2000;

// Record addresses: byte 0 transmission ADC, byte 1 reflection ADC (signed), bytes 2-9 DDS clock (Hz).
inline constexpr uint16_t kRecordAdcAndClock = 0x1F80;
// Bytes 0-7 a double each: minimum frequency (Hz), maximum frequency (Hz), ADC volts per count.
inline constexpr uint16_t kRecordMinFrequency = 0x1F00;
inline constexpr uint16_t kRecordMaxFrequency = 0x1E80;
inline constexpr uint16_t kRecordAdcScale = 0x1E00;

// Board firmware that serves the EEPROM commands has at least this code version.
inline constexpr uint32_t kEepromMinCodeVersion = 38;

// Results of the record operations.
enum DeviceConfigResult : int {
    kRecordOk = 0,
    kRecordCrcMismatch = 1, // read: CRC mismatch; write: the write failed
    kRecordNotAvailable = 2,
    kRecordReadError = 3,
    kRecordBadAddress = 5,
};

using RecordBytes = std::span<uint8_t, kDeviceConfigRecordSize>;
using ConstRecordBytes = std::span<const uint8_t, kDeviceConfigRecordSize>;

// CRC-16/XMODEM (polynomial 0x1021, initial 0, no reflection, no final XOR) of bytes 0-13.
uint16_t DeviceConfigCrc(ConstRecordBytes record);
// CRC-16/XMODEM of any bytes, table-driven; 0x31C3 for "123456789".
uint16_t Crc16Xmodem(std::span<const uint8_t> bytes);
// Writes the CRC of bytes 0-13 into bytes 14 (high) and 15 (low).
void SealDeviceConfigRecord(RecordBytes record);
bool DeviceConfigCrcMatches(ConstRecordBytes record);
// 0x1800 <= address and address + 16 <= 0x2000.
bool ValidDeviceConfigAddress(uint32_t address);

// A record built field by field: data bytes start as 0xFF, Seal() adds the CRC.
struct DeviceConfigRecord {
    std::array<uint8_t, kDeviceConfigRecordSize> bytes;

    DeviceConfigRecord() { bytes.fill(0xFF); }
    // Little-endian IEEE 754 double at `offset` (offset + 8 <= 14).
    double Double(size_t offset) const;
    void SetDouble(size_t offset, double value);
    void Seal() { SealDeviceConfigRecord(bytes); }
};

} // namespace corvane
