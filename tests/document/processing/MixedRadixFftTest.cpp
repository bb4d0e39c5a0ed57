/*
 * Compares the mixed-radix FFT with a direct DFT and a direct circular convolution computed in
 * long double. Each case builds tables for one length, transforms random data in place, and checks
 * the result within a tolerance scaled to the largest output. The same input also runs with
 * pairsOnly set, and both runs must give identical bits.
 */
#include "corvane/document/processing/MixedRadixFft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace corvane {
namespace {

using Cx = std::complex<long double>;

// Owns the twiddle arrays that f points into. The order matters: ChooseLength sets L, the arrays
// take that size, and they are attached before BuildTables runs.
struct Fft {
    MixedRadixFft f;
    std::vector<double> tr, ti;
    explicit Fft(long atLeast)
    {
        EXPECT_TRUE(f.ChooseLength(atLeast, 20));
        tr.resize(f.L);
        ti.resize(f.L);
        f.twiddleRe = tr.data();
        f.twiddleIm = ti.data();
        f.BuildTables();
    }
    // Where X(k) lies in the permuted order: k = R r + s at s P + bitreverse(r).
    int position(int k) const
    {
        // For L = 24, radix 3 and m = 3, k = 5 gives r = 1 and s = 2; r reverses from 001 to 100,
        // so the position is 2 * 8 + 4 = 20.
        const int r = k / f.radix, s = k % f.radix;
        int reversed = 0;
        for (int b = 0; b < f.m; ++b)
            reversed |= ((r >> b) & 1) << (f.m - 1 - b);
        return s * (1 << f.m) + reversed;
    }
};

std::vector<Cx> dft(const std::vector<Cx>& x)
{
    const size_t L = x.size();
    std::vector<Cx> X(L), roots(L);
    const long double twoPi = 6.283185307179586476925286766559L;
    // One turn of roots is enough, because the exponent k t can be reduced modulo L as an integer.
    // That avoids the rounding that large angles would bring.
    for (size_t k = 0; k < L; ++k)
        roots[k] = std::polar(1.0L, -twoPi * static_cast<long double>(k) / static_cast<long double>(L));
    for (size_t k = 0; k < L; ++k)
        for (size_t t = 0; t < L; ++t)
            X[k] += x[t] * roots[(k * t) % L];
    return X;
}

std::vector<Cx> randomSignal(size_t L, size_t nonZero, std::mt19937& rng)
{
    std::normal_distribution<double> g;
    std::vector<Cx> x(L);
    for (size_t t = 0; t < nonZero; ++t)
        x[t] = Cx(g(rng), g(rng));
    return x;
}

double peakOf(const std::vector<Cx>& x)
{
    double peak = 0;
    for (const Cx& v : x)
        peak = std::max(peak, static_cast<double>(std::abs(v)));
    return peak;
}

// Lengths of both radices with even and odd m, and zero-padded inputs (nonZero < L).
struct Case {
    long atLeast;
    int L, radix;
    int nonZero;   // 0: all of L
};
// The expected L is the smallest power of two, or three times one, that is not below the request:
// 17 gives 24 rather than 32, while 25 is past 24 and gives 32.
const Case kCases[] = {{1, 1, 1, 0},   {2, 2, 1, 0},     {7, 8, 1, 5},        {16, 16, 1, 6},
                       {17, 24, 3, 0},  {25, 32, 1, 9},  {40, 48, 3, 30},  {49, 64, 1, 31},     {80, 96, 3, 64},
                       {150, 192, 3, 0}, {700, 768, 3, 500}, {3001, 3072, 3, 2001}, {1100, 1536, 3, 0}};

TEST(MixedRadixFft, ForwardAndNaturalOrderTransformsEqualTheDirectDft)
{
    std::mt19937 rng(5);
    for (const Case& c : kCases) {
        Fft fft(c.atLeast);
        ASSERT_EQ(fft.f.L, c.L);
        ASSERT_EQ(fft.f.radix, c.radix);
        const int nonZero = c.nonZero ? c.nonZero : c.L;
        const std::vector<Cx> x = randomSignal(c.L, nonZero, rng);
        const std::vector<Cx> X = dft(x);
        // Rounding errors spread over all bins, so they are measured against the largest output,
        // not against each bin's own value. The factor 2 keeps the logarithm at 1 for L = 1, where
        // log2(L) would make the tolerance zero.
        const double tolerance = 1e-14 * peakOf(X) * std::log2(2.0 * c.L);

        std::vector<double> re(c.L), im(c.L);
        for (int t = 0; t < c.L; ++t) {
            re[t] = static_cast<double>(x[t].real());
            im[t] = static_cast<double>(x[t].imag());
        }
        std::vector<double> pairRe = re, pairIm = im;
        fft.f.NaturalToPermuted(re.data(), im.data(), nonZero);
        fft.f.pairsOnly = true;
        fft.f.NaturalToPermuted(pairRe.data(), pairIm.data(), nonZero);
        fft.f.pairsOnly = false;
        EXPECT_EQ(pairRe, re) << c.L;   // the widest kernels and the two-wide ones agree bit for bit
        EXPECT_EQ(pairIm, im) << c.L;
        for (int k = 0; k < c.L; ++k) {
            const int at = fft.position(k);
            EXPECT_NEAR(re[at], static_cast<double>(X[k].real()), tolerance) << c.L << " k " << k;
            EXPECT_NEAR(im[at], static_cast<double>(X[k].imag()), tolerance) << c.L << " k " << k;
        }

        // The natural-order transform of x laid out in the permuted order is the same DFT.
        for (int k = 0; k < c.L; ++k) {
            re[fft.position(k)] = static_cast<double>(x[k].real());
            im[fft.position(k)] = static_cast<double>(x[k].imag());
        }
        // For L = 24 this asks for 9 outputs. Entries from wanted onwards are not compared below.
        const int wanted = c.L > 4 ? c.L / 3 + 1 : c.L;   // a partial last stage
        pairRe = re;
        pairIm = im;
        fft.f.PermutedToNatural(re.data(), im.data(), wanted);
        fft.f.pairsOnly = true;
        fft.f.PermutedToNatural(pairRe.data(), pairIm.data(), wanted);
        fft.f.pairsOnly = false;
        EXPECT_TRUE(std::equal(re.begin(), re.begin() + wanted, pairRe.begin())) << c.L;
        EXPECT_TRUE(std::equal(im.begin(), im.begin() + wanted, pairIm.begin())) << c.L;
        for (int k = 0; k < wanted; ++k) {
            EXPECT_NEAR(re[k], static_cast<double>(X[k].real()), tolerance) << c.L << " k " << k;
            EXPECT_NEAR(im[k], static_cast<double>(X[k].imag()), tolerance) << c.L << " k " << k;
        }
    }
}

TEST(MixedRadixFft, ConvolveIsLTimesTheCircularConvolution)
{
    std::mt19937 rng(8);
    for (const Case& c : kCases) {
        Fft fft(c.atLeast);
        const int nonZero = c.nonZero ? c.nonZero : c.L;
        const std::vector<Cx> x = randomSignal(c.L, nonZero, rng);
        const std::vector<Cx> g = randomSignal(c.L, c.L, rng);
        std::vector<double> gr(c.L), gi(c.L), re(c.L), im(c.L);
        for (int t = 0; t < c.L; ++t) {
            gr[t] = static_cast<double>(g[t].real());
            gi[t] = static_cast<double>(g[t].imag());
            re[t] = static_cast<double>(x[t].real());
            im[t] = static_cast<double>(x[t].imag());
        }
        // Convolve takes the second factor as a spectrum in permuted order, so g is transformed
        // once up front, while x is passed in natural order and overwritten by the result.
        fft.f.NaturalToPermuted(gr.data(), gi.data(), c.L);
        const int wanted = (c.L + 1) / 2;
        std::vector<double> pairRe = re, pairIm = im;
        fft.f.Convolve(re.data(), im.data(), nonZero, gr.data(), gi.data(), wanted);
        fft.f.pairsOnly = true;
        fft.f.Convolve(pairRe.data(), pairIm.data(), nonZero, gr.data(), gi.data(), wanted);
        EXPECT_TRUE(std::equal(re.begin(), re.begin() + wanted, pairRe.begin())) << c.L;
        EXPECT_TRUE(std::equal(im.begin(), im.begin() + wanted, pairIm.begin())) << c.L;
        std::vector<Cx> y(c.L);
        // Adding L before the remainder keeps the index from going negative: k = 0 and t = 1 read
        // g[L - 1]. The factor L is there because the transforms are not normalised.
        for (int k = 0; k < c.L; ++k)
            for (int t = 0; t < nonZero; ++t)
                y[k] += x[t] * g[(k - t + c.L) % c.L] * static_cast<long double>(c.L);
        const double tolerance = 1e-14 * peakOf(y) * std::log2(2.0 * c.L);
        for (int k = 0; k < wanted; ++k) {
            EXPECT_NEAR(re[k], static_cast<double>(y[k].real()), tolerance) << c.L << " k " << k;
            EXPECT_NEAR(im[k], static_cast<double>(y[k].imag()), tolerance) << c.L << " k " << k;
        }
    }
}

TEST(MixedRadixFft, RefusesLengthsAboveTheLimit)
{
    MixedRadixFft f;
    // The second argument is the limit as a power of two, and the limit itself is allowed. One
    // more point would need at least 3 * 2^19, which is above 2^20.
    EXPECT_TRUE(f.ChooseLength(1L << 20, 20));
    EXPECT_EQ(f.L, 1 << 20);
    EXPECT_FALSE(f.ChooseLength((1L << 20) + 1, 20));
}

} // namespace
} // namespace corvane
