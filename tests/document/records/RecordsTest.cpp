/*
 * Checks the plain value types behind scan data and markers, with no document or hardware. A
 * 128-bit flag set is shifted across its word borders, a data set is resized and reset, frequency
 * plans are computed, and a marker block goes through its byte form and back, including damaged
 * and short input.
 */
#include "corvane/document/records/FlagSet128.h"
#include "corvane/document/records/MarkerRecord.h"
#include "corvane/document/records/ScanDataSet.h"

#include <gtest/gtest.h>

#include <climits>

using namespace corvane;

TEST(FlagSet128, ShiftsAcrossWordsAndHalves)
{
    struct Case {
        int from;
        int shift; // positive left, negative right
        int to;    // -1: empty
    } cases[] = {
        {0, 64, 64}, {0, 127, 127}, {0, 128, -1}, {64, -1, 63}, {63, 1, 64},
        {127, -1, 126}, {31, 1, 32}, {5, -3 + 0, 2}, {100, -100, 0}, {1, -2, -1},
        {3, INT_MIN, -1}, {3, INT_MAX, -1}, {3, -INT_MAX, -1},
    };
    for (const auto& c : cases) {
        // One signed shift covers both directions, and bits pushed past either end are lost: bit 1
        // moved by -2 leaves an empty set.
        FlagSet128 s = FlagSet128::bit(c.from).ShiftLeft(c.shift);
        FlagSet128 expected = c.to < 0 ? FlagSet128{} : FlagSet128::bit(c.to);
        EXPECT_EQ(s, expected) << c.from << " by " << c.shift;
    }
    FlagSet128 a = FlagSet128::bit(7);
    EXPECT_EQ(a.ShiftLeft(-3), a.ShiftRight(3));
    // INT_MIN has no positive counterpart in int, so turning a right shift into a left one by
    // plain negation would overflow.
    EXPECT_EQ(a.ShiftRight(INT_MIN), FlagSet128{});
    FlagSet128 b;
    // Word 2 starts at bit 64, so its top bit is 64 + 31 = 95.
    b.words[2] = 1u << 31;
    EXPECT_TRUE(b.TestBit(95));
    EXPECT_FALSE(b.TestBit(94));
}

TEST(ScanDataSet, AllocateKeepsPointsAndReleases)
{
    ScanDataSet set;
    set.Init();
    ASSERT_TRUE(set.Allocate(201, true, true, true));
    for (int i = 0; i < 201; ++i)
        set.S11[static_cast<size_t>(i)] = Complex(i, -i);
    ASSERT_TRUE(set.Allocate(2001, true, true, true));
    EXPECT_EQ(set.S11[200], Complex(200, -200));
    EXPECT_EQ(set.S22.size(), 2001u);
    EXPECT_TRUE(set.Allocate(0, true, true, true));
    EXPECT_TRUE(set.S11.empty() && set.S21.empty() && set.matrix.empty());
}

TEST(ScanDataSet, InitKeepsThePlanAndEmptiesTheSet)
{
    ScanDataSet set;
    set.start = 1e6;
    set.stop = 2e6;
    set.Init();
    EXPECT_EQ(set.start, 1e6);
    EXPECT_FALSE(set.HasData());
    EXPECT_EQ(set.referenceImpedance, 50.0);
    EXPECT_EQ(set.label.colour, 0x808080u);
}

TEST(ScanDataSet, PlanFrequencies)
{
    auto lin = PlanFrequencies(1e6, 2e6, 3, false);
    EXPECT_DOUBLE_EQ(lin[1], 1.5e6);
    auto log = PlanFrequencies(1e6, 100e6, 3, true);
    EXPECT_NEAR(log[1], 10e6, 1e-3);
    // A single point has no interval, so dividing the span by points - 1 would divide by zero.
    auto one = PlanFrequencies(5e6, 5e6, 1, false);
    EXPECT_EQ(one[0], 5e6);
}

TEST(MarkerRecord, BlobRoundTripAndRangeChecks)
{
    MarkerBlock markers;
    for (auto& m : markers)
        m.SetDefaults(15e6);
    markers[0].source = 0x030204;
    markers[0].frequency = 12.5e6;
    markers[0].enabled = 1;
    markers[9].showQ = 1;
    auto blob = SerializeMarkers(markers);
    // Markers lie 64 bytes apart with showQ at byte 56, so that of marker 9 is at 56 + 576 = 632.
    EXPECT_EQ(blob[56 + 9 * 64], 1);
    EXPECT_EQ(blob[32], 1);

    blob[4] = 9;        // placement out of range
    blob[8] = 7;        // tracking target 7 is offered by the dialog
    blob[1] = 0xF2;     // bits 12-15 lie outside the mask
    MarkerBlock back;
    ASSERT_TRUE(DeserializeMarkers(blob, back));
    EXPECT_EQ(back[0].placement, 0);
    EXPECT_EQ(back[0].target, 7);
    EXPECT_EQ(back[0].source, 0x030204u);
    EXPECT_EQ(back[0].frequency, 12.5e6);
    EXPECT_EQ(back[9].showQ, 1);

    std::vector<uint8_t> shortBlob(700);
    // Starting from filled markers shows that a refused blob leaves its target as it was.
    MarkerBlock untouched = back;
    EXPECT_FALSE(DeserializeMarkers(shortBlob, untouched));
    EXPECT_EQ(untouched[0].frequency, 12.5e6);
}
