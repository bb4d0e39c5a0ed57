/*
 * Verifies that the error terms computed from measured standards equal the error box those
 * standards were measured through. The usual path sets the standard models, draws a box, simulates
 * the readings, calls ComputeErrorTerms and compares the term sets with the box. Other tests feed
 * hand-made readings to pin the formulas, degenerate input and the validity flags. In those flags
 * S21 counts 1, S11 2, S12 4 and S22 8, so 10 means both reflections and 5 both transmissions.
 */
#include "corvane/document/calibration/ErrorTerms.h"

#include "tests/document/calibration/CalibrationFixture.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using namespace corvane::test;

constexpr double kStart = 1e6, kStop = 200e6;
constexpr int kPoints = 41;

// With no parasitics and a load equal to the reference impedance, open, short and load reflect
// exactly +1, -1 and 0, which reduces the equations to a closed form.
StandardModels idealModels()
{
    StandardModels m;
    m.copPf = m.rshOhms = m.lshNh = m.lldNh = m.cldPf = 0.0;
    m.rldOhms = 50.0;
    m.systemReferenceZ = 50.0;
    return m;
}

// Forward terms sit in the S11 slots and reverse terms in the S22 slots of sets 0, 2 and 3, while
// the leakage uses S21 and S12 of set 0. Set 1 is not compared because it holds the raw through,
// not a term of the box.
void expectRecovered(const CalibrationState& st, const ErrorBox& box, double tolerance)
{
    size_t n = kPoints;
    EXPECT_LT(maxError(st.termSets[0].S11, box.edf, n), tolerance);
    EXPECT_LT(maxError(st.termSets[2].S11, box.erf, n), tolerance);
    EXPECT_LT(maxError(st.termSets[3].S11, box.esf, n), tolerance);
    EXPECT_LT(maxError(st.termSets[0].S22, box.edr, n), tolerance);
    EXPECT_LT(maxError(st.termSets[2].S22, box.err, n), tolerance);
    EXPECT_LT(maxError(st.termSets[3].S22, box.esr, n), tolerance);
    EXPECT_LT(maxError(st.termSets[0].S21, box.exf, n), tolerance);
    EXPECT_LT(maxError(st.termSets[0].S12, box.exr, n), tolerance);
}

struct ModelCase {
    const char* name;
    StandardModels models;
    uint32_t axis;
};

TEST(ErrorTerms, OslRecoversRandomErrorBoxWithIdealAndRealStandards)
{
    StandardModels real; // the defaults: fringing open, inductive load with shunt C
    real.rshOhms = 0.2;
    real.lshNh = 0.4;
    real.rldOhms = 49.5;
    real.systemReferenceZ = 50.0;
    StandardModels offset = real;
    offset.calibrationPlaneOffsetMm = 37.5;
    StandardModels otherZ0 = real;
    otherZ0.systemReferenceZ = 75.0;
    const ModelCase cases[] = {
        {"ideal", idealModels(), 0},
        {"real standards", real, 0},
        {"real standards, log grid", real, kPlanLogarithmic},
        {"plane offset", offset, 0},
        {"75 ohm system", otherZ0, 0},
    };
    std::mt19937 rng(11);
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(c.name);
        CalibrationState st;
        // The models must be in place before the standards are measured, since simulation and
        // computation have to describe the same standards for the box to be recovered.
        st.models = c.models;
        ErrorBox box = randomErrorBox(kPoints, rng);
        measureStandards(st, box, kStart, kStop, kPoints, c.axis);
        EXPECT_EQ(ComputeErrorTerms(st), 1);
        EXPECT_EQ(st.termSets[0].validity, 15u);
        EXPECT_EQ(st.termSets[1].validity, 15u);
        EXPECT_EQ(st.llcCorrection, 0);
        expectRecovered(st, box, 1e-12);
        // Term set 2 is the raw through.
        EXPECT_EQ(st.termSets[1].S21[7], st.throughStandard.S21[7]);
        EXPECT_EQ(st.termSets[1].S22[7], st.throughStandard.S22[7]);
    }
}

