/*
 * Compares encoded USB packets and decoded replies with values worked out by hand, without a
 * device. The encoders turn point, sweep, line, DDS and EEPROM commands into fixed-size packets,
 * in an old protocol with 32-bit tuning words and a new one with 48-bit words. TuningWord is
 * checked against known numbers and then serves as the reference for the new point packet. The
 * decoders go the other way, and their tests concentrate on the lengths and counts that must be
 * refused. The tests share no changing state, so their order does not matter.
 */
#include "corvane/acquisition/device/UsbPackets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace corvane;

namespace {

constexpr double kClock = 148343724.0; // the board's default DDS clock, Hz

// Packets differ in array size, and so in type; as vectors they can all be compared with a plain
// byte list.
template <size_t N> std::vector<uint8_t> bytes(const std::array<uint8_t, N>& a) { return {a.begin(), a.end()}; }

// 10 MHz / 148343724 Hz x 2^32 = 289528075.6 -> 0x1141D90B; 10.01 MHz -> 0x11464403.
TEST(UsbPackets, PointPacketOfTheOldProtocolByteForByte)
{
    // Byte 2 is the delay: 500 / 8 = 62.5, cut to 62 = 0x3E. Bytes 5 and 10 hold the phases
    // shifted left by 3, so phase 8 becomes 0x40, and each is followed by its tuning word, high
    // byte first.
    PointCommand p;
    p.rfHz = 10e6;
    p.loHz = 10.01e6;
    p.clockHz = kClock;
    p.settleUs = 500;
    p.countByte = 3;
    p.modeByte = 0x4A;
    p.phase1 = 0;
    p.phase2 = 8;
    p.pause = true;
    p.overlap = true;
    std::vector<uint8_t> expected = {0x55, 0x79, 0x3E, 0x03, 0x4A, 0x00, 0x11, 0x41, 0xD9,
                                     0x0B, 0x40, 0x11, 0x46, 0x44, 0x03};
    // The packet always has 25 bytes; those after the second tuning word must be zero.
    expected.resize(25, 0);
    EXPECT_EQ(bytes(EncodePointOld(p)), expected);

    // Without a DDS update neither "set DDS" nor the microsecond flag is sent; the delay still is.
    p.noDdsUpdate = true;
    // Cleared as well so that no other flag remains and the whole of byte 1 can be compared with
    // 0.
    p.pause = p.overlap = false;
    EXPECT_EQ(EncodePointOld(p)[1], 0x00);
    EXPECT_EQ(EncodePointOld(p)[2], 0x3E);
}

TEST(UsbPackets, SettleTimeCoding)
{
    // Up to 2000 us the code counts steps of 8 us, so 2000 gives 250 and still fits a byte. Above
    // that it counts milliseconds and the flag 0x20 is off: 2001 becomes 2, losing the odd
    // microsecond.
    struct Case {
        int us;
        uint8_t code;
        bool micro;
    } cases[] = {{0, 0, true}, {8, 1, true}, {2000, 250, true}, {2001, 2, false}, {10000, 10, false}};
    for (const Case& c : cases) {
        PointCommand p;
        p.settleUs = c.us;
        const auto packet = EncodePointOld(p);
        EXPECT_EQ(packet[2], c.code) << c.us;
        EXPECT_EQ((packet[1] & 0x20) != 0, c.micro) << c.us;
    }
}

TEST(UsbPackets, TuningWords)
{
    // The fraction .6 of 289528075.6 is dropped; rounding would end the word in 0C.
    EXPECT_EQ(TuningWord(10e6, kClock, 32), 0x1141D90Bu);
    // 48-bit: the same quotient times 2^48, truncated toward zero.
    EXPECT_EQ(TuningWord(10e6, kClock, 48), uint64_t(10e6 / kClock * std::ldexp(1.0, 48)));
    // Both widths truncate the same quotient, so the upper 32 bits of the long word equal the
    // short word.
    EXPECT_EQ(TuningWord(10e6, kClock, 48) >> 16, 0x1141D90Bu);
    EXPECT_EQ(TuningWord(0.0, kClock, 32), 0u);
    EXPECT_EQ(TuningWord(-1.0, kClock, 32), 0u);
    EXPECT_EQ(TuningWord(1e6, 0.0, 32), 0u);  // no clock: no word rather than a wrapped one
    // At the clock frequency the quotient is 1 and the product 2^32, one more than 32 bits can
    // hold; the expected word is 0.
    EXPECT_EQ(TuningWord(kClock, kClock, 32), 0u);
}

TEST(UsbPackets, PointPacketOfTheNewProtocol)
{
    // Each phase takes two bytes here, at 5 and 13, followed by a six-byte tuning word. Equal
    // frequencies let one reference word check both places.
    PointCommand p;
    p.rfHz = 10e6;
    p.loHz = 10e6;
    p.clockHz = kClock;
    p.settleUs = 500;
    p.phase1 = 0x80;
    p.phase2 = 1;
    const auto v = EncodePointNew(p);
    ASSERT_EQ(v.size(), 21u);
    EXPECT_EQ(v[0], 0x56);
    EXPECT_EQ(v[1], 0x60);
    EXPECT_EQ(v[5], 0x20); // 0x80 << 6 = 0x2000
    EXPECT_EQ(v[6], 0x00);
    const uint64_t word = TuningWord(10e6, kClock, 48);
    for (int i = 0; i < 6; ++i) {
        // The shift runs from 40 down to 0, so the highest byte comes first.
        EXPECT_EQ(v[7 + i], uint8_t(word >> (40 - 8 * i)));
        EXPECT_EQ(v[15 + i], uint8_t(word >> (40 - 8 * i)));
    }
    EXPECT_EQ(v[13], 0x00);
    // Phase 2 is 1 << 6 = 0x0040, split over bytes 13 and 14.
    EXPECT_EQ(v[14], 0x40);
}

TEST(UsbPackets, LineDdsControlEepromAndA5Packets)
{
    // Byte 1 marks which value bytes are in use: 0x08 goes with byte 6, 0x20 with byte 4, and 0xC0
    // with bytes 2 and 3 together.
    EXPECT_EQ(bytes(EncodeSwitchLines(3)), (std::vector<uint8_t>{0x5A, 0x08, 0, 0, 0, 0, 3, 0}));
    EXPECT_EQ(bytes(EncodeAttenuatorLines(5)), (std::vector<uint8_t>{0x5A, 0x20, 0, 0, 5, 0, 0, 0}));
    EXPECT_EQ(bytes(EncodePortABLines(0x12, 0x34)), (std::vector<uint8_t>{0x5A, 0xC0, 0x12, 0x34, 0, 0, 0, 0}));
    EXPECT_EQ(bytes(EncodeA5()), (std::vector<uint8_t>{0xA5, 0x40, 0x00, 0x00}));

    // Comparing against a full zero-filled packet also checks its length and that the unused bytes
    // are zero.
    std::vector<uint8_t> power(61, 0);
    power[0] = 0x6B;
    power[1] = 0x30;
    power[2] = 1;
    power[3] = 0x00;
    power[4] = 0x10;
    power[5] = 0x91;
    power[6] = 0x91;
    EXPECT_EQ(bytes(EncodeDdsPower(kDdsPowerDown)), power);
    std::vector<uint8_t> serial(61, 0);
    serial[0] = 0x6B;
    serial[1] = 0x80;
    EXPECT_EQ(bytes(EncodeDdsSerialMode()), serial);

    std::vector<uint8_t> powerDown(25, 0);
    powerDown[0] = 0x55;
    powerDown[1] = 0x40;
    // Bytes 5 and 10 are the phase bytes of the point packet. Phases start at bit 3 there, so 0x04
    // does not collide with a phase value.
    powerDown[5] = 0x04;
    powerDown[10] = 0x04;
    EXPECT_EQ(bytes(EncodePowerDownOld()), powerDown);
    std::vector<uint8_t> reset(25, 0);
    reset[0] = 0x55;
    reset[1] = 0x88;
    EXPECT_EQ(bytes(EncodeResetOld()), reset);

    // The address goes high byte first in bytes 2 and 3, then the length 0x10 = 16. The write
    // packet has the same header layout, with the record from byte 5 to byte 20.
    EXPECT_EQ(bytes(EncodeEepromRead(0x1F80)), (std::vector<uint8_t>{0xAC, 0x00, 0x1F, 0x80, 0x10}));
    std::array<uint8_t, 16> record{};
    for (int i = 0; i < 16; ++i)
        record[i] = uint8_t(i + 1);
    const auto write = EncodeEepromWrite(0x1E00, record);
    EXPECT_EQ(write[0], 0xA3);
    EXPECT_EQ(write[2], 0x1E);
    EXPECT_EQ(write[3], 0x00);
    EXPECT_EQ(write[4], 0x10);
    EXPECT_EQ(write[5], 1);
    EXPECT_EQ(write[20], 16);
}

TEST(UsbPackets, SweepPacketsOfBothProtocols)
{
    SweepCommand s;
    s.phases = {1, 2, 3, 4};
    // Four different bytes, so a wrong byte order in the point count would show.
    s.points = 0x01020304;
    s.settle1Us = 2000;
    s.settle2Us = 5000;
    s.flagA = true;
    s.flagB = true;
    s.clockHz = kClock;
    s.frequenciesHz = {10e6, 10.01e6, 0.0, 0.0};
    const auto aa = EncodeSweepOld(s);
    EXPECT_EQ(aa[0], 0xAA);
    EXPECT_EQ(aa[1], 0x80 | 0x10 | 0x40);
    // The two settle times are coded separately: 2000 us as 250 steps of 8 us, 5000 us as 5 ms.
    EXPECT_EQ(aa[2], 250);
    EXPECT_EQ(aa[3], 5);
    EXPECT_EQ(aa[4], 0x01);
    EXPECT_EQ(aa[7], 0x04);
    // Each phase, shifted left by 3, and its four-byte word form a group of 5 bytes, so the groups
    // start at 8, 13, 18 and 23.
    EXPECT_EQ(aa[8], 8);
    EXPECT_EQ(aa[9], 0x11);
    EXPECT_EQ(aa[12], 0x0B);
    EXPECT_EQ(aa[13], 16);
    EXPECT_EQ(aa[17], 0x03);
    EXPECT_EQ(aa[23], 32);
    const auto ab = EncodeSweepNew(s);
    EXPECT_EQ(ab[0], 0xAB);
    // The new groups have 8 bytes, two of phase and six of tuning word, so the fourth starts at
    // byte 32.
    EXPECT_EQ(ab[8], 0x00);
    EXPECT_EQ(ab[9], 0x40); // phase 1 << 6
    EXPECT_EQ(ab[32], 0x01);
    EXPECT_EQ(ab[33], 0x00); // phase 4 << 6 = 0x100
}

TEST(UsbPackets, ReadingWords)
{
    // Bits 28 and 29 must differ in a valid word. The value is then the low 29 bits, sign-extended
    // from bit 28: 0x1FFFFFFF becomes -1. An out-of-range word is passed on unchanged.
    struct Case {
        uint32_t word;
        uint32_t value;
        bool outOfRange;
    } cases[] = {
        {0x3FFFFFFF, 0x3FFFFFFF, true},  // bits 28 and 29 set: over range
        {0x0FFFFFFF, 0x0FFFFFFF, true},  // both clear: under range
        {0x20000001, 1, false},
        {0x1FFFFFFF, 0xFFFFFFFF, false}, // -1
        {0x10000000, 0xF0000000, false}, // most negative
    };
    for (const Case& c : cases) {
        bool outOfRange = false;
        EXPECT_EQ(DecodeReading(c.word, &outOfRange), c.value) << std::hex << c.word;
        EXPECT_EQ(outOfRange, c.outOfRange) << std::hex << c.word;
    }
}

TEST(UsbPackets, ReplyDecoding)
{
    // Five header bytes, with the count in byte 4, then four bytes per reading, high byte first: 5
    // + 4 x 2 = 13. The second reading is out of range, which marks the status of the whole reply
    // while the reading itself is kept.
    std::vector<uint8_t> reply = {0x55, 0x20, 0xAA, 0xBB, 2, 0x20, 0, 0, 1, 0x3F, 0xFF, 0xFF, 0xFF};
    DecodedReply decoded;
    ASSERT_TRUE(DecodeReply(reply, &decoded));
    EXPECT_EQ(decoded.status, 0x20u | kStatusOutOfRange);
    EXPECT_EQ(decoded.portA, 0xAA);
    EXPECT_EQ(decoded.portB, 0xBB);
    ASSERT_EQ(decoded.count, 2u);
    EXPECT_EQ(decoded.readings[0], 1u);
    EXPECT_EQ(decoded.readings[1], 0x3FFFFFFFu);

    // A count that the received bytes do not hold, or that no reply can hold, is refused.
    EXPECT_FALSE(DecodeReply(ByteView(reply.data(), reply.size() - 1), &decoded));
    EXPECT_FALSE(DecodeReply(ByteView(reply.data(), 4), &decoded));
    std::vector<uint8_t> big(255, 0);
    // 63 readings would need 5 + 4 x 63 = 257 bytes, more than the 255 present; 62 need 253 and
    // fit.
    big[4] = 63;
    EXPECT_FALSE(DecodeReply(big, &decoded));
    big[4] = 62;
    EXPECT_TRUE(DecodeReply(big, &decoded));
}

TEST(UsbPackets, EepromDataFollowsTheReadings)
{
    // The 16 data bytes start after the header and both readings, at 5 + 8 = 13, so the position
    // moves with the count.
    std::vector<uint8_t> reply(5 + 8 + 16, 0);
    reply[1] = 0x02;
    reply[4] = 2;
    for (int i = 0; i < 16; ++i)
        reply[13 + i] = uint8_t(0xF0 + i);
    std::array<uint8_t, 16> out{};
    ASSERT_TRUE(DecodeEepromData(reply, out));
    EXPECT_EQ(out[0], 0xF0);
    EXPECT_EQ(out[15], 0xFF);
    EXPECT_FALSE(DecodeEepromData(ByteView(reply.data(), reply.size() - 1), out));
    std::vector<uint8_t> full(255, 0);
    full[4] = 59; // 4 x 59 + 16 = 252 > 250
    EXPECT_FALSE(DecodeEepromData(full, out));
    full[4] = 58;
    // 4 x 58 + 16 = 248 fits. The status byte is zero here, so decoding does not depend on it; the
    // caller has to judge the status itself.
    EXPECT_TRUE(DecodeEepromData(full, out));
}

TEST(UsbPackets, DdsInformationRecords)
{
    // False selects the old protocol's record, true the new one's; they differ in bytes 1, 3 and
    // 6.
    EXPECT_EQ(DdsInformationFor(false).bytes, (std::array<uint8_t, 7>{7, 2, 3, 0x20, 0x0D, 1, 5}));
    EXPECT_EQ(DdsInformationFor(true).bytes, (std::array<uint8_t, 7>{7, 3, 3, 0x30, 0x0D, 1, 8}));
}

} // namespace
