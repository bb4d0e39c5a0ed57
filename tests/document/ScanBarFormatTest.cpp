/*
 * Checks the functions that turn scan state into the scan bar's captions, labels and frequency
 * texts, and turn typed text back into hertz. Each is called directly with plain values, without a
 * document or a window. The last test changes the numeric locale, which is shared by the whole
 * process, and sets it to "C" when done.
 */
#include "corvane/document/ScanBarFormat.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace corvane;

TEST(ScanBarFormat, ButtonCaptionsFollowTheRunFlags)
{
    EXPECT_EQ(ScanButtonCaptionIds(0, 0, 0), (std::array<int, 4>{203, 205, 206, 277}));
    EXPECT_EQ(ScanButtonCaptionIds(1, 0, 0), (std::array<int, 4>{204, 205, 206, 277}));
    // The flag is 7 rather than 1, so a nonzero value other than 1 must also count as set. A set
    // flag puts 204 in its own slot and leaves the others alone.
    EXPECT_EQ(ScanButtonCaptionIds(0, 7, 0), (std::array<int, 4>{203, 204, 206, 277}));
    EXPECT_EQ(ScanButtonCaptionIds(0, 0, 1), (std::array<int, 4>{203, 205, 204, 277}));
}

TEST(ScanBarFormat, EntryLabelsByMode)
{
    // A text id of 0 goes with a disabled entry: mode 3 leaves only the second one usable, and
    // mode 2 neither.
    struct {
        int mode, first, second;
        bool firstOn, secondOn;
    } cases[] = {
        {0, 266, 267, true, true}, {1, 268, 269, true, true},   {2, 0, 0, false, false},
        {3, 0, 269, false, true},  {4, 266, 1173, true, true},  {5, 266, 1174, true, true},
        {6, 268, 1173, true, true}, {7, 268, 1174, true, true},
    };
    for (const auto& c : cases) {
        ScanEntryLabels l = ScanEntryLabelsForMode(c.mode);
        EXPECT_TRUE(l.applies) << c.mode;
        EXPECT_EQ(l.firstText, c.first) << c.mode;
        EXPECT_EQ(l.secondText, c.second) << c.mode;
        EXPECT_EQ(l.firstEnabled, c.firstOn) << c.mode;
        EXPECT_EQ(l.secondEnabled, c.secondOn) << c.mode;
    }
    EXPECT_FALSE(ScanEntryLabelsForMode(8).applies);
    EXPECT_FALSE(ScanEntryLabelsForMode(-1).applies);
}

// Under a decimal-comma locale the texts still use a point.
TEST(ScanBarFormat, ValuesByUnitInTheCLocale)
{
    // setlocale returns the locale just set, not the earlier one, or null if it is not installed.
    // So old only tells whether there is a change to undo; on null the cases run under the locale
    // already in force.
    const char* old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // Without GHz the unit list starts one step later, so index 1 means kHz there but MHz with
    // GHz. The decimals shrink with the unit, 9, 6, 3 and 0, so that the last digit is 1 Hz in
    // each.
    struct {
        double hz;
        int unit;
        bool ghz;
        const char* text;
    } cases[] = {
        {7000000.0, 0, false, "7.000000"},     // without GHz, index 0 is MHz
        {1500000.0, 1, false, "1500.000"},     // kHz
        {1234.4, 2, false, "1234"},            // Hz
        {2.5e9, 3, false, "2.500000000"},      // index 3 wraps to GHz
        {2.5e9, 0, true, "2.500000000"},
        {7000000.0, 1, true, "7.000000"},
        {50000.0, 3, true, "50000"},
    };
    for (const auto& c : cases) {
        auto text = FormatScanValue(c.hz, c.unit, c.ghz);
        ASSERT_TRUE(text) << c.unit;
        EXPECT_EQ(*text, c.text);
    }
    // Only index 3 wraps; 4 and -1 give no text at all.
    EXPECT_FALSE(FormatScanValue(1.0, 4, true));
    EXPECT_FALSE(FormatScanValue(1.0, -1, false));

    EXPECT_DOUBLE_EQ(ParseScanValue("1.5", 0, false).value(), 1.5e6);
    EXPECT_DOUBLE_EQ(ParseScanValue("12.5kHz", 1, false).value(), 12500.0);
    // Text without a number still gives a value, 0, whereas a bad unit index gives none.
    EXPECT_EQ(ParseScanValue("abc", 0, true).value(), 0.0);
    EXPECT_FALSE(ParseScanValue("1", 4, true));
    if (old)
        std::setlocale(LC_NUMERIC, "C");
}
