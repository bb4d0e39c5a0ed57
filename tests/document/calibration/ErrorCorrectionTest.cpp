/*
 * Checks the correction by simulating the instrument: the main tests draw an error box at random,
 * measure the standards through it, compute the error terms, map them onto a scan plan and correct
 * raw data seen through the same box, so the device put in is the expected answer. The steps hand
 * their results on through one CalibrationState. Correction works from the mapped term sets, so
 * after a change to the standards or the terms the later steps must run again before
 * CorrectPoints.
 */
#include "corvane/document/calibration/ErrorCorrection.h"
#include "corvane/document/calibration/ErrorTerms.h"

#include "tests/document/calibration/CalibrationFixture.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using namespace corvane::test;

constexpr double kStart = 1e6, kStop = 100e6;
constexpr int kPoints = 31;

// A calibrated state on the plan, measured through a random box, with the mode word given.
struct Calibrated {
    CalibrationState st;
    ErrorBox box;
    CalibrationSettings cfg;

    // The calls run in dependency order: the terms are computed from the measured standards, and
    // the mapping comes last because it copies or interpolates those terms onto the plan in cfg.
    // The fixed seed brings the same box back on each run.
    Calibrated(int32_t modeWord, uint32_t seed, bool logarithmic = false)
    {
        std::mt19937 rng(seed);
        box = randomErrorBox(kPoints, rng);
        measureStandards(st, box, kStart, kStop, kPoints, logarithmic ? kPlanLogarithmic : 0);
        st.calibrationModeWord = modeWord;
        ComputeErrorTerms(st);
        cfg = planSettings(kStart, kStop, kPoints, logarithmic);
        MapCalibrationToScan(st, cfg);
    }
};

TEST(ErrorCorrection, TwelveTermRecoversEmbeddedDevice)
{
    for (bool logarithmic : {false, true}) {
        SCOPED_TRACE(logarithmic ? "log plan" : "linear plan");
        Calibrated c(kTwelveTermModeWord, 21, logarithmic);
        ASSERT_EQ(c.st.twoPortCorrection, 1);
        std::mt19937 rng(8);
        std::vector<TwoPortS> dut(kPoints);
        ScanDataSet raw, corrected;
        preparePlan(raw, kStart, kStop, kPoints, 15, logarithmic ? kPlanLogarithmic : 0);
        corrected.Allocate(kPoints, true, true, false);
        for (size_t i = 0; i < dut.size(); ++i) {
            dut[i] = randomDevice(rng);
            store(raw, i, measure(c.box, i, dut[i]));
        }
        raw.referenceImpedance = 75.0;
        EXPECT_EQ(CorrectPoints(0, kPoints - 1, corrected, raw, c.st, c.cfg), 0);
        double e = 0.0;
        for (size_t i = 0; i < dut.size(); ++i) {
            e = std::max({e, std::abs(corrected.S11[i] - dut[i].s11), std::abs(corrected.S21[i] - dut[i].s21),
                          std::abs(corrected.S12[i] - dut[i].s12), std::abs(corrected.S22[i] - dut[i].s22)});
        }
        EXPECT_LT(e, 1e-12);
        EXPECT_EQ(corrected.validity, 15u);
        EXPECT_EQ(corrected.pointCount, kPoints);
        EXPECT_EQ(corrected.referenceImpedance, 75.0);
    }
}

