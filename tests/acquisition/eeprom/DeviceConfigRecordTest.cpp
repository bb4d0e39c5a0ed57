// The EEPROM configuration records: CRC-16/XMODEM, the address window, the code-version gate, and
// the loading of the four records, over a board whose EEPROM is a byte array (the emulated
// firmware serves no EEPROM commands).
#include "corvane/acquisition/eeprom/DeviceConfigRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

using namespace corvane;

namespace {

// The array index is the EEPROM address itself and nothing here checks bounds, so the record
// functions must refuse a bad address before they call the board. The public fields let a test
// choose the version, a failed version read, a refused write and failing addresses.
class MemoryBoard : public BoardEeprom {
public:
    // An unwritten record reads as sixteen 0xFF bytes. The CRC of fourteen such bytes is 0x6A4B,
    // not 0xFFFF, so an erased record is a bad record without further set-up.
    MemoryBoard() { memory.fill(0xFF); } // erased
    bool CodeVersion(uint32_t* codeVersion) override
    {
        *codeVersion = version;
        return versionReadable;
    }
    bool ReadEeprom(uint16_t address, RecordBytes out) override
    {
        // Counted before the failure test, so that failed attempts show up in the count as well.
        ++reads[address];
        // Being in the map is what makes an address fail; the bool stored with it is not looked
        // at.
        if (failing.count(address))
            return false;
        std::copy_n(memory.begin() + address, out.size(), out.begin());
        return true;
    }
    bool WriteEeprom(uint16_t address, ConstRecordBytes data) override
    {
        if (!writable)
            return false;
        std::copy(data.begin(), data.end(), memory.begin() + address);
        return true;
    }
    void put(uint16_t address, DeviceConfigRecord record)
    {
        // The record came by value, so the seal goes on this copy and the caller's record keeps
        // its old CRC bytes.
        record.Seal();
        std::copy(record.bytes.begin(), record.bytes.end(), memory.begin() + address);
    }

