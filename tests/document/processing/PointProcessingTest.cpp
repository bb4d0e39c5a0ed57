/*
 * Runs ProcessPoints over synthetic scan sets and checks the display arrays, addressed by quantity
 * number, against closed forms and the standard library. The usual path is makeSet, then the S
 * arrays, then a DisplayBank whose pointers receive the results, with a ProcessingContext carrying
 * the selection, settings and equations. Each test builds its own set and bank, so none depends on
 * another. The remaining tests cover the chain matrix arithmetic, once against scikit-rf if Python
 * has it, and the averaging of scans into a store.
 */
#include "ProcessingFixture.h"

#include "corvane/document/processing/TwoPortMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>

namespace corvane {
namespace {

using testing::DisplayBank;
using testing::makeSet;

constexpr double kPi = 3.141592653589793;

FlagSet128 allQuantities()
{
    // Sets all 128 bits, including those past the last display quantity.
    return FlagSet128::fromHalves(~0ull, ~0ull);
}

// The other values follow from this Z with w = 2 pi 10 MHz. Quantities 2 and 3 are the parallel
// form, |Z|^2 / R = 87.9 and |Z|^2 / X = 127.5, and 10 is X / R. Quantities 11 and 12 are the
// series capacitance in pF, negative because X is inductive, and the inductance X / w = 0.654 uH.
// With |Gamma| = 0.36056, quantity 6 is 1.36056 / 0.63944 = 2.128 and 7 is -20 log10 |Gamma| =
// 8.86.
TEST(PointProcessing, ReflectionQuantitiesMatchClosedForms)
{
    // Gamma = 0.2 + j0.3 at 10 MHz, Z0 50: Z = 50 (1 + G) / (1 - G) = 59.589 + j41.096 ohms.
    const std::pair<int, double> expected[] = {
        {0, 59.5890410958904},  {1, 41.0958904109589},   {2, 87.9310344827586},    {3, 127.5},
        {4, 72.3859518649666},  {5, 34.5922886875099},   {6, 2.12771293688827},    {7, 8.86056647693163},
        {8, 0.360555127546399}, {9, 56.3099324740202},   {10, 0.689655172413793},  {11, -387.277028190279},
        {12, 0.654061409966693}, {13, -124.827406346585}, {14, 2.02922552442167},  {15, 0.0113725490196078},
        {16, -0.00784313725490196}, {17, 0.013814835257889}, {18, -34.5922886875099}, {19, 0.2}, {20, 0.3}};
    for (int port : {1, 2}) {
        ScanDataSet set;
        // Port 2 reads its reflection from S22, so the same Gamma must give the same twenty-one
        // values from either array.
        makeSet(set, 1, 10e6, 10e6);
        (port == 2 ? set.S22 : set.S11)[0] = Complex(0.2, 0.3);
        DisplayBank d(1);
        ProcessingContext ctx;
        ctx.displaySelection = allQuantities();
        ProcessPoints(set, 0, 0, d.ptrs.data(), port, 0, {}, ctx);
        for (const auto& [q, v] : expected)
            EXPECT_NEAR(d.at(q, 0), v, 1e-12 * std::max(1.0, std::fabs(v))) << "port " << port << " q " << q;
    }
}

// Gamma = 1 makes the divisor 1 - Gamma zero, and the results are held at 1e99. Gamma = -1 gives Z
// = 0, held at 1e-99 so that the admittance becomes 1e99 instead of a division by zero. Gamma =
// 0.5 gives 6.02 dB, whose sign the invert setting flips.
TEST(PointProcessing, SingularReflectionsStayFiniteAndRlCanBeInverted)
{
    struct Case {
        Complex g;
        int q;
        double value;
        bool invert;
    };
    const Case cases[] = {
        {{1, 0}, 0, 1e99, false},  {{1, 0}, 1, 1e99, false},   {{1, 0}, 6, 1e99, false},
        {{-1, 0}, 0, 1e-99, false}, {{-1, 0}, 1, 1e-99, false}, {{-1, 0}, 15, 1e99, false},
        {{-1, 0}, 16, 1e99, false}, {{0.5, 0}, 7, 6.020599913279624, false},
        {{0.5, 0}, 7, -6.020599913279624, true}};
    for (const Case& c : cases) {
        ScanDataSet set;
        makeSet(set, 1, 0.0, 0.0);   // f = 0 is taken as 1e-99 Hz
        set.S11[0] = c.g;
        DisplayBank d(1);
        ProcessingContext ctx;
        ctx.displaySelection = allQuantities();
        ctx.settings.invertRlDisplay = c.invert;
        ProcessPoints(set, 0, 0, d.ptrs.data(), 1, 0, {}, ctx);
        EXPECT_DOUBLE_EQ(d.at(c.q, 0), c.value) << c.g << " q " << c.q;
        // For Gamma = 0.5 the reactance is 0, so at a true 0 Hz an inductance X / w would be 0 /
        // 0. The substituted frequency keeps such quotients defined.
        for (int q = 0; q <= 20; ++q)
            EXPECT_FALSE(std::isnan(d.at(q, 0))) << c.g << " q " << q;
    }
}

TEST(PointProcessing, TransmissionFormsAndGroupDelayAcrossThePhaseWrap)
{
    // S21 falls 36 degrees per 1 MHz step starting at +150 degrees, so it wraps past -180: 0.1 us.
    const int n = 21;
    ScanDataSet set;
    makeSet(set, n, 1e6, 21e6);
    // The group delay is 36 / (360 * 1 MHz) = 0.1 us. Point 9 lies at -174 degrees and point 10 at
    // -210, shown as +150, so the raw difference is +324 degrees. Only after removing a full turn
    // does it become -36 again.
    for (int i = 0; i < n; ++i) {
        set.S11[i] = Complex(0.1, 0);
        set.S21[i] = std::polar(0.5, (150.0 - 36.0 * i) * kPi / 180.0);
        set.S12[i] = set.S21[i];
        set.S22[i] = Complex(0, -0.25);
    }
    DisplayBank whole(n);
    ProcessingContext ctx;
    ctx.displaySelection = allQuantities();
    ProcessPoints(set, 0, n - 1, whole.ptrs.data(), 1, 0, {}, ctx);
    // The first and last points have a neighbour on one side only and must still give the same
    // delay.
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(whole.at(46, i), 0.1, 1e-9) << i;
    EXPECT_NEAR(whole.at(26, 3), 0.5, 1e-15);
    EXPECT_NEAR(whole.at(27, 3), -6.020599913279624, 1e-12);
    EXPECT_NEAR(whole.at(42, 3), -6.020599913279624, 1e-12);
    EXPECT_NEAR(whole.at(28, 0), 150.0, 1e-12);
    // Quantity 56 is |S21| in decibels relative to 0.2236067, here 6.99 dB.
    EXPECT_NEAR(whole.at(56, 3), 20 * std::log10(0.5 / 0.2236067), 1e-12);
    // S22 = -j0.25 has a magnitude of -12.04 dB and an angle of -90 degrees.
    EXPECT_NEAR(whole.at(33, 0), 20 * std::log10(0.25), 1e-12);
    EXPECT_NEAR(whole.at(32, 0), -90.0, 1e-12);
    // One point at a time gives the same values as the whole range.
    DisplayBank single(n);
    // A single point has no phase slope of its own, so its group delay has to come from neighbours
    // in the set outside the requested range. EXPECT_EQ allows no rounding difference between the
    // two ways of calling.
    for (int i = 0; i < n; ++i)
        ProcessPoints(set, i, i, single.ptrs.data(), 1, 0, {}, ctx);
    for (int q = 0; q <= 56; ++q)
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(single.at(q, i), whole.at(q, i)) << q << " " << i;
}

TEST(PointProcessing, AnglesAndImpedanceOnRandomDataMatchTheLibraryFunctions)
{
    // Every quadrant, both axes, magnitudes from 1e-9 to 1e9: the inline arc tangent and the direct
    // complex division stay within a few ulp of std::atan2 and std::complex, the decibels of std::log10.
    const int n = 400;
    ScanDataSet set;
    makeSet(set, n, 1e6, 400e6);
    // The fixed seed repeats the same data on each run with a given library. Expected values are
    // computed from the stored set, so the order in which the two parts of a number are drawn does
    // not matter.
    std::mt19937 rng(5);
    std::normal_distribution<double> g;
    std::uniform_real_distribution<double> e(-9, 9);
    for (int i = 0; i < n; ++i) {
        // Powers of ten from 1e-9 to 1e9 go to the transmission terms and S22, while S11 stays
        // near 1 in size because Z depends on its distance from 1.
        const double scale = std::pow(10.0, e(rng));
        set.S11[i] = Complex(g(rng), g(rng));
        set.S21[i] = Complex(g(rng), g(rng)) * scale;
        // One point in four lies on the negative real axis, where the angle is 180 degrees, and
        // one in four on the negative imaginary axis at -90.
        set.S22[i] = i % 4 == 0 ? Complex(-scale, 0.0) : i % 4 == 1 ? Complex(0.0, -scale) : Complex(g(rng), g(rng));
        // Scaling the real part alone gives numbers whose two parts differ by many orders of
        // magnitude, so their angles lie very close to an axis.
        set.S12[i] = Complex(g(rng) * scale, g(rng));
    }
    DisplayBank d(n);
    ProcessingContext ctx;
    ctx.displaySelection = allQuantities();
    ProcessPoints(set, 0, n - 1, d.ptrs.data(), 1, 0, {}, ctx);
    auto deg = [](Complex x) { return std::atan2(x.imag(), x.real()) * 180.0 / kPi; };
    auto db = [](Complex x) { return 20.0 * std::log10(std::abs(x)); };
    for (int i = 0; i < n; ++i) {
        const Complex z = 50.0 * (1.0 + set.S11[i]) / (1.0 - set.S11[i]);
        // Some values appear under two numbers when port 1 is processed: 9 and 24, 28 and 43, 27
        // and 42. Quantities 7 and 25 are the same level with opposite signs. Both of each pair
        // are checked because they are separate arrays.
        const std::pair<int, double> expected[] = {
            {0, z.real()}, {1, z.imag()}, {5, deg(z)}, {18, deg(1.0 / z)}, {17, std::abs(1.0 / z)},
            {9, deg(set.S11[i])}, {24, deg(set.S11[i])}, {28, deg(set.S21[i])}, {43, deg(set.S21[i])},
            {32, deg(set.S22[i])}, {36, deg(set.S12[i])}, {7, -db(set.S11[i])}, {25, db(set.S11[i])},
            {27, db(set.S21[i])}, {42, db(set.S21[i])}, {33, db(set.S22[i])}, {35, db(set.S12[i])},
            {56, 20.0 * std::log10(std::abs(set.S21[i]) / 0.2236067)}};
        for (const auto& [q, v] : expected)
            EXPECT_NEAR(d.at(q, i), v, 1e-14 * std::max(1.0, std::fabs(v))) << q << " " << i;
    }
}

TEST(PointProcessing, ExtremeValuesAmongOrdinaryOnesMatchTheLibraryFunctions)
{
    // Values the fast forms hand to the library (zero, infinite, NaN, subnormal, squares that
    // overflow or underflow, Gamma = 1 and -1) planted among ordinary ones, at the edges of the
    // blocks the passes work in as well: each point as std:: gives it, and its neighbours unchanged.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 1e200 squared overflows and 1e-200 squared underflows to 0, though their magnitudes are
    // ordinary doubles. 1e-310 is subnormal already. The signed zeros matter for the angle:
    // atan2(0, -0.0) is 180 degrees, not 0.
    const Complex planted[] = {{0, 0},     {-0.0, 0},   {0, -0.0},     {inf, 1},    {1, -inf},  {nan, 0.5},
                               {1e-310, 0}, {0, -4e-320}, {1e200, -1e200}, {1e-200, 3e-200}, {-1e300, 1e299},
                               {1e-160, 0}, {1e160, 1e150}};
    const int n = 300;
    ScanDataSet set;
    makeSet(set, n, 1e6, 300e6);
    std::mt19937 rng(11);
    std::normal_distribution<double> g;
    for (int i = 0; i < n; ++i) {
        set.S11[i] = Complex(0.3 * g(rng), 0.3 * g(rng));
        set.S21[i] = set.S12[i] = set.S22[i] = Complex(g(rng), g(rng));
    }
    // One position per planted value. This list must not grow longer than planted, since S21
    // indexes planted with k directly.
    const int at[] = {0, 5, 126, 127, 128, 129, 200, 255, 256, 257, 280, 298, 299};
    for (size_t k = 0; k < std::size(at); ++k) {
        set.S21[at[k]] = planted[k];
        // The offsets 3 and 7 give the three arrays different values at the same point. At point
        // 127 (k = 3) S21 holds (inf, 1), S12 holds 1e-310 and S22 holds (-1e300, 1e299).
        set.S12[at[k]] = planted[(k + 3) % std::size(planted)];
        set.S22[at[k]] = planted[(k + 7) % std::size(planted)];
    }
    set.S11[127] = Complex(1, 0);
    set.S11[128] = Complex(-1, 0);
    set.S11[200] = Complex(1 + 1e-140, 1e-140);   // |1 - Gamma|^2 underflows the direct form
    DisplayBank d(n);
    ProcessingContext ctx;
    ctx.displaySelection = allQuantities();
    ProcessPoints(set, 0, n - 1, d.ptrs.data(), 1, 0, {}, ctx);
    // NaN has to match NaN and an infinity has to match in sign. Neither can go through the
    // subtraction, where inf - inf is NaN and compares false.
    auto same = [](double got, double want) {
        if (std::isnan(want))
            return std::isnan(got);
        if (std::isinf(want))
            return got == want;
        return std::fabs(got - want) <= 1e-14 * std::max(1.0, std::fabs(want));
    };
    auto deg = [](Complex x) { return std::atan2(x.imag(), x.real()) * 180.0 / kPi; };
    auto db = [](Complex x) { return 20.0 * std::log10(std::abs(x)); };
    for (int i = 0; i < n; ++i) {
        const Complex s11 = set.S11[i], s21 = set.S21[i], s12 = set.S12[i], s22 = set.S22[i];
        const std::pair<int, double> expected[] = {
            {26, std::abs(s21)}, {27, db(s21)}, {28, deg(s21)}, {34, std::abs(s12)}, {35, db(s12)}, {36, deg(s12)},
            {31, std::abs(s22)}, {33, db(s22)}, {32, deg(s22)}, {41, std::abs(s21)}, {43, deg(s21)}, {42, db(s21)},
            {56, 20.0 * std::log10(std::abs(s21) / 0.2236067)}, {8, std::abs(s11)}, {9, deg(s11)}};
        for (const auto& [q, v] : expected)
            EXPECT_TRUE(same(d.at(q, i), v)) << "q " << q << " point " << i << ": " << d.at(q, i) << " for " << v;
        // These three points carry the special Gammas. The plain formula would divide by zero for
        // Z or for 1 / Z at the first two, so all three have checks of their own below.
        if (i == 127 || i == 128 || i == 200)
            continue;
        const Complex z = 50.0 * (1.0 + s11) / (1.0 - s11);
        for (const auto& [q, v] : {std::pair{0, z.real()}, {1, z.imag()}, {5, deg(z)}, {18, deg(1.0 / z)},
                                   {17, std::abs(1.0 / z)}, {4, std::abs(z)}})
            EXPECT_TRUE(same(d.at(q, i), v)) << "q " << q << " point " << i;
    }
    // Gamma = 1: an open; Gamma = -1: a short, Y huge; the underflowing divisor: Z as std::complex gives it.
    EXPECT_EQ(d.at(0, 127), 1e99);
    // R and X are both held at 1e99, and the arc tangent of two equal positive parts is 45
    // degrees. The admittance angle of the short is 45 for the same reason.
    EXPECT_EQ(d.at(5, 127), 45.0);
    EXPECT_EQ(d.at(0, 128), 1e-99);
    EXPECT_EQ(d.at(15, 128), 1e99);
    EXPECT_EQ(d.at(18, 128), 45.0);
    // 1 + 1e-140 rounds to exactly 1, so 1 - Gamma is -j1e-140 and Z is of the order of j1e142
    // ohms.
    const Complex z200 = 50.0 * (1.0 + set.S11[200]) / (1.0 - set.S11[200]);
    EXPECT_TRUE(same(d.at(0, 200), z200.real()) && same(d.at(1, 200), z200.imag())) << d.at(0, 200);
    EXPECT_TRUE(same(d.at(18, 200), deg(1.0 / z200))) << d.at(18, 200);
}

TEST(PointProcessing, UnrequestedQuantitiesAreLeftAlone)
{
    ScanDataSet set;
    makeSet(set, 3, 1e6, 3e6);
    DisplayBank d(3);
    ProcessingContext ctx;
    // The selection in ctx stays at its default, so quantity 25 is asked for by the extra set
    // alone. The value -12345 is what DisplayBank fills in, so finding it again means the array
    // was not written.
    ProcessPoints(set, 0, 2, d.ptrs.data(), 1, 0, FlagSet128::bit(25), ctx);
    EXPECT_EQ(d.at(4, 1), -12345.0);     // |Zs| on request only
    EXPECT_EQ(d.at(46, 1), -12345.0);
    EXPECT_NE(d.at(0, 1), -12345.0);     // Rs always
    EXPECT_NE(d.at(25, 1), -12345.0);    // asked for by the extra set
}

TEST(PointProcessing, ReferencePlaneOffsetRotatesRho)
{
    ScanDataSet set;
    makeSet(set, 2, 10e6, 20e6);
    set.S11[0] = set.S11[1] = Complex(0.3, -0.4);
    DisplayBank plain(2), shifted(2);
    ProcessingContext ctx;
    ProcessPoints(set, 0, 1, plain.ptrs.data(), 1, 0, {}, ctx);
    // The same context serves both calls. The offset is switched on only after the plain bank has
    // been filled.
    ctx.settings.offsetReflectionReferencePlane = true;
    ctx.settings.reflectionModeReferencePlaneCableLength = 1.5;
    ctx.settings.reflectionModeReferencePlaneCableVelocityFactor = 0.66;
    ProcessPoints(set, 0, 1, shifted.ptrs.data(), 1, 0, {}, ctx);
    // Phase in radians per Hz for one pass through the cable. The reflection travels it twice,
    // hence 2 * b * f: at 10 MHz that is 0.953 rad, or 54.6 degrees.
    const double b = 1.5 * 2 * kPi / 0.66 / 299792458.0;
    for (int i = 0; i < 2; ++i) {
        const double f = 10e6 * (i + 1);
        EXPECT_NEAR(shifted.at(8, i), plain.at(8, i), 1e-14);
        // Displayed angles wrap at 180 degrees, so the difference may be off by a full turn.
        // std::remainder folds it back to the range around 0.
        double advance = std::remainder(shifted.at(9, i) - plain.at(9, i) - 2 * b * f * 180 / kPi, 360.0);
        EXPECT_NEAR(advance, 0.0, 1e-9);
    }
}

TEST(PointProcessing, EquationTracesReadQuantitiesAndEachOther)
{
    ScanDataSet set;
    makeSet(set, 4, 1e6, 4e6);
    for (int i = 0; i < 4; ++i)
        set.S11[i] = Complex(0.1 * i, 0.05);
    CEquationParser first, second;
    // The complex result of the first equation lands in 47 (real part) and 48 (imaginary part).
    ASSERT_TRUE(first.SetEquation("2*scan(rs)+j(scan(xs))"));
    // scan(calc1) reads the first equation's complex value at the same point, so that one must
    // already have been evaluated.
    ASSERT_TRUE(second.SetEquation("scan(calc1)*freq"));
    second.displayTypeFlag = 1;   // magnitude and angle
    DisplayBank d(4);
    ProcessingContext ctx;
    // The context keeps plain pointers, so both parsers must outlive the call.
    ctx.equations = {&first, &second, nullptr, nullptr};
    // One bit of each pair is selected, yet 48 and 49 are checked as well: an equation fills both
    // of its arrays.
    ctx.displaySelection = FlagSet128::bit(47).Or(FlagSet128::bit(50));
    ProcessPoints(set, 0, 3, d.ptrs.data(), 1, 0, {}, ctx);
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(d.at(47, i), 2 * d.at(0, i));
        EXPECT_DOUBLE_EQ(d.at(48, i), d.at(1, i));
        const double f = 1e6 * (i + 1);
        EXPECT_NEAR(d.at(49, i), std::hypot(d.at(47, i), d.at(48, i)) * f, 1e-6);
        // freq is real and positive, so it scales the magnitude but leaves the angle of calc1 as
        // it was.
        EXPECT_NEAR(d.at(50, i), std::atan2(d.at(48, i), d.at(47, i)) * 180 / kPi, 1e-9);
    }
}

TEST(TwoPortMath, SParameterChainMatrixRoundTripAndCascade)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-0.9, 0.9);
    for (int trial = 0; trial < 50; ++trial) {
        Complex s11(u(rng), u(rng)), s21(u(rng), u(rng)), s12(u(rng), u(rng)), s22(u(rng), u(rng));
        // The conversion divides by S21, and a random S21 is as good as never zero. The zero case
        // is tested separately at the end.
        SParams back = AbcdToSParams(SParamsToAbcd(s11, s21, s12, s22, 75.0), 75.0);
        EXPECT_NEAR(std::abs(back.S11 - s11), 0, 1e-12);
        EXPECT_NEAR(std::abs(back.S21 - s21), 0, 1e-12);
        EXPECT_NEAR(std::abs(back.S12 - s12), 0, 1e-12);
        EXPECT_NEAR(std::abs(back.S22 - s22), 0, 1e-12);
    }
    // Two series resistors of 20 and 30 ohms make one of 50: S11 = R / (R + 2 Z0), S21 = 2 Z0 / (R + 2 Z0).
    ComplexMatrix2x2 r20, r30;
    // A new matrix starts as the identity, so setting B alone makes it a series impedance and
    // setting C alone a shunt admittance.
    r20.m01 = 20.0;
    r30.m01 = 30.0;
    SParams s = AbcdToSParams(MultiplyMatrix2x2(r20, r30), 50.0);
    EXPECT_NEAR(std::abs(s.S11 - 1.0 / 3.0), 0, 1e-15);
    EXPECT_NEAR(std::abs(s.S21 - 2.0 / 3.0), 0, 1e-15);
    // A shunt admittance Y after a series Z: A = 1 + Z Y, B = Z, C = Y, D = 1.
    ComplexMatrix2x2 series, shunt;
    series.m01 = Complex(10, 5);
    shunt.m10 = Complex(0.01, -0.02);
    // The left factor is the element nearer to Port 1. Swapping the two would move the term Z Y
    // from A to D.
    ComplexMatrix2x2 m = MultiplyMatrix2x2(series, shunt);
    EXPECT_NEAR(std::abs(m.m00 - (1.0 + Complex(10, 5) * Complex(0.01, -0.02))), 0, 1e-15);
    EXPECT_EQ(m.m01, Complex(10, 5));
    EXPECT_EQ(m.m10, Complex(0.01, -0.02));
    // Two 100-ohm series elements in parallel are one of 50 ohms.
    ComplexMatrix2x2 r100;
    r100.m01 = 100.0;
    SParams p = AbcdToSParams(ParallelAbcd(r100, r100), 50.0);
    EXPECT_NEAR(std::abs(p.S11 - 1.0 / 3.0), 0, 1e-15);
    EXPECT_NEAR(std::abs(p.S21 - 2.0 / 3.0), 0, 1e-15);
    // Zero transmission has no chain matrix: NaN, never a silent infinity.
    EXPECT_TRUE(std::isnan(SParamsToAbcd(0.5, 0.0, 0.0, 0.5, 50.0).m00.real()));
    ComplexMatrix2x2 id;
    // Clearing gives all zeros, which is not a neutral element in a cascade. The identity is what
    // a chain has to start from.
    ClearComplexMatrix2x2(id);
    EXPECT_EQ(id.m00, Complex(0, 0));
    SetIdentityMatrix2x2(id);
    EXPECT_EQ(id.m11, Complex(1, 0));
}