TEST(ErrorCorrection, OnePortRoadCorrectsReflectionAndNormalisesTransmission)
{
    Calibrated c(kOnePortModeWord, 4);
    ASSERT_EQ(c.st.twoPortCorrection, 0);
    std::mt19937 rng(9);
    ScanDataSet raw, corrected;
    preparePlan(raw, kStart, kStop, kPoints, 3, 0);
    corrected.Allocate(kPoints, true, false, false);
    std::vector<Complex> gamma(kPoints);
    for (size_t i = 0; i < gamma.size(); ++i) {
        gamma[i] = randomComplex(rng, 0.0, 1.0);
        raw.S11[i] = measure(c.box, i, reflect(gamma[i])).s11;
        // Built backwards from the wanted answer 0.5 + 0.25i: taking the leakage exf off the raw
        // value and dividing by the through reading less the same leakage leaves exactly that
        // factor. termSets[1] holds the raw through.
        raw.S21[i] = c.box.exf[i] + Complex(0.5, 0.25) * (c.st.termSets[1].S21[i] - c.box.exf[i]);
    }
    for (int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        c.cfg.instrumentMode = mode;
        // Refilling with 7 + 7i wipes the result of the previous mode, so a channel that this mode
        // skips cannot pass the tolerance check on stale data.
        std::fill(corrected.S11.begin(), corrected.S11.end(), Complex(7.0, 7.0));
        std::fill(corrected.S21.begin(), corrected.S21.end(), Complex(7.0, 7.0));
        CorrectPoints(0, kPoints - 1, corrected, raw, c.st, c.cfg);
        // Mode 0 corrects reflection alone, mode 1 transmission alone, modes 2 and 3 both.
        // Comparing booleans for equality also proves the negative: an excluded channel must not
        // come out corrected.
        bool reflection = mode != 1, transmission = mode != 0;
        EXPECT_EQ(maxError(corrected.S11, gamma, kPoints) < 1e-12, reflection);
        EXPECT_EQ(std::abs(corrected.S21[5] - Complex(0.5, 0.25)) < 1e-12, transmission);
    }
    c.cfg.instrumentMode = 4;
    CorrectPoints(0, kPoints - 1, corrected, raw, c.st, c.cfg);
    EXPECT_EQ(corrected.S21[3], raw.S21[3]);

    // A raw set carrying a reverse pass: this road writes no S22 or S12, so neither is marked valid.
    raw.validity = kValidS11 | kValidS21 | kValidS22 | kValidS12;
    c.cfg.instrumentMode = 3;
    CorrectPoints(0, kPoints - 1, corrected, raw, c.st, c.cfg);
    EXPECT_EQ(corrected.validity, kValidS11 | kValidS21);
}

TEST(ErrorCorrection, ForwardOnlyAndLegacySymmetricDevice)
{
    // The box is made symmetric only after this state was calibrated. Its terms then describe the
    // old box, so standards, terms and mapping are all redone below.
    Calibrated c(kTwelveTermModeWord, 6);
    // A symmetric device behind a symmetric box reads the same in both directions, so that a
    // forward-only measurement stands for both.
    c.box.edr = c.box.edf;
    c.box.esr = c.box.esf;
    c.box.err = c.box.erf;
    c.box.exr = c.box.exf;
    c.box.elr = c.box.elf;
    c.box.etr = c.box.etf;
    measureStandards(c.st, c.box, kStart, kStop, kPoints);
    ComputeErrorTerms(c.st);
    MapCalibrationToScan(c.st, c.cfg);
    TwoPortS dut{Complex(0.2, -0.1), Complex(0.7, 0.3), Complex(0.7, 0.3), Complex(0.2, -0.1)};
    ScanDataSet raw, corrected;
    preparePlan(raw, kStart, kStop, kPoints, 3, 0);
    corrected.Allocate(kPoints, true, true, false);
    for (size_t i = 0; i < kPoints; ++i)
        store(raw, i, measure(c.box, i, dut));

    CorrectPoints(0, kPoints - 1, corrected, raw, c.st, c.cfg);
    EXPECT_EQ(corrected.S22[4], raw.S11[4]);
    EXPECT_EQ(corrected.S12[4], raw.S21[4]);

    // With the flag set, the forward readings serve for both directions. That is exact only
    // because device and box are both symmetric; otherwise the borrowed reverse readings would
    // break the 1e-12 limit.
    c.cfg.legacy5TermCalculationMode = 1;
    CorrectPoints(0, kPoints - 1, corrected, raw, c.st, c.cfg);
    for (size_t i : {0u, 15u, 30u}) {
        EXPECT_LT(std::abs(corrected.S11[i] - dut.s11), 1e-12);
        EXPECT_LT(std::abs(corrected.S21[i] - dut.s21), 1e-12);
    }
}

