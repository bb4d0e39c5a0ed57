/*
 * Checks how EEPROM contents are built and how they reach a board. The EepromImage tests work on
 * bytes alone: preset identities, typed hex, load records cut from a hex file, and the serial
 * number inside an image. The Eeprom tests drive EepromProgrammer. On an emulated board they first
 * load the Vend_Ax program into RAM, because that program carries out the EEPROM requests; the
 * file image test instead uses a fake USB bus that records each request. The write tests run once
 * for each value of useCyUsb, so both ways of reaching the board must behave alike.
 */
#include "fendrel/core/EepromProgrammer.h"
#include "fendrel/core/FendrelText.h"
#include "tests/fendrel/FendrelTestSupport.h"
#include "tests/fendrel/HexTestSupport.h"
#include "tests/platform/usb/FaultUsbBackend.h"

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::fendrel;
using namespace corvane::fendrel::test;

namespace {

// EXPECT is used because gtest's ASSERT macros need a function that returns void. An unreadable
// file marks the test as failed and the text is still returned.
std::string vendAxText()
{
    std::string text;
    EXPECT_TRUE(readWholeFile(FENDREL_VENDAX_HEX, text));
    return text;
}

// Writes each character as two bytes, low byte first, so '1' becomes 31 00. This is the form in
// which FindSerialNumber finds a serial number in an image. The cast to uint8_t keeps a char above
// 0x7F from being sign-extended into the high byte.
Bytes utf16(const std::string& s)
{
    Bytes out;
    for (char c : s)
        write_u16le(out, uint8_t(c));
    return out;
}

} // namespace

// Each table here starts with the erase entry and ends with the user entry, and an unknown type
// such as 7 gets just those two. The 9912 flag adds two entries for types 0 and 3: 6 becomes 8 and
// 9 becomes 11.
TEST(EepromImage, PresetTablesByInterfaceType)
{
    struct Case {
        int type;
        bool flag9912;
        size_t count;
    } cases[] = {{0, false, 6}, {0, true, 8}, {1, false, 3}, {2, false, 4}, {3, false, 9}, {3, true, 11}, {7, false, 2}};
    for (const Case& c : cases) {
        const auto table = PresetTable(c.type, c.flag9912);
        EXPECT_EQ(table.size(), c.count) << c.type;
        EXPECT_EQ(table.front().nameId, kIdPresetErase);
        EXPECT_EQ(table.back().nameId, kIdPresetUser);
        EXPECT_LE(table.size(), kMaxPresets);
    }
    const auto vna = PresetTable(0, true);
    EXPECT_EQ(vna[5].nameId, kIdPreset9912);
    EXPECT_EQ(HexBytesText(ByteView(vna[1].data.data(), 8)), "C0 47 05 04 10 01 00 00 ");
    const auto generic = PresetTable(3, false);
    // A generic identity is twelve bytes long, where the VNA presets are compared over their first
    // eight.
    EXPECT_EQ(generic[0].count, 12);
    EXPECT_EQ(generic[7].nameId, kIdPresetHpib);
    EXPECT_EQ(HexBytesText(generic[7].data), "C0 47 05 18 10 01 00 00 A5 03 00 00 ");
}

// Digits are paired from the left with blanks ignored, and a lone last digit makes a byte of its
// own: "ABC" gives AB 0C. Any other character rejects the whole text. Excess input is cut: 26
// digits would be 13 bytes, but ParseTypedData stops at 12. NormalizeTypedData pads short text
// with zeros to 12 bytes and keeps up to 16, at three characters a byte.
TEST(EepromImage, TypedDataRules)
{
    EXPECT_EQ(ParseTypedData("ABC"), (Bytes{0xAB, 0x0C}));
    EXPECT_EQ(ParseTypedData("c0 47\t05"), (Bytes{0xC0, 0x47, 0x05}));
    EXPECT_EQ(ParseTypedData(std::string(26, 'F'))->size(), 12u);
    EXPECT_FALSE(ParseTypedData("C0 4X"));
    EXPECT_EQ(NormalizeTypedData(" c0 4 "), "C0 04 00 00 00 00 00 00 00 00 00 00 ");
    EXPECT_EQ(NormalizeTypedData(std::string(40, '1'))->size(), 16u * 3);
    EXPECT_FALSE(NormalizeTypedData("C0G"));
}

