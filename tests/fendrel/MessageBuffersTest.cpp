/*
 * Compares packets built from editable message buffers, byte for byte, with those of the device
 * link's encoders or with literal bytes, and checks the helpers that turn typed text into bytes
 * and bytes into text. RawPortPacket and SetPacket each take a flag that picks one of two layouts
 * for the same message.
 */
#include "corvane/acquisition/device/UsbPackets.h"
#include "fendrel/core/MessageBuffers.h"

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::fendrel;

TEST(MessageBuffers, RawPortMessagesAreTheLinkEncodersPackets)
{
    RawPortMessage m;
    m.mask() = VNA_LM_PORTA | VNA_LM_PORTB;
    m.port(VNA_LINES_PORTA) = 0x12;
    m.port(VNA_LINES_PORTB) = 0x34;
    const auto ab = EncodePortABLines(0x12, 0x34);
    EXPECT_EQ(RawPortPacket(m, false), Bytes(ab.begin(), ab.end()));

    RawPortMessage atten;
    atten.mask() = VNA_LM_ATTEN;
    atten.port(VNA_LINES_ATTEN) = 5;
    const auto a = EncodeAttenuatorLines(5);
    EXPECT_EQ(RawPortPacket(atten, false), Bytes(a.begin(), a.end()));
}

// Unselected ports still travel with their values; only the mask byte singles out C. The first
// form puts C last, after a zero byte, the second between B and D.
TEST(MessageBuffers, PortCAloneInBothForms)
{
    RawPortMessage m;
    m.mask() = VNA_LM_PORTC;
    m.port(VNA_LINES_PORTC) = 0x3C;
    m.port(VNA_LINES_PORTA) = 1;
    m.port(VNA_LINES_PORTB) = 2;
    m.port(VNA_LINES_PORTD) = 4;
    m.port(VNA_LINES_ATTEN) = 5;
    EXPECT_EQ(RawPortPacket(m, false), (Bytes{0x5A, 0x04, 1, 2, 5, 4, 0x00, 0x3C}));
    EXPECT_EQ(RawPortPacket(m, true), (Bytes{0xA6, 0x04, 1, 2, 0x3C, 4, 5}));
    m.mask() = VNA_LM_PORTA | VNA_LM_PORTB | VNA_LM_PORTD | VNA_LM_ATTEN;
    // 0x1B is the five low bits without 0x04, the port C bit seen above.
    EXPECT_EQ(RawPortPacket(m, true)[1], 0x1B);
}

TEST(MessageBuffers, SetMessagesAreThePointEncodersPackets)
{
    PointCommand point;
    point.settleUs = 800;
    point.countByte = 3;
    point.modeByte = 0x45;
    point.phase1 = 4;
    point.phase2 = 9;
    point.clockHz = 400e6;
    point.rfHz = 10e6;
    point.loHz = 10.000123e6;
    const auto old = EncodePointOld(point);
    const auto wide = EncodePointNew(point);

    // One message holds the header once and the DDS values in both widths; the first flag of
    // ddsValue picks the width, the second the value. Byte 0 is not set here, so SetPacket has to
    // supply it.
    SetMessages m;
    for (size_t at : {VNA_POINT_FLAGS, VNA_POINT_SETTLE, VNA_POINT_COUNT, VNA_POINT_MODE})
        m.setHeader(at, old[at]);
    std::copy_n(&old[5], kDdsValueLen, m.ddsValue(false, false));
    std::copy_n(&old[10], kDdsValueLen, m.ddsValue(false, true));
    std::copy_n(&wide[5], kDdsValueLen9912, m.ddsValue(true, false));
    std::copy_n(&wide[13], kDdsValueLen9912, m.ddsValue(true, true));

    EXPECT_EQ(SetPacket(m, false), Bytes(old.begin(), old.begin() + VNA_POINT_LEN));
    EXPECT_EQ(SetPacket(m, true), Bytes(wide.begin(), wide.end()));
    EXPECT_EQ(SetPacket(m, true).size(), 21u);
}

TEST(MessageBuffers, HexPairsTextRules)
{
    // Two digits in a row form a byte and a lone digit stands for itself, so 123 gives 0x12 and 3.
    // Bytes past max are dropped without failure, while a bad character fails but keeps the bytes
    // completed before it.
    struct Case {
        const char* text;
        size_t max;
        bool ok;
        Bytes bytes;
    } cases[] = {
        {"1 2 3", 255, true, {1, 2, 3}},
        {"12 34", 5, true, {0x12, 0x34}},
        {"ab CD", 255, true, {0xAB, 0xCD}},
        {"123", 255, true, {0x12, 3}},
        {"  7", 255, true, {7}},
        {"01 02 03 04 05 06", 5, true, {1, 2, 3, 4, 5}},
        {"1G", 255, false, {}},
        {"12 G1", 255, false, {0x12}},
        {"12,34", 255, false, {0x12}},
        {"", 255, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Bytes out;
        EXPECT_EQ(ParseHexPairs(c.text, c.max, out), c.ok);
        EXPECT_EQ(out, c.bytes);
    }
}

TEST(MessageBuffers, TextsOfBytesAndNumbers)
{
    EXPECT_EQ(HexBytesText(Bytes{0x12, 0x34, 0, 0, 0}), "12 34 00 00 00 ");
    std::string dump;
    HexDumpBytes(Bytes(17, 0xAB), dump);
    std::string expected;
    for (int i = 0; i < 16; ++i)
        expected += "AB ";
    // The break comes before the 17th byte, not after the 16th.
    EXPECT_EQ(dump, expected + "\r\nAB ");
    EXPECT_EQ(ParseCByte("0x1F"), 0x1F);
    EXPECT_EQ(ParseCByte("017"), 15);
    EXPECT_EQ(ParseCByte("300"), 300 & 0xFF);
    EXPECT_EQ(ParseCByte("junk"), 0);
}