TEST(ErrorTerms, IdealStandardsGiveClosedForm)
{
    CalibrationState st;
    st.models = idealModels();
    preparePlan(st.openStandard, kStart, kStop, 3, kValidS11, 0);
    preparePlan(st.shortStandard, kStart, kStop, 3, kValidS11, 0);
    preparePlan(st.loadStandard, kStart, kStop, 3, kValidS11, 0);
    Complex o(0.9, 0.2), s(-0.8, 0.1), l(0.05, -0.02);
    for (size_t i = 0; i < 3; ++i) {
        st.openStandard.S11[i] = o;
        st.shortStandard.S11[i] = s;
        st.loadStandard.S11[i] = l;
    }
    ComputeErrorTerms(st);
    // With reflections +1, -1 and 0 the load reading is the first term itself. The other two
    // follow from o - l = t / (1 - m) and l - s = t / (1 + m). Here o + s - 2l is 0.34i and o - s
    // is 1.7 + 0.1i, so m is about 0.012 + 0.199i.
    EXPECT_LT(std::abs(st.termSets[0].S11[1] - l), 1e-14);
    EXPECT_LT(std::abs(st.termSets[3].S11[1] - (o + s - 2.0 * l) / (o - s)), 1e-14);
    EXPECT_LT(std::abs(st.termSets[2].S11[1] - 2.0 * (o - l) * (l - s) / (o - s)), 1e-14);
}

TEST(ErrorTerms, IdenticalOpenAndShortReadingsStayFinite)
{
    CalibrationState st;
    preparePlan(st.openStandard, kStart, kStop, 3, kValidS11, 0);
    preparePlan(st.shortStandard, kStart, kStop, 3, kValidS11, 0);
    preparePlan(st.loadStandard, kStart, kStop, 3, kValidS11, 0);
    for (size_t i = 0; i < 3; ++i) {
        // Equal readings make o - s zero, the divisor of two of the terms in the closed form
        // above, so without a guard they would turn into infinity or NaN.
        st.openStandard.S11[i] = st.shortStandard.S11[i] = Complex(0.3, 0.1);
        st.loadStandard.S11[i] = Complex(0.01, 0.0);
    }
    ComputeErrorTerms(st);
    for (int set : {0, 2, 3}) {
        Complex v = st.termSets[set].S11[1];
        EXPECT_TRUE(std::isfinite(v.real()) && std::isfinite(v.imag())) << "term set " << set + 1;
    }
}

// True load of magnitude Rld and a small phase angle; the LLC of quality Q(f) shows that angle.
TEST(ErrorTerms, LowLossCapacitorRefinementRecoversTrueLoad)
{
    struct QCase {
        int32_t mode;
        const char* name;
    } const cases[] = {{0, "fixed Q"}, {1, "VacVarCap"}, {2, "ATC100B"}};
    std::mt19937 rng(5);
    for (const QCase& c : cases) {
        SCOPED_TRACE(c.name);
        CalibrationState st;
        st.models = idealModels();
        st.models.llcQMode = c.mode;
        st.models.qLlc = 2000.0;
        st.models.freqQLlcMHz = 10.0;
        const double rld = st.models.rldOhms, z0 = st.models.systemReferenceZ;
        // The load's angle grows linearly to 0.03 rad at kStop. At that angle it reflects about
        // 0.015i instead of 0, which is the error the capacitor reading has to reveal.
        auto trueLoad = [&](double f, Complex) {
            Complex zl = std::polar(rld, 0.03 * f / kStop);
            return (zl - z0) / (zl + z0);
        };
        ErrorBox box = randomErrorBox(kPoints, rng);
        measureStandards(st, box, kStart, kStop, kPoints, 0, trueLoad);
        preparePlan(st.llcStandard, kStart, kStop, kPoints, 10, 0);
        std::vector<double> f = PlanFrequencies(kStart, kStop, kPoints, false);
        for (size_t i = 0; i < f.size(); ++i) {
            // Q(f) = QLLC (f_Q / f)^1.5 for the two frequency models.
            double q = c.mode == 0 ? st.models.qLlc : st.models.qLlc * std::pow(1e7 / f[i], 1.5);
            // The capacitor is a reactance with a series resistance of reactance / Q. At 1 MHz,
            // 300 pF gives about 531 ohms, and a Q of 2000 adds about 0.27 ohms of loss.
            double w = 2.0 * std::numbers::pi * f[i], cap = 300e-12;
            Complex zc(1.0 / (w * cap * q), -1.0 / (w * cap));
            store(st.llcStandard, i, measure(box, i, reflect((zc - z0) / (zc + z0))));
        }
        ComputeErrorTerms(st);
        EXPECT_EQ(st.llcCorrection, 1);
        expectRecovered(st, box, 1e-11);

        // Without the LLC the resistive load model is off by the load's angle.
        st.llcStandard.pointCount = kPoints - 1;
        // One point fewer no longer matches the other standards, so the capacitor is ignored. The
        // state is reused on purpose: the second run must also clear the flag the first one set.
        ComputeErrorTerms(st);
        EXPECT_EQ(st.llcCorrection, 0);
        EXPECT_GT(maxError(st.termSets[0].S11, box.edf, kPoints), 1e-3);
    }
}

