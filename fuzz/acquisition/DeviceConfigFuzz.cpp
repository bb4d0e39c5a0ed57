// The board's EEPROM configuration records on arbitrary contents: a board whose firmware version,
// transfer failures and record bytes come from the input (each record sealed with its CRC or not,
// as the input says), loaded as the document loads it and written back.
#include "corvane/acquisition/eeprom/DeviceConfigRecords.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>

namespace {

using namespace corvane;

// An in-memory board for the record functions. The constructor cuts the input into a version byte,
// a failure mask and up to four records, and the overrides answer from those. Reads and writes
// draw on the same mask, so the order of transfers decides which of them fail.
class FuzzedEeprom : public BoardEeprom {
public:
    FuzzedEeprom(const uint8_t* data, size_t size)
    {
        // Too short an input leaves version 0, for which CodeVersion returns false, and no
        // records.
        if (size < 2)
            return;
        m_version = data[0];
        m_failures = data[1];
        const uint16_t addresses[] = {kRecordAdcAndClock, kRecordMinFrequency, kRecordMaxFrequency, kRecordAdcScale};
        size_t at = 2;
        for (size_t i = 0; i < std::size(addresses) && at < size; ++i) {
            const bool seal = data[at++] & 1;
            std::array<uint8_t, kDeviceConfigRecordSize> record{};
            // A truncated record keeps 0xFF after its last input byte, the same filler ReadEeprom
            // gives for an address with no record.
            record.fill(0xFF);
            const size_t n = std::min(kDeviceConfigRecordSize, size - at);
            std::copy(data + at, data + at + n, record.begin());
            at += n;
            if (seal)
                SealDeviceConfigRecord(record);
            m_records[addresses[i]] = record;
        }
    }
    bool CodeVersion(uint32_t* codeVersion) override
    {
        *codeVersion = m_version;
        return m_version != 0;
    }
    bool ReadEeprom(uint16_t address, RecordBytes out) override
    {
        if (fails())
            return false;
        const auto it = m_records.find(address);
        if (it == m_records.end())
            std::fill(out.begin(), out.end(), 0xFF);
        else
            std::copy(it->second.begin(), it->second.end(), out.begin());
        return true;
    }
    bool WriteEeprom(uint16_t address, ConstRecordBytes data) override
    {
        if (fails())
            return false;
        std::copy(data.begin(), data.end(), m_records[address].begin());
        return true;
    }

private:
    bool fails()
    {
        // One bit per transfer, lowest first: a mask of 0x05 fails the first and third, and after
        // eight transfers all succeed.
        const bool fail = m_failures & 1;
        m_failures >>= 1;
        return fail;
    }
    uint8_t m_version = 0;
    uint8_t m_failures = 0;
    std::map<uint16_t, std::array<uint8_t, kDeviceConfigRecordSize>> m_records;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedEeprom board(data, size);
    const DeviceConfigLoad load = LoadDeviceConfigValues(board, 0);
    if (load.complete && !load.attempted)
        __builtin_trap();
    std::array<uint8_t, kDeviceConfigRecordSize> record{};
    // Failure bits the load did not use up still apply to these transfers.
    if (ReadDeviceConfigRecord(board, 0, kRecordAdcAndClock, record) == kRecordOk) {
        if (!DeviceConfigCrcMatches(record))
            __builtin_trap();
        // The read-back runs only after a successful write. If that read itself fails, the result
        // is accepted; only a CRC mismatch traps.
        if (WriteDeviceConfigRecord(board, 0, kRecordAdcAndClock, record) == kRecordOk
            && ReadDeviceConfigRecord(board, 0, kRecordAdcAndClock, record) == kRecordCrcMismatch)
            __builtin_trap(); // what was written reads back sealed
    }
    return 0;
}
