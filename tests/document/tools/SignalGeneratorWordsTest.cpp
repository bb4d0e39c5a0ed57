// Tuning, step and phase words of the signal generator, with words checked against exact rational
// arithmetic: trunc(|f - LO| x 2^bits / clock).
#include "corvane/document/tools/SignalGeneratorWords.h"

#include <gtest/gtest.h>

using namespace corvane;

namespace {
constexpr double kClock = 148343724.0;
}

TEST(SignalGeneratorWords, TuningWordTexts)
{
    struct Case {
        double f, lo;
        int bits;
        const char* text;
    } cases[] = {
        {10e6, 0.0, 32, "1141D90B"},
        {10e6, 0.0, 48, "1141D90BC131"},
        {60e6, 0.0, 32, "678B1646"},
        {0.0, 0.0, 32, "00000000"},
        {0.0, 0.0, 48, "000000000000"},
        // LO above the frequency: the distance, positive.
        {1e6, 144e6, 32, "F6C7395B"},
        // Beyond the clock: the top word, never a wrapped one.
        {1e12, 0.0, 32, "FFFFFFFF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatWord(FrequencyToWord(c.f, c.lo, kClock, c.bits), c.bits), c.text) << c.f << " " << c.bits;
}

TEST(SignalGeneratorWords, WordsConvertBack)
{
    const uint64_t word = ParseWord("1141D90B");
    EXPECT_EQ(word, 0x1141D90Bu);
    EXPECT_NEAR(WordToFrequency(word, 0.0, kClock, 32), 10e6, kClock / 4294967296.0);
    EXPECT_NEAR(WordToFrequency(word, 144e6, kClock, 32), 154e6, 0.05);
    EXPECT_EQ(ParseWord(" 0x00ff "), 0xFFu);
    EXPECT_EQ(ParseWord("??"), 0u);
    EXPECT_EQ(StepToWord(-1000.0, kClock, 32), StepToWord(1000.0, kClock, 32));
    EXPECT_EQ(WordToStep(ParseWord("0"), kClock, 32), 0.0);
}

TEST(SignalGeneratorWords, PhaseWords)
{
    EXPECT_EQ(PhaseWord(8, DdsWordWidths{32, 5, false}), 8);
    EXPECT_EQ(PhaseWord(8, DdsWordWidths{32, 5, true}), 90000);
    EXPECT_EQ(PhaseWord(8, DdsWordWidths{48, 8, false}), 64);
    EXPECT_EQ(PhaseWord(31, DdsWordWidths{32, 5, false}), 31);
}

TEST(SignalGeneratorWords, WidthsFromTheBoardRecord)
{
    const DdsWordWidths old = DdsWordWidthsFrom(DdsInformationFor(false));
    EXPECT_EQ(old.wordBits, 32);
    EXPECT_EQ(old.phaseBits, 5);
    EXPECT_FALSE(old.millidegrees);
    const DdsWordWidths neu = DdsWordWidthsFrom(DdsInformationFor(true));
    EXPECT_EQ(neu.wordBits, 48);
    EXPECT_EQ(neu.phaseBits, 8);

    DdsInformation info = DdsInformationFor(true);
    info.bytes[VNA_DDSINFO_WORD_BITS] = 64; // no word holds that: the default stays
    info.bytes[VNA_DDSINFO_PHASE_KIND] = 0;
    const DdsWordWidths odd = DdsWordWidthsFrom(info);
    EXPECT_EQ(odd.wordBits, 32);
    EXPECT_TRUE(odd.millidegrees);
    info.bytes[VNA_DDSINFO_LENGTH] = 6; // short record: all defaults
    EXPECT_FALSE(DdsWordWidthsFrom(info).millidegrees);
}