TEST(TwoPortMath, ChainMatrixAgreesWithScikitRf)
{
    // %.17g prints enough digits to read each double back exactly. The word ABCD marks the result
    // line.
    const char* script =
        "import numpy as np, skrf\n"
        "s = np.array([[[0.1+0.2j, -0.3+0.05j], [0.7-0.1j, 0.25-0.4j]]])\n"
        "a = skrf.network.s2a(s, 50.0)[0]\n"
        "print('ABCD', ' '.join('%.17g %.17g' % (x.real, x.imag) for x in a.flatten()))\n";
    std::string output;
    bool ran = false;
    // The python3 found first on the path may lack scikit-rf while the system one has it, so both
    // are tried.
    for (const char* python : {"python3", "/usr/bin/python3"}) {
        output.clear();
        // The import test runs first, so a Python without the package fails the whole command. The
        // quoted 'EOF' stops the shell from expanding anything inside the script.
        std::string cmd = std::string(python) + " -c \"import skrf\" 2>/dev/null && " + python + " - 2>/dev/null <<'EOF'\n" +
                          script + "EOF\n";
        if (testing::runCommand(cmd, output) && !output.empty()) {
            ran = true;
            break;
        }
    }
    if (!ran)
        GTEST_SKIP() << "python3 with scikit-rf not available";
    // Searching for the marker skips whatever else Python printed before it.
    size_t at = output.find("ABCD ");
    ASSERT_NE(at, std::string::npos) << output;
    std::istringstream in(output.substr(at + 5));
    double v[8];
    for (double& x : v)
        in >> x;
    ASSERT_TRUE(in) << output;
    // skrf's s[i][j] is S(i+1)(j+1): S21 is s[1][0].
    ComplexMatrix2x2 m = SParamsToAbcd({0.1, 0.2}, {0.7, -0.1}, {-0.3, 0.05}, {0.25, -0.4}, 50.0);
    // flatten() goes row by row, so the eight numbers are A, B, C and D, each as real and
    // imaginary part.
    const Complex ref[4] = {{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, {v[6], v[7]}};
    const Complex got[4] = {m.m00, m.m01, m.m10, m.m11};
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(std::abs(got[k] - ref[k]), 0, 1e-12 * std::max(1.0, std::abs(ref[k]))) << k;
}

// At the first point the mean goes 3, then (3 + 6) / 2 = 4.5, then (2 * 4.5 + 9) / 3 = 6. Keeping
// the count beside the mean lets each scan weigh the same without storing earlier scans.
TEST(Stores, AverageChecksThePlanAndWeighsEveryScan)
{
    ScanDataSet scan, store;
    makeSet(scan, 3, 1e6, 3e6);
    store.Allocate(3, true, true, false);
    scan.S21 = {Complex(3, 0), Complex(0, 3), Complex(6, 6)};
    EXPECT_EQ(AverageIntoStore(scan, store), 0);   // empty store: a copy
    EXPECT_EQ(store.averagedScanCount, 1);
    scan.S21 = {Complex(6, 0), Complex(0, 6), Complex(0, 0)};
    EXPECT_EQ(AverageIntoStore(scan, store), 0);
    scan.S21 = {Complex(9, 0), Complex(0, 0), Complex(3, 3)};
    EXPECT_EQ(AverageIntoStore(scan, store), 0);   // (2 * previous mean + new) / 3
    EXPECT_EQ(store.averagedScanCount, 3);
    EXPECT_NEAR(std::abs(store.S21[0] - Complex(6, 0)), 0, 1e-15);
    EXPECT_NEAR(std::abs(store.S21[1] - Complex(0, 3)), 0, 1e-15);
    EXPECT_NEAR(std::abs(store.S21[2] - Complex(3, 3)), 0, 1e-15);
    // A refused scan must leave both the mean and the count untouched, since adding points taken
    // at other frequencies would spoil the store.
    const Complex before = store.S21[0];
    scan.stop = 4e6;
    EXPECT_EQ(AverageIntoStore(scan, store), 2);
    EXPECT_EQ(store.S21[0], before);
    EXPECT_EQ(store.averagedScanCount, 3);
    // The stop frequency is put back so that the axis type is the only difference left, and code 5
    // can come from nothing else.
    scan.stop = 3e6;
    scan.axisFlags = kAxisLogarithmic;
    EXPECT_EQ(AverageIntoStore(scan, store), 5);
}

} // namespace
} // namespace corvane