    std::array<uint8_t, 0x2000> memory{};
    // The lowest version the records accept: the tests below see 37 refused.
    uint32_t version = 38;
    bool versionReadable = true;
    bool writable = true;
    std::map<uint16_t, int> reads;
    std::map<uint16_t, bool> failing;
};

DeviceConfigRecord doubleRecord(double value)
{
    DeviceConfigRecord r;
    // Fills bytes 0 to 7; the rest of the record keeps its default contents.
    r.SetDouble(0, value);
    return r;
}

TEST(DeviceConfigCrc, KnownValues)
{
    const char* text = "123456789";
    // The length 9 leaves out the string's terminating zero, which would change the sum.
    EXPECT_EQ(Crc16Xmodem(std::span(reinterpret_cast<const uint8_t*>(text), 9)), 0x31C3);
    EXPECT_EQ(Crc16Xmodem({}), 0x0000);
    const uint8_t a = 'A';
    EXPECT_EQ(Crc16Xmodem(std::span(&a, 1)), 0x58E5);

    DeviceConfigRecord blank; // 14 bytes 0xFF
    blank.Seal();
    EXPECT_EQ(blank.bytes[14], 0x6A); // high byte first
    EXPECT_EQ(blank.bytes[15], 0x4B);
    std::array<uint8_t, 16> counting{};
    for (int i = 0; i < 16; ++i)
        counting[size_t(i)] = uint8_t(i);
    EXPECT_EQ(DeviceConfigCrc(counting), 0xD1A1); // bytes 14-15 are not covered
}

TEST(DeviceConfigRecords, AddressWindowAndAvailability)
{
    MemoryBoard board;
    std::array<uint8_t, 16> record{};
    // Sixteen bytes from 0x1FF0 end exactly at 0x2000, the end of the memory, and from 0x1FF1 they
    // would run one byte over. The last address is there for wrap-around: 0xFFFFFFF8 + 16 is 8 in
    // 32 bits, which an upper limit on the sum alone would let through.
    const std::vector<std::pair<uint32_t, int>> addresses = {
        {0x1FF0, kRecordOk}, {0x1800, kRecordOk}, {0x1FF1, kRecordBadAddress}, {0x17F0, kRecordBadAddress},
        {0x2000, kRecordBadAddress}, {0xFFFFFFF8, kRecordBadAddress},
    };
    for (auto [address, expected] : addresses) {
        DeviceConfigRecord r;
        // Only accepted addresses get a sealed record, without which the read would end in a CRC
        // mismatch. For the others the cast could point outside the array: 0xFFFFFFF8 becomes
        // 0xFFF8.
        if (expected == kRecordOk)
            board.put(uint16_t(address), r);
        EXPECT_EQ(ReadDeviceConfigRecord(board, 0, address, record), expected) << std::hex << address;
        EXPECT_EQ(WriteDeviceConfigRecord(board, 0, address, record), expected) << std::hex << address;
    }
    EXPECT_EQ(ReadDeviceConfigRecord(board, 1, 0x1F80, record), kRecordNotAvailable); // the analyser
    board.version = 37;
    EXPECT_EQ(ReadDeviceConfigRecord(board, 0, 0x1F80, record), kRecordNotAvailable);
    EXPECT_EQ(WriteDeviceConfigRecord(board, 0, 0x1F80, record), kRecordNotAvailable);
    board.version = 38;
    // The version is back at 38, so this refusal comes from the failed version read alone.
    board.versionReadable = false;
    EXPECT_EQ(ReadDeviceConfigRecord(board, 0, 0x1F80, record), kRecordNotAvailable);
    board.versionReadable = true;
    board.failing[0x1F80] = true;
    EXPECT_EQ(ReadDeviceConfigRecord(board, 0, 0x1F80, record), kRecordReadError);
    board.writable = false;
    // A write the board refuses is reported as a CRC mismatch, not by a code of its own. Nothing
    // was stored at 0x1F00 before, so its bytes are still erased.
    EXPECT_EQ(WriteDeviceConfigRecord(board, 0, 0x1F00, record), kRecordCrcMismatch);
}

// A written record reads back; flipping any one data or CRC byte makes the read refuse it.
TEST(DeviceConfigRecords, WrittenRecordReadsBackAndAnyFlippedByteIsRefused)
{
    MemoryBoard board;
    DeviceConfigRecord written = doubleRecord(148343724.0);
    ASSERT_EQ(WriteDeviceConfigRecord(board, 0, 0x1F80, written.bytes), kRecordOk);
    EXPECT_TRUE(DeviceConfigCrcMatches(written.bytes)); // the caller's buffer got the CRC
    std::array<uint8_t, 16> back{};
    ASSERT_EQ(ReadDeviceConfigRecord(board, 0, 0x1F80, back), kRecordOk);
    EXPECT_EQ(back, written.bytes);
    // The loop covers the fourteen data bytes and both CRC bytes. The second XOR puts the byte
    // back, so exactly one byte is wrong at each read.
    for (size_t i = 0; i < 16; ++i) {
        board.memory[0x1F80 + i] ^= 0x01;
        EXPECT_EQ(ReadDeviceConfigRecord(board, 0, 0x1F80, back), kRecordCrcMismatch) << "byte " << i;
        board.memory[0x1F80 + i] ^= 0x01;
    }
}

TEST(DeviceConfigRecords, LoadTakesEveryGoodRecord)
{
    MemoryBoard board;
    // This record packs three values: a signed byte, another byte, and the clock as a double at
    // offset 2, which is not aligned.
    DeviceConfigRecord first;
    first.bytes[0] = 0xFF; // transmission ADC -1 (signed)
    first.bytes[1] = 2;
    first.SetDouble(2, 1.2e8);
    board.put(kRecordAdcAndClock, first);
    board.put(kRecordMinFrequency, doubleRecord(1e5));
    board.put(kRecordMaxFrequency, doubleRecord(1.8e8));
    board.put(kRecordAdcScale, doubleRecord(2.5e-9));
    const DeviceConfigLoad load = LoadDeviceConfigValues(board, 0);
    EXPECT_TRUE(load.attempted);
    EXPECT_TRUE(load.complete);
    EXPECT_EQ(load.values.transmissionAdc, -1);
    EXPECT_EQ(load.values.reflectionAdc, 2);
    EXPECT_EQ(load.values.ddsClock, 1.2e8);
    EXPECT_EQ(load.values.minFrequency, 1e5);
    EXPECT_EQ(load.values.maxFrequency, 1.8e8);
    EXPECT_EQ(load.values.adcVoltsPerCount, 2.5e-9);
}

TEST(DeviceConfigRecords, LoadSkipsABadRecordAndStopsWhenTheFirstCannotBeRead)
{
    MemoryBoard board;
    board.put(kRecordMinFrequency, doubleRecord(1e5));
    board.put(kRecordAdcScale, doubleRecord(2.5e-9));
    // 0x1F80 and 0x1E80 are erased: a bad CRC.
    DeviceConfigLoad load = LoadDeviceConfigValues(board, 0);
    EXPECT_TRUE(load.attempted);
    // A skipped record leaves its optional empty. The load still counts as complete, so complete
    // does not mean that every value is present; each one has to be tested before use.
    EXPECT_FALSE(load.values.transmissionAdc);
    EXPECT_EQ(load.values.minFrequency, 1e5);
    EXPECT_FALSE(load.values.maxFrequency);
    EXPECT_TRUE(load.complete);

    // Drops the counts of the first load, so that the 2 below belongs to this load alone.
    board.reads.clear();
    board.failing[kRecordAdcAndClock] = true;
    load = LoadDeviceConfigValues(board, 0);
    EXPECT_FALSE(load.attempted);
    EXPECT_EQ(board.reads[kRecordAdcAndClock], 2); // read once more before giving up
    // Uses count() because indexing the map would create the entry whose absence is being checked.
    EXPECT_EQ(board.reads.count(kRecordMinFrequency), 0u);

    // With no failing address left, only the version can stop this load.
    board.failing.clear();
    board.version = 37; // too old: nothing is read
    board.reads.clear();
    load = LoadDeviceConfigValues(board, 0);
    EXPECT_FALSE(load.attempted);
    EXPECT_TRUE(board.reads.empty());
}

} // namespace