TEST(ErrorTerms, InconsistentStandardsClearFlags)
{
    std::mt19937 rng(3);
    ErrorBox box = randomErrorBox(kPoints, rng);
    {
        SCOPED_TRACE("load on another grid spacing");
        CalibrationState st;
        measureStandards(st, box, kStart, kStop, kPoints);
        // Start, stop and count still agree, so the spacing flag alone must be enough to reject
        // the load. The transmission bits survive because they need only the open and the through.
        st.loadStandard.axisFlags = kPlanLogarithmic;
        ComputeErrorTerms(st);
        EXPECT_EQ(st.termSets[0].validity, 5u);
        EXPECT_EQ(st.termSets[2].validity & 10u, 0u);
        EXPECT_EQ(st.termSets[3].validity & 10u, 0u);
        EXPECT_EQ(st.termSets[1].validity, 15u);
    }
    {
        SCOPED_TRACE("through with another point count");
        CalibrationState st;
        measureStandards(st, box, kStart, kStop, kPoints);
        st.throughStandard.pointCount = kPoints - 2;
        ComputeErrorTerms(st);
        EXPECT_EQ(st.termSets[0].validity, 10u);
        EXPECT_EQ(st.termSets[1].validity & 5u, 0u);
    }
    {
        SCOPED_TRACE("short arrays shorter than the count");
        CalibrationState st;
        measureStandards(st, box, kStart, kStop, kPoints);
        // pointCount still says 41, so the array length has to be checked as well. Shortening S22
        // alone withdraws the reflection terms of both directions.
        st.shortStandard.S22.resize(3);
        ComputeErrorTerms(st);
        EXPECT_EQ(st.termSets[0].validity & 10u, 0u);
    }
}

TEST(ErrorTerms, TransmissionOnlyCalibrationStopsBeforeReflection)
{
    CalibrationState st;
    preparePlan(st.openStandard, kStart, kStop, 5, kValidS21, 0);
    preparePlan(st.throughStandard, kStart, kStop, 5, kValidS21, 0);
    preparePlan(st.shortStandard, kStart, kStop, 5, 0, 0);
    // The load gets a plan of its own so that the checks can show where set index 3 takes its plan
    // from: the load's 7 points and 2 MHz start, even though no reflection term is computed.
    preparePlan(st.loadStandard, 2e6, kStop, 7, 0, 0);
    for (size_t i = 0; i < 5; ++i) {
        st.openStandard.S21[i] = Complex(1e-4 * i, 0.0);
        st.throughStandard.S21[i] = Complex(0.9, -0.1 * i);
    }
    ComputeErrorTerms(st);
    EXPECT_EQ(st.termSets[0].validity, 1u);
    EXPECT_EQ(st.termSets[0].S21[3], st.openStandard.S21[3]);
    EXPECT_EQ(st.termSets[1].S21[4], st.throughStandard.S21[4]);
    EXPECT_EQ(st.termSets[3].pointCount, 7);
    EXPECT_EQ(st.termSets[3].start, 2e6);
}

} // namespace
} // namespace corvane