TEST(ErrorCorrection, ZeroReflectionTrackingStaysFiniteOnTwoPortRoad)
{
    Calibrated c(kTwelveTermModeWord, 2);
    // The zeros go into the mapped copy, which CorrectPoints reads; another mapping would
    // overwrite them from termSets. Index 2 is the reflection tracking, a divisor in the 12-term
    // formulas, so an unguarded division could yield NaN.
    std::fill(c.st.mappedTermSets[2].S11.begin(), c.st.mappedTermSets[2].S11.end(), Complex());
    ScanDataSet raw, corrected;
    preparePlan(raw, kStart, kStop, kPoints, 15, 0);
    corrected.Allocate(kPoints, true, true, false);
    for (size_t i = 0; i < kPoints; ++i)
        store(raw, i, measure(c.box, i, TwoPortS{0.1, 0.5, 0.5, 0.1}));
    CorrectPoints(0, kPoints - 1, corrected, raw, c.st, c.cfg);
    EXPECT_FALSE(std::isnan(corrected.S11[3].real()));
}

// Mapping onto a plan that differs from the calibration grid.
struct MapCase {
    const char* name;
    double startOffset, stopOffset;
    int steps;
    bool mapped, bitExact;
};

TEST(ErrorCorrection, MappingCopiesInterpolatesOrLeavesUnmapped)
{
    // Ends that agree within 1 Hz, with an equal count, are treated as the same grid and copied
    // bit for bit. A start 2 Hz higher still lies inside the calibrated range and is interpolated,
    // while 2 Hz outside either end leaves the terms unmapped. The last row spreads 98 points over
    // the same span.
    const MapCase cases[] = {
        {"within 1 Hz, same count", 0.5, -0.5, kPoints - 1, true, true},
        {"start 2 Hz above", 2.0, 0.0, kPoints - 1, true, false},
        {"start 2 Hz below", -2.0, 0.0, kPoints - 1, false, false},
        {"stop 2 Hz above", 0.0, 2.0, kPoints - 1, false, false},
        {"finer plan", 0.0, 0.0, 97, true, false},
    };
    // One state serves all the rows, so an unmapped row must also clear the validity and the
    // two-port flag that the mapped rows before it have set.
    Calibrated c(kTwelveTermModeWord, 1);
    for (const MapCase& m : cases) {
        SCOPED_TRACE(m.name);
        CalibrationSettings cfg = c.cfg;
        cfg.scanStart = kStart + m.startOffset;
        cfg.scanStop = kStop + m.stopOffset;
        cfg.traceSteps = m.steps;
        MapCalibrationToScan(c.st, cfg);
        const ScanDataSet& d = c.st.mappedTermSets[0];
        EXPECT_EQ(d.validity, m.mapped ? 15u : 0u);
        EXPECT_EQ(c.st.twoPortCorrection, m.mapped ? 1 : 0);
        if (!m.mapped)
            continue;
        EXPECT_EQ(d.pointCount, m.steps + 1);
        EXPECT_EQ(c.st.mappedTermSets[1].validity, 15u);
        EXPECT_EQ(c.st.mappedTermSets[2].validity, 10u);
        bool exact = true;
        for (int i = 0; i <= m.steps; ++i)
            exact = exact && d.S11[i] == c.st.termSets[0].S11[i];
        EXPECT_EQ(exact, m.bitExact);
        EXPECT_LT(std::abs(d.S11[0] - c.st.termSets[0].S11[0]), 1e-4);
    }
}

