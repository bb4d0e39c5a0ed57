/*
 * Checks two routines that compute one DFT bin of an integer record, using tones of known
 * amplitude and phase, small hand-worked records and a slow reference that sums the definition. A
 * table has to be filled before the bin is computed: SingleBinDft's depends on the length alone
 * and serves all harmonics, while SingleBinDftSmall's belongs to one pair of length and harmonic.
 * Apart from length 2, both scale by 2/N, so a tone gives back its own amplitude. Unserved cases
 * must yield zero.
 */
#include "corvane/acquisition/dsp/SingleBinDft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace corvane {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Reference: the defining sum, (2/N) sum s_n e^(j 2 pi k n / N), in long double.
Complex directBin(int N, int k, const std::vector<int32_t>& s)
{
    long double re = 0, im = 0;
    for (int n = 0; n < N; ++n) {
        long double a = 2.0L * 3.14159265358979323846264338327950288L * k * n / N;
        re += s[n] * std::cos(a);
        im += s[n] * std::sin(a);
    }
    // Example for N = 4, k = 1: the record 100, 0, -100, 0 sums to 200, and 200 x 2 / 4 = 100, the
    // amplitude of the tone.
    return {static_cast<double>(re * 2 / N), static_cast<double>(im * 2 / N)};
}

// Lengths 4 and 8 stop at N/2; the longer ones have limits of their own, 6 at length 256 and 5
// otherwise.
int maxHarmonic(int N) { return N == 4 ? 2 : N == 8 ? 4 : N == 256 ? 6 : 5; }

TEST(SingleBinDft, RecoversToneAmplitudeAndPhaseForEveryLengthAndHarmonic)
{
    const double A = 1.0e8;   // near the 29-bit ADC range
    for (int N = 4; N <= 256; N *= 2) {
        std::vector<double> table(kSingleBinDftTableSize);
        SingleBinDftTable(N, table.data());
        for (int k = 1; k <= maxHarmonic(N); ++k) {
            if (2 * k >= N)
                continue;   // k = N/2 has no sine component
            for (double phi : {0.0, 0.7, -2.5, 3.0}) {
                std::vector<int32_t> s(N);
                for (int n = 0; n < N; ++n)
                    s[n] = static_cast<int32_t>(std::lround(A * std::cos(kTwoPi * k * n / N - phi)));
                // The tone lags by phi and the exponent of the sum is positive, so the bin is A
                // e^(j phi), with the sine part positive for positive phi.
                Complex r = SingleBinDft(N, k, table.data(), s.data());
                // Rounding the samples to integers bounds the error by about 1 count.
                EXPECT_NEAR(r.real(), A * std::cos(phi), 2.0) << N << " " << k;
                EXPECT_NEAR(r.imag(), A * std::sin(phi), 2.0) << N << " " << k;
                Complex d = directBin(N, k, s);
                // The reference sees the same rounded samples, so rounding drops out and the limit
                // can be far tighter than the 2 counts above.
                EXPECT_NEAR(r.real(), d.real(), 1e-6) << N << " " << k;
                EXPECT_NEAR(r.imag(), d.imag(), 1e-6) << N << " " << k;
            }
        }
    }
}

TEST(SingleBinDft, FixedCasesAndUnservedLengths)
{
    std::vector<double> table(kSingleBinDftTableSize);
    SingleBinDftTable(4, table.data());
    int32_t a[] = {100, 0, -100, 0};
    int32_t b[] = {0, 100, 0, -100};
    int32_t c[] = {3, 5, -7, 11};
    EXPECT_EQ(SingleBinDft(4, 1, table.data(), a), Complex(100, 0));
    EXPECT_EQ(SingleBinDft(4, 1, table.data(), b), Complex(0, 100));
    // At k = N/2 the signs alternate: -20 x 2 / 4 = -10.
    EXPECT_EQ(SingleBinDft(4, 2, table.data(), c), Complex((3 - 5 - 7 - 11) / 2.0, 0));
    // Harmonic 3 lies above N/2 = 2 and is not served.
    EXPECT_EQ(SingleBinDft(4, 3, table.data(), c), Complex(0, 0));
    int32_t two[] = {5, -7};
    // Length 2 is a special case: the two samples come back as the real and imaginary parts,
    // without scaling.
    EXPECT_EQ(SingleBinDft(2, 1, table.data(), two), Complex(5, -7));
    EXPECT_EQ(SingleBinDft(2, 2, table.data(), two), Complex(0, 0));
    std::vector<int32_t> twelve(12, 1);
    EXPECT_EQ(SingleBinDft(12, 1, table.data(), twelve.data()), Complex(0, 0));
    // The table held length 4 until now and must be refilled before a record of 8 is evaluated.
    SingleBinDftTable(8, table.data());
    int32_t eight[] = {1, 0, -1, 0, 1, 0, -1, 0};
    Complex r = SingleBinDft(8, 2, table.data(), eight);
    EXPECT_NEAR(r.real(), 1.0, 1e-15);
    EXPECT_NEAR(r.imag(), 0.0, 1e-15);
}

