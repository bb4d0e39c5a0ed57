#include "corvane/document/processing/MixedRadixFft.h"

#include "corvane/document/processing/ChirpSweep.h"

#include <algorithm>
#include <cstring>

namespace corvane {

namespace {

constexpr double kPi = 3.141592653589793;

// e^(-j 2 pi k / period) for k = 0 .. count - 1: the first quarter period by the recurrence, each
// later point a quarter turn from the one a quarter period before it.
void unitRoots(double* re, double* im, int period, int count)
{
    const int quarter = period % 4 == 0 ? period / 4 : count;
    const int swept = std::min(count, quarter + 1);
    chirpSweep(0.0, -2.0 * kPi / period, 0.0, swept, [re, im](int k, double c, double s) {
        re[k] = c;
        im[k] = s;
    });
    for (int k = swept; k < count; ++k) {   // e^(-j pi / 2) w
        re[k] = im[k - quarter];
        im[k] = -re[k - quarter];
    }
}

// Radix-4 stages (and one radix-2 stage when m is odd) on blocks of P = 2^m, each block taken through
// all its stages before the next so that it stays in the first-level cache.
//
// A radix-4 stage of quarter size q uses w^j = e^(-j pi j / 2q) = t[2q + j] and w^2j = t[q + j] from the
// radix-2 table; w^3j is their product. The sub-blocks of a block of 4q hold the residues 0, 2, 1, 3.
// The loops run on pairs of doubles (GCC vector extension: plain IEEE operations, no reassociation
// or contraction), every q but the last stage's 1 being even.

typedef double Pair __attribute__((vector_size(16)));
typedef double Quad __attribute__((vector_size(32)));   // the AVX kernels' only

#define CORVANE_FFT_INLINE __attribute__((always_inline)) inline

// The kernels below take and return vectors only inlined into their callers, so the compilers' note
// that a 32-byte vector crossing a call without AVX changes the ABI never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

template <class V>
CORVANE_FFT_INLINE V load(const double* p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class V>
CORVANE_FFT_INLINE void store(double* p, const V& v)
{
    std::memcpy(p, &v, sizeof v);
}

template <class V>
constexpr int kWidth = sizeof(V) / sizeof(double);

template <class T, bool upperZero>
CORVANE_FFT_INLINE void butterflyDif(double* const* r, double* const* i, const double* w1r, const double* w1i,
                         const double* w2r, const double* w2i, int j)
{
    T y0r, y0i, y1r, y1i, y2r, y2i, y3r, y3i;
    const T ar = load<T>(r[0] + j), ai = load<T>(i[0] + j), cr = load<T>(r[1] + j), ci = load<T>(i[1] + j);
    if constexpr (upperZero) {
        y0r = ar + cr;
        y0i = ai + ci;
        y2r = ar - cr;
        y2i = ai - ci;
        y1r = ar + ci;
        y1i = ai - cr;
        y3r = ar - ci;
        y3i = ai + cr;
    } else {
        const T br = load<T>(r[2] + j), bi = load<T>(i[2] + j), dr = load<T>(r[3] + j), di = load<T>(i[3] + j);
        const T t0r = ar + br, t0i = ai + bi;
        const T t1r = ar - br, t1i = ai - bi;
        const T t2r = cr + dr, t2i = ci + di;
        const T t3r = ci - di, t3i = dr - cr;   // -j (x1 - x3)
        y0r = t0r + t2r;
        y0i = t0i + t2i;
        y2r = t0r - t2r;
        y2i = t0i - t2i;
        y1r = t1r + t3r;
        y1i = t1i + t3i;
        y3r = t1r - t3r;
        y3i = t1i - t3i;
    }
    const T ur = load<T>(w1r + j), ui = load<T>(w1i + j), vr = load<T>(w2r + j), vi = load<T>(w2i + j);
    const T xr = ur * vr - ui * vi, xi = ur * vi + ui * vr;
    store<T>(r[0] + j, y0r);
    store<T>(i[0] + j, y0i);
    store<T>(r[1] + j, y2r * vr - y2i * vi);
    store<T>(i[1] + j, y2r * vi + y2i * vr);
    store<T>(r[2] + j, y1r * ur - y1i * ui);
    store<T>(i[2] + j, y1r * ui + y1i * ur);
    store<T>(r[3] + j, y3r * xr - y3i * xi);
    store<T>(i[3] + j, y3r * xi + y3i * xr);
}

// One radix-4 decimation-in-time butterfly; `firstOnly` stores only output sub-block 0.
template <class T, bool firstOnly>
CORVANE_FFT_INLINE void butterflyDit(double* const* r, double* const* i, const double* w1r, const double* w1i,
                         const double* w2r, const double* w2i, int j)
{
    const T ur = load<T>(w1r + j), ui = load<T>(w1i + j), vr = load<T>(w2r + j), vi = load<T>(w2i + j);
    const T xr = ur * vr - ui * vi, xi = ur * vi + ui * vr;
    const T b0r = load<T>(r[0] + j), b0i = load<T>(i[0] + j);
    const T c1r = load<T>(r[1] + j), c1i = load<T>(i[1] + j);
    const T c2r = load<T>(r[2] + j), c2i = load<T>(i[2] + j);
    const T c3r = load<T>(r[3] + j), c3i = load<T>(i[3] + j);
    const T b1r = c1r * vr - c1i * vi, b1i = c1r * vi + c1i * vr;
    const T b2r = c2r * ur - c2i * ui, b2i = c2r * ui + c2i * ur;
    const T b3r = c3r * xr - c3i * xi, b3i = c3r * xi + c3i * xr;
    const T s0r = b0r + b1r, s0i = b0i + b1i;
    const T s1r = b2r + b3r, s1i = b2i + b3i;
    store<T>(r[0] + j, s0r + s1r);
    store<T>(i[0] + j, s0i + s1i);
    if constexpr (!firstOnly) {
        const T d0r = b0r - b1r, d0i = b0i - b1i;
        const T d1r = b2i - b3i, d1i = b3r - b2r;   // -j (b2 - b3)
        store<T>(r[1] + j, d0r + d1r);
        store<T>(i[1] + j, d0i + d1i);
        store<T>(r[2] + j, s0r - s1r);
        store<T>(i[2] + j, s0i - s1i);
        store<T>(r[3] + j, d0r - d1r);
        store<T>(i[3] + j, d0i - d1i);
    }
}

// The stages of quarter size 1 (no twiddles) on four points, or on four columns of points.
template <class T>
CORVANE_FFT_INLINE void difFour(T* r, T* i)
{
    const T t0r = r[0] + r[2], t0i = i[0] + i[2];
    const T t1r = r[0] - r[2], t1i = i[0] - i[2];
    const T t2r = r[1] + r[3], t2i = i[1] + i[3];
    const T t3r = i[1] - i[3], t3i = r[3] - r[1];
    r[0] = t0r + t2r;
    i[0] = t0i + t2i;
    r[1] = t0r - t2r;
    i[1] = t0i - t2i;
    r[2] = t1r + t3r;
    i[2] = t1i + t3i;
    r[3] = t1r - t3r;
    i[3] = t1i - t3i;
}

template <class T>
CORVANE_FFT_INLINE void ditFour(T* r, T* i)
{
    const T s0r = r[0] + r[1], s0i = i[0] + i[1];
    const T d0r = r[0] - r[1], d0i = i[0] - i[1];
    const T s1r = r[2] + r[3], s1i = i[2] + i[3];
    const T d1r = i[2] - i[3], d1i = r[3] - r[2];
    r[0] = s0r + s1r;
    i[0] = s0i + s1i;
    r[1] = d0r + d1r;
    i[1] = d0i + d1i;
    r[2] = s0r - s1r;
    i[2] = s0i - s1i;
    r[3] = d0r - d1r;
    i[3] = d0i - d1i;
}

// Columns of 4 W points (W blocks of four): column k holds point k of each block, and back.
template <class V>
CORVANE_FFT_INLINE void toColumns(const double* p, V* c)
{
    if constexpr (kWidth<V> == 4) {
        const V r0 = load<V>(p), r1 = load<V>(p + 4), r2 = load<V>(p + 8), r3 = load<V>(p + 12);
        const V t0 = __builtin_shufflevector(r0, r1, 0, 4, 2, 6), t1 = __builtin_shufflevector(r0, r1, 1, 5, 3, 7);
        const V t2 = __builtin_shufflevector(r2, r3, 0, 4, 2, 6), t3 = __builtin_shufflevector(r2, r3, 1, 5, 3, 7);
        c[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
        c[1] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
        c[2] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
        c[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
    } else {
        const V r0 = load<V>(p), r1 = load<V>(p + 2), r2 = load<V>(p + 4), r3 = load<V>(p + 6);
        c[0] = __builtin_shufflevector(r0, r2, 0, 2);
        c[1] = __builtin_shufflevector(r0, r2, 1, 3);
        c[2] = __builtin_shufflevector(r1, r3, 0, 2);
        c[3] = __builtin_shufflevector(r1, r3, 1, 3);
    }
}

template <class V>
CORVANE_FFT_INLINE void fromColumns(const V* c, double* p)
{
    if constexpr (kWidth<V> == 4) {
        const V t0 = __builtin_shufflevector(c[0], c[1], 0, 4, 2, 6), t1 = __builtin_shufflevector(c[0], c[1], 1, 5, 3, 7);
        const V t2 = __builtin_shufflevector(c[2], c[3], 0, 4, 2, 6), t3 = __builtin_shufflevector(c[2], c[3], 1, 5, 3, 7);
        store<V>(p, __builtin_shufflevector(t0, t2, 0, 1, 4, 5));
        store<V>(p + 4, __builtin_shufflevector(t1, t3, 0, 1, 4, 5));
        store<V>(p + 8, __builtin_shufflevector(t0, t2, 2, 3, 6, 7));
        store<V>(p + 12, __builtin_shufflevector(t1, t3, 2, 3, 6, 7));
    } else {
        store<V>(p, __builtin_shufflevector(c[0], c[1], 0, 2));
        store<V>(p + 2, __builtin_shufflevector(c[2], c[3], 0, 2));
        store<V>(p + 4, __builtin_shufflevector(c[0], c[1], 1, 3));
        store<V>(p + 6, __builtin_shufflevector(c[2], c[3], 1, 3));
    }
}

// The stages of quarter size 1 over a block, W blocks of four at a time; `Dit` picks the butterfly.
template <class V, bool Dit>
CORVANE_FFT_INLINE void quarterOneStage(int L, double* re, double* im)
{
    const auto four = [](auto* r, auto* i) {
        if constexpr (Dit)
            ditFour(r, i);
        else
            difFour(r, i);
    };
    int b = 0;
    for (; b + 4 * kWidth<V> <= L; b += 4 * kWidth<V>) {
        V r[4], i[4];
        toColumns<V>(re + b, r);
        toColumns<V>(im + b, i);
        four(r, i);
        fromColumns<V>(r, re + b);
        fromColumns<V>(i, im + b);
    }
    for (; b < L; b += 4)
        four(re + b, im + b);
}

// Decimation in frequency over one block of P = 2^m, natural order in, bit-reversed out. `nonZero`:
// inputs from this index on are zero. `skipLast`: the stage of quarter size 1 is left to the caller
// (convolveInnermost).
template <class V>
CORVANE_FFT_INLINE void pow2Dif(const double* tr, const double* ti, int m, double* re, double* im, int nonZero, bool skipLast)
{
    const int P = 1 << m;
    int span = P;
    if (m % 2 == 1) {
        const int h = P / 2;
        for (int j = 0; j < h; ++j) {
            const double ar = re[j], ai = im[j], br = re[j + h], bi = im[j + h];
            const double dr = ar - br, di = ai - bi;
            re[j] = ar + br;
            im[j] = ai + bi;
            re[j + h] = dr * tr[h + j] - di * ti[h + j];
            im[j + h] = dr * ti[h + j] + di * tr[h + j];
        }
        span = h;
        nonZero = P;
    }
    for (; span > 4; span /= 4) {
        const int q = span / 4;
        const double* w1r = tr + 2 * q;
        const double* w1i = ti + 2 * q;
        const double* w2r = tr + q;
        const double* w2i = ti + q;
        const bool upperZero = nonZero <= 2 * q;
        for (int b = 0; b < P; b += span) {
            double* r[4] = {re + b, re + b + q, re + b + 2 * q, re + b + 3 * q};
            double* i[4] = {im + b, im + b + q, im + b + 2 * q, im + b + 3 * q};
            if (upperZero) {
                for (int j = 0; j < q; j += kWidth<V>)
                    butterflyDif<V, true>(r, i, w1r, w1i, w2r, w2i, j);
            } else {
                for (int j = 0; j < q; j += kWidth<V>)
                    butterflyDif<V, false>(r, i, w1r, w1i, w2r, w2i, j);
            }
        }
        nonZero = P;
    }
    if (span == 4 && !skipLast)
        quarterOneStage<V, false>(P, re, im);
}

// Decimation in time over one block of P = 2^m, bit-reversed in, natural order out. `wanted`: only
// outputs 0 .. wanted - 1 (<= P) are needed; the last stage computes no others. `skipFirst`: the stage
// of quarter size 1 was done by the caller (convolveInnermost).
template <class V>
CORVANE_FFT_INLINE void pow2Dit(const double* tr, const double* ti, int m, double* re, double* im, int wanted, bool skipFirst)
{
    const int P = 1 << m;
    const int last4 = m % 2 == 1 ? P / 2 : P;   // span of the last radix-4 stage
    if (last4 >= 4 && !skipFirst)
        quarterOneStage<V, true>(P, re, im);
    for (int span = 16; span <= last4; span *= 4) {
        const int q = span / 4;
        const double* w1r = tr + 2 * q;
        const double* w1i = ti + 2 * q;
        const double* w2r = tr + q;
        const double* w2i = ti + q;
        const bool firstOnly = span == P && wanted <= q;
        for (int b = 0; b < P; b += span) {
            double* r[4] = {re + b, re + b + q, re + b + 2 * q, re + b + 3 * q};
            double* i[4] = {im + b, im + b + q, im + b + 2 * q, im + b + 3 * q};
            if (firstOnly) {
                for (int j = 0; j < wanted; j += kWidth<V>)   // wanted <= q, q a multiple of 4
                    butterflyDit<V, true>(r, i, w1r, w1i, w2r, w2i, j);
            } else {
                for (int j = 0; j < q; j += kWidth<V>)
                    butterflyDit<V, false>(r, i, w1r, w1i, w2r, w2i, j);
            }
        }
    }
    if (m % 2 == 1) {
        const int h = P / 2;
        const int end = wanted <= h ? wanted : h;
        for (int j = 0; j < end; ++j) {
            const double br = re[j + h] * tr[h + j] - im[j + h] * ti[h + j];
            const double bi = re[j + h] * ti[h + j] + im[j + h] * tr[h + j];
            const double ar = re[j], ai = im[j];
            re[j] = ar + br;
            im[j] = ai + bi;
            if (wanted > h) {
                re[j + h] = ar - br;
                im[j + h] = ai - bi;
            }
        }
    }
}

constexpr double kSin60 = 0.8660254037844386;   // sqrt(3) / 2

// The radix-3 decimation-in-frequency stage: y_s(j) = w^(s j) sum_t x(j + t P) e^(-j 2 pi s t / 3) into
// block s. `upperZero` when block 2 of the input is zero (zero padding).
template <class V, bool upperZero>
CORVANE_FFT_INLINE void difRadix3Stage(const MixedRadixFft& f, double* re, double* im)
{
    const int P = f.L / 3;
    const double* w1r = f.twiddleRe + P;
    const double* w1i = f.twiddleIm + P;
    const double* w2r = f.twiddleRe + 2 * P;
    const double* w2i = f.twiddleIm + 2 * P;
    const V half = V{} + 0.5, sin60 = V{} + kSin60;
    for (int j = 0; j < P; j += kWidth<V>) {
        const V ar = load<V>(re + j), ai = load<V>(im + j);
        const V br = load<V>(re + P + j), bi = load<V>(im + P + j);
        V sr = br, si = bi, dr = br, di = bi;
        if constexpr (!upperZero) {
            const V cr = load<V>(re + 2 * P + j), ci = load<V>(im + 2 * P + j);
            sr = br + cr;
            si = bi + ci;
            dr = br - cr;
            di = bi - ci;
        }
        const V mr = ar - half * sr, mi = ai - half * si;   // a - (b + c) / 2
        const V er = sin60 * di, ei = sin60 * dr;           // -j sqrt(3) / 2 (b - c) = (er, -ei)
        const V y1r = mr + er, y1i = mi - ei, y2r = mr - er, y2i = mi + ei;
        const V ur = load<V>(w1r + j), ui = load<V>(w1i + j), vr = load<V>(w2r + j), vi = load<V>(w2i + j);
        store<V>(re + j, ar + sr);
        store<V>(im + j, ai + si);
        store<V>(re + P + j, y1r * ur - y1i * ui);
        store<V>(im + P + j, y1r * ui + y1i * ur);
        store<V>(re + 2 * P + j, y2r * vr - y2i * vi);
        store<V>(im + 2 * P + j, y2r * vi + y2i * vr);
    }
}

// The radix-3 decimation-in-time stage: x(j + t P) = sum_s w^(s j) e^(-j 2 pi s t / 3) y_s(j), only for
// j + t P below `wanted`.
template <class V>
CORVANE_FFT_INLINE void ditRadix3Stage(const MixedRadixFft& f, double* re, double* im, int wanted)
{
    const int P = f.L / 3;
    const double* w1r = f.twiddleRe + P;
    const double* w1i = f.twiddleIm + P;
    const double* w2r = f.twiddleRe + 2 * P;
    const double* w2i = f.twiddleIm + 2 * P;
    const V half = V{} + 0.5, sin60 = V{} + kSin60;
    const bool firstOnly = wanted <= P;
    const int end = firstOnly ? (wanted + 3) / 4 * 4 : P;   // P a multiple of 4
    for (int j = 0; j < end; j += kWidth<V>) {
        const V ar = load<V>(re + j), ai = load<V>(im + j);
        const V xr = load<V>(re + P + j), xi = load<V>(im + P + j);
        const V yr = load<V>(re + 2 * P + j), yi = load<V>(im + 2 * P + j);
        const V ur = load<V>(w1r + j), ui = load<V>(w1i + j), vr = load<V>(w2r + j), vi = load<V>(w2i + j);
        const V br = xr * ur - xi * ui, bi = xr * ui + xi * ur;
        const V cr = yr * vr - yi * vi, ci = yr * vi + yi * vr;
        const V sr = br + cr, si = bi + ci;
        store<V>(re + j, ar + sr);
        store<V>(im + j, ai + si);
        if (firstOnly)
            continue;
        const V mr = ar - half * sr, mi = ai - half * si;
        const V er = sin60 * (bi - ci), ei = sin60 * (br - cr);
        store<V>(re + P + j, mr + er);
        store<V>(im + P + j, mi - ei);
        store<V>(re + 2 * P + j, mr - er);
        store<V>(im + 2 * P + j, mi + ei);
    }
}

// The innermost stages of a convolution over one block of P in one pass: the last forward stage
// (quarter size 1) on (re, im), the product with the permuted spectrum (gr, gi), and the first stage of
// the inverse, which runs on the swapped parts (im, re); W blocks of four at a time, as columns.
// Without radix-4 stages (P < 4) only the product.
template <class V>
CORVANE_FFT_INLINE void convolveInnermost(int L, double* re, double* im, const double* gr, const double* gi)
{
    if (L < 4) {
        for (int k = 0; k < L; ++k) {
            const double r = re[k] * gr[k] - im[k] * gi[k];
            im[k] = re[k] * gi[k] + im[k] * gr[k];
            re[k] = r;
        }
        return;
    }
    constexpr int kGroup = 4 * kWidth<V>;
    int b = 0;
    for (; b + kGroup <= L; b += kGroup) {
        V r[4], i[4], hr[4], hi[4];
        toColumns<V>(re + b, r);
        toColumns<V>(im + b, i);
        toColumns<V>(gr + b, hr);
        toColumns<V>(gi + b, hi);
        difFour(r, i);
        for (int k = 0; k < 4; ++k) {
            const V zr = r[k] * hr[k] - i[k] * hi[k];
            i[k] = r[k] * hi[k] + i[k] * hr[k];
            r[k] = zr;
        }
        ditFour(i, r);
        fromColumns<V>(r, re + b);
        fromColumns<V>(i, im + b);
    }
    for (; b < L; b += 4) {
        double* r = re + b;
        double* i = im + b;
        difFour(r, i);
        for (int k = 0; k < 4; ++k) {
            const double zr = r[k] * gr[b + k] - i[k] * gi[b + k];
            i[k] = r[k] * gi[b + k] + i[k] * gr[b + k];
            r[k] = zr;
        }
        ditFour(i, r);
    }
}

} // namespace

bool MixedRadixFft::ChooseLength(long atLeast, int maxLog2)
{
    int log2 = 0;
    while ((1L << log2) < atLeast)
        ++log2;
    if (log2 > maxLog2)
        return false;
    radix = 1;
    m = log2;
    if (log2 >= 4 && 3L << (log2 - 2) >= atLeast) {
        radix = 3;
        m = log2 - 2;
    }
    L = radix << m;
    return true;
}

// Twiddles of the radix-2 stages, e^(-j pi i / h) for the stage of half-size h at index h + i (h up
// to P / 2): the largest stage's row, and each smaller stage's row every (P / 2h)-th of it. With a
// radix-3 stage (L = 3P), its twiddles w^j and w^2j, w = e^(-j 2 pi / L), j = 0 .. P - 1, at P + j
// and 2P + j; w^2j and the largest radix-2 row, w^3i, are copied from w^k, k < P, as w^k for
// P <= k < 3P / 2 is -conj w^(3P / 2 - k) and for 3P / 2 <= k < 2P is -w^(k - 3P / 2).
void MixedRadixFft::BuildTables() const
{
    const int P = 1 << m;
    double* tr = twiddleRe;
    double* ti = twiddleIm;
    tr[0] = 1.0;
    ti[0] = 0.0;
    if (P < 2)
        return;
    const int top = P / 2;
    if (radix == 3) {
        const double* wr = tr + P;
        const double* wi = ti + P;
        unitRoots(tr + P, ti + P, L, P);
        const int half = 3 * P / 2;   // w^half = -1
        double* w2r = tr + 2 * P;
        double* w2i = ti + 2 * P;
        int j = 0;
        for (; 2 * j < P; ++j) {
            w2r[j] = wr[2 * j];
            w2i[j] = wi[2 * j];
        }
        for (; 2 * j < half; ++j) {
            w2r[j] = -wr[half - 2 * j];
            w2i[j] = wi[half - 2 * j];
        }
        for (; j < P; ++j) {
            w2r[j] = -wr[2 * j - half];
            w2i[j] = -wi[2 * j - half];
        }
        int i = 0;
        for (; 3 * i < P; ++i) {
            tr[top + i] = wr[3 * i];
            ti[top + i] = wi[3 * i];
        }
        for (; i < top; ++i) {   // 3i < half
            tr[top + i] = -wr[half - 3 * i];
            ti[top + i] = wi[half - 3 * i];
        }
    } else {
        unitRoots(tr + top, ti + top, P, top);
    }
    for (int h = top / 2; h >= 1; h /= 2) {
        const int stride = top / h;
        for (int j = 0; j < h; ++j) {
            tr[h + j] = tr[top + j * stride];
            ti[h + j] = ti[top + j * stride];
        }
    }
}

namespace {

template <class V>
CORVANE_FFT_INLINE void radix3Dif(const MixedRadixFft& f, double* re, double* im, int nonZero)
{
    if (nonZero <= 2 * (f.L / 3))
        difRadix3Stage<V, true>(f, re, im);
    else
        difRadix3Stage<V, false>(f, re, im);
}

template <class V>
CORVANE_FFT_INLINE void naturalToPermuted(const MixedRadixFft& f, double* re, double* im, int nonZero)
{
    const int P = 1 << f.m;
    if (f.radix == 3) {
        radix3Dif<V>(f, re, im, nonZero);
        nonZero = f.L;
    }
    for (int b = 0; b < f.L; b += P)
        pow2Dif<V>(f.twiddleRe, f.twiddleIm, f.m, re + b, im + b, std::min(nonZero - b, P), false);
}

template <class V>
CORVANE_FFT_INLINE void permutedToNatural(const MixedRadixFft& f, double* re, double* im, int wanted)
{
    const int P = 1 << f.m;
    for (int b = 0; b < f.L; b += P)
        pow2Dit<V>(f.twiddleRe, f.twiddleIm, f.m, re + b, im + b, f.radix == 1 ? std::min(wanted, P) : P, false);
    if (f.radix == 3)
        ditRadix3Stage<V>(f, re, im, wanted);
}

template <class V>
CORVANE_FFT_INLINE void convolve(const MixedRadixFft& f, double* re, double* im, int nonZero, const double* gr,
                                 const double* gi, int wanted)
{
    const int P = 1 << f.m;
    if (f.radix == 3) {
        radix3Dif<V>(f, re, im, nonZero);
        nonZero = f.L;
    }
    // Each block through its forward stages, the product and its inverse stages while it is in cache;
    // the inverse runs on the swapped parts.
    for (int b = 0; b < f.L; b += P) {
        pow2Dif<V>(f.twiddleRe, f.twiddleIm, f.m, re + b, im + b, std::min(nonZero - b, P), true);
        convolveInnermost<V>(P, re + b, im + b, gr + b, gi + b);
        pow2Dit<V>(f.twiddleRe, f.twiddleIm, f.m, im + b, re + b, f.radix == 1 ? std::min(wanted, P) : P, true);
    }
    if (f.radix == 3)
        ditRadix3Stage<V>(f, im, re, wanted);
}

// The same kernels on four doubles at a time where the processor has AVX: the same IEEE operations
// in the same order, so both give the same bits. Other processors take the two-wide kernels.
#if defined(__x86_64__) || defined(__i386__)
#define CORVANE_FFT_AVX __attribute__((target("avx")))
#define CORVANE_FFT_HAS_AVX() __builtin_cpu_supports("avx")
#else
#define CORVANE_FFT_AVX
#define CORVANE_FFT_HAS_AVX() false
#endif

CORVANE_FFT_AVX void naturalToPermutedAvx(const MixedRadixFft& f, double* re, double* im, int nonZero)
{
    naturalToPermuted<Quad>(f, re, im, nonZero);
}

CORVANE_FFT_AVX void permutedToNaturalAvx(const MixedRadixFft& f, double* re, double* im, int wanted)
{
    permutedToNatural<Quad>(f, re, im, wanted);
}

CORVANE_FFT_AVX void convolveAvx(const MixedRadixFft& f, double* re, double* im, int nonZero, const double* gr,
                                 const double* gi, int wanted)
{
    convolve<Quad>(f, re, im, nonZero, gr, gi, wanted);
}

bool useAvx(const MixedRadixFft& f)
{
    static const bool avx = CORVANE_FFT_HAS_AVX();
    return avx && !f.pairsOnly && f.m >= 2;   // every radix-4 quarter size but 1 a multiple of 4
}

} // namespace

void MixedRadixFft::NaturalToPermuted(double* re, double* im, int nonZero) const
{
    if (useAvx(*this))
        naturalToPermutedAvx(*this, re, im, nonZero);
    else
        naturalToPermuted<Pair>(*this, re, im, nonZero);
}

void MixedRadixFft::PermutedToNatural(double* re, double* im, int wanted) const
{
    if (useAvx(*this))
        permutedToNaturalAvx(*this, re, im, wanted);
    else
        permutedToNatural<Pair>(*this, re, im, wanted);
}

void MixedRadixFft::Convolve(double* re, double* im, int nonZero, const double* spectrumRe,
                             const double* spectrumIm, int wanted) const
{
    if (useAvx(*this))
        convolveAvx(*this, re, im, nonZero, spectrumRe, spectrumIm, wanted);
    else
        convolve<Pair>(*this, re, im, nonZero, spectrumRe, spectrumIm, wanted);
}

} // namespace corvane