TEST(ErrorCorrection, InterpolationIsExactForParabolasAndLinesAndHoldsTheLastPoint)
{
    // Terms that are a parabola of the calibration index are reproduced between the points.
    auto parabola = [](double x) { return Complex(0.5 * x * x - 2.0 * x + 1.0, -0.25 * x * x + x); };
    CalibrationState st;
    const int n = 11;
    for (int set : {0, 2, 3})
        preparePlan(st.termSets[set], 0.0, 10.0, n, kValidS11, 0);
    for (int i = 0; i < n; ++i)
        for (int set : {0, 2, 3})
            st.termSets[set].S11[i] = parabola(i);
    // The plan ends half a hertz past the calibration's 10 Hz, close enough to be mapped, so its
    // final point has no calibrated value beyond it.
    CalibrationSettings cfg = planSettings(0.0, 10.5, 22);
    cfg.traceSteps = 21; // 0.5 Hz steps
    MapCalibrationToScan(st, cfg);
    ASSERT_EQ(st.mappedTermSets[0].validity, 2u);
    for (int i = 0; i < 20; ++i)
        EXPECT_LT(std::abs(st.mappedTermSets[0].S11[i] - parabola(0.5 * i)), 1e-12) << i;
    EXPECT_EQ(st.mappedTermSets[0].S11[21], st.termSets[0].S11[10]); // beyond the last point

    cfg.calibrationDataCurveFit = 0;
    MapCalibrationToScan(st, cfg);
    // Plan point 7 sits at 3.5 Hz. The straight line gives a real part of 0.25, the mean of -0.5
    // and 1, where the parabola would give 0.125, so the check tells the two methods apart.
    Complex mid = 0.5 * (parabola(3) + parabola(4));
    EXPECT_LT(std::abs(st.mappedTermSets[0].S11[7] - mid), 1e-12);

    // Log abscissae: a parabola in log10 of the index is exact from k = 1 on.
    std::vector<Complex> v(4);
    for (int i = 1; i < 4; ++i)
        v[i] = Complex(std::pow(std::log10(i), 2.0), std::log10(i));
    Complex at = InterpolateQuadratic(1, v, true, 2.5);
    EXPECT_LT(std::abs(at - Complex(std::pow(std::log10(2.5), 2.0), std::log10(2.5))), 1e-12);
}

TEST(ErrorCorrection, TwoPointCalibrationInterpolatesLinearly)
{
    CalibrationState st;
    preparePlan(st.termSets[0], 0.0, 10.0, 2, kValidS11, 0);
    preparePlan(st.termSets[2], 0.0, 10.0, 2, kValidS11, 0);
    preparePlan(st.termSets[3], 0.0, 10.0, 2, kValidS11, 0);
    st.termSets[0].S11 = {Complex(1.0, 0.0), Complex(3.0, -2.0)};
    // Two points cannot define a parabola, so a line is used. Five plan points lie 2.5 Hz apart,
    // which puts point 1 a quarter of the way along: 1 + 0.25 * 2 = 1.5 and 0.25 * -2 = -0.5.
    MapCalibrationToScan(st, planSettings(0.0, 10.0, 5));
    EXPECT_LT(std::abs(st.mappedTermSets[0].S11[1] - Complex(1.5, -0.5)), 1e-15);
}

TEST(ErrorCorrection, PlanIsCopiedIntoBothSetsEvenForAnEmptyRange)
{
    Calibrated c(kTwelveTermModeWord, 3);
    ScanDataSet raw, corrected;
    preparePlan(raw, 5.0, 6.0, 2, 3, kPlanLogarithmic);
    corrected.Allocate(2, true, false, false);
    CorrectPoints(1, 0, corrected, raw, c.st, c.cfg);
    EXPECT_EQ(raw.start, kStart);
    EXPECT_EQ(corrected.stop, kStop);
    EXPECT_EQ(corrected.pointCount, kPoints);
    EXPECT_EQ(corrected.axisFlags, kPlanLogarithmic);
    // A range beyond the destination's arrays writes nothing outside them.
    CorrectPoints(0, 1 << 30, corrected, raw, c.st, c.cfg);
}

} // namespace
} // namespace corvane
