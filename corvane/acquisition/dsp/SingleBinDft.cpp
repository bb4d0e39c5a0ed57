#include "corvane/acquisition/dsp/SingleBinDft.h"

#include <array>
#include <bit>
#include <cmath>

namespace corvane {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// One record length and harmonic, by folding the record with contiguous access. Each fold is exact in
// doubles (29-bit samples, at most 2^5 of them summed: 34 bits):
//   even k: e_n = s_n + s_{n+N/2} halves N and k, until k is odd (length N', harmonic k');
//   odd k': d_n = s_n - s_{n+N'/2}, and with Q' = N'/4, for n = 1 .. Q' - 1
//           u_n = d_n - d_{N'/2-n} (the weight of cos(2 pi k' n / N')), v_n = d_n + d_{N'/2-n} (sin).
// Then re = d_0 + sum u_n cos(2 pi k' n / N'), im = +-d_{Q'} + sum v_n sin(...), each cosine and sine
// being +-t[o] of the quarter-period table. The terms are added in the order of o, every multiple of
// the folding factor, with the same values as grouping the samples by angle index:
//   cos(2 pi r / N) = +t[o] at r = o, N - o and -t[o] at r = N/2 - o, N/2 + o;
//   sin(2 pi r / N) = +t[o] at r = N/4 - o, N/4 + o and -t[o] at r = 3N/4 - o, 3N/4 + o.
template <int N, int K>
struct FoldedBin {
    static constexpr int kFolds = std::countr_zero(static_cast<unsigned>(K));
    static constexpr int kLength = N >> kFolds;     // N'
    static constexpr int kHarmonic = K >> kFolds;   // k', odd
    static constexpr int kQuarter = kLength / 4;    // Q'
    static constexpr int kTerms = kQuarter > 1 ? kQuarter : 1;
    // For o = 1 .. Q' - 1: which u_n (v_n) carries t[o << kFolds] in the real (imaginary) sum, and its sign.
    struct Terms {
        std::array<int, kTerms> cosAt{}, sinAt{};
        std::array<double, kTerms> cosSign{}, sinSign{};
    };
    static constexpr Terms kTable = [] {
        Terms t{};
        const int half = kLength / 2;
        for (int n = 1; n < kQuarter; ++n) {
            const int r = (kHarmonic * n) % kLength;
            int o = r < kQuarter ? r : r < half ? half - r : r < 3 * kQuarter ? r - half : kLength - r;
            t.cosAt[o] = n;
            t.cosSign[o] = (r < kQuarter || r > 3 * kQuarter) ? 1.0 : -1.0;
            o = r < half ? (r < kQuarter ? kQuarter - r : r - kQuarter) : (r < 3 * kQuarter ? 3 * kQuarter - r : r - 3 * kQuarter);
            t.sinAt[o] = n;
            t.sinSign[o] = r < half ? 1.0 : -1.0;
        }
        return t;
    }();
};

template <int N, int K>
Complex binKernel(const double* t, const int32_t* s)
{
    using Bin = FoldedBin<N, K>;
    constexpr int L = Bin::kLength;
    constexpr int Q = Bin::kQuarter;
    constexpr int half = L / 2;
    constexpr double scale = 2.0 / N;
    // d_n straight from the samples: the folds sum s_{n + jN'} - s_{n + jN' + N'/2} over j < N / N'
    // (differences of two 29-bit samples fit int32_t; every partial sum is exact in a double). Reading
    // the record, never a freshly written array, keeps the reversed accesses free of store stalls.
    auto dAt = [s](int n) {
        double sum = 0.0;
        for (int j = 0; j < N / L; ++j)
            sum += static_cast<double>(s[n + j * L] - s[n + j * L + half]);
        return sum;
    };
    double re = dAt(0);
    if constexpr (L == 2)
        return {re * scale, 0.0};
    double im = Bin::kHarmonic % 4 == 1 ? dAt(Q) : -dAt(Q);
    if constexpr (Q > 1) {
        double u[Q], v[Q];
        u[0] = v[0] = 0.0;
        for (int n = 1; n < Q; ++n) {
            const double a = dAt(n), b = dAt(half - n);
            u[n] = a - b;
            v[n] = a + b;
        }
#pragma GCC unroll 64
        for (int o = 1; o < Q; ++o) {
            const double w = t[o << Bin::kFolds];
            re += (Bin::kTable.cosSign[o] * u[Bin::kTable.cosAt[o]]) * w;
            im += (Bin::kTable.sinSign[o] * v[Bin::kTable.sinAt[o]]) * w;
        }
    }
    return {re * scale, im * scale};
}

template <int N, int MaxK>
Complex dispatchHarmonic(int k, const double* t, const int32_t* s)
{
    switch (k) {
    case 1: return binKernel<N, 1>(t, s);
    case 2: return binKernel<N, 2>(t, s);
    case 3: if constexpr (MaxK >= 3) return binKernel<N, 3>(t, s); else break;
    case 4: if constexpr (MaxK >= 4) return binKernel<N, 4>(t, s); else break;
    case 5: if constexpr (MaxK >= 5) return binKernel<N, 5>(t, s); else break;
    case 6: if constexpr (MaxK >= 6) return binKernel<N, 6>(t, s); else break;
    default: break;
    }
    return {0.0, 0.0};
}

// Length the record has after folding away the even factors of k (e_n = s_n + s_{n+N/2} halves
// N and k), or 0 for a case the small kernel does not serve.
int smallFoldedLength(int N, int k)
{
    if (N < 1 || N > 32 || k < 1 || k > 5)
        return 0;
    if (N == 2 || N == 4)
        return k == 1 ? N : 0;
    if (N != 8 && N != 16 && N != 32)
        return 0;
    if (k % 2 == 1)
        return N;
    if ((N == 8 && k == 2) || (N >= 16 && (k == 2 || k == 4)))
        return N / k;
    return 0;
}

} // namespace

