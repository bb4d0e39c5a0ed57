// The analyser's packets byte for byte, the PLL programming words and the divider arithmetic.

#include "corvane/acquisition/msa/MsaPackets.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane {
namespace {

// Cuts the packet's buffer at its length, so that leftover bytes behind it take no part in a
// comparison.
std::vector<uint8_t> bytesOf(const MsaPacket& p) { return {p.bytes.begin(), p.bytes.begin() + p.length}; }

TEST(MsaPackets, SmallPacketsByteForByte)
{
    // Only the low byte of 0x105 reaches the packet: the reads below carry 0x05.
    const MsaAdcDescriptor adc16 = *MsaAdcConstants(1, 0x105);
    const MsaAdcDescriptor adc10 = *MsaAdcConstants(2, 3);
    // The last byte of an ADC read is the delay rounded to whole milliseconds: 1499 us gives 1,
    // 1500 gives 2 and 400 gives 0, with 255 as the ceiling. The first byte follows the mode:
    // 0xB3, 0xB4, 0xB5 for 0, 1, 2. A filter index sits in bits 5 to 7 of a latch byte, so 3 is
    // 0x60, sent again with 0x80 added and then without it.
    const struct {
        MsaPacket packet;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {MsaIdlePacket(), {0xA5, 0x01, 0x00}},
        {MsaFilterSelectPacket(3), {0xA1, 0x03, 0x00, 0x60, 0xE0, 0x60}},
        {MsaFilterSelectPacket(11), {0xA1, 0x03, 0x00, 0x60, 0xE0, 0x60}}, // index & 7
        {MsaFilterSelectPacket(0), {0xA1, 0x03, 0x00, 0x00, 0x80, 0x00}},
        {MsaStreamBytesPacket({0x41}), {0xA1, 0x01, 0x00, 0x41}},
        {MsaStrobePacket(0x40, 0x0F), {0xA3, 0x02, 0x00, 0x4F, 0x40}},
        {MsaTripleLatchPacket(0x40, 0x60, 0x40), {0xA3, 0x03, 0x00, 0x40, 0x60, 0x40}},
        {MsaAdcReadPacket(adc16, 2, 1499), {0xB5, 0x00, 0x02, 0x10, 0x05, 0x01}},
        {MsaAdcReadPacket(adc16, 0, 1500), {0xB3, 0x00, 0x02, 0x10, 0x05, 0x02}},
        {MsaAdcReadPacket(adc10, 1, 400), {0xB4, 0x01, 0x04, 0x0A, 0x03, 0x00}},
        {MsaAdcReadPacket(adc16, 0, 4000000000u), {0xB3, 0x00, 0x02, 0x10, 0x05, 0xFF}}, // clamped
    };
    for (const auto& c : cases)
        EXPECT_EQ(bytesOf(c.packet), c.bytes);
    EXPECT_FALSE(MsaAdcConstants(3, 1));
    // A fifth of 65535, the 16-bit full scale.
    EXPECT_EQ(adc16.lowLimit, 13107u);
    EXPECT_EQ(adc10.highLimit, 3277u);
}

// Four words travel side by side, one bit of each in every data byte: a on 0x02, b on 0x08, c on
// 0x04, d on 0x10, over the base 0x20. The words a and b go highest bit first, so bit 39 lands in
// byte 0; c and d go lowest bit first, so there bit 0 lands in byte 0.
TEST(MsaPackets, FortyBitLoadPlacesEachWordsBits)
{
    const uint64_t top = uint64_t(1) << 39;
    const struct {
        uint64_t a, b, c, d;
        int index;    // the one data byte that differs from the base
        uint8_t bits; // what it carries above the base
    } cases[] = {
        {top, 0, 0, 0, 0, 0x02}, {0, top, 0, 0, 0, 0x08}, {0, 0, 1, 0, 0, 0x04},
        {0, 0, 0, 1, 0, 0x10},   {1, 0, 0, 0, 39, 0x02},  {0, 0, top, 0, 39, 0x04},
    };
    for (const auto& c : cases) {
        const MsaPacket p = MsaDdsLoadPacket(c.a, c.b, c.c, c.d, 0x20);
        ASSERT_EQ(p.length, 43);
        EXPECT_EQ(p.bytes[0], 0xA1);
        // 0x28 is 40, the number of data bytes behind the three header bytes.
        EXPECT_EQ(p.bytes[1], 0x28);
        EXPECT_EQ(p.bytes[2], 0x01);
        // Looks at all forty bytes, so a bit that strays into another place is caught too.
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(p.bytes[size_t(3 + i)], i == c.index ? 0x20 + c.bits : 0x20) << "byte " << i;
    }
    // Twenty-four bits after the header make 27 bytes. A set bit gives 0x40 + 0x10 = 0x50, a clear
    // bit the bare 0x40.
    const MsaPacket pll = MsaPllLoadPacket(0x800001, 0x40, 0x10);
    ASSERT_EQ(pll.length, 27);
    EXPECT_EQ(bytesOf(pll)[2], 0x01);
    EXPECT_EQ(pll.bytes[3], 0x50);  // bit 23 first
    EXPECT_EQ(pll.bytes[4], 0x40);
    EXPECT_EQ(pll.bytes[26], 0x50); // bit 0 last
}

TEST(MsaPackets, PllProgramWordsByTypeAndTheirRefusals)
{
    using W = std::vector<uint32_t>;
    // The reference counter r is shifted into its word: type 1 with r 10 gives 10 * 2 + 1 = 0x15,
    // and prescaler 32 adds 0x8000. For type 2, r 16 gives 16 * 4 = 64. The upper limit depends on
    // the type: 16384 is too much for types 2 and 5, whereas type 4 goes up to 32767.
    const struct {
        int prescaler;
        bool polarity;
        int mode, type;
        uint32_t r;
        // No value means the plan is refused; an empty list, as for type 6, is a success with
        // nothing to load.
        std::optional<W> words;
    } cases[] = {
        {32, false, 0, 1, 10, W{0x8015}},
        {64, false, 0, 1, 10, W{0x15}},
        {32, true, 0, 2, 16, W{0x83, 64}},
        {32, false, 0, 2, 2, std::nullopt},
        {32, false, 0, 2, 16384, std::nullopt},
        {32, true, 1, 3, 11, W{0x7A1EC0, 0x444001, 11 * 4 + 0x3C0002 + 0x20000 + 0x800000}},
        {32, false, 0, 4, 32767, W{0x400000, 0x000001, (32767 * 4 + 0x3C0002) & 0xFFFFFF}},
        {32, false, 0, 4, 32768, std::nullopt},
        {16, true, 0, 5, 0, W{0x1F8003 + 0x80 + 0x400000, 0x100000 * 4}},
        {64, false, 0, 5, 16384, std::nullopt},
        {32, false, 0, 6, 0, W{}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MsaPllProgramWords(c.prescaler, c.polarity, c.mode, c.type, c.r), c.words) << "type " << c.type;
}

TEST(MsaPackets, SplitPllDividerByType)
{
    // The divider is split as n = b * prescaler + a: 203 = 12 * 16 + 11, and 1042 = 32 * 32 + 18.
    // A quotient b below 3 is refused, as for 95 / 32 = 2. Only the low four bits of the
    // sixteenths enter the word, so 25 counts as 9.
    const struct {
        uint32_t n, sixteenths;
        int type;
        uint32_t prescaler;
        bool ok;
        uint32_t b, a;
        uint64_t word;
    } cases[] = {
        {95, 0, 1, 32, false, 0, 0, 0}, // B = 2
        {203, 0, 1, 16, true, 12, 11, (11 + (12 << 7)) * 2},
        {1042, 0, 2, 32, true, 32, 18, ((32u << 5) | 18) * 4 + 0x100001},
        {70, 0, 2, 32, false, 0, 0, 0},
        {1042, 9, 3, 32, true, 32, 18, ((((32u << 5) + 18) << 4) + 9) * 4 + 3 + 0x200000},
        {1042, 25, 4, 16, true, 65, 2, ((((65u << 5) + 2) << 4) + 9) * 4 + 3},
        {50, 0, 4, 16, false, 0, 0, 0}, // B = 3 < A + 2
        {1042, 0, 5, 32, true, 32, 18, ((32u << 6) + 18) * 4 + 1},
        {1042, 0, 1, 0, false, 0, 0, 0}, // no prescaler
        {1042, 0, 7, 32, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        uint32_t b = 0, a = 0;
        uint64_t word = 0;
        ASSERT_EQ(MsaSplitPllDivider(c.n, c.sixteenths, c.type, c.prescaler, &b, &a, &word), c.ok) << c.n << " type " << c.type;
        // After a refusal the outputs are not looked at.
        if (c.ok) {
            EXPECT_EQ(b, c.b);
            EXPECT_EQ(a, c.a);
            EXPECT_EQ(word, c.word);
        }
    }
}

TEST(MsaPackets, FracDividerRoundsCarriesAndRefuses)
{
    uint32_t n = 0, s = 0;
    double p = 0;
    // The fraction 0.97 is 15.52 sixteenths, which rounds to 16 and carries into n: 100 becomes
    // 101 with s at 0. Then p is recomputed from the target, so that the rounded divider still
    // gives the exact frequency.
    ASSERT_TRUE(MsaFracDivider(1, 10, &n, &s, &p, 100.97e6, 10e6)); // target / p = 100.97
    EXPECT_EQ(n, 101u);
    EXPECT_EQ(s, 0u);
    EXPECT_DOUBLE_EQ(p, 100.97e6 / 101);
    ASSERT_TRUE(MsaFracDivider(1, 10, &n, &s, &p, 100.5e6, 10e6));
    EXPECT_EQ(n, 100u);
    EXPECT_EQ(s, 8u);
    EXPECT_DOUBLE_EQ(p * (n + s / 16.0), 100.5e6); // the fraction is part of the exact division
    // With 0 as the first argument there is no fraction: 100.6 rounds to the whole divider 101.
    ASSERT_TRUE(MsaFracDivider(0, 10, &n, &s, &p, 100.6e6, 10e6));
    EXPECT_EQ(n, 101u);
    EXPECT_EQ(s, 0u);
    // A marker value, to show that a refused call leaves n alone.
    n = 7;
    EXPECT_FALSE(MsaFracDivider(0, 0, &n, &s, &p, 100e6, 10e6));
    EXPECT_FALSE(MsaFracDivider(2, 10, &n, &s, &p, 100e6, 10e6));
    EXPECT_EQ(n, 7u);
}

TEST(MsaPackets, SpurAdjustStepsTheFractionAwayFromTheIf)
{
    // DDS 16 MHz, R 1: steps of 1 MHz; the IF offset LO2 - centre = 10 MHz is a multiple: a spur.
    uint32_t n = 100, s = 0;
    double p = 0, dds = 16e6;
    MsaSpurAdjust(1, &n, &s, &p, &dds, 1600e6, 20e6, 10e6, 17e6, 15000);
    EXPECT_EQ(n, 99u); // centre above the DDS: one sixteenth down, borrowed from N
    EXPECT_EQ(s, 15u);
    EXPECT_DOUBLE_EQ(dds, 1600e6 / (99 + 15 / 16.0));
    // The call before changed all three values, so they are set afresh. One sixteenth up from 100
    // 15/16 is 101.
    n = 100, s = 15, dds = 16e6;
    MsaSpurAdjust(1, &n, &s, &p, &dds, 1600e6, 20e6, 10e6, 15e6, 15000);
    EXPECT_EQ(n, 101u); // below: up, carried into N
    EXPECT_EQ(s, 0u);
    n = 100, s = 3, dds = 16e6;
    // The offset is now 10.5 MHz, 500 kHz from the nearest multiple and far more than the 15000
    // passed in, so the fraction stays.
    MsaSpurAdjust(1, &n, &s, &p, &dds, 1600e6, 20.5e6, 10e6, 17e6, 15000); // half-way between steps
    EXPECT_EQ(s, 3u);
}

} // namespace
} // namespace corvane
