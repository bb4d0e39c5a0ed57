/*
 * Checks the parsing and packing of USB bytes on fixed buffers, with no device or back end
 * involved. One configuration descriptor serves the endpoint walk, its damaged variants and the
 * pipe information built from it. The request blocks are compared byte for byte and then decoded
 * again, so an error made alike in both directions cannot cancel out.
 */
#include "platform/usb/EzUsbRequests.h"
#include "platform/usb/UsbDescriptors.h"

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::usb;

namespace {

// The VNA firmware's high-speed configuration: one interface, 0x02 bulk OUT and 0x86 bulk IN.
const Bytes kVnaConfig = {9, 2, 32, 0, 1, 1, 0, 0xA0, 0x32, 9, 4, 0, 0, 2, 0xFF, 0, 0, 0,
                          7, 5, 0x02, 2, 0x00, 0x02, 0, 7, 5, 0x86, 2, 0x00, 0x02, 0};

} // namespace

TEST(UsbDescriptors, EndpointsOfTheFirstInterfaceOnly)
{
    Bytes config = kVnaConfig;
    // An alternate setting 1 with an interrupt endpoint must not appear.
    config.insert(config.end(), {9, 4, 0, 1, 1, 0xFF, 0, 0, 0, 7, 5, 0x81, 3, 0x40, 0, 1});
    const auto endpoints = parseEndpoints(config);
    ASSERT_EQ(endpoints.size(), 2u);
    EXPECT_EQ(endpoints[0].address, 0x02);
    EXPECT_FALSE(endpoints[0].isIn());
    EXPECT_TRUE(endpoints[1].isBulk());
    EXPECT_TRUE(endpoints[1].isIn());
    EXPECT_EQ(endpoints[1].maxPacketSize, 512);
}

TEST(UsbDescriptors, MalformedLengthsEndTheWalkWithoutReadingPastTheBytes)
{
    struct Case {
        const char* what;
        size_t keep;      // bytes of kVnaConfig kept
        size_t patchAt;   // a length byte to overwrite (0: none)
        uint8_t patch;
        size_t endpoints; // endpoints still found
    };
    // In the intact bytes the descriptors start at 0, 9, 18 and 25. Keeping 29 leaves 4 of the
    // second endpoint's 7 bytes, and a length of 40 at 25 exceeds the 7 that remain, so one
    // endpoint survives in both cases. A zero length at 18 would never advance the walk, which has
    // to stop there with none found.
    const Case cases[] = {
        {"cut inside the second endpoint", 29, 0, 0, 1},
        {"endpoint claims more bytes than remain", 32, 25, 40, 1},
        {"zero-length descriptor", 32, 18, 0, 0},
        {"one-byte buffer", 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Bytes config(kVnaConfig.begin(), kVnaConfig.begin() + long(c.keep));
        if (c.patchAt)
            config[c.patchAt] = c.patch;
        EXPECT_EQ(parseEndpoints(config).size(), c.endpoints) << c.what;
    }
}

TEST(UsbDescriptors, StringDescriptorText)
{
    struct Case {
        Bytes bytes;
        std::wstring text;
    };
    // The first byte is the length including the two-byte header, so 6 leaves (6 - 2) / 2 = 2
    // UTF-16 units, low byte first. The pair D83C DF0E combines to 0x10000 + (0x3C << 10) + 0x30E
    // = 0x1F30E.
    const Case cases[] = {
        {{18, 3, 'B', 0, 'r', 0, 'e', 0, 'k', 0, ' ', 0, 'V', 0, 'N', 0, 'A', 0}, L"Brek VNA"},
        {{6, 3, 'A', 0, 'B', 0, 'C', 0}, L"AB"},            // bLength bounds the text
        {{40, 3, 'A', 0, 'B', 0}, L"AB"},                   // bLength beyond the bytes given
        {{5, 3, 'A', 0, 'B'}, L"A"},                        // odd length: the half unit is dropped
        {{6, 3, 0x3C, 0xD8, 0x0E, 0xDF}, L"\U0001F30E"},    // surrogate pair
        {{4, 3, 0x3D, 0xD8}, L"\xFFFD"},                    // lone surrogate
        {{1}, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeStringDescriptor(c.bytes), c.text);
}

TEST(EzUsbRequests, BlocksRoundTripInTheDriversLayout)
{
    const EzVendorRequest reset{0xA0, 0xE600, 0, 1, 0, 1};
    const Bytes block = encodeVendorRequest(reset);
    // Byte 1 is padding that puts the 16-bit fields at even offsets; they are stored low byte
    // first, so 0xE600 becomes 00 E6.
    EXPECT_EQ(block, (Bytes{0xA0, 0x00, 0x00, 0xE6, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01}));
    const auto decoded = decodeVendorRequest(block);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->value, 0xE600);
    EXPECT_EQ(decoded->data, 1);
    // A block one byte short of the ten is refused, not decoded in part.
    EXPECT_FALSE(decodeVendorRequest(ByteView(block).first(9)));

    const EzVendorOrClassRequest eeprom{1, 2, 0, 0xA2, 0x0040, 0xBEEF};
    const Bytes block2 = encodeVendorOrClassRequest(eeprom);
    EXPECT_EQ(block2, (Bytes{0x01, 0x02, 0x00, 0x00, 0xA2, 0x00, 0x40, 0x00, 0xEF, 0xBE}));
    const auto decoded2 = decodeVendorOrClassRequest(block2);
    ASSERT_TRUE(decoded2);
    // Direction 1, type 2 and recipient 0 fold into the setup byte as 1 << 7 | 2 << 5 | 0 = 0xC0.
    EXPECT_EQ(decoded2->setupRequestType(), 0xC0);
    EXPECT_EQ(decoded2->index, 0xBEEF);
}

TEST(EzUsbRequests, PipeInfoRecordOffsets)
{
    const Bytes info = buildPipeInfo(kVnaConfig);
    // A 16-byte header is followed by 20 bytes for each pipe, 56 here, so the second record starts
    // at 36. Within a record the packet size is at 0, the address at 2 and the type at 4.
    ASSERT_EQ(info.size(), 16u + 2 * 20u);
    EXPECT_EQ(read_u16le(info, 0), info.size());
    EXPECT_EQ(info[4], 0xFF); // interface class
    EXPECT_EQ(read_u32le(info, 12), 2u);
    EXPECT_EQ(read_u16le(info, 16), 512);
    EXPECT_EQ(info[16 + 2], 0x02);
    EXPECT_EQ(read_u32le(info, 16 + 4), 2u); // bulk
    EXPECT_EQ(info[36 + 2], 0x86);
}