bool HarmonicModeServed(int32_t word)
{
    if ((word & 1) == 0)
        return true;
    const int k = ((word >> 1) & 7) + 1;
    const int e = (word >> 4) & 7;
    if (e > 6 || k > 5)
        return false;
    return e == 0 ? k == 1 : e == 1 ? k <= 3 : true;
}

void SingleBinDftTable(int N, double* table)
{
    for (int i = 0; i < N / 4; ++i)
        table[i] = std::cos(kTwoPi * i / N);
}

Complex SingleBinDft(int N, int k, const double* table, const int32_t* samples)
{
    switch (N) {
    case 2: return k == 1 ? Complex(samples[0], samples[1]) : Complex(0.0, 0.0);
    case 4: return dispatchHarmonic<4, 2>(k, table, samples);
    case 8: return dispatchHarmonic<8, 4>(k, table, samples);
    case 16: return dispatchHarmonic<16, 5>(k, table, samples);
    case 32: return dispatchHarmonic<32, 5>(k, table, samples);
    case 64: return dispatchHarmonic<64, 5>(k, table, samples);
    case 128: return dispatchHarmonic<128, 5>(k, table, samples);
    case 256: return dispatchHarmonic<256, 6>(k, table, samples);
    default: return {0.0, 0.0};
    }
}

int SingleBinDftSmallTable(int N, int k, double* table)
{
    int folded = smallFoldedLength(N, k);
    if (folded == 0)
        return -1;
    if (folded <= 4)
        return 0;
    for (int i = 0; i < folded / 4; ++i)
        table[i] = std::cos(kTwoPi * k * i / N);
    return 1;
}

Complex SingleBinDftSmall(int N, int k, const double* table, const int32_t* samples)
{
    int n = smallFoldedLength(N, k);
    if (n == 0)
        return {0.0, 0.0};
    if (N == 2)
        return {static_cast<double>(samples[0]), static_cast<double>(samples[1])};
    int64_t e[32];
    for (int i = 0; i < N; ++i)
        e[i] = samples[i];
    for (int len = N; len > n; len /= 2) {
        for (int i = 0; i < len / 2; ++i)
            e[i] += e[i + len / 2];
    }
    const double scale = 2.0 / N;
    if (n == 4)
        return {static_cast<double>(e[0] - e[2]) * scale, static_cast<double>(e[1] - e[3]) * scale};
    // Odd harmonic k' of the folded record: d_i = e_i - e_{i+n/2}, then the two quarter-wave
    // symmetries of cos(2 pi k' i / n) pair d_i with d_{n/2-i}.
    const int half = n / 2;
    const int q = n / 4;
    int64_t d[16] = {};
    for (int i = 0; i < half; ++i)
        d[i] = e[i] - e[i + half];
    double re = static_cast<double>(d[0]);
    double im = static_cast<double>(d[q]);
    for (int i = 1; i < q; ++i) {
        re += static_cast<double>(d[i] - d[half - i]) * table[i];
        im += static_cast<double>(d[i] + d[half - i]) * table[q - i];
    }
    // t[q - i] = cos(k' pi/2 - x) is +sin x for k' = 1 mod 4 and -sin x for k' = 3 mod 4.
    int oddHarmonic = k / (N / n);
    if (oddHarmonic % 4 == 3)
        im = -im;
    return {re * scale, im * scale};
}

} // namespace corvane
