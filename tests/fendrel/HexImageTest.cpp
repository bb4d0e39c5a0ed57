/*
 * Feeds Intel HEX text to the reader and checks the result code, the segment list and the bytes
 * left in a HexImage. Small files are put together from hexRecord, pattern and kEnd, and
 * segmentsOf turns the image's segments into plain values that a table can compare. The last two
 * tests use the firmware text instead, once cut into random chunks for HexFileReader and once with
 * a digit changed. Both use a fixed seed, so a failing run repeats.
 */
#include "fendrel/core/FendrelText.h"
#include "fendrel/core/HexImage.h"
#include "skelder/firmware/SkelderImages.h"
#include "tests/fendrel/HexTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace corvane;
using namespace corvane::fendrel;
using namespace corvane::fendrel::test;

namespace {

// The defaulted comparison lets EXPECT_EQ compare whole vectors, so the order and number of
// segments matter too.
struct Segs {
    uint16_t start;
    uint32_t length;
    bool operator==(const Segs&) const = default;
};

std::vector<Segs> segmentsOf(const HexImage& image)
{
    std::vector<Segs> out;
    for (const HexSegment& s : image.segments())
        out.push_back({s.start, s.length});
    return out;
}

// Writes full records of 16 bytes, so a total between multiples of 16 is rounded up; 5008 gives
// 313 records.
std::string contiguous(uint16_t start, size_t total)
{
    std::string text;
    for (size_t done = 0; done < total; done += 16)
        text += hexRecord(0, uint16_t(start + done), pattern(16, uint8_t(done)));
    return text;
}

// For a failing file, segments holds what was read before the failure: a good record ahead of a
// bad line still gives {0x0000, 16}.
struct Case {
    const char* name;
    std::string text;
    int result;
    std::vector<Segs> segments;
};

} // namespace

