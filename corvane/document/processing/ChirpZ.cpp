#include "corvane/document/processing/ChirpZ.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>

namespace corvane {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kMaxLog2Length = 20;

// Gain of each window type: the inverse of its mean value.
constexpr double kWindowGain[] = {1.0, 1.0, 2.0, 1.8518518518518516, 1.335113484646195, 1.572327044025157,
                                  2.0, 2.0215905874742246, 2.002002002002002, 2.380952380952381, 2.5,
                                  1.6980811682798438};

template <class Sink>
void chirpSweep(double a, double b, double c, int count, Sink&& sink);

// Twiddles of the largest stage, e^(-j 2 pi j / L), by the recurrence; each smaller stage's row is
// every (L / 2h)-th of them.
void buildFftTables(ChirpZPlan& p)
{
    const int L = p.L;
    double* tr = p.twiddleRe;
    double* ti = p.twiddleIm;
    tr[0] = 1.0;
    ti[0] = 0.0;
    if (L < 2)
        return;
    const int top = L / 2;
    chirpSweep(0.0, -kPi / top, 0.0, top, [tr, ti, top](int j, double c, double s) {
        tr[top + j] = c;
        ti[top + j] = s;
    });
    for (int h = top / 2; h >= 1; h /= 2) {
        const int stride = top / h;
        for (int j = 0; j < h; ++j) {
            tr[h + j] = tr[top + j * stride];
            ti[h + j] = ti[top + j * stride];
        }
    }
}

// The transforms below are unscaled DFTs, X(f) = sum x(t) e^(-j 2 pi f t / L), on split arrays, built
// from radix-4 stages (and one radix-2 stage when log2 L is odd). fftNaturalToReversed takes natural
// order and leaves the spectrum in bit-reversed order (decimation in frequency); fftReversedToNatural
// takes a bit-reversed spectrum and leaves natural order (decimation in time). A convolution multiplies
// two bit-reversed spectra point by point, so neither needs the permutation. Called with the real and
// imaginary arrays swapped, either computes the unscaled inverse.
//
// A radix-4 stage of quarter size q uses w^j = e^(-j pi j / 2q) = t[2q + j] and w^2j = t[q + j] from the
// radix-2 table; w^3j is their product. The sub-blocks of a block of 4q hold the residues 0, 2, 1, 3.
// The loops run on pairs of doubles (GCC vector extension: plain IEEE operations, no reassociation
// or contraction), every q but the last stage's 1 being even.

typedef double Pair __attribute__((vector_size(16)));

inline Pair loadPair(const double* p)
{
    Pair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void storePair(double* p, Pair v) { std::memcpy(p, &v, sizeof v); }

// One radix-4 decimation-in-frequency butterfly at offset j of the four sub-blocks x0..x3 (pairs of
// real and imaginary pointers); `upperZero` when x2 = x3 = 0 (zero padding).
template <class T, bool upperZero, class Load, class Store>
inline void butterflyDif(double* const* r, double* const* i, const double* w1r, const double* w1i,
                         const double* w2r, const double* w2i, int j, Load load, Store store)
{
    T y0r, y0i, y1r, y1i, y2r, y2i, y3r, y3i;
    const T ar = load(r[0] + j), ai = load(i[0] + j), cr = load(r[1] + j), ci = load(i[1] + j);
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
        const T br = load(r[2] + j), bi = load(i[2] + j), dr = load(r[3] + j), di = load(i[3] + j);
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
    const T ur = load(w1r + j), ui = load(w1i + j), vr = load(w2r + j), vi = load(w2i + j);
    const T xr = ur * vr - ui * vi, xi = ur * vi + ui * vr;
    store(r[0] + j, y0r);
    store(i[0] + j, y0i);
    store(r[1] + j, y2r * vr - y2i * vi);
    store(i[1] + j, y2r * vi + y2i * vr);
    store(r[2] + j, y1r * ur - y1i * ui);
    store(i[2] + j, y1r * ui + y1i * ur);
    store(r[3] + j, y3r * xr - y3i * xi);
    store(i[3] + j, y3r * xi + y3i * xr);
}

// One radix-4 decimation-in-time butterfly; `firstOnly` stores only output sub-block 0.
template <class T, bool firstOnly, class Load, class Store>
inline void butterflyDit(double* const* r, double* const* i, const double* w1r, const double* w1i,
                         const double* w2r, const double* w2i, int j, Load load, Store store)
{
    const T ur = load(w1r + j), ui = load(w1i + j), vr = load(w2r + j), vi = load(w2i + j);
    const T xr = ur * vr - ui * vi, xi = ur * vi + ui * vr;
    const T b0r = load(r[0] + j), b0i = load(i[0] + j);
    const T c1r = load(r[1] + j), c1i = load(i[1] + j);
    const T c2r = load(r[2] + j), c2i = load(i[2] + j);
    const T c3r = load(r[3] + j), c3i = load(i[3] + j);
    const T b1r = c1r * vr - c1i * vi, b1i = c1r * vi + c1i * vr;
    const T b2r = c2r * ur - c2i * ui, b2i = c2r * ui + c2i * ur;
    const T b3r = c3r * xr - c3i * xi, b3i = c3r * xi + c3i * xr;
    const T s0r = b0r + b1r, s0i = b0i + b1i;
    const T s1r = b2r + b3r, s1i = b2i + b3i;
    store(r[0] + j, s0r + s1r);
    store(i[0] + j, s0i + s1i);
    if constexpr (!firstOnly) {
        const T d0r = b0r - b1r, d0i = b0i - b1i;
        const T d1r = b2i - b3i, d1i = b3r - b2r;   // -j (b2 - b3)
        store(r[1] + j, d0r + d1r);
        store(i[1] + j, d0i + d1i);
        store(r[2] + j, s0r - s1r);
        store(i[2] + j, s0i - s1i);
        store(r[3] + j, d0r - d1r);
        store(i[3] + j, d0i - d1i);
    }
}

// The stage of quarter size 1: no twiddles.
void difLastStage(int L, double* re, double* im)
{
    for (int b = 0; b < L; b += 4) {
        double* r = re + b;
        double* i = im + b;
        const double t0r = r[0] + r[2], t0i = i[0] + i[2];
        const double t1r = r[0] - r[2], t1i = i[0] - i[2];
        const double t2r = r[1] + r[3], t2i = i[1] + i[3];
        const double t3r = i[1] - i[3], t3i = r[3] - r[1];
        r[0] = t0r + t2r;
        i[0] = t0i + t2i;
        r[1] = t0r - t2r;
        i[1] = t0i - t2i;
        r[2] = t1r + t3r;
        i[2] = t1i + t3i;
        r[3] = t1r - t3r;
        i[3] = t1i - t3i;
    }
}

void ditFirstStage(int L, double* re, double* im)
{
    for (int b = 0; b < L; b += 4) {
        double* r = re + b;
        double* i = im + b;
        const double s0r = r[0] + r[1], s0i = i[0] + i[1];
        const double d0r = r[0] - r[1], d0i = i[0] - i[1];
        const double s1r = r[2] + r[3], s1i = i[2] + i[3];
        const double d1r = i[2] - i[3], d1i = r[3] - r[2];
        r[0] = s0r + s1r;
        i[0] = s0i + s1i;
        r[1] = d0r + d1r;
        i[1] = d0i + d1i;
        r[2] = s0r - s1r;
        i[2] = s0i - s1i;
        r[3] = d0r - d1r;
        i[3] = d0i - d1i;
    }
}

// `nonZero`: inputs from this index on are zero. `skipLast`: the stage of quarter size 1 is left to
// the caller (convolveInnermost).
void fftNaturalToReversed(const ChirpZPlan& p, double* re, double* im, int nonZero, bool skipLast = false)
{
    const int L = p.L;
    const double* tr = p.twiddleRe;
    const double* ti = p.twiddleIm;
    int span = L;
    if (p.m % 2 == 1) {
        const int h = L / 2;
        for (int j = 0; j < h; ++j) {
            const double ar = re[j], ai = im[j], br = re[j + h], bi = im[j + h];
            const double dr = ar - br, di = ai - bi;
            re[j] = ar + br;
            im[j] = ai + bi;
            re[j + h] = dr * tr[h + j] - di * ti[h + j];
            im[j + h] = dr * ti[h + j] + di * tr[h + j];
        }
        span = h;
        nonZero = L;
    }
    for (; span > 4; span /= 4) {
        const int q = span / 4;
        const double* w1r = tr + 2 * q;
        const double* w1i = ti + 2 * q;
        const double* w2r = tr + q;
        const double* w2i = ti + q;
        const bool upperZero = nonZero <= 2 * q;
        for (int b = 0; b < L; b += span) {
            double* r[4] = {re + b, re + b + q, re + b + 2 * q, re + b + 3 * q};
            double* i[4] = {im + b, im + b + q, im + b + 2 * q, im + b + 3 * q};
            if (upperZero) {
                for (int j = 0; j < q; j += 2)
                    butterflyDif<Pair, true>(r, i, w1r, w1i, w2r, w2i, j, loadPair, storePair);
            } else {
                for (int j = 0; j < q; j += 2)
                    butterflyDif<Pair, false>(r, i, w1r, w1i, w2r, w2i, j, loadPair, storePair);
            }
        }
        nonZero = L;
    }
    if (span == 4 && !skipLast)
        difLastStage(L, re, im);
}

// `wanted`: only outputs 0 .. wanted - 1 are needed; the last stage computes no others. `skipFirst`:
// the stage of quarter size 1 was done by the caller (convolveInnermost).
void fftReversedToNatural(const ChirpZPlan& p, double* re, double* im, int wanted, bool skipFirst = false)
{
    const int L = p.L;
    const double* tr = p.twiddleRe;
    const double* ti = p.twiddleIm;
    const int last4 = p.m % 2 == 1 ? L / 2 : L;   // span of the last radix-4 stage
    if (last4 >= 4 && !skipFirst)
        ditFirstStage(L, re, im);
    for (int span = 16; span <= last4; span *= 4) {
        const int q = span / 4;
        const double* w1r = tr + 2 * q;
        const double* w1i = ti + 2 * q;
        const double* w2r = tr + q;
        const double* w2i = ti + q;
        const bool firstOnly = span == L && wanted <= q;
        for (int b = 0; b < L; b += span) {
            double* r[4] = {re + b, re + b + q, re + b + 2 * q, re + b + 3 * q};
            double* i[4] = {im + b, im + b + q, im + b + 2 * q, im + b + 3 * q};
            if (firstOnly) {
                for (int j = 0; j < wanted; j += 2)   // wanted <= q, q even: j + 1 < q
                    butterflyDit<Pair, true>(r, i, w1r, w1i, w2r, w2i, j, loadPair, storePair);
            } else {
                for (int j = 0; j < q; j += 2)
                    butterflyDit<Pair, false>(r, i, w1r, w1i, w2r, w2i, j, loadPair, storePair);
            }
        }
    }
    if (p.m % 2 == 1) {
        const int h = L / 2;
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

// The innermost stages of a convolution in one pass: the last forward stage (quarter size 1) on
// (re, im), the product with the bit-reversed spectrum (gr, gi), and the first stage of the inverse,
// which runs on the swapped parts (im, re). Without radix-4 stages (L < 4) only the product.
void convolveInnermost(const ChirpZPlan& p, double* re, double* im)
{
    const int L = p.L;
    const double* gr = p.chirpRe;
    const double* gi = p.chirpIm;
    if (L < 4) {
        for (int k = 0; k < L; ++k) {
            const double r = re[k] * gr[k] - im[k] * gi[k];
            im[k] = re[k] * gi[k] + im[k] * gr[k];
            re[k] = r;
        }
        return;
    }
    for (int b = 0; b < L; b += 4) {
        double* r = re + b;
        double* i = im + b;
        const double* hr = gr + b;
        const double* hi = gi + b;
        const double t0r = r[0] + r[2], t0i = i[0] + i[2];
        const double t1r = r[0] - r[2], t1i = i[0] - i[2];
        const double t2r = r[1] + r[3], t2i = i[1] + i[3];
        const double t3r = i[1] - i[3], t3i = r[3] - r[1];
        const double yr[4] = {t0r + t2r, t0r - t2r, t1r + t3r, t1r - t3r};
        const double yi[4] = {t0i + t2i, t0i - t2i, t1i + t3i, t1i - t3i};
        // Product, then the inverse's stage with real part zi and imaginary part zr.
        double zr[4], zi[4];
        for (int k = 0; k < 4; ++k) {
            zr[k] = yr[k] * hr[k] - yi[k] * hi[k];
            zi[k] = yr[k] * hi[k] + yi[k] * hr[k];
        }
        const double s0r = zi[0] + zi[1], s0i = zr[0] + zr[1];
        const double d0r = zi[0] - zi[1], d0i = zr[0] - zr[1];
        const double s1r = zi[2] + zi[3], s1i = zr[2] + zr[3];
        const double d1r = zr[2] - zr[3], d1i = zi[3] - zi[2];
        i[0] = s0r + s1r;
        r[0] = s0i + s1i;
        i[1] = d0r + d1r;
        r[1] = d0i + d1i;
        i[2] = s0r - s1r;
        r[2] = s0i - s1i;
        i[3] = d0r - d1r;
        r[3] = d0i - d1i;
    }
}

// Calls sink(k, cos, sin) of the phase a k^2 + b k + c for k = 0 .. count - 1. Between points the
// rotation advances by the recurrence e^(j phase(k + 1)) = e^(j phase(k)) d(k), d(k + 1) = d(k) e^(j 2a),
// restarted from sin and cos every kChirpRestart points so that its rounding stays below that of the
// phase argument itself. Two blocks advance side by side: each block's recurrence is a chain of
// dependent multiplies, and two independent chains overlap in the processor.
template <class Sink>
void chirpSweep(double a, double b, double c, int count, Sink&& sink)
{
    constexpr int kChirpRestart = 32;
    const double er = std::cos(2.0 * a), ei = std::sin(2.0 * a);
    auto start = [a, b, c](int k0, double& cr, double& ci, double& dr, double& di) {
        const double dk = k0;
        const double phase = a * dk * dk + b * dk + c;
        const double step = a * (2.0 * dk + 1.0) + b;
        cr = std::cos(phase);
        ci = std::sin(phase);
        dr = std::cos(step);
        di = std::sin(step);
    };
    auto advance = [er, ei](double& cr, double& ci, double& dr, double& di) {
        const double nr = cr * dr - ci * di;
        ci = cr * di + ci * dr;
        cr = nr;
        const double mr = dr * er - di * ei;
        di = dr * ei + di * er;
        dr = mr;
    };
    int k0 = 0;
    for (; k0 + 2 * kChirpRestart <= count; k0 += 2 * kChirpRestart) {
        double cr, ci, dr, di, cr2, ci2, dr2, di2;
        start(k0, cr, ci, dr, di);
        start(k0 + kChirpRestart, cr2, ci2, dr2, di2);
        for (int t = 0; t < kChirpRestart; ++t) {
            sink(k0 + t, cr, ci);
            sink(k0 + kChirpRestart + t, cr2, ci2);
            advance(cr, ci, dr, di);
            advance(cr2, ci2, dr2, di2);
        }
    }
    for (; k0 < count; k0 += kChirpRestart) {
        double cr, ci, dr, di;
        start(k0, cr, ci, dr, di);
        const int end = std::min(count, k0 + kChirpRestart);
        for (int k = k0; k < end; ++k) {
            sink(k, cr, ci);
            advance(cr, ci, dr, di);
        }
    }
}

// Spectrum of the kernel g(l) = e^(-j a l^2) for every lag l = k - i from -(N - 1) to M - 1, placed at
// l mod L (the transform is the convolution of the pre-chirped input with g); the spectrum is stored in
// bit-reversed order, the order the run's forward transform leaves.
void computeChirpSpectrum(ChirpZPlan& p)
{
    double* gr = p.chirpRe;
    double* gi = p.chirpIm;
    const int negative = p.N - 1, positive = p.M - 1, L = p.L;
    // Lags M .. L - N lie outside the kernel (N + M - 1 <= L).
    std::fill(gr + positive + 1, gr + L - negative, 0.0);
    std::fill(gi + positive + 1, gi + L - negative, 0.0);
    // g(-l) = g(l): one sweep over l >= 0 fills both sides.
    chirpSweep(-p.a, 0.0, 0.0, std::max(negative, positive) + 1, [=](int l, double c, double s) {
        if (l <= positive) {
            gr[l] = c;
            gi[l] = s;
        }
        if (l > 0 && l <= negative) {
            gr[L - l] = c;
            gi[L - l] = s;
        }
    });
    fftNaturalToReversed(p, gr, gi, p.L);   // kept in bit-reversed order
    p.chirpStatus = 0;
}

} // namespace

double BesselI0(double x)
{
    // (k!)^2 for k = 0 .. 19.
    static const std::array<double, 20> kFactorialSquared = [] {
        std::array<double, 20> t{};
        double f = 1.0;
        for (int k = 0; k < 20; ++k) {
            if (k > 0)
                f *= k;
            t[static_cast<size_t>(k)] = f * f;
        }
        return t;
    }();
    const double q = (x / 2.0) * (x / 2.0);
    double power = 1.0;
    double sum = 1.0;
    for (size_t k = 1; k < 20; ++k) {
        power *= q;
        sum += power / kFactorialSquared[k];
    }
    return sum;
}

bool MakeTdrWindow(double* window, int N, int windowType, double& gain)
{
    gain = 1.0;
    if (windowType < kWindowHann || windowType > kWindowLanczos || N <= 0)
        return false;
    gain = kWindowGain[windowType];
    if (N == 1) {   // every formula divides by N - 1
        window[0] = 1.0;
        return true;
    }
    const double n1 = N - 1;
    const double half = n1 / 2.0;
    const double kaiserBeta = 9.42477796076938;
    const double kaiserNorm = windowType == kWindowKaiser ? BesselI0(kaiserBeta) : 1.0;
    const double tukeyD = 4.0 / N;
    const int tukeyK = N / 4;
    // cos(2 pi i / (N - 1)) into the window first, by the recurrence, then each value in its place.
    chirpSweep(0.0, 2.0 * kPi / n1, 0.0, N, [window](int i, double c, double) { window[i] = c; });
    for (int i = 0; i < N; ++i) {
        const double c = window[i];
        double w = 1.0;
        switch (windowType) {
        case kWindowHann: w = (1.0 - c) * 0.5; break;
        case kWindowHamming: w = 0.54 - 0.46 * c; break;
        case kWindowTukey:
            if (i < tukeyK)
                w = (std::cos((i * tukeyD - 1.0) * kPi) + 1.0) * 0.5;
            else if (i >= N - tukeyK)
                w = (std::cos(((i + 1) * tukeyD - 3.0) * kPi) + 1.0) * 0.5;
            break;
        case kWindowCosine: w = std::sin(kPi * i / n1); break;
        case kWindowTriangular: w = (half - std::fabs(i - half)) * 2.0 / N; break;
        case kWindowGaussian: {
            double r = (i - half) / (0.4 * half);
            w = std::exp(-0.5 * r * r);
            break;
        }
        case kWindowBartlettHann: w = 0.62 - 0.48 * std::fabs(i / n1 - 0.5) - 0.38 * c; break;
        case kWindowBlackman: w = 0.42 - 0.5 * c + 0.08 * std::cos(4.0 * kPi * i / n1); break;
        case kWindowKaiser: {
            double r = 2.0 * i / n1 - 1.0;
            w = BesselI0(kaiserBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) / kaiserNorm;
            break;
        }
        case kWindowLanczos: {
            double x = (2.0 * i / n1 - 1.0) * kPi;
            w = x == 0.0 ? 1.0 : std::sin(x) / x;
            break;
        }
        default: break;
        }
        window[i] = w;
    }
    return true;
}

ChirpZPlanPtr CreateChirpZPlan(ChirpZPlanPtr existing, int n, int windowType, int mode, int M, double fc,
                               double df, double t0, double dt)
{
    ChirpZPlan* p = existing.get();
    if (p && p->n == n && p->windowType == windowType && p->fc == fc && p->df == df && p->t0 == t0 &&
        p->dt == dt && p->mode == mode && p->M == M)
        return existing;
    if (n <= 0 || M <= 0)
        return nullptr;
    const long N = mode == 1 ? 2L * n + 1 : n;
    const long span = M - 1 + N;
    int m = 0;
    while ((1L << m) < span)
        ++m;
    if (m > kMaxLog2Length)
        return nullptr;
    const int L = 1 << m;
    try {
        if (!existing)
            existing.reset(new ChirpZPlan);
        p = existing.get();
        const bool lengthChanged = p->L != L;
        const bool inputChanged = p->N != N;
        const bool typeChanged = p->windowType != windowType;
        if (lengthChanged) {
            p->storage.reset();
            p->storage.reset(new double[7 * static_cast<size_t>(L)]);
            double* next = p->storage.get();
            for (double** a : {&p->chirpRe, &p->chirpIm, &p->workRe, &p->workIm, &p->twiddleRe, &p->twiddleIm,
                               &p->window}) {
                *a = next;
                next += L;
            }
            p->L = L;
            p->m = m;
            buildFftTables(*p);
        }
        if (windowType == kWindowNotSet) {
            p->windowApplied = 0;
            p->windowGain = 1.0;
        } else if (lengthChanged || inputChanged || typeChanged) {
            p->windowApplied = MakeTdrWindow(p->window, static_cast<int>(N), windowType, p->windowGain) ? 1 : 0;
        }
        const double a = kPi * df * dt;
        const bool chirpStale = p->chirpStatus != 0 || lengthChanged || inputChanged || p->a != a || p->M != M;
        p->n = n;
        p->windowType = windowType;
        p->mode = mode;
        p->M = M;
        p->outputCount = M;
        p->N = static_cast<int32_t>(N);
        p->fc = fc;
        p->df = df;
        p->t0 = t0;
        p->dt = dt;
        p->a = a;
        p->phaseFcDt = 2.0 * kPi * fc * dt;
        p->phaseFcT0 = 2.0 * kPi * fc * t0;
        p->phaseDfT0 = 2.0 * kPi * df * t0;
        if (chirpStale)
            computeChirpSpectrum(*p);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return existing;
}

int RunChirpZ(ChirpZPlan* plan, const Complex* input, Complex* output)
{
    if (plan == nullptr)
        return -1;
    if (plan->chirpStatus != 0)
        return plan->chirpStatus;
    ChirpZPlan& p = *plan;
    const int N = p.N;
    double* ur = p.workRe;
    double* ui = p.workIm;
    const double* w = p.window;
    const bool windowed = p.windowApplied != 0;
    if (p.mode == 1) {
        // Mirrored about DC: u(h + k) = x(k - 1), u(h - k) = conj x(k - 1); u(h) extrapolated linearly.
        const int h = p.n;
        double dc = p.n >= 2 ? 2.0 * input[0].real() - input[1].real() : input[0].real();
        ur[h] = windowed ? dc * w[h] : dc;
        ui[h] = 0.0;
        for (int k = 1; k <= p.n; ++k) {
            const Complex x = input[k - 1];
            const double wp = windowed ? w[h + k] : 1.0;
            const double wm = windowed ? w[h - k] : 1.0;
            ur[h + k] = wp * x.real();
            ui[h + k] = wp * x.imag();
            ur[h - k] = wm * x.real();
            ui[h - k] = -wm * x.imag();
        }
    } else {
        for (int i = 0; i < N; ++i) {
            const double wi = windowed ? w[i] : 1.0;
            ur[i] = wi * input[i].real();
            ui[i] = wi * input[i].imag();
        }
    }
    // Pre-chirp: u(i) e^(j (a i^2 + 2 pi df t0 i)).
    chirpSweep(p.a, p.phaseDfT0, 0.0, N, [ur, ui](int i, double c, double s) {
        const double r = ur[i] * c - ui[i] * s;
        ui[i] = ur[i] * s + ui[i] * c;
        ur[i] = r;
    });
    std::fill(ur + N, ur + p.L, 0.0);
    std::fill(ui + N, ui + p.L, 0.0);
    fftNaturalToReversed(p, ur, ui, N, true);
    convolveInnermost(p, ur, ui);
    fftReversedToNatural(p, ui, ur, p.M, true);   // unscaled inverse: the forward kernel on swapped parts
    // Post-chirp: e^(j (a k^2 + 2 pi fc dt k + 2 pi fc t0)); 1/L undoes the unscaled transforms.
    const double scale = p.windowGain / (static_cast<double>(p.L) * N);
    chirpSweep(p.a, p.phaseFcDt, p.phaseFcT0, p.M, [ur, ui, scale, output](int k, double c, double s) {
        const double rr = c * scale, ri = s * scale;
        output[k] = Complex(ur[k] * rr - ui[k] * ri, ur[k] * ri + ui[k] * rr);
    });
    return 0;
}

} // namespace corvane