TEST(EepromImage, C2RecordsSplitAtTheLoadRecordLimit)
{
    HexImage image;
    const std::string text = [] {
        std::string t;
        for (int i = 0; i < 80; ++i) // 1280 contiguous bytes: one segment, two load records
            t += hexRecord(0, uint16_t(i * 16), pattern(16, uint8_t(i)));
        return t + hexRecord(0, 0x2000, {0xEE}) + kEnd;
    }();
    ASSERT_EQ(ReadIntelHexFile(&text, image), 0);
    const Bytes identity = {0xC0, 0x47, 0x05, 0x04, 0x10, 0x01, 0x00, 0x00};
    const auto records = BuildC2Records(image, identity);
    ASSERT_EQ(records.size(), 5u);
    // The identity's first byte changes from C0 to C2 and the other seven are carried over.
    EXPECT_EQ(records[0], (Bytes{0xC2, 0x47, 0x05, 0x04, 0x10, 0x01, 0x00, 0x00}));
    // A record starts with its length and then its address, both high byte first. The 1280 bytes
    // split into 1023 (03 FF) at address 0 and the remaining 257 (01 01) at address 03FF.
    EXPECT_EQ(Bytes(records[1].begin(), records[1].begin() + 4), (Bytes{0x03, 0xFF, 0x00, 0x00}));
    EXPECT_EQ(records[1].size(), 4u + 1023u);
    EXPECT_EQ(Bytes(records[2].begin(), records[2].begin() + 4), (Bytes{0x01, 0x01, 0x03, 0xFF}));
    EXPECT_EQ(records[3], (Bytes{0x00, 0x01, 0x20, 0x00, 0xEE}));
    // The closing record has the top bit of its length set and holds one data byte, 00, for
    // address E600. Four zero bytes follow, which makes nine in all.
    EXPECT_EQ(records[4], (Bytes{0x80, 0x01, 0xE6, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
}

// The 42 bytes are cut into records of 16, 16 and 10, so the serial number, which starts at byte
// 10, crosses record borders and is found only if the records have been joined.
TEST(EepromImage, SerialNumberFoundAndPatched)
{
    Bytes data = pattern(10, 3);
    const Bytes serial = utf16("0000000000000001");
    data.insert(data.end(), serial.begin(), serial.end());
    std::string text;
    for (size_t at = 0; at < data.size(); at += 16)
        text += hexRecord(0, uint16_t(0x100 + at), Bytes(data.begin() + long(at), data.begin() + long(std::min(at + 16, data.size()))));
    text += kEnd;
    HexImage image;
    ASSERT_EQ(ReadIntelHexFile(&text, image), 0);
    const auto found = FindSerialNumber(image, "0000000000000001");
    ASSERT_TRUE(found);
    // The offset counts from the start of the segment, not from address 0; the segment itself
    // begins at 0x100.
    EXPECT_EQ(found->offset, 10u);
    EXPECT_FALSE(FindSerialNumber(image, std::string(20, '0')));
    // Fifteen characters cannot replace sixteen. The patch overwrites in place, so the length has
    // to match.
    EXPECT_FALSE(PatchSerialNumber(image, *found, "000000000000042"));
    ASSERT_TRUE(PatchSerialNumber(image, *found, "0000000000000042"));
    // Character 14 of the new serial number is the '4', and at two bytes a character it lies 28
    // bytes into the text. The buffer is indexed by address, hence the added 0x100.
    EXPECT_EQ(image.buffer()[0x100 + 10 + 2 * 14], '4');
}

TEST(Eeprom, BootIdentityWrittenThroughVendAxMakesTheBoardEnumerateWithIt)
{
    TempDir dir;
    for (bool kit : {true, false}) {
        SCOPED_TRACE(kit ? "kit" : "ezusb");
        BootBoard board;
        board.chip()->setEeprom(std::vector<uint8_t>(16384, 0xFF)); // a blank 24LC128
        FendrelState state;
        state.settings.useCyUsb = kit;
        state.settings.vendAxFilename = dir.file("Vend_Ax.hex", vendAxText());
        std::string box;
        // This has to come before any EEPROM access, since the loaded program is what answers the
        // read and write requests.
        ASSERT_TRUE(DownloadHexToRam(state, state.settings.vendAxFilename, box).ok) << box;

        EepromProgrammer programmer(state);
        std::string message, readout = "old";
        // The second argument picks the action: false writes, true compares the typed bytes with
        // the EEPROM. A write also clears the read-out, which is why it starts as "old".
        const OperationResult w = programmer.writeOrVerify("C0 47 05 0A 10 01 00 00", false, message, readout);
        EXPECT_TRUE(w.ok) << message;
        EXPECT_TRUE(programmer.lastWriteOk);
        EXPECT_EQ(readout, "");
        EXPECT_EQ(message, "Data to be written : C0 47 05 0A 10 01 00 00 \r\nEEPROM Write succeeded. Now use Read to verify it.");
        const std::vector<uint8_t> eeprom = board.chip()->eeprom();
        // The ninth byte is still FF, so the write stopped after the eight identity bytes.
        EXPECT_EQ(Bytes(eeprom.begin(), eeprom.begin() + 9), (Bytes{0xC0, 0x47, 0x05, 0x0A, 0x10, 0x01, 0x00, 0x00, 0xFF}));

        ASSERT_TRUE(programmer.read(readout, message)) << message;
        EXPECT_EQ(readout, "C0 47 05 0A 10 01 00 00 ");
        EXPECT_TRUE(programmer.writeOrVerify("C0 47 05 0A 10 01 00 00", true, message, readout).ok) << message;
        EXPECT_NE(message.find("Data matches EEPROM."), std::string::npos);
        // One byte differs, 0C for 0A, so the comparison fails. It must not write either: the
        // product read after power-on is still 100A.
        EXPECT_FALSE(programmer.writeOrVerify("C0 47 05 0C 10 01 00 00", true, message, readout).ok);
        EXPECT_NE(message.find("**ERROR** EEPROM contents do not match expected value"), std::string::npos);

        // At power-on the chip takes its identity from the EEPROM, low byte first: 47 05 is vendor
        // 0547 and 0A 10 is product 100A.
        board.chip()->powerOn();
        EXPECT_EQ(board.chip()->identity().vendor, 0x0547);
        EXPECT_EQ(board.chip()->identity().product, 0x100A);
    }
}

// On a board without an EEPROM the program stalls the write, and the page says the write failed.
TEST(Eeprom, WriteWithoutAnEepromFails)
{
    TempDir dir;
    for (bool kit : {true, false}) {
        SCOPED_TRACE(kit ? "kit" : "ezusb");
        BootBoard board; // no EEPROM contents: none fitted
        FendrelState state;
        state.settings.useCyUsb = kit;
        std::string box;
        // Loading RAM needs no EEPROM and must succeed, so the failure below belongs to the write
        // itself.
        ASSERT_TRUE(DownloadHexToRam(state, dir.file("v.hex", vendAxText()), box).ok) << box;
        EepromProgrammer programmer(state);
        std::string message, readout = "old";
        const OperationResult w = programmer.writeOrVerify("C0 47 05 0A 10 01 00 00", false, message, readout);
        EXPECT_FALSE(w.ok);
        EXPECT_FALSE(programmer.lastWriteOk);
        EXPECT_NE(message.find("Error - Attempt to write EEPROM failed."), std::string::npos) << message;
        EXPECT_EQ(message.find("succeeded"), std::string::npos) << message;
    }
}

// All twelve bytes of this identity come back, where the eight-byte identity in the boot test
// reads back as eight.
TEST(Eeprom, GenericIdentityReadsTwelveBytes)
{
    BootBoard board;
    std::vector<uint8_t> contents(16384, 0xFF);
    const auto generic = PresetTable(3, false)[2].data;
    std::copy(generic.begin(), generic.end(), contents.begin());
    board.chip()->setEeprom(contents);
    TempDir dir;
    FendrelState state;
    std::string box;
    ASSERT_TRUE(DownloadHexToRam(state, dir.file("v.hex", vendAxText()), box).ok);
    EepromProgrammer programmer(state);
    std::string readout, message;
    ASSERT_TRUE(programmer.read(readout, message));
    EXPECT_EQ(readout, "C0 47 05 18 10 01 00 00 A5 00 01 00 ");
}

TEST(Eeprom, FileImageWithSerialGoesDownInChunks)
{
    TempDir dir;
    Bytes data = pattern(300, 1);
    const Bytes serial = utf16("0000000000000001");
    std::copy(serial.begin(), serial.end(), data.begin() + 40);
    std::string text;
    for (size_t at = 0; at < data.size(); at += 16)
        text += hexRecord(0, uint16_t(at), Bytes(data.begin() + long(at), data.begin() + long(std::min(at + 16, data.size()))));
    const std::string file = dir.file("image.hex", text + kEnd);

    for (bool kit : {true, false}) {
        SCOPED_TRACE(kit ? "kit" : "ezusb");
        usb::test::FaultUsbBackend bus;
        usb::test::FakeBoard boot;
        boot.productId = 0x1004;
        auto fake = bus.add(boot);
        FendrelState state(bus);
        state.settings.useCyUsb = kit;
        EepromProgrammer programmer(state);
        programmer.fileWrite = true;
        programmer.fileName = file;
        std::string message, readout;
        ASSERT_TRUE(programmer.loadFile(true, message).ok) << message;
        ASSERT_TRUE(programmer.serialFound());
        EXPECT_EQ(programmer.serialText, "0000000000000001");

        programmer.serialText = "000000000000042"; // one character short
        // The length is checked before anything is sent, so a refused serial number leaves the
        // board untouched, as the empty request list shows.
        EXPECT_EQ(programmer.writeOrVerify("C0 47 05 04 10 01 00 00", false, message, readout).messageBox,
                  kIdSerialLength);
        EXPECT_TRUE(fake->requests.empty());

        programmer.serialText = "0000000000000042";
        // The fake board accepts every request; the chunks show how the image went down.
        EXPECT_TRUE(programmer.writeOrVerify("C0 47 05 04 10 01 00 00", false, message, readout).ok) << message;
        EXPECT_NE(message.find("EEPROM write completed (I think)"), std::string::npos);
        std::vector<std::pair<uint16_t, size_t>> chunks;
        for (const auto& r : fake->requests) {
            EXPECT_EQ(r.request, 0xA2);
            EXPECT_EQ(r.index, 0xBEEF);
            // The request value is the EEPROM address and the data size is the chunk length, so
            // each address should equal the one before it plus the size before it.
            chunks.push_back({r.value, r.data.size()});
        }
        // Eight identity bytes come first. The image record is 4 + 300 = 304 bytes, sent from
        // address 8 as four chunks of 64 and one of 48. The nine-byte closing record follows at
        // 312.
        const std::vector<std::pair<uint16_t, size_t>> expected = {
            {0, 8}, {8, 64}, {72, 64}, {136, 64}, {200, 64}, {264, 48}, {312, 9}};
        EXPECT_EQ(chunks, expected);
        Bytes record; // the 304-byte record as its five chunks carried it
        for (size_t i = 1; i <= 5; ++i)
            record.insert(record.end(), fake->requests[i].data.begin(), fake->requests[i].data.end());
        ASSERT_EQ(record.size(), 304u);
        // 01 2C is the length 300, and the load address is 0.
        EXPECT_EQ(Bytes(record.begin(), record.begin() + 4), (Bytes{0x01, 0x2C, 0x00, 0x00}));
        // Skips the four header bytes and the 40 bytes before the serial number, then 14
        // characters of two bytes each.
        EXPECT_EQ(record[4 + 40 + 2 * 14], '4');
    }
}
