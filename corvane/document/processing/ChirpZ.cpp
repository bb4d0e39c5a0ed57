#include "corvane/document/processing/ChirpZ.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

namespace corvane {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kMaxLog2Length = 20;

// Gain of each window type: the inverse of its mean value.
constexpr double kWindowGain[] = {1.0, 1.0, 2.0, 1.8518518518518516, 1.335113484646195, 1.572327044025157,
                                  2.0, 2.0215905874742246, 2.002002002002002, 2.380952380952381, 2.5,
                                  1.6980811682798438};

void buildFftTables(ChirpZPlan& p)
{
    const int L = p.L;
    p.twiddleRe.assign(static_cast<size_t>(L), 1.0);
    p.twiddleIm.assign(static_cast<size_t>(L), 0.0);
    for (int h = 1; h < L; h *= 2) {
        for (int j = 0; j < h; ++j) {
            double angle = -kPi * j / h;
            p.twiddleRe[static_cast<size_t>(h + j)] = std::cos(angle);
            p.twiddleIm[static_cast<size_t>(h + j)] = std::sin(angle);
        }
    }
    p.bitReverse.assign(static_cast<size_t>(L), 0);
    for (int i = 0; i < L; ++i) {
        uint32_t r = 0;
        for (int b = 0; b < p.m; ++b)
            r |= ((static_cast<uint32_t>(i) >> b) & 1u) << (p.m - 1 - b);
        p.bitReverse[static_cast<size_t>(i)] = r;
    }
}

// Unscaled forward DFT, X(f) = sum x(t) e^(-j 2 pi f t / L), radix-2 decimation in time on split
// arrays. Called with the real and imaginary arrays swapped it computes the unscaled inverse.
void fftForward(const ChirpZPlan& p, double* re, double* im)
{
    const int L = p.L;
    const uint32_t* rev = p.bitReverse.data();
    for (int i = 0; i < L; ++i) {
        int j = static_cast<int>(rev[i]);
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    if (L >= 2) {
        for (int b = 0; b < L; b += 2) {
            double tr = re[b + 1], ti = im[b + 1];
            re[b + 1] = re[b] - tr;
            im[b + 1] = im[b] - ti;
            re[b] += tr;
            im[b] += ti;
        }
    }
    for (int h = 2; h < L; h *= 2) {
        const double* wr = p.twiddleRe.data() + h;
        const double* wi = p.twiddleIm.data() + h;
        for (int b = 0; b < L; b += 2 * h) {
            double* ar = re + b;
            double* ai = im + b;
            double* br = ar + h;
            double* bi = ai + h;
            for (int j = 0; j < h; ++j) {
                double tr = br[j] * wr[j] - bi[j] * wi[j];
                double ti = br[j] * wi[j] + bi[j] * wr[j];
                br[j] = ar[j] - tr;
                bi[j] = ai[j] - ti;
                ar[j] += tr;
                ai[j] += ti;
            }
        }
    }
}

// Spectrum of the kernel g(l) = e^(-j a l^2) for every lag l = k - i from -(N - 1) to M - 1, stored at
// l mod L (the transform is the convolution of the pre-chirped input with g).
void computeChirpSpectrum(ChirpZPlan& p)
{
    std::fill(p.chirpRe.begin(), p.chirpRe.end(), 0.0);
    std::fill(p.chirpIm.begin(), p.chirpIm.end(), 0.0);
    for (long l = -(p.N - 1); l <= p.M - 1; ++l) {
        double phase = -p.a * static_cast<double>(l) * static_cast<double>(l);
        size_t at = static_cast<size_t>(l < 0 ? l + p.L : l);
        p.chirpRe[at] = std::cos(phase);
        p.chirpIm[at] = std::sin(phase);
    }
    fftForward(p, p.chirpRe.data(), p.chirpIm.data());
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
    for (int i = 0; i < N; ++i) {
        const double c = std::cos(2.0 * kPi * i / n1);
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
            for (auto* a : {&p->chirpRe, &p->chirpIm, &p->workRe, &p->workIm, &p->window})
                a->assign(static_cast<size_t>(L), 0.0);
            p->L = L;
            p->m = m;
            buildFftTables(*p);
        }
        if (windowType == kWindowNotSet) {
            p->windowApplied = 0;
            p->windowGain = 1.0;
        } else if (lengthChanged || inputChanged || typeChanged) {
            p->windowApplied = MakeTdrWindow(p->window.data(), static_cast<int>(N), windowType, p->windowGain) ? 1 : 0;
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
    double* ur = p.workRe.data();
    double* ui = p.workIm.data();
    const double* w = p.window.data();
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
    for (int i = 0; i < N; ++i) {
        const double di = i;
        const double phase = p.a * di * di + p.phaseDfT0 * di;
        const double c = std::cos(phase), s = std::sin(phase);
        const double r = ur[i] * c - ui[i] * s;
        ui[i] = ur[i] * s + ui[i] * c;
        ur[i] = r;
    }
    std::fill(ur + N, ur + p.L, 0.0);
    std::fill(ui + N, ui + p.L, 0.0);
    fftForward(p, ur, ui);
    const double* gr = p.chirpRe.data();
    const double* gi = p.chirpIm.data();
    for (int i = 0; i < p.L; ++i) {
        const double r = ur[i] * gr[i] - ui[i] * gi[i];
        ui[i] = ur[i] * gi[i] + ui[i] * gr[i];
        ur[i] = r;
    }
    fftForward(p, ui, ur);   // unscaled inverse: the forward kernel on swapped parts
    // Post-chirp: e^(j (a k^2 + 2 pi fc dt k + 2 pi fc t0)); 1/L undoes the unscaled transforms.
    const double scale = p.windowGain / (static_cast<double>(p.L) * N);
    for (int k = 0; k < p.M; ++k) {
        const double dk = k;
        const double phase = p.a * dk * dk + p.phaseFcDt * dk + p.phaseFcT0;
        const Complex rot(std::cos(phase) * scale, std::sin(phase) * scale);
        output[k] = Complex(ur[k], ui[k]) * rot;
    }
    return 0;
}

} // namespace corvane