TEST(SingleBinDft, FullScaleRecordsDoNotOverflow)
{
    std::vector<double> table(kSingleBinDftTableSize);
    SingleBinDftTable(256, table.data());
    std::vector<int32_t> s(256);
    // The samples alternate between the ends of the 29-bit range. Those of equal parity share a
    // sign, so 16 of them already add up to about 2^32, too much for a 32-bit sum.
    for (int n = 0; n < 256; ++n)
        s[n] = (n % 2 == 0) ? (1 << 28) - 1 : -(1 << 28);
    for (int k = 1; k <= 6; ++k) {
        Complex r = SingleBinDft(256, k, table.data(), s.data());
        Complex d = directBin(256, k, s);
        EXPECT_NEAR(r.real(), d.real(), 1e-3);
        EXPECT_NEAR(r.imag(), d.imag(), 1e-3);
    }
}

TEST(SingleBinDftSmall, MatchesTheDefiningSumForEveryServedCase)
{
    // The fixed seed makes a failing record come back on the next run.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> dist(-(1 << 28), (1 << 28) - 1);
    int served = 0;
    for (int N = 1; N <= 32; ++N) {
        for (int k = 1; k <= 5; ++k) {
            double table[8] = {};
            int status = SingleBinDftSmallTable(N, k, table);
            std::vector<int32_t> s(N);
            for (auto& v : s)
                v = dist(rng);
            // Called for refused cases too, because the routine must return zero for them by
            // itself.
            Complex r = SingleBinDftSmall(N, k, table, s.data());
            if (status < 0) {
                EXPECT_EQ(r, Complex(0, 0)) << N << " " << k;
                continue;
            }
            ++served;
            Complex d = N == 2 ? Complex(s[0], s[1]) : directBin(N, k, s);
            EXPECT_NEAR(r.real(), d.real(), 1e-6) << N << " " << k;
            EXPECT_NEAR(r.imag(), d.imag(), 1e-6) << N << " " << k;
        }
    }
    // Guards the loop above: if too many cases were refused, the comparisons would be skipped
    // without a failure.
    EXPECT_EQ(served, 2 + 9 + 5);   // (2,1) (4,1); odd 1,3,5 at 8,16,32; even (8,2) (16,2) (16,4) (32,2) (32,4)
}

TEST(SingleBinDftSmall, TableStatusByCase)
{
    double table[8];
    // Status 0 goes with (2,1) and with k/N = 1/4, where each step is a quarter turn and the
    // factors are just 0 and +-1. Other served cases give 1, refused ones -1.
    const std::pair<std::pair<int, int>, int> cases[] = {
        {{2, 1}, 0},  {{4, 1}, 0},  {{8, 2}, 0},  {{16, 4}, 0}, {{8, 1}, 1},  {{16, 3}, 1},  {{32, 5}, 1},
        {{16, 2}, 1}, {{32, 2}, 1}, {{32, 4}, 1}, {{4, 2}, -1}, {{8, 4}, -1}, {{12, 1}, -1}, {{33, 1}, -1},
        {{0, 1}, -1}, {{8, 6}, -1}, {{2, 2}, -1}};
    for (const auto& [nk, expected] : cases)
        EXPECT_EQ(SingleBinDftSmallTable(nk.first, nk.second, table), expected) << nk.first << " " << nk.second;
    int32_t s[] = {1, 2, 3, 4};
    EXPECT_EQ(SingleBinDftSmall(4, 2, table, s), Complex(0, 0));
    // The table still holds values from other cases, which does not matter at (4,1): (1 - 3) / 2 =
    // -1 and (2 - 4) / 2 = -1.
    EXPECT_EQ(SingleBinDftSmall(4, 1, table, s), Complex(-1, -1));
}

} // namespace
} // namespace corvane
