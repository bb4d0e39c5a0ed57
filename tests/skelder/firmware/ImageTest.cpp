// The HEX-to-image converter and the generated images.
#include "skelder/firmware/SkelderImages.h"

#include <gtest/gtest.h>

#include <set>

using namespace corvane;
using namespace corvane::skelder;

namespace {

// Runs each hex text through convertIntelHex and compares the verdict. For refused texts it also
// looks for the table's fragment in the error, so a case cannot pass by failing for a different
// reason.
TEST(IntelHexImage, RefusesBrokenLinks)
{
    struct Case {
        const char* name;
        const char* hex;
        bool ok;
        const char* message;
    };
    // Each broken text isolates one rule. The limit is exclusive: two bytes at 0x1B3F reach 0x1B40
    // and fail, one byte there passes. "overlap" covers 0x0040 to 0x0043 and then writes 0x0043
    // again. "count mismatch" announces 4 bytes but carries 3; its checksum no longer fits either,
    // so the count has to be checked first. The first case mixes CRLF and LF and has no final
    // newline.
    const Case cases[] = {
        {"two records", ":0300000002004DAE\r\n:02004300AA55BC\n:00000001FF", true, ""},
        {"overlap", ":0400400001020304B2\n:02004300112288\n:00000001FF\n", false, "overlaps"},
        {"byte at 0x1B40", ":021B3F00AABB3F\n:00000001FF\n", false, "code limit"},
        {"last byte at 0x1B3F", ":011B3F00AAFB\n:00000001FF\n", true, ""},
        {"bad checksum", ":0300000002004DAF\n:00000001FF\n", false, "checksum"},
        {"count mismatch", ":0400000002004DAE\n:00000001FF\n", false, "byte count"},
        {"extended address", ":020000040000FA\n:00000001FF\n", false, "type 04"},
        {"no end record", ":0300000002004DAE\n", false, "no end record"},
        {"not hex", ":03000000020G4DAE\n:00000001FF\n", false, "hexadecimal"},
    };
    for (const Case& c : cases) {
        std::vector<IntelHexRecord> records;
        std::string error;
        EXPECT_EQ(convertIntelHex(c.hex, FX2_CODE_LIMIT, &records, &error), c.ok) << c.name << ": " << error;
        if (!c.ok) {
            EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        }
    }
}

TEST(IntelHexImage, SplitsIntoSixteenByteRecordsInFileOrder)
{
    // 20 bytes at 0x0100, then 1 byte at 0x0010
    std::string line = ":14010000";
    // The header's non-zero bytes, count and high address byte, start the sum because the checksum
    // covers them too.
    unsigned sum = 0x14 + 0x01;
    for (int i = 0; i < 20; ++i) {
        char b[3];
        snprintf(b, sizeof b, "%02X", i);
        line += b;
        sum += i;
    }
    char cs[3];
    // The sum is 21 + 190 = 211 (0xD3), which gives the checksum 0x2D. The outer mask turns 0x100
    // into 00 when the sum's low byte is 0.
    snprintf(cs, sizeof cs, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    const std::string hex = line + cs + "\n:01001000AA45\n:00000001FF\n";
    std::vector<IntelHexRecord> records;
    std::string error;
    ASSERT_TRUE(convertIntelHex(hex, FX2_CODE_LIMIT, &records, &error)) << error;
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].length, 16);
    EXPECT_EQ(records[1].address, 0x0110);
    EXPECT_EQ(records[1].length, 4);
    EXPECT_EQ(records[1].data[4], 0) << "bytes past the length are 0";
    // The lower address stays last: records are not sorted.
    EXPECT_EQ(records[2].address, 0x0010);

