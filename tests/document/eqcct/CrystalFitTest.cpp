// The three crystal fits on closed-form responses of one crystal: each recovers Rm, Lm, Cm and C0,
// on a fine trace alone and on a coarse trace whose critical points a refinement host finds again
// finely; the ways a fit finds nothing.
#include "corvane/document/eqcct/CrystalFit.h"
#include "corvane/document/eqcct/EqCctRefinePlan.h"
#include "tests/document/eqcct/CrystalResponse.h"

#include <gtest/gtest.h>

using namespace corvane;
using corvane::test::Crystal;
using corvane::test::Quantity;

namespace {

struct Trace {
    std::vector<double> left, right;
    CrystalFitData data;
};

Trace makeTrace(const Crystal& x, bool transmission, double rl, double start, double stop, int count)
{
    Trace t;
    t.left = test::trace(x, transmission ? Quantity::GainDb : Quantity::ModZ, start, stop, count, rl);
    t.right = test::trace(x, transmission ? Quantity::GainAng : Quantity::AngZ, start, stop, count, rl);
    t.data.left = t.left.data();
    t.data.right = t.right.data();
    t.data.pointCount = count;
    t.data.start = start;
    t.data.stop = stop;
    t.data.transmission = transmission;
    t.data.jigRl = rl;
    return t;
}

// Re-scans as an ideal instrument would: each record's range sampled at 1 Hz, searched for its feature.
// The 6-term model refines on Gp and Bp, then on Gp and <Zs.
class ClosedFormHost : public CrystalFitHost {
public:
    ClosedFormHost(const Crystal& x, bool transmission, double rl) : m_x(x), m_transmission(transmission), m_rl(rl) {}

    bool RefinementGateOpen() override { return gate; }
    void Refine(std::span<EqCctRefineRecord> records) override
    {
        ++dialogs;
        for (EqCctRefineRecord& r : records) {
            const bool fixed = r.kind == kSearchFixedAverage;
            const int count = fixed ? 51 : int(std::max(2.0, (r.highFrequency - r.lowFrequency) / 1.0));
            const double stop = fixed ? r.lowFrequency : r.highFrequency;
            const auto [lq, rq] = quantities();
            const auto l = test::trace(m_x, lq, r.lowFrequency, stop, count, m_rl);
            const auto rr = test::trace(m_x, rq, r.lowFrequency, stop, count, m_rl);
            auto found = SearchRefineFeature(r.kind, r.target, l.data(), rr.data(), count, r.lowFrequency, stop);
            if (!found)
                continue;
            if (r.frequency)
                *r.frequency = found->frequency;
            if (r.left)
                *r.left = found->left;
            if (r.right)
                *r.right = found->right;
        }
    }
    bool BeginSixTermRefinement() override
    {
        m_stage = 1;
        return !dualDetector;
    }
    void SixTermPhaseDisplay() override { m_stage = 2; }
    void EndSixTermRefinement() override { m_stage = 0; }
    void RefinementFinished() override { ++finished; }

    bool gate = true;
    bool dualDetector = false;
    int dialogs = 0;
    int finished = 0;

private:
    std::pair<Quantity, Quantity> quantities() const
    {
        if (m_stage == 1)
            return {Quantity::Gp, Quantity::Bp};
        if (m_stage == 2)
            return {Quantity::Gp, Quantity::AngZ};
        return m_transmission ? std::pair{Quantity::GainDb, Quantity::GainAng} : std::pair{Quantity::ModZ, Quantity::AngZ};
    }
    Crystal m_x;
    bool m_transmission;
    double m_rl;
    int m_stage = 0;
};

struct FitCase {
    const char* name;
    int model;
    bool transmission;
    double rl;
    double c0Tolerance;
};

// Reflection sees the crystal alone. In transmission the jig's loop resistance 2 Rl + Rm loads C0 into
// the +-45 degree and 3 dB points; a 5 ohm jig keeps that small. The 45 degree and 3 dB methods take C0
// from Cm / 2 (fp / Fs - 1), an approximation that is 1.0 % off for this crystal's Cm / C0.
const FitCase kCases[] = {
    {"reflection 45 degree", kModelFortyFiveDegree, false, 50.0, 0.015},
    {"reflection 3 dB", kModelThreeDb, false, 50.0, 0.015},
    {"reflection 6-term", kModelSixTerm, false, 50.0, 0.01},
    {"transmission 45 degree", kModelFortyFiveDegree, true, 5.0, 0.015},
    {"transmission 3 dB", kModelThreeDb, true, 5.0, 0.015},
};

void expectCrystal(const CrystalFitState& s, const Crystal& x, double c0Tolerance)
{
    ASSERT_TRUE(s.resultsValid);
    EXPECT_NEAR(s.results[kRowRm] / x.rm, 1.0, 0.01);
    EXPECT_NEAR(s.results[kRowLm] / x.lm, 1.0, 0.01);
    EXPECT_NEAR(s.results[kRowCm] / x.cm, 1.0, 0.01);
    EXPECT_NEAR(s.results[kRowC0] / x.c0, 1.0, c0Tolerance);
    EXPECT_TRUE(s.resultMask & (1u << kRowC0));
    EXPECT_EQ(s.picture, s.markerIndex[3] == -1 ? CrystalPicture::WithoutC0
                                               : (s.resultMask & (1u << kRowR0) ? CrystalPicture::SixTerm
                                                                                 : CrystalPicture::WithC0));
}

} // namespace

