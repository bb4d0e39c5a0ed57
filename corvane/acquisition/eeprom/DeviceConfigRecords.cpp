/*
 * Reads and writes CRC-protected EEPROM records and collects four of them into optional values.
 * Both directions pass checkAccess before any transfer, so a bad address or an unsuitable board is
 * refused first. Loading starts with the ADC and clock record, whose result decides whether the
 * other three are tried.
 */
#include "corvane/acquisition/eeprom/DeviceConfigRecords.h"

#include "corvane/acquisition/device/CDevice.h"
#include "corvane/document/records/InstrumentMode.h"

namespace corvane {

namespace {

int checkAccess(BoardEeprom& board, int hardwareType, uint32_t address)
{
    // The address is tested first, so a bad one gives kRecordBadAddress whatever the hardware,
    // without asking the board.
    if (!ValidDeviceConfigAddress(address))
        return kRecordBadAddress;
    uint32_t version = 0;
    // The order matters: the board is asked only when the hardware is a VNA, and version is
    // compared only after a successful read.
    if (hardwareType != kHardwareVna || !board.CodeVersion(&version) || version < kEepromMinCodeVersion)
        return kRecordNotAvailable;
    return kRecordOk;
}

std::optional<double> readDouble(BoardEeprom& board, int hardwareType, uint16_t address)
{
    DeviceConfigRecord record;
    if (ReadDeviceConfigRecord(board, hardwareType, address, record.bytes) != kRecordOk)
        return std::nullopt;
    return record.Double(0);
}

} // namespace

bool DeviceEeprom::CodeVersion(uint32_t* codeVersion)
{
    uint32_t id = 0, major = 0;
    return m_device.GetCodeVersions(&id, &major, codeVersion) != 0;
}

bool DeviceEeprom::ReadEeprom(uint16_t address, RecordBytes out) { return m_device.ReadEeprom(address, out); }

bool DeviceEeprom::WriteEeprom(uint16_t address, ConstRecordBytes data) { return m_device.WriteEeprom(address, data); }

int ReadDeviceConfigRecord(BoardEeprom& board, int hardwareType, uint32_t address, RecordBytes out)
{
    if (const int refused = checkAccess(board, hardwareType, address); refused != kRecordOk)
        return refused;
    if (!board.ReadEeprom(uint16_t(address), out))
        return kRecordReadError;
    // The check runs on the caller's buffer, so after a mismatch out still holds the rejected
    // bytes.
    return DeviceConfigCrcMatches(out) ? kRecordOk : kRecordCrcMismatch;
}

int WriteDeviceConfigRecord(BoardEeprom& board, int hardwareType, uint32_t address, RecordBytes record)
{
    if (const int refused = checkAccess(board, hardwareType, address); refused != kRecordOk)
        return refused;
    // Sealing changes the caller's record, but only after the access check, so a refused write
    // leaves it as it was.
    SealDeviceConfigRecord(record);
    return board.WriteEeprom(uint16_t(address), record) ? kRecordOk : kRecordCrcMismatch;
}

// A record with a bad CRC is skipped and the others are still read; a first record that cannot be
// read at all (after one retry) stops the loading.
DeviceConfigLoad LoadDeviceConfigValues(BoardEeprom& board, int hardwareType)
{
    DeviceConfigLoad load;
    DeviceConfigRecord first;
    int result = ReadDeviceConfigRecord(board, hardwareType, kRecordAdcAndClock, first.bytes);
    // Relies on the numeric order of the results: 2, 3 and 5 are tried again, a CRC mismatch (1)
    // is not.
    if (result >= kRecordNotAvailable)
        result = ReadDeviceConfigRecord(board, hardwareType, kRecordAdcAndClock, first.bytes);
    if (result != kRecordOk && result != kRecordCrcMismatch)
        return load;
    load.attempted = true;
    if (result == kRecordOk) {
        // The int8_t cast keeps the sign: a byte of 0xFF loads as -1.
        load.values.transmissionAdc = int(int8_t(first.bytes[0]));
        load.values.reflectionAdc = int(int8_t(first.bytes[1]));
        load.values.ddsClock = first.Double(2);
    }
    load.values.minFrequency = readDouble(board, hardwareType, kRecordMinFrequency);
    load.values.maxFrequency = readDouble(board, hardwareType, kRecordMaxFrequency);
    load.values.adcVoltsPerCount = readDouble(board, hardwareType, kRecordAdcScale);
    // Says nothing of the earlier records: minFrequency may be empty while complete is true.
    load.complete = load.values.adcVoltsPerCount.has_value();
    return load;
}

} // namespace corvane
