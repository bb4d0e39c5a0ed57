#pragma once
// Reading, writing and loading the board's configuration records through the board's EEPROM access
// (the hardware facade on USB). Called on the UI thread by the document; holds no state.

#include "corvane/acquisition/eeprom/DeviceConfigRecord.h"

#include <optional>

namespace corvane {

class CDevice;

// What the record operations need of the board: its code version and 16-byte EEPROM transfers.
class BoardEeprom {
public:
    virtual ~BoardEeprom() = default;
    // True with the firmware code version in *codeVersion.
    virtual bool CodeVersion(uint32_t* codeVersion) = 0;
    virtual bool ReadEeprom(uint16_t address, RecordBytes out) = 0;
    virtual bool WriteEeprom(uint16_t address, ConstRecordBytes data) = 0;
};

// The facade as the board's EEPROM (its EEPROM operations answer only on USB).
class DeviceEeprom : public BoardEeprom {
public:
    explicit DeviceEeprom(CDevice& device) : m_device(device) {}
    bool CodeVersion(uint32_t* codeVersion) override;
    bool ReadEeprom(uint16_t address, RecordBytes out) override;
    bool WriteEeprom(uint16_t address, ConstRecordBytes data) override;

private:
    CDevice& m_device;
};

// A DeviceConfigResult. Records need "Hardware Type" 0 (the VNA) and code version 38 or later.
int ReadDeviceConfigRecord(BoardEeprom& board, int hardwareType, uint32_t address, RecordBytes out);
// Writes the CRC into bytes 14-15 of `record` first.
int WriteDeviceConfigRecord(BoardEeprom& board, int hardwareType, uint32_t address, RecordBytes record);

// The values the records brought; a field is set only when its record read with a good CRC.
struct DeviceConfigValues {
    std::optional<int> transmissionAdc;
    std::optional<int> reflectionAdc;
    std::optional<double> ddsClock;
    std::optional<double> minFrequency;
    std::optional<double> maxFrequency;
    std::optional<double> adcVoltsPerCount;
};

struct DeviceConfigLoad {
    // False when the first record could not be read at all: nothing was loaded and the board's
    // serial number is not to be remembered, so that the next attempt reads again.
    bool attempted = false;
    // True when the ADC-scale record (the last) was read.
    bool complete = false;
    DeviceConfigValues values;
};

// Reads the four records (the first one twice when it is not available at once).
DeviceConfigLoad LoadDeviceConfigValues(BoardEeprom& board, int hardwareType);

} // namespace corvane