TEST(CrystalFit, EachMethodRecoversTheCrystalFromAFineTrace)
{
    const Crystal x;
    for (const FitCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Trace t = makeTrace(x, c.transmission, c.rl, 9.95e6, 10.25e6, 200001);
        CrystalFitState s;
        RunCrystalFit(c.model, t.data, s, nullptr);
        expectCrystal(s, x, c.c0Tolerance);
    }
}

// A 2001-point scan resolves 300 Hz: the 6-term model's Rm is far off without the refinement.
TEST(CrystalFit, RefinementRecoversTheCrystalFromACoarseTrace)
{
    const Crystal x;
    for (const FitCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Trace t = makeTrace(x, c.transmission, c.rl, 9.8e6, 10.4e6, 2001);
        ClosedFormHost host(x, c.transmission, c.rl);
        CrystalFitState s;
        RunCrystalFit(c.model, t.data, s, &host);
        expectCrystal(s, x, c.c0Tolerance);
        EXPECT_EQ(host.dialogs, c.model == kModelFortyFiveDegree ? 1 : c.model == kModelThreeDb ? 2 : 4);
        EXPECT_EQ(host.finished, 1);
    }
    Trace t = makeTrace(x, false, 50.0, 9.8e6, 10.4e6, 2001);
    CrystalFitState unrefined;
    RunCrystalFit(kModelSixTerm, t.data, unrefined, nullptr);
    EXPECT_GT(std::abs(unrefined.results[kRowRm] / x.rm - 1.0), 0.5);
}

TEST(CrystalFit, RecordsOfTheFortyFiveDegreeFit)
{
    const Crystal x;
    Trace t = makeTrace(x, false, 50.0, 9.8e6, 10.4e6, 2001);
    ClosedFormHost host(x, false, 50.0);
    host.gate = false; // records are filled only when the refinement runs
    CrystalFitState s;
    RunCrystalFit(kModelFortyFiveDegree, t.data, s, &host);
    EXPECT_EQ(host.dialogs, 0);
    host.gate = true;
    RunCrystalFit(kModelFortyFiveDegree, t.data, s, &host);
    const auto& r = s.refineRecords;
    const int kinds[] = {kSearchRightRising, kSearchRightRising, kSearchRightRising, kSearchLeftMaximum};
    const double targets[] = {-45.0, 0.0, 45.0, 0.0};
    const double* freq[] = {&s.results[kRowMinus45], &s.results[kRowZeroPhase], &s.results[kRowPlus45],
                            &s.results[kRowParallelResonance]};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(r[size_t(k)].kind, kinds[k]);
        EXPECT_EQ(r[size_t(k)].target, targets[k]);
        EXPECT_EQ(r[size_t(k)].frequency, freq[k]);
        EXPECT_NEAR(r[size_t(k)].highFrequency - r[size_t(k)].lowFrequency, 4 * 300.0, 1e-6); // four points
    }
    EXPECT_EQ(r[1].left, &s.results[kRowRm]);
}

