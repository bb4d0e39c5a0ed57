// Harmonic sample modes on an emulated board whose test set passes harmonic k to the detectors:
// the DDS run at f / k and bin k of the record holds the device's closed form at k times the
// quantised DDS frequency.
#include "SweepSimFixture.h"

#include "platform/base/Cfmt.h"

#include <numbers>
#include <string>

using namespace corvane;
using namespace corvane::testing;

namespace {

// Series R-L-C between two 50-ohm ports, resonant near 15.9 MHz: its response at f and at k f
// differ widely, so a value taken at the wrong frequency cannot pass.
Complex seriesRlcS11(double f)
{
    const double w = 2 * std::numbers::pi * f;
    const Complex z(10.0, w * 1e-6 - 1.0 / (w * 100e-12));
    return z / (z + 100.0);
}
Complex seriesRlcS21(double f)
{
    const double w = 2 * std::numbers::pi * f;
    const Complex z(10.0, w * 1e-6 - 1.0 / (w * 100e-12));
    return 100.0 / (z + 100.0);
}

} // namespace

TEST_F(SweepOnBoard, HarmonicModesMeasureTheDeviceAtTheHarmonic)
{
    const struct {
        uint32_t harmonicWord; // bit 0 sample mode, bits 1-3 harmonic - 1, bits 4-6 log2(N / 4)
        int harmonic;
    } cases[] = {{0x15, 3}, {0x29, 5}}; // 8 samples at harmonic 3, 16 at harmonic 5 (k below N / 2)
    for (const auto& c : cases) {
        SCOPED_TRACE(cfmt("harmonic word 0x%02X", c.harmonicWord));
        const std::string description = cfmt("series-rlc:10:1e-6:100e-12,harmonic=%d", c.harmonic);
        plug(description.c_str(), 4, 20e6, 100e6);
        request.harmonicWord = c.harmonicWord;
        run();
        EXPECT_EQ(request.status.load(), kScanOk);
        EXPECT_EQ(count(kPointId), 5);
        for (int i = 0; i <= request.steps; ++i) {
            const double f = pointFrequency(i, c.harmonic);
            EXPECT_NEAR(std::abs(first[i] - seriesRlcS11(f)), 0.0, 1e-5) << "S11 at point " << i;
            EXPECT_NEAR(std::abs(second[i] - seriesRlcS21(f)), 0.0, 1e-5) << "S21 at point " << i;
        }
        TearDown();
        posted.clear();
    }
}

// A harmonic the record cannot resolve read every point as 0 with status 0: the run now fails at once.
TEST_F(SweepOnBoard, AHarmonicTheSampleCountCannotResolveEndsTheRunWithStatusOne)
{
    for (uint32_t word : {0x05u, 0x17u}) { // the 3rd harmonic of 4 samples, the 4th of 8
        SCOPED_TRACE(cfmt("harmonic word 0x%02X", word));
        plug("series-rlc:10:1e-6:100e-12,harmonic=3", 4, 20e6, 100e6);
        request.harmonicWord = word;
        run();
        EXPECT_EQ(request.status.load(), kScanDeviceFailure);
        EXPECT_EQ(request.running.load(), 0);
        EXPECT_EQ(count(kPointId), 0);
        TearDown();
        posted.clear();
    }
}

TEST(SimDescription, HarmonicOption)
{
    sim::SimDescription d;
    ASSERT_TRUE(sim::parseSimDescription("load", &d, nullptr));
    EXPECT_EQ(d.harmonic, 1);
    ASSERT_TRUE(sim::parseSimDescription("load,harmonic=5", &d, nullptr));
    EXPECT_EQ(d.harmonic, 5);
    for (const char* bad : {"load,harmonic=0", "load,harmonic=9", "load,harmonic=x", "load,harmonic"}) {
        std::string error;
        EXPECT_FALSE(sim::parseSimDescription(bad, &d, &error)) << bad;
        EXPECT_NE(error.find("harmonic"), std::string::npos) << bad << ": " << error;
    }
}