TEST(HexImage, TableOfGoodAndBrokenFiles)
{
    const auto d16 = pattern(16, 1);
    std::string badChecksum = hexRecord(0, 0, d16);
    // Third from the end, before CR and LF, is the low checksum digit: the sum's low byte is 0x68,
    // the checksum 98, and this makes it 99.
    badChecksum[badChecksum.size() - 3] ^= 1;
    std::string shortRecord = hexRecord(0, 0, d16);
    shortRecord.erase(20, 4); // the length says 16 bytes, the line holds 14

    // Some values by hand: segment address 0x0100 is shifted left by 4 and added to 0x0004, giving
    // 0x1004. 0xFFF0 plus 16 ends exactly at 0x10000 and passes, while 0xFFF8 plus 16 does not.
    // The line with G would have a matching checksum if G counted as 0, so the digit itself must
    // be refused.
    const std::vector<Case> cases = {
        {"merges contiguous records", hexRecord(0, 0, d16) + hexRecord(0, 0x10, d16) + hexRecord(0, 0x30, d16) + kEnd,
         0, {{0x0000, 32}, {0x0030, 16}}},
        {"splits at 4096 bytes", contiguous(0, 5008) + kEnd, 0, {{0x0000, 4096}, {0x1000, 912}}},
        {"lower-case digits and LF only", ":0300100001020aE0\n:00000001ff\n", 0, {{0x0010, 3}}},
        {"last line without line end", hexRecord(0, 0x20, {0xAA}) + ":00000001FF", 0, {{0x0020, 1}}},
        {"spaced layout", ": 03 0000 00 010203 F7\r\n" + kEnd, 0, {{0x0000, 3}}},
        {"start-address records are skipped", hexRecord(3, 0, {0, 0, 0, 0}) + hexRecord(0, 0x40, {1}) + kEnd, 0,
         {{0x0040, 1}}},
        {"zero extended address", hexRecord(2, 0, {0, 0}) + hexRecord(4, 0, {0, 0}) + hexRecord(0, 0x40, {1}) + kEnd,
         0, {{0x0040, 1}}},
        {"extended segment address applied", hexRecord(2, 0, {0x01, 0x00}) + hexRecord(0, 0x0004, {1, 2}) + kEnd, 0,
         {{0x1004, 2}}},
        {"overlapping record starts its own segment",
         hexRecord(0, 0, d16) + hexRecord(0, 0x08, pattern(4, 9)) + kEnd, 0, {{0x0000, 16}, {0x0008, 4}}},
        {"data after the end record is ignored", kEnd + "garbage\r\n", 0, {}},
        {"no end record", hexRecord(0, 0, d16), kIdHexNoEnd, {{0x0000, 16}}},
        {"empty file", "", kIdHexNoEnd, {}},
        {"line without colon", hexRecord(0, 0, d16) + "0300000001020300\r\n" + kEnd, kIdHexNoColon, {{0x0000, 16}}},
        {"blank line", "\r\n" + kEnd, kIdHexNoColon, {}},
        {"record past 0xFFFF", hexRecord(0, 0xFFF8, d16) + kEnd, kIdHexAddressRange, {}},
        {"record ending at 0xFFFF", hexRecord(0, 0xFFF0, d16) + kEnd, 0, {{0xFFF0, 16}}},
        {"extended address beyond 64 KB", hexRecord(4, 0, {0x00, 0x01}) + hexRecord(0, 0, {1}) + kEnd,
         kIdHexAddressRange, {}},
        {"bad checksum", badChecksum + kEnd, kIdHexBadRecord, {}},
        {"byte count longer than the line", shortRecord + kEnd, kIdHexBadRecord, {}},
        {"non-hex digit", ":0100000G01FE\r\n" + kEnd, kIdHexBadRecord, {}},
        {"address record of the wrong length", hexRecord(2, 0, {0}) + kEnd, kIdHexBadRecord, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HexImage image;
        EXPECT_EQ(ReadIntelHexFile(&c.text, image), c.result);
        EXPECT_EQ(segmentsOf(image), c.segments);
    }
    HexImage image;
    // A null text has its own code, apart from the empty file, which counts as one without an end
    // record.
    EXPECT_EQ(ReadIntelHexFile(nullptr, image), kIdHexNoFile);
}

TEST(HexImage, DataLandAtTheirAddressesAndAreCounted)
{
    HexImage image;
    const std::string text = ": 03 0000 00 010203 F7\r\n" + hexRecord(0, 0x0100, pattern(16, 5)) +
                             hexRecord(0, 0x0104, {0xEE}) + kEnd;
    ASSERT_EQ(ReadIntelHexFile(&text, image), 0);
    // The overlapped byte at 0x0104 counts twice: 20 bytes read for 19 addresses.
    EXPECT_EQ(image.dataByteCount(), 3u + 16u + 1u);
    EXPECT_EQ(image.buffer()[0], 1);
    EXPECT_EQ(image.buffer()[2], 3);
    EXPECT_EQ(image.buffer()[0x0100], pattern(16, 5)[0]);
    EXPECT_EQ(image.buffer()[0x0104], 0xEE); // the later record wins
}

// Reading into a used image starts over: the first file's segment at 0 is gone, and its end record
// does not count for the second file.
TEST(HexImage, RereadAfterAGoodFileStillNeedsItsEndRecord)
{
    HexImage image;
    const std::string good = hexRecord(0, 0, {1, 2}) + kEnd;
    ASSERT_EQ(ReadIntelHexFile(&good, image), 0);
    const std::string noEnd = hexRecord(0, 0x40, {3});
    EXPECT_EQ(ReadIntelHexFile(&noEnd, image), kIdHexNoEnd);
    ASSERT_EQ(image.segments().size(), 1u);
    EXPECT_EQ(image.segments()[0].start, 0x40);
}

TEST(HexImage, TooManySegmentsAreRefused)
{
    std::string text;
    // The inclusive bound makes one segment more than the limit.
    for (unsigned i = 0; i <= HexImage::kMaxSegments; ++i)
        text += hexRecord(0, uint16_t(i * 2), {uint8_t(i)}); // one byte, one gap: a segment each
    text += kEnd;
    HexImage image;
    EXPECT_EQ(ReadIntelHexFile(&text, image), kIdHexTooManySegments);
}

TEST(HexImage, FirmwareFedInRandomChunksMatchesTheWholeRead)
{
    const std::string text = skelder::FirmwareImageHex;
    HexImage whole;
    ASSERT_EQ(ReadIntelHexFile(&text, whole), 0);
    ASSERT_FALSE(whole.segments().empty());

    std::mt19937 random(12345);
    for (int run = 0; run < 20; ++run) {
        HexImage chunked;
        HexFileReader reader(chunked);
        for (size_t at = 0; at < text.size();) {
            // Chunks of 1 to 40 characters cut records at any point, so the reader must carry an
            // unfinished line from one feed to the next.
            const size_t n = std::min(text.size() - at, size_t(random() % 40 + 1));
            reader.feed(std::string_view(text).substr(at, n));
            at += n;
        }
        ASSERT_EQ(reader.finish(), 0);
        ASSERT_EQ(segmentsOf(chunked), segmentsOf(whole));
        EXPECT_EQ(chunked.dataByteCount(), whole.dataByteCount());
        for (const HexSegment& s : whole.segments())
            ASSERT_EQ(std::memcmp(chunked.buffer() + s.start, whole.buffer() + s.start, s.length), 0);
    }
}

TEST(HexImage, AnyFlippedDigitOfTheFirmwareIsRefused)
{
    const std::string text = skelder::FirmwareImageHex;
    std::mt19937 random(99);
    for (int run = 0; run < 50; ++run) {
        std::string broken = text;
        size_t at;
        do
            at = random() % broken.size();
        while (!std::isxdigit(static_cast<unsigned char>(broken[at])));
        // The digit changes its byte by 1 to 15 or by 16 times that, never by a multiple of 256,
        // so the old checksum cannot match.
        broken[at] = broken[at] == '0' ? '1' : '0';
        HexImage image;
        const int result = ReadIntelHexFile(&broken, image);
        EXPECT_NE(result, 0) << "digit " << at;
    }
}