TEST(CrystalFit, TracesWithoutTheirFeatureGiveNoFit)
{
    const Crystal x;
    struct Case {
        const char* name;
        int model;
        bool transmission;
        double start, stop;
    };
    const Case cases[] = {
        // Above the series resonance the reflection phase starts above -45 degrees, the gain phase
        // below +45 degrees.
        {"reflection phase starts above -45", kModelFortyFiveDegree, false, 10.0005e6, 10.4e6},
        {"transmission phase starts below 45", kModelFortyFiveDegree, true, 10.01e6, 10.4e6},
        {"3 dB resonance at the first point", kModelThreeDb, false, 10.0e6 - 1.0, 10.4e6},
        {"6-term phase starts above 45", kModelSixTerm, false, 10.01e6, 10.4e6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Trace t = makeTrace(x, c.transmission, 50.0, c.start, c.stop, 2001);
        CrystalFitState s;
        RunCrystalFit(c.model, t.data, s, nullptr);
        EXPECT_FALSE(s.resultsValid);
    }
}

// The parallel resonance beyond 0.98 N (or absent) gives no C0 and the picture without it.
TEST(CrystalFit, ParallelResonanceOutsideTheTraceShowsNoC0)
{
    const Crystal x;
    for (bool transmission : {false, true}) {
        SCOPED_TRACE(transmission);
        Trace t = makeTrace(x, transmission, 5.0, 9.8e6, 10.1e6, 2001);
        CrystalFitState s;
        RunCrystalFit(kModelFortyFiveDegree, t.data, s, nullptr);
        ASSERT_TRUE(s.resultsValid);
        EXPECT_EQ(s.markerIndex[3], -1);
        EXPECT_FALSE(s.resultMask & (1u << kRowC0));
        EXPECT_EQ(s.picture, CrystalPicture::WithoutC0);
    }
}

// A 0 dB peak is Rm = 0; its unloaded Q is infinite, so the fit is not marked valid.
TEST(CrystalFit, DegenerateResultsAreNotMarkedValid)
{
    const Crystal x;
    Trace t = makeTrace(x, true, 5.0, 9.8e6, 10.4e6, 2001);
    const int peak = int(std::max_element(t.left.begin(), t.left.end()) - t.left.begin());
    for (double& g : t.left)
        g -= t.left[size_t(peak)];
    CrystalFitState s;
    RunCrystalFit(kModelThreeDb, t.data, s, nullptr);
    EXPECT_EQ(s.results[kRowRm], 0.0);
    EXPECT_FALSE(s.resultsValid);

}

TEST(CrystalFit, SixTermRefinementInDualDetectorModeEndsWithoutResults)
{
    const Crystal x;
    Trace t = makeTrace(x, false, 50.0, 9.8e6, 10.4e6, 2001);
    ClosedFormHost host(x, false, 50.0);
    host.dualDetector = true;
    CrystalFitState s;
    RunCrystalFit(kModelSixTerm, t.data, s, &host);
    EXPECT_FALSE(s.resultsValid);
    EXPECT_EQ(host.dialogs, 0);
}

TEST(CrystalFit, SimulatingKeepsThePreviousResults)
{
    const Crystal x;
    Trace t = makeTrace(x, false, 50.0, 9.8e6, 10.4e6, 2001);
    CrystalFitState s;
    RunCrystalFit(kModelThreeDb, t.data, s, nullptr);
    const auto before = s.results;
    s.resultsValid = false;
    std::fill(t.left.begin(), t.left.end(), 1.0);
    t.data.simulating = true;
    RunCrystalFit(kModelThreeDb, t.data, s, nullptr);
    EXPECT_TRUE(s.resultsValid);
    EXPECT_EQ(s.results, before);
}

TEST(CrystalFit, FindExtremesTakesTheFirstOfEqualValues)
{
    const double left[] = {1, 3, 3, 0, 0};
    const double right[] = {2, 2, 5, -1, 5};
    CrystalFitData d;
    d.left = left;
    d.right = right;
    d.pointCount = 5;
    CrystalFitState s;
    ASSERT_TRUE(FindExtremes(d, s));
    EXPECT_EQ(s.extremeIndex, (std::array<int, 4>{1, 3, 2, 3}));
    d.right = nullptr;
    EXPECT_FALSE(FindExtremes(d, s));
    EXPECT_EQ(s.extremeIndex, (std::array<int, 4>{0, 0, 0, 0}));
}
