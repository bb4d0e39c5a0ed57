// The voltmeter's running mean: amplitudes, and phases scattered across the +-180 degree seam.
#include "corvane/document/tools/VvmAverager.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace corvane;

namespace {
// Phases go into the averager in radians, but their mean comes out in degrees.
constexpr double kRadiansPerDegree = 3.141592653589793 / 180.0;
}

TEST(VvmAverager, MeansOverTheLastReadings)
{
    VvmAverager a;
    a.SetCount(3);
    const double values[] = {1.0, 2.0, 3.0, 4.0, 5.0};
    for (double v : values)
        a.Add(v, 10.0 * v, 0.1 * v, true);
    // Five readings went into a window of three, leaving 3, 4 and 5.
    EXPECT_EQ(a.FillCount(), 3);
    EXPECT_DOUBLE_EQ(a.MeanAdc1(), 4.0);
    EXPECT_DOUBLE_EQ(a.MeanAdc2(), 40.0);
    EXPECT_NEAR(a.MeanPhaseDegrees(), 0.4 / kRadiansPerDegree, 1e-9); // no wrap: the plain mean

    // Readings without amplitudes repeat the newest ones.
    a.Add(100.0, 100.0, 0.5, false);
    // The window now holds 4, 5 and a repeated 5; the two 100s are ignored.
    EXPECT_DOUBLE_EQ(a.MeanAdc1(), (4.0 + 5.0 + 5.0) / 3.0);

    a.SetCount(5000);
    EXPECT_EQ(a.Count(), VvmAverager::kHistory);
    // Setting the count also discards the readings held so far.
    EXPECT_EQ(a.FillCount(), 0);
}

TEST(VvmAverager, PhasesAcrossTheSeamAverageToTheSeam)
{
    // A plain mean of 179 and -179 would be 0. The older phase is taken on the newest one's side
    // of the seam, so -170 and 170 average as -170 and -190.
    struct Case {
        double newest, older;
        double mean;
    } cases[] = {
        {179.0, -179.0, 180.0},
        {-179.0, 179.0, -180.0},
        {-170.0, 170.0, -180.0},
        {10.0, -10.0, 0.0},
    };
    for (const Case& c : cases) {
        VvmAverager a;
        a.SetCount(10);
        for (int i = 0; i < 5; ++i) {
            a.Add(1.0, 1.0, c.older * kRadiansPerDegree, true);
            // Added second, so the last reading is the one that decides the sign.
            a.Add(1.0, 1.0, c.newest * kRadiansPerDegree, true);
        }
        EXPECT_NEAR(a.MeanPhaseDegrees(), c.mean, 1e-9) << c.newest << " " << c.older;
    }
    EXPECT_NEAR(WrapPhase(4.0), 4.0 - 2.0 * 3.141592653589793, 1e-15);
    // The lower end maps to the upper, so half a turn has a single form.
    EXPECT_DOUBLE_EQ(WrapPhase(-3.141592653589793), 3.141592653589793);
}
