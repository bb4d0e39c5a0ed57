/*
 * Checks the time-domain transform from its numerical core up to its use in point processing. The
 * chirp-z result is compared with a long double sum written out term by term, and the windows with
 * their closed forms. TdrTransform is then run on synthetic reflections whose delay is known,
 * which also shows when its plan, stored in the scan set, is kept or recomputed. The last tests
 * cover the frequency grid that low-pass mode needs and the questions asked when a scan does not
 * fit it.
 */
#include "ProcessingFixture.h"

#include "corvane/document/processing/ChirpZ.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace corvane {
namespace {

using testing::DisplayBank;
using testing::makeSet;

constexpr double kPi = 3.141592653589793;

// y(k) = gain / N sum_i u(i) e^(j 2 pi (fc + i df)(t0 + k dt)), in long double.
std::vector<Complex> directSum(const std::vector<Complex>& u, double gain, int M, double fc, double df, double t0,
                               double dt)
{
    // Costs one sine and cosine per input and output pair, which is slow but has no convolution
    // step that could go wrong. Dividing by the input count makes a constant input of 1 give the
    // window gain at t = 0 when fc and df are 0.
    std::vector<Complex> y(M);
    const long double twoPi = 6.283185307179586476925286766559L;
    for (int k = 0; k < M; ++k) {
        long double re = 0, im = 0;
        for (size_t i = 0; i < u.size(); ++i) {
            long double ph = twoPi * (fc + (long double)i * df) * (t0 + (long double)k * dt);
            long double c = std::cos(ph), s = std::sin(ph);
            re += u[i].real() * c - u[i].imag() * s;
            im += u[i].real() * s + u[i].imag() * c;
        }
        y[k] = Complex(double(re * gain / u.size()), double(im * gain / u.size()));
    }
    return y;
}

TEST(ChirpZ, EqualsTheDirectSumForUnequalLengths)
{
    std::mt19937 rng(11);
    std::normal_distribution<double> g;
    // Input and output lengths differ in most rows to catch a mix-up of the two. Mode 1 is
    // low-pass, and the tolerance is relative to the largest output.
    struct Case {
        int n, M, mode, window;
        double tolerance = 1e-12;   // of the peak
    };
    // The last a full scan's size, whose rounding grows with the length.
    for (Case c : {Case{37, 90, 0, 1}, Case{120, 45, 0, 3}, Case{64, 64, 0, 10}, Case{25, 70, 1, 0},
                   Case{80, 33, 1, 2}, Case{2001, 1001, 0, 3, 3e-12}}) {
        std::vector<Complex> x(c.n);
        for (auto& v : x)
            v = Complex(g(rng), g(rng));
        // Neither the first frequency nor the first time is zero, so the offset terms of the phase
        // are exercised too.
        const double fc = 3e6, df = 1.7e6, t0 = -2e-9, dt = 0.9e-9;
        ChirpZPlanPtr plan = CreateChirpZPlan(nullptr, c.n, c.window, c.mode, c.M, fc, df, t0, dt);
        ASSERT_TRUE(plan);
        std::vector<Complex> y(c.M);
        ASSERT_EQ(RunChirpZ(plan.get(), x.data(), y.data()), 0);
        // The loaded array the transform takes: windowed, and mirrored about DC in low-pass mode.
        const int N = c.mode == 1 ? 2 * c.n + 1 : c.n;
        // Starts at ones because MakeTdrWindow leaves the array alone for the rectangular window.
        std::vector<double> w(N, 1.0);
        double gain = 1.0;
        MakeTdrWindow(w.data(), N, c.window, gain);
        std::vector<Complex> u(N);
        if (c.mode == 1) {
            // The scan has no sample at DC, so it is extended in a straight line from the first
            // two, 2 x0 - x1, and kept real. With n = 25 the array has 51 entries: DC at 25, the
            // scan at 26 to 50 and its conjugates from 24 down to 0.
            u[c.n] = Complex(2 * x[0].real() - x[1].real(), 0) * w[c.n];
            for (int k = 1; k <= c.n; ++k) {
                u[c.n + k] = x[k - 1] * w[c.n + k];
                u[c.n - k] = std::conj(x[k - 1]) * w[c.n - k];
            }
        } else {
            for (int i = 0; i < N; ++i)
                u[i] = x[i] * w[i];
        }
        std::vector<Complex> ref = directSum(u, gain, c.M, fc, df, t0, dt);
        double peak = 0;
        for (const auto& v : ref)
            peak = std::max(peak, std::abs(v));
        // Rounding errors are spread over all outputs at about the same absolute size, so a small
        // output cannot be held to a relative limit of its own.
        for (int k = 0; k < c.M; ++k)
            EXPECT_NEAR(std::abs(y[k] - ref[k]) / peak, 0.0, c.tolerance) << c.n << "x" << c.M << " k " << k;
    }
}

TEST(ChirpZ, PlanIsKeptOrRebuiltByItsParameters)
{
    ChirpZPlanPtr plan = CreateChirpZPlan(nullptr, 201, 3, 0, 201, 1e8, 1e6, 0, 1e-9);
    ChirpZPlan* first = plan.get();
    // Takes a copy, because the plan is recomputed in place and a pointer into it would show the
    // new values.
    auto spectrumOf = [](const ChirpZPlan& p) { return std::vector<double>(p.chirpRe, p.chirpRe + p.L); };
    const std::vector<double> spectrum = spectrumOf(*first);
    // The plan is handed over and comes back as the same object, which is why the raw pointer in
    // first may still be compared.
    plan = CreateChirpZPlan(std::move(plan), 201, 3, 0, 201, 1e8, 1e6, 0, 1e-9);
    EXPECT_EQ(plan.get(), first);
    EXPECT_EQ(spectrumOf(*plan), spectrum);
    plan = CreateChirpZPlan(std::move(plan), 201, 3, 0, 201, 1e8, 1e6, 0, 2e-9);   // a new end time
    EXPECT_EQ(plan.get(), first);
    EXPECT_EQ(plan->dt, 2e-9);
    EXPECT_NE(spectrumOf(*plan), spectrum);
    // The convolution needs 201 + 201 - 1 = 401 points, and the next power of two is 512.
    EXPECT_EQ(plan->L, 512);
    // No input samples means no plan, and the plan passed in is given up as well.
    EXPECT_FALSE(CreateChirpZPlan(std::move(plan), 0, 3, 0, 201, 1e8, 1e6, 0, 1e-9));
    EXPECT_EQ(RunChirpZ(nullptr, nullptr, nullptr), -1);
}

TEST(TdrWindows, MatchTheirClosedForms)
{
    // An odd length puts sample 20 exactly at the centre, t = 0.5, where the Lanczos form needs
    // its special case for 0 / 0. The triangle peaks there at 40 / 41 = 0.976, not at 1.
    const int N = 41;
    auto x = [&](int i) { return double(i) / (N - 1); };
    struct Case {
        int type;
        double (*ref)(double);   // of i / (N - 1)
    };
    const Case cases[] = {
        {kWindowHann, [](double t) { return std::pow(std::sin(kPi * t), 2); }},
        {kWindowHamming, [](double t) { return 0.54 - 0.46 * std::cos(2 * kPi * t); }},
        {kWindowCosine, [](double t) { return std::sin(kPi * t); }},
        {kWindowTriangular, [](double t) { return (1 - std::fabs(2 * t - 1)) * 40.0 / 41.0; }},
        {kWindowGaussian, [](double t) { return std::exp(-0.5 * std::pow((2 * t - 1) / 0.4, 2)); }},
        {kWindowBlackman, [](double t) { return 0.42 - 0.5 * std::cos(2 * kPi * t) + 0.08 * std::cos(4 * kPi * t); }},
        {kWindowKaiser,
         [](double t) { return std::cyl_bessel_i(0.0, 3 * kPi * std::sqrt(std::max(0.0, 1 - std::pow(2 * t - 1, 2)))) /
                               std::cyl_bessel_i(0.0, 3 * kPi); }},
        {kWindowLanczos, [](double t) { double a = (2 * t - 1) * kPi; return a == 0 ? 1.0 : std::sin(a) / a; }},
    };
    for (const Case& c : cases) {
        std::vector<double> w(N);
        double gain = 0;
        ASSERT_TRUE(MakeTdrWindow(w.data(), N, c.type, gain));
        for (int i = 0; i < N; ++i)
            EXPECT_NEAR(w[i], c.ref(x(i)), 1e-12) << c.type << " " << i;
    }
    // The value 7.0 shows that the rectangular window returns false without writing the array. It
    // still sets the gain to 1, so a caller can use the gain without checking the result.
    std::vector<double> w(N, 7.0);
    double gain = 0;
    EXPECT_FALSE(MakeTdrWindow(w.data(), N, kWindowRectangular, gain));
    EXPECT_EQ(gain, 1.0);
    EXPECT_EQ(w[0], 7.0);
    ASSERT_TRUE(MakeTdrWindow(w.data(), 1, kWindowHann, gain));   // one sample: no 0/0
    EXPECT_EQ(w[0], 1.0);
    EXPECT_NEAR(BesselI0(2.0), std::cyl_bessel_i(0.0, 2.0), 1e-14);
}

TEST(TdrTransform, PureDelayPeaksAtTheDelayAndShortRangesAreSkipped)
{
    const double T = 25e-9;
    // 101 points are still transformed, while 100 are too few and leave both the result flag and
    // the display untouched.
    for (int points : {201, 101, 100}) {
        ScanDataSet set;
        makeSet(set, points, 10e6, 10e6 + (points - 1) * 1e6);
        set.tdrEnable = 1;
        set.tdrWindow = kWindowRectangular;
        set.tdrStartTime = 0;
        set.tdrEndTime = 50e3;   // ps
        // The phase -2 pi f T cancels the transform's +2 pi f t at t = T. All terms then add in
        // phase, and their mean is 1.
        for (int i = 0; i < points; ++i)
            set.S11[i] = std::polar(1.0, -2 * kPi * set.FrequencyAt(i) * T);
        DisplayBank d(points);
        TdrSettings s;
        s.tdrEnableFlags = 1;
        s.displaySelection = FlagSet128::bit(57);
        TdrTransform(set, 0, points - 1, d.ptrs.data(), s);
        if (points == 100) {
            EXPECT_FALSE(set.tdrResultFlags & kTdrS11);
            EXPECT_EQ(d.at(57, 0), -12345.0);
            continue;
        }
        ASSERT_TRUE(set.tdrResultFlags & kTdrS11);
        // The stored response has 2001 entries for both scan lengths.
        EXPECT_EQ(set.tdrS11.size(), size_t(2001));
        int peak = 0;
        for (int i = 0; i < points; ++i)
            if (d.at(57, i) > d.at(57, peak))
                peak = i;
        // The outputs run from 0 to 50 ns inclusive, so 201 points give steps of 0.25 ns and the
        // peak at sample 100, and 101 points give 0.5 ns and sample 50.
        const double dt = 50e-9 / (points - 1);
        EXPECT_NEAR(peak * dt, T, dt / 2) << points;
        // The full height of 1 is reached only when an output time falls on the delay itself.
        // Between two samples the peak would read lower.
        if (std::fabs(peak * dt - T) < 1e-15) {
            EXPECT_NEAR(d.at(57, peak), 1.0, 1e-12);
        }
    }
}

TEST(TdrTransform, KeepsThePlanFromScanToScanWhileTheSettingsStay)
{
    const int points = 401;
    ScanDataSet set;
    makeSet(set, points, 10e6, 410e6);
    set.tdrEnable = 1;
    set.tdrWindow = kWindowHamming;
    set.tdrEndTime = 20e3;
    DisplayBank d(points);
    TdrSettings s;
    TdrTransform(set, 0, points - 1, d.ptrs.data(), s);
    ASSERT_TRUE(set.tdrPlan);
    const ChirpZPlan* plan = set.tdrPlan.get();
    set.tdrPlan->outputCount = -7;   // any update of the plan writes it back
    TdrTransform(set, 5, 5, d.ptrs.data(), s);   // point by point during the next scan
    TdrTransform(set, 0, points - 1, d.ptrs.data(), s);
    EXPECT_EQ(set.tdrPlan.get(), plan);
    EXPECT_EQ(set.tdrPlan->outputCount, -7);
    // A later end time changes the time step, so the plan has to be recomputed. That writes the
    // output count again and replaces the -7 by 401.
    set.tdrEndTime = 30e3;
    TdrTransform(set, 0, points - 1, d.ptrs.data(), s);
    EXPECT_EQ(set.tdrPlan->outputCount, points);
}

TEST(TdrTransform, LowPassGivesARealResponseAndTheImpedanceOfALoad)
{
    // 1, 2, ... 201 MHz: N = 403. A 75-ohm resistor behind a 10 ns line of 50 ohms.
    const int points = 201;
    ScanDataSet set;
    // The start equals the 1 MHz step, so the scan continues evenly to DC and the mirrored array
    // has 2 * 201 + 1 = 403 entries.
    makeSet(set, points, 1e6, 201e6);
    set.tdrEnable = 1;
    set.tdrMode = 1;
    set.tdrWindow = kWindowHamming;
    set.tdrStartTime = 0;
    set.tdrEndTime = 40e3;
    // 25 / 125 = 0.2, the same at all frequencies. The line adds only the phase of the 10 ns
    // delay.
    const double gamma = (75.0 - 50.0) / (75.0 + 50.0);
    for (int i = 0; i < points; ++i)
        set.S11[i] = std::polar(gamma, -2 * kPi * set.FrequencyAt(i) * 10e-9);
    DisplayBank d(points);
    TdrSettings s;
    s.tdrEnableFlags = 1;
    s.displaySelection = FlagSet128::bit(57).Or(FlagSet128::bit(65));
    TdrTransform(set, 0, points - 1, d.ptrs.data(), s);
    ASSERT_TRUE(set.tdrPlan);
    EXPECT_EQ(set.tdrPlan->N, 403);
    double peak = 0;
    for (int i = 0; i < points; ++i) {
        // Each positive frequency is paired with its conjugate at the negative one, so the
        // imaginary parts cancel up to rounding.
        EXPECT_NEAR(set.tdrS11[i].imag(), 0.0, 1e-12) << i;
        peak = std::max(peak, std::fabs(set.tdrS11[i].real()));
    }
    // The time step is 40 ns / 200 = 0.2 ns, and 10 / 0.2 = 50.
    const int at = 10e-9 / (40e-9 / (points - 1));   // sample of the reflection
    EXPECT_NEAR(set.tdrS11[at].real(), peak, 1e-12);
    EXPECT_GT(peak, 0.1);
}

TEST(TdrGrid, AcceptsHarmonicPlansAndFitsOthers)
{
    // Agrees to each question and remembers its number, so the test can tell a silent refusal
    // (asked stays 0) from a question that was put.
    struct Yes : ProcessingPrompts {
        bool askYesNo(int id) override { return asked = id, true; }
        void showMessage(int) override {}
        int asked = 0;
    } yes;
    double start = 1e6, stop = 201e6;
    int steps = 200;
    // Here the step is (201 - 1) / 200 = 1 MHz and equals the start, so the grid passes at once
    // and no prompts object is needed.
    EXPECT_TRUE(CheckTdrGrid(start, stop, steps, false, 1e6, 1e9, nullptr));
    // The step is 298 / 99 = 3.01 MHz and the start is not a multiple of it. Without permission to
    // fit, the call only reports false.
    start = 2e6, stop = 300e6, steps = 99;
    EXPECT_FALSE(CheckTdrGrid(start, stop, steps, false, 1e6, 1e9, &yes));
    EXPECT_EQ(yes.asked, 0);
    EXPECT_TRUE(CheckTdrGrid(start, stop, steps, true, 1e6, 1000e6, &yes));
    EXPECT_EQ(yes.asked, 1290);
    // The fitted plan is written back through the arguments. Its step is (300 - 3) / 99 = 3 MHz,
    // the same as its start, so the points are harmonics of 3 MHz.
    EXPECT_DOUBLE_EQ(start, 3e6);
    EXPECT_DOUBLE_EQ(stop, 300e6);
    EXPECT_EQ(steps, 99);
}

TEST(TdrTransform, PointProcessingSwitchesUnsuitablePlans)
{
    // Keeps the numbers of all questions and messages in order, and gives the answer set by the
    // test.
    struct Recorder : ProcessingPrompts {
        bool askYesNo(int id) override { return asked.push_back(id), answer; }
        void showMessage(int id) override { shown.push_back(id); }
        bool answer = false;
        std::vector<int> asked, shown;
    } ui;
    ScanDataSet set;
    // 2 to 300 MHz in 100 steps of 2.98 MHz: the start is not a multiple of the step, so low-pass
    // mode cannot use this scan as it is.
    makeSet(set, 101, 2e6, 300e6);
    set.tdrEnable = 1;
    set.tdrMode = 1;
    DisplayBank d(101);
    uint8_t scanPresent = 1;
    ProcessingContext ctx;
    ctx.prompts = &ui;
    ctx.scanPresent = &scanPresent;
    // Answering no gives up low-pass mode: a message follows and tdrMode falls back to 0.
    ProcessPoints(set, 0, 100, d.ptrs.data(), 1, 0, {}, ctx);
    EXPECT_EQ(ui.asked, std::vector<int>{1348});
    EXPECT_EQ(ui.shown, std::vector<int>{1291});
    EXPECT_EQ(set.tdrMode, 0);
    // Set again because the refusal above cleared it. Answering yes keeps low-pass mode but marks
    // the scan as no longer present.
    set.tdrMode = 1;
    ui.answer = true;
    ProcessPoints(set, 0, 100, d.ptrs.data(), 1, 0, {}, ctx);
    EXPECT_EQ(scanPresent, 0);
    EXPECT_EQ(set.tdrMode, 1);
    // A logarithmic axis has no constant frequency step, which the transform relies on, so it is
    // switched off entirely and not just moved to another mode.
    set.axisFlags = kAxisLogarithmic;
    ProcessPoints(set, 0, 100, d.ptrs.data(), 1, 0, {}, ctx);
    EXPECT_EQ(set.tdrEnable, 0);
    EXPECT_EQ(ui.shown.back(), 1269);
}

} // namespace
} // namespace corvane
