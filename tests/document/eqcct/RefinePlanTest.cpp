// The refinement's arithmetic: the plan of a re-scan (DDS units, coarse passes, the snap, the band,
// 48-bit words), the feature search of every kind and the range of a finer pass.
#include "corvane/document/eqcct/EqCctRefinePlan.h"
#include "corvane/document/eqcct/EqCctRefineRecord.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace corvane;

namespace {

constexpr double kClock = 148.0e6;            // one 32-bit DDS unit is about 0.0345 Hz
const double kUnit = std::ldexp(kClock, -32);

RefineScanPlan plan(double low, double high, int kind = kSearchLeftMaximum, bool word48 = false)
{
    return PlanRefineScan(low, high, kind, kClock, word48, 50e3, 200e6);
}

} // namespace

TEST(RefinePlan, StepsFollowTheDdsUnit)
{
    // Four points of a 1 kHz-step scan: far more than 50 units, a coarse pass over the whole range.
    RefineScanPlan p = plan(10e6, 10.004e6);
    EXPECT_EQ(p.steps, 50);
    EXPECT_TRUE(p.coarse);
    EXPECT_EQ(p.start, 10e6);
    EXPECT_EQ(p.stop, 10.004e6);
    // 20.5 units: 21 steps of one unit each, the stop a whole number of units above the start.
    p = plan(10e6, 10e6 + 20.5 * kUnit);
    EXPECT_EQ(p.steps, 21);
    EXPECT_FALSE(p.coarse);
    EXPECT_DOUBLE_EQ(p.stop, 10e6 + 21 * kUnit);
    // 49.5 units: exactly 50 steps, the range as given.
    p = plan(10e6, 10e6 + 49.5 * kUnit);
    EXPECT_EQ(p.steps, 50);
    EXPECT_FALSE(p.coarse);
    EXPECT_EQ(p.stop, 10e6 + 49.5 * kUnit);
    // 48-bit words: 65536 times finer units, so the same range is coarse.
    p = plan(10e6, 10e6 + 20.5 * kUnit, kSearchLeftMaximum, true);
    EXPECT_TRUE(p.coarse);
}

TEST(RefinePlan, FixedFrequencyAndBandLimits)
{
    RefineScanPlan p = plan(10e6, 10e6, kSearchFixedAverage);
    EXPECT_EQ(p.steps, 50);
    EXPECT_EQ(p.start, 10e6);
    EXPECT_EQ(p.stop, 10e6);
    EXPECT_FALSE(p.coarse);
    // A range around a point near the band's ends is clipped to the band.
    p = plan(40e3, 60e3);
    EXPECT_EQ(p.start, 50e3);
    EXPECT_EQ(p.stop, 60e3);
    p = plan(200e6 - 10 * kUnit, 200e6 + 10 * kUnit);
    EXPECT_LE(p.stop, 200e6);
    EXPECT_EQ(p.steps, 10);
}

TEST(RefinePlan, SearchKinds)
{
    //                      0    1    2    3    4    5    6
    const double left[] = {5.0, 7.0, 9.0, 9.0, 4.0, 2.0, 6.0};
    const double right[] = {-3.0, -1.0, 1.0, 3.0, 1.0, -2.0, -2.0};
    struct Case {
        int kind;
        double target;
        int index; // -1: nothing found
    };
    const Case cases[] = {
        {kSearchLeftMaximum, 0, 2},   // the first of equal maxima
        {kSearchLeftMinimum, 0, 5},
        {kSearchLeftFalling, 6.0, 4}, // 5 is at or below 6 already: passed over, then 7, 9, 9, 4
        {kSearchLeftRising, 8.0, 2},
        {kSearchLeftRising, 10.0, -1},
        {kSearchRightMaximum, 0, 3},
        {kSearchRightMinimum, 0, 0},
        {kSearchRightFalling, 0.0, 5},
        {kSearchRightRising, 0.0, 2},
        {kSearchRightRising, -5.0, -1}, // every point is above the target already
        {9, 0.0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto found = SearchRefineFeature(c.kind, c.target, left, right, 7, 100.0, 160.0);
        if (c.index < 0) {
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(found->index, c.index);
        EXPECT_DOUBLE_EQ(found->frequency, 100.0 + 10.0 * c.index);
        EXPECT_EQ(found->left, left[c.index]);
        EXPECT_EQ(found->right, right[c.index]);
    }
    // The fixed-frequency kind averages the readings after the first.
    auto average = SearchRefineFeature(kSearchFixedAverage, 0, left, right, 7, 100.0, 100.0);
    ASSERT_TRUE(average);
    EXPECT_EQ(average->index, -1);
    EXPECT_DOUBLE_EQ(average->left, (7.0 + 9 + 9 + 4 + 2 + 6) / 6);
    EXPECT_DOUBLE_EQ(average->right, 0.0);
    EXPECT_EQ(average->frequency, 100.0);
}

TEST(RefinePlan, ZoomOnlyClearOfTheEnds)
{
    auto zoom = RefineZoomRange(1000.0, 1500.0, 51, 10);
    ASSERT_TRUE(zoom);
    EXPECT_DOUBLE_EQ(zoom->low, 1080.0);
    EXPECT_DOUBLE_EQ(zoom->high, 1120.0);
    for (int edge : {0, 1, 49, 50})
        EXPECT_FALSE(RefineZoomRange(1000.0, 1500.0, 51, edge)) << edge;
    EXPECT_TRUE(RefineZoomRange(1000.0, 1500.0, 51, 2));
    EXPECT_TRUE(RefineZoomRange(1000.0, 1500.0, 51, 48));
}
