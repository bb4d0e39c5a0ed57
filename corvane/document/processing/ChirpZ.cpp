#include "corvane/document/processing/ChirpZ.h"

#include "corvane/document/processing/ChirpSweep.h"
#include "corvane/document/processing/MixedRadixFft.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

namespace corvane {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kMaxLog2Length = 20;

MixedRadixFft fftOf(const ChirpZPlan& p) { return MixedRadixFft{p.L, p.radix, p.m, p.twiddleRe, p.twiddleIm}; }

// Gain of each window type: the inverse of its mean value.
constexpr double kWindowGain[] = {1.0, 1.0, 2.0, 1.8518518518518516, 1.335113484646195, 1.572327044025157,
                                  2.0, 2.0215905874742246, 2.002002002002002, 2.380952380952381, 2.5,
                                  1.6980811682798438};

// Spectrum of the kernel g(l) = e^(-j a l^2) for every lag l = k - i from -(N - 1) to M - 1, placed at
// l mod L (the transform is the convolution of the pre-chirped input with g); the spectrum is stored in
// the FFT's permuted order. Without a pre-chirp step (2 pi df t0 = 0) the pre-chirp e^(j a i^2) is
// conj g(i), bit for bit: it is written into (preRe, preIm) on the way and the result is true.
bool computeChirpSpectrum(ChirpZPlan& p)
{
    double* gr = p.chirpRe;
    double* gi = p.chirpIm;
    double* pr = p.preRe;
    double* pi = p.preIm;
    const int negative = p.N - 1, positive = p.M - 1, L = p.L;
    const bool pre = p.phaseDfT0 == 0.0;
    // Lags M .. L - N lie outside the kernel (N + M - 1 <= L).
    std::fill(gr + positive + 1, gr + L - negative, 0.0);
    std::fill(gi + positive + 1, gi + L - negative, 0.0);
    // g(-l) = g(l): one sweep over l >= 0, into the pre-chirp arrays (L long), then copied to both
    // sides.
    chirpSweep(-p.a, 0.0, 0.0, std::max(negative, positive) + 1, [pr, pi](int l, double c, double s) {
        pr[l] = c;
        pi[l] = s;
    });
    std::copy(pr, pr + positive + 1, gr);
    std::copy(pi, pi + positive + 1, gi);
    for (int l = 1; l <= negative; ++l) {
        gr[L - l] = pr[l];
        gi[L - l] = pi[l];
    }
    if (pre) {
        for (int l = 0; l <= negative; ++l)
            pi[l] = -pi[l];
    }
    fftOf(p).NaturalToPermuted(gr, gi, p.L);
    p.chirpStatus = 0;
    return pre;
}

// The run's point-by-point factors: the pre-chirp e^(j (a i^2 + 2 pi df t0 i)) times the window for
// i < N (already swept when `swept`), and the post-chirp e^(j (a k^2 + 2 pi fc dt k + 2 pi fc t0))
// times gain / (L N) for k < M (1 / L undoes the unscaled transforms).
void computeChirps(ChirpZPlan& p, bool swept)
{
    double* pr = p.preRe;
    double* pi = p.preIm;
    if (!swept) {
        chirpSweep(p.a, p.phaseDfT0, 0.0, p.N, [pr, pi](int i, double c, double s) {
            pr[i] = c;
            pi[i] = s;
        });
    }
    if (p.windowApplied) {
        const double* w = p.window;
        for (int i = 0; i < p.N; ++i) {
            pr[i] *= w[i];
            pi[i] *= w[i];
        }
    }
    const double scale = p.windowGain / (static_cast<double>(p.L) * p.N);
    double* qr = p.postRe;
    double* qi = p.postIm;
    chirpSweep(p.a, p.phaseFcDt, p.phaseFcT0, p.M, [qr, qi, scale](int k, double c, double s) {
        qr[k] = c * scale;
        qi[k] = s * scale;
    });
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
    // Every window is symmetric about its centre: the first half is drawn, each value by its own
    // type's loop, and mirrored.
    const int drawn = (N + 1) / 2;
    auto draw = [window, drawn](auto value) {
        for (int i = 0; i < drawn; ++i)
            window[i] = value(i, window[i]);
    };
    // cos(2 pi i / (N - 1)) into the window first, by the recurrence, for the types built on it.
    const bool cosine = windowType == kWindowHann || windowType == kWindowHamming ||
                        windowType == kWindowBartlettHann || windowType == kWindowBlackman;
    if (cosine)
        chirpSweep(0.0, 2.0 * kPi / n1, 0.0, drawn, [window](int i, double c, double) { window[i] = c; });
    switch (windowType) {
    case kWindowHann: draw([](int, double c) { return (1.0 - c) * 0.5; }); break;
    case kWindowHamming: draw([](int, double c) { return 0.54 - 0.46 * c; }); break;
    case kWindowTukey: {
        const double d = 4.0 / N;
        const int K = N / 4;
        draw([d, K](int i, double) { return i < K ? (std::cos((i * d - 1.0) * kPi) + 1.0) * 0.5 : 1.0; });
        break;
    }
    case kWindowCosine: draw([n1](int i, double) { return std::sin(kPi * i / n1); }); break;
    case kWindowTriangular: draw([half, N](int i, double) { return (half - std::fabs(i - half)) * 2.0 / N; }); break;
    case kWindowGaussian:
        draw([half](int i, double) {
            const double r = (i - half) / (0.4 * half);
            return std::exp(-0.5 * r * r);
        });
        break;
    case kWindowBartlettHann:
        draw([n1](int i, double c) { return 0.62 - 0.48 * std::fabs(i / n1 - 0.5) - 0.38 * c; });
        break;
    case kWindowBlackman: draw([](int, double c) { return 0.42 - 0.5 * c + 0.08 * (2.0 * c * c - 1.0); }); break;
    case kWindowKaiser: {
        const double beta = 9.42477796076938;
        const double norm = BesselI0(beta);
        draw([n1, beta, norm](int i, double) {
            const double r = 2.0 * i / n1 - 1.0;
            return BesselI0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / norm;
        });
        break;
    }
    case kWindowLanczos:
        draw([n1](int i, double) {
            const double x = (2.0 * i / n1 - 1.0) * kPi;
            return x == 0.0 ? 1.0 : std::sin(x) / x;
        });
        break;
    default: break;
    }
    for (int i = drawn; i < N; ++i)
        window[i] = window[N - 1 - i];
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
    MixedRadixFft fft;
    if (!fft.ChooseLength(span, kMaxLog2Length))
        return nullptr;
    const int L = fft.L;
    try {
        if (!existing)
            existing.reset(new ChirpZPlan);
        p = existing.get();
        const bool lengthChanged = p->L != L;
        const bool inputChanged = p->N != N;
        const bool typeChanged = p->windowType != windowType;
        if (lengthChanged) {
            // Each array on a cache line of its own, one line further from a 4 KiB boundary than the
            // one before: the FFT's real and imaginary parts at a multiple of 4 KiB apart would make
            // every load wait on the stores to the other part (the processor compares the low address
            // bits only).
            constexpr size_t kLine = 8;   // doubles
            const size_t stride = static_cast<size_t>(L) + kLine;
            p->storage.reset();
            p->storage.reset(new double[11 * stride + kLine]);
            double* next = p->storage.get();
            next += (kLine - reinterpret_cast<uintptr_t>(next) / sizeof(double) % kLine) % kLine;
            for (double** a : {&p->chirpRe, &p->chirpIm, &p->workRe, &p->workIm, &p->twiddleRe, &p->twiddleIm,
                               &p->window, &p->preRe, &p->preIm, &p->postRe, &p->postIm}) {
                *a = next;
                next += stride;
            }
            p->L = L;
            p->radix = fft.radix;
            p->m = fft.m;
            fftOf(*p).BuildTables();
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
        computeChirps(*p, chirpStale && computeChirpSpectrum(*p));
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
    const double* pr = p.preRe;
    const double* pi = p.preIm;
    // u(i) times the windowed pre-chirp.
    if (p.mode == 1) {
        // Mirrored about DC: u(h + k) = x(k - 1), u(h - k) = conj x(k - 1); u(h) extrapolated linearly.
        const int h = p.n;
        const double dc = p.n >= 2 ? 2.0 * input[0].real() - input[1].real() : input[0].real();
        ur[h] = dc * pr[h];
        ui[h] = dc * pi[h];
        for (int k = 1; k <= p.n; ++k) {
            const double xr = input[k - 1].real(), xi = input[k - 1].imag();
            ur[h + k] = xr * pr[h + k] - xi * pi[h + k];
            ui[h + k] = xr * pi[h + k] + xi * pr[h + k];
            ur[h - k] = xr * pr[h - k] + xi * pi[h - k];
            ui[h - k] = xr * pi[h - k] - xi * pr[h - k];
        }
    } else {
        for (int i = 0; i < N; ++i) {
            const double xr = input[i].real(), xi = input[i].imag();
            ur[i] = xr * pr[i] - xi * pi[i];
            ui[i] = xr * pi[i] + xi * pr[i];
        }
    }
    std::fill(ur + N, ur + p.L, 0.0);
    std::fill(ui + N, ui + p.L, 0.0);
    fftOf(p).Convolve(ur, ui, N, p.chirpRe, p.chirpIm, p.M);
    const double* qr = p.postRe;
    const double* qi = p.postIm;
    for (int k = 0; k < p.M; ++k)
        output[k] = Complex(ur[k] * qr[k] - ui[k] * qi[k], ur[k] * qi[k] + ui[k] * qr[k]);
    return 0;
}

} // namespace corvane