    const Bytes image = serializeImage(records);
    ASSERT_EQ(image.size(), 4u * FX2_RECORD_SIZE);
    // length, pad, address little-endian, type, data, pad
    EXPECT_EQ(image[FX2_RECORD_SIZE + 0], 4);
    EXPECT_EQ(image[FX2_RECORD_SIZE + 2], 0x10);
    EXPECT_EQ(image[FX2_RECORD_SIZE + 3], 0x01);
    // Data begins at offset 5, and the second record opens with the 17th input byte, whose value
    // is 16.
    EXPECT_EQ(image[FX2_RECORD_SIZE + 5], 16);
    const IntelHexRecord end = imageRecord(image, 3);
    EXPECT_EQ(end.type, FX2_RECORD_TYPE_END);
    EXPECT_EQ(end.length, 0);
    EXPECT_EQ(end.address, 0);
}

// Here count includes the end record, so the loop stops one short of it. A failed ASSERT leaves
// only this helper, and the calling test goes on.
void checkImage(ByteView image, size_t count, uint16_t limit)
{
    std::set<uint16_t> bytes;
    for (size_t i = 0; i + 1 < count; ++i) {
        const IntelHexRecord r = imageRecord(image, i);
        ASSERT_EQ(r.type, FX2_RECORD_TYPE_DATA);
        ASSERT_LE(r.length, FX2_RECORD_DATA);
        EXPECT_EQ(image[i * FX2_RECORD_SIZE + 1], 0);
        EXPECT_EQ(image[i * FX2_RECORD_SIZE + 21], 0);
        for (int k = 0; k < r.length; ++k) {
            // The sum is computed as int, so an address near 0xFFFF cannot wrap below the limit.
            EXPECT_LT(r.address + k, limit);
            // insert reports false for an address already present, which exposes overlapping
            // records.
            EXPECT_TRUE(bytes.insert(uint16_t(r.address + k)).second);
        }
    }
    EXPECT_EQ(imageRecord(image, count - 1).type, FX2_RECORD_TYPE_END);
}

TEST(SkelderImages, FitTheDriverAndKeepTheLayout)
{
    checkImage(loaderImage(), LoaderImageRecordCount, 0x0404);
    checkImage(firmwareImage(), FirmwareImageRecordCount, FX2_CODE_LIMIT);
    // firmware: reset jump, USB vector jumping into the autovector table, descriptors at 0x0C00
    uint8_t ram[0x10000] = {};
    // Replays the data records into a flat 64 KB memory, so the checks below work by address and
    // do not depend on how the image is cut into records.
    for (size_t i = 0; i + 1 < FirmwareImageRecordCount; ++i) {
        const IntelHexRecord r = imageRecord(firmwareImage(), i);
        std::copy(r.data.begin(), r.data.begin() + r.length, ram + r.address);
    }
    // 0x02 is the 8051's LJMP opcode; the target follows high byte first, so 02 0B 00 at 0x0043
    // jumps to 0x0B00.
    EXPECT_EQ(ram[0x0000], 0x02);
    EXPECT_EQ(ram[0x0043], 0x02);
    EXPECT_EQ(ram[0x0044], 0x0B);
    EXPECT_EQ(ram[0x0045], 0x00);
    EXPECT_EQ(ram[0x0053], 0x02);
    EXPECT_EQ(ram[0x0054], 0x0B);
    EXPECT_EQ(ram[0x0C00], 18);
    // USB descriptors store words low byte first, with the vendor at offset 8 and the product at
    // offset 10 of the 18-byte device descriptor.
    EXPECT_EQ(ram[0x0C08] | (ram[0x0C09] << 8), 0x0547);
    EXPECT_EQ(ram[0x0C0A] | (ram[0x0C0B] << 8), 0x1005);
    std::vector<IntelHexRecord> reparsed;
    std::string error;
    ASSERT_TRUE(convertIntelHex(FirmwareImageHex, FX2_CODE_LIMIT, &reparsed, &error)) << error;
    // The converter returns data records only, while the stored count also includes the end
    // record.
    EXPECT_EQ(reparsed.size() + 1, FirmwareImageRecordCount);
}

} // namespace
