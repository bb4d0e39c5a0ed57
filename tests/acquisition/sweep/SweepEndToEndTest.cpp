// Scans of known devices on the emulated board with an ideal test set: every stored point equals
// the device's closed-form S-parameters at the frequency the RF DDS really puts out.
#include "SweepSimFixture.h"

#include <numbers>

using namespace corvane;
using namespace corvane::testing;

namespace {

constexpr double kZ0 = 50.0;
constexpr double kTolerance = 1e-5; // 29-bit converter: quantisation only

// Series impedance Z between two Z0 ports: S11 = Z / (Z + 2 Z0), S21 = 2 Z0 / (Z + 2 Z0).
struct Expected {
    Complex s11, s21;
};
Expected seriesImpedance(Complex z) { return {z / (z + 2.0 * kZ0), 2.0 * kZ0 / (z + 2.0 * kZ0)}; }

struct DeviceCase {
    const char* description;
    Expected (*at)(double f);
};

const DeviceCase kDevices[] = {
    {"series-r:25", [](double) { return seriesImpedance(25.0); }},
    {"series-rlc:10:1e-6:100e-12",
     [](double f) {
         const double w = 2 * std::numbers::pi * f;
         return seriesImpedance(Complex(10.0, w * 1e-6 - 1.0 / (w * 100e-12)));
     }},
    {"delay:3e-9",
     [](double f) { return Expected{0.0, std::polar(1.0, -2 * std::numbers::pi * f * 3e-9)}; }},
};

struct ModeCase {
    const char* name;
    uint32_t harmonicWord; // bit 0 sample mode, bits 1-3 harmonic - 1, bits 4-6 log2(N / 4)
    int harmonic;
};

const ModeCase kModes[] = {
    {"basic", 0, 1},
    {"4 samples", 0x01, 1},
    {"8 samples", 0x11, 1},
    {"32 samples", 0x31, 1},
};

} // namespace

TEST_F(SweepOnBoard, DualScanStoresTheClosedFormAtEveryPoint)
{
    for (const DeviceCase& dut : kDevices) {
        for (const ModeCase& mode : kModes) {
            SCOPED_TRACE(std::string(dut.description) + ", " + mode.name);
            plug(dut.description, 6, 1e6, 61e6);
            request.harmonicWord = mode.harmonicWord;
            run();
            EXPECT_EQ(request.status.load(), kScanOk);
            EXPECT_EQ(request.stopWord.load(), kStopNormalEnd);
            EXPECT_EQ(request.running.load(), 0);
            EXPECT_EQ(count(kStartId), 1);
            EXPECT_EQ(count(kPointId), 7); // points 0 .. steps; the warm-up is not posted
            EXPECT_EQ(posted.back(), int(kEndId));
            for (int i = 0; i <= request.steps; ++i) {
                const Expected e = dut.at(pointFrequency(i, mode.harmonic));
                EXPECT_NEAR(std::abs(first[i] - e.s11), 0.0, kTolerance) << "S11 at point " << i;
                EXPECT_NEAR(std::abs(second[i] - e.s21), 0.0, kTolerance) << "S21 at point " << i;
            }
            TearDown();
            posted.clear();
        }
    }
}

TEST_F(SweepOnBoard, DelayPhaseFallsWithFrequency)
{
    plug("delay:25e-9", 10, 1e6, 21e6); // 2 MHz steps: 0.05 turn of phase lag a step
    request.harmonicWord = 0x11;
    run();
    ASSERT_EQ(request.status.load(), kScanOk);
    for (int i = 1; i <= request.steps; ++i) {
        const double lag = -2 * std::numbers::pi * (pointFrequency(i) - pointFrequency(i - 1)) * 25e-9;
        EXPECT_NEAR(std::arg(second[i] / second[i - 1]), lag, 1e-4) << "point " << i;
    }
}

TEST_F(SweepOnBoard, LogarithmicPlanMultipliesByTheRatio)
{
    plug("series-rlc:5:2e-6:0", 2, 1e6, 100e6);
    request.logarithmicSweep = 1;
    request.step = 10.0; // ratio: 1, 10, 100 MHz
    run();
    ASSERT_EQ(request.status.load(), kScanOk);
    for (int i = 0; i <= 2; ++i) {
        const double word = std::trunc(1e6 * std::pow(10.0, i) / request.ddsClock * 4294967296.0);
        const double f = word * request.ddsClock / 4294967296.0;
        const Complex z(5.0, 2 * std::numbers::pi * f * 2e-6);
        EXPECT_NEAR(std::abs(first[i] - z / (z + 100.0)), 0.0, kTolerance) << "point " << i;
    }
}

// Many readings a sample are taken in passes of 14 (one ADC): 20 = 14 + 6, averaged over all 20.
TEST_F(SweepOnBoard, ReadingsBeyondOneReplyAreTakenInPasses)
{
    plug("series-r:25", 2);
    request.sampleWord = kFastestAdc; // ADC 1 alone
    request.transmissionAdc = 0;
    request.readingsPerSample = 20;
    board->clearHistories();
    run();
    ASSERT_EQ(request.status.load(), kScanOk);
    for (int i = 0; i <= 2; ++i)
        EXPECT_NEAR(std::abs(first[i] - Complex(0.2, 0.0)), 0.0, kTolerance);
    EXPECT_EQ(second[0], Complex(99, 99)); // one channel: the second array is not touched
    // Warm-up and three points of 2 samples x 20 readings, then two commands beyond the last point
    // (basic mode) with the chunk then in force.
    const size_t conversions = board->adc(0).words().size();
    EXPECT_GE(conversions, size_t(4 * 2 * 20));
    EXPECT_LE(conversions, size_t(4 * 2 * 20 + 2 * 14 + 2));
}

// Harmonic sample modes run the DDS at f / k and take bin k of the record (the values they store
// are checked on a board that passes the harmonic: SweepHarmonicTest.cpp).
TEST_F(SweepOnBoard, HarmonicModesRunTheDdsAtTheSubharmonic)
{
    const struct {
        uint32_t harmonicWord;
        int harmonic;
    } cases[] = {{0x15, 3}, {0x29, 5}}; // 8 samples at harmonic 3, 16 at harmonic 5
    for (const auto& c : cases) {
        SCOPED_TRACE(c.harmonic);
        plug("series-r:25", 2, 30e6, 150e6);
        request.harmonicWord = c.harmonicWord;
        run();
        EXPECT_EQ(request.status.load(), kScanOk);
        EXPECT_EQ(count(kPointId), 3);
        const double last = pointFrequency(2, c.harmonic) / c.harmonic;
        EXPECT_DOUBLE_EQ(board->dds(0).frequencyHz(), last);
        EXPECT_DOUBLE_EQ(board->dds(1).frequencyHz(), last);
        TearDown();
        posted.clear();
    }
}
