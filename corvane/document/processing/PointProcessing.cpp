#include "corvane/document/processing/PointProcessing.h"

#include "corvane/document/processing/TwoPortMath.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <limits>
#include <new>

namespace corvane {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTiny = 1e-99;   // stands in for an exact zero divisor
constexpr double kHuge = 1e99;    // stands in for an exact singular value
constexpr double kRadToDeg = 180.0 / kPi;
constexpr double kSpeedOfLight = 299792458.0;     // m/s
constexpr double kDbPerNeper = 8.685889638065037;
constexpr double kVoltsAt0dBm = 0.2236067;         // V rms of 1 mW in 50 ohms
// Range in which a divisor |d|^2 and a numerator part are divided directly, without the scaling and
// zero checks of cdiv: squares and products stay normal and finite.
constexpr double kSafeLow = 1e-250;
constexpr double kSafeHigh = 1e250;
constexpr double kSafeOperand = 1e120;

// atan(n / d) for 0 <= n <= d, d > 0: a rational approximation (Cephes' form) on [0, 0.66], and beyond
// that pi/4 + atan((n - d) / (n + d)). Within 2 ulp of the correctly rounded value. Written with
// selects rather than branches: the phases of a sweep fall in every octant, and a mispredicted branch
// costs more than computing both operands.
[[gnu::always_inline]] inline double atanRatio(double n, double d)
{
    constexpr double kPio4 = 7.85398163397448309616e-1;
    constexpr double kPio4Lo = 3.061616997868382943065e-17;   // pi/4 - kPio4
    const bool upper = n > 0.66 * d;
    const double x = (upper ? n - d : n) / (upper ? n + d : d);
    const double base = upper ? kPio4 : 0.0;
    const double lo = upper ? kPio4Lo : 0.0;
    const double z = x * x;
    const double p = (((-8.750608600031904122785e-1 * z - 1.615753718733365076637e1) * z - 7.500855792314704667340e1) *
                          z -
                      1.228866684490136173410e2) *
                         z -
                     6.485021904942025371773e1;
    const double q = ((((z + 2.485846490142306297962e1) * z + 1.650270098316988542046e2) * z + 4.328810604912902668951e2) *
                          z +
                      4.853903996359136964868e2) *
                         z +
                     1.945506571482613964425e2;
    return base + ((x * (z * p / q) + x) + lo);
}

// The inputs std::atan2 itself takes: infinities, NaN, (0, 0) and operands whose sum could overflow.
[[gnu::always_inline]] inline bool atan2Special(double y, double x)
{
    const double ax = std::fabs(x), ay = std::fabs(y);
    return !(ax <= 1e300 && ay <= 1e300) || (ax == 0.0 && ay == 0.0);
}

// atan2(y, x) within 2 ulp of std::atan2, with its signed zeros and +-pi, for the other inputs.
// Branch-free, so that a loop of it vectorises.
[[gnu::always_inline]] inline double atan2Core(double y, double x)
{
    const double ax = std::fabs(x), ay = std::fabs(y);
    constexpr double kPio2 = 1.5707963267948966, kPio2Lo = 6.123233995736766e-17;
    constexpr double kPiHi = 3.141592653589793, kPiLo = 1.2246467991473532e-16;
    const bool steep = ay > ax;
    const double t = atanRatio(steep ? ax : ay, steep ? ay : ax);
    const double r = steep ? (kPio2 - t) + kPio2Lo : t;
    const double s = std::copysign(1.0, x) < 0.0 ? (kPiHi - r) + kPiLo : r;   // signbit, as vectorisable
    return std::copysign(s, y);
}

[[gnu::always_inline]] inline double fastAtan2(double y, double x)
{
    if (atan2Special(y, x)) [[unlikely]]
        return std::atan2(y, x);
    return atan2Core(y, x);
}

// ln x for a positive normal x, within 1 ulp of std::log: x = 2^k m with m in [sqrt(2)/2, sqrt(2)),
// ln m = f - f^2/2 + s (f^2/2 + R(s^2)) with f = m - 1, s = f / (2 + f) (the classic freely
// distributable form and its coefficients). Branch-free, so that a loop of it vectorises.
[[gnu::always_inline]] inline double lnCore(double x)
{
    constexpr double kLn2Hi = 6.93147180369123816490e-01, kLn2Lo = 1.90821492927058770002e-10;
    constexpr double kLg1 = 6.666666666666735130e-01, kLg2 = 3.999999999940941908e-01,
                     kLg3 = 2.857142874366239149e-01, kLg4 = 2.222219843214978396e-01,
                     kLg5 = 1.818357216161805012e-01, kLg6 = 1.531383769920937332e-01,
                     kLg7 = 1.479819860511658591e-01;
    constexpr uint64_t kMantissa = 0x000fffffffffffffull;
    const uint64_t bits = std::bit_cast<uint64_t>(x);
    // The mantissa's top 20 bits; from sqrt(2) on, m is taken as half the mantissa and k one more.
    const uint64_t high = (bits >> 32) & 0x000fffff;
    const uint64_t up = (high + 0x95f64) & 0x100000;
    const double m = std::bit_cast<double>((bits & kMantissa) | ((up ^ 0x3ff00000ull) << 32));
    // k as a double: the biased exponent placed in the mantissa of 2^52, less 2^52 + 1023.
    const double k = std::bit_cast<double>(((bits >> 52) + (up >> 20)) | 0x4330000000000000ull) - 4503599627371519.0;
    const double f = m - 1.0;
    const double s = f / (2.0 + f);
    const double z = s * s;
    const double w = z * z;
    const double r = z * (kLg1 + w * (kLg3 + w * (kLg5 + w * kLg7))) + w * (kLg2 + w * (kLg4 + w * kLg6));
    const double hfsq = 0.5 * f * f;
    const double wide = k * kLn2Hi - ((hfsq - (s * (hfsq + r) + k * kLn2Lo)) - f);
    const double narrow = k * kLn2Hi - ((s * (f - r) - k * kLn2Lo) - f);
    // The f^2/2 form where the mantissa's top bits are 0x6147a to 0x6b851, as 1.mantissa compares.
    const double m1 = std::bit_cast<double>((bits & kMantissa) | 0x3ff0000000000000ull);
    return m1 >= 1.0 + 0x6147a / 1048576.0 && m1 < 1.0 + 0x6b852 / 1048576.0 ? wide : narrow;
}

inline double degrees(Complex x) { return fastAtan2(x.imag(), x.real()) * kRadToDeg; }

inline double nonZero(double v) { return v == 0.0 ? kTiny : v; }

double integerPower(double r, int e)
{
    bool negative = e < 0;
    unsigned u = negative ? 0u - static_cast<unsigned>(e) : static_cast<unsigned>(e);
    double result = 1.0;
    while (u != 0) {
        if (u & 1u)
            result *= r;
        u >>= 1;
        r *= r;
    }
    return negative ? 1.0 / result : result;
}

// A source array usable for points up to `last`, or null.
const Complex* sourceArray(const ScanDataSet& set, uint32_t validityBit, int last)
{
    const std::vector<Complex>* a = set.ArrayFor(validityBit);
    return a && !a->empty() && a->size() > static_cast<size_t>(last) ? a->data() : nullptr;
}

const Complex* tdrArray(const std::vector<Complex>& a, int last)
{
    return a.size() > static_cast<size_t>(last) ? a.data() : nullptr;
}

} // namespace

const std::array<int, kDisplayQuantityCount> kDisplayQuantityUnitIds = {
    301, 301, 301, 301, 301, 302, 303, 304, 303, 302, 303, 307, 306, 307, 306, 305, 305,
    305, 302, 303, 303, 303, 303, 303, 302, 304, 303, 304, 302, 303, 303, 303, 302, 304,
    303, 304, 302, 303, 303, 303, 303, 303, 304, 302, 303, 303, 1087, 303, 303, 303, 303,
    303, 303, 303, 303, 1197, 304, 303, 304, 303, 304, 303, 304, 303, 304, 301, 301};

const std::array<const char*, kDisplayQuantityCount> kDisplayQuantityNames = {
    "Rs", "Xs", "Rp", "Xp", "|Zs|", "<Zs", "VSWR", "RL", "|Rho|", "<Rho", "Q", "Cs", "Ls", "Cp", "Lp", "Gp",
    "Bp", "|Y|", "<Y", "Rho (real)", "Rho (imag)", "S11 Real", "S11 Imag", "|S11|", "<S11", "S11 (dB)",
    "|S21|", "S21 (dB)", "<S21", "S22 Real", "S22 Imag", "|S22|", "<S22", "S22 (dB)", "|S12|", "S12 (dB)",
    "<S12", "S21 Real", "S21 Imag", "S12 Real", "S12 Imag", "|G|", "G(dB)", "<G", "Gain (Real)",
    "Gain (Imag)", "Group Delay", "Dummy Display Entry", "Dummy Display Entry", "Dummy Display Entry",
    "Dummy Display Entry", "Dummy Display Entry", "Dummy Display Entry", "Dummy Display Entry",
    "Dummy Display Entry", "Amp. (V)", "Amp. (dBm)", "TDR S11", "TDR S11 (dB)", "TDR S22", "TDR S22 (dB)",
    "TDR S21", "TDR S21 (dB)", "TDR S12", "TDR S12 (dB)", "TDR Port 1 Zs", "TDR Port 2 Zs"};

namespace {

// Low-pass processing needs start equal to the step; otherwise the set falls back to band-pass,
// unless the user clears the scan (message 1348).
void checkLowPass(ScanDataSet& set, int selector, ProcessingContext& context)
{
    double start = set.start;
    double stop = set.stop;
    int steps = set.pointCount - 1;
    if (CheckTdrGrid(start, stop, steps, false, context.settings.minimumFrequency,
                     context.settings.maximumFrequency, nullptr))
        return;
    if (context.scanPresent && *context.scanPresent && selector == 0 && context.prompts &&
        context.prompts->askYesNo(1348)) {
        *context.scanPresent = 0;
        return;
    }
    set.tdrMode = 0;
    if (context.prompts)
        context.prompts->showMessage(1291);
}

// Whole-array passes over one chunk of points: each loop is branch-free and vectorises; the rare
// inputs the fast forms do not cover are mended afterwards, one point at a time, by the library.
constexpr int kChunk = 128;

// Each pass notes, in a form that vectorises, whether any point needs the library, and only then looks.
[[gnu::always_inline]] inline void anglePass(const double* __restrict re, const double* __restrict im,
                                             double* __restrict out, int n)
{
    double special = 0.0;   // 1 when any point needs the library
    for (int i = 0; i < n; ++i) {
        out[i] = atan2Core(im[i], re[i]) * kRadToDeg;
        special = atan2Special(im[i], re[i]) ? 1.0 : special;
    }
    for (int i = 0; special != 0.0 && i < n; ++i)
        if (atan2Special(im[i], re[i]))
            out[i] = std::atan2(im[i], re[i]) * kRadToDeg;
}

// |x| without hypot's cost; hypot only where the squares would overflow or underflow.
[[gnu::always_inline]] inline bool squaresOutOfRange(double m2) { return !(m2 > 1e-290 && m2 < 1e290); }

inline double magnitude(Complex x)
{
    const double m2 = x.real() * x.real() + x.imag() * x.imag();
    return squaresOutOfRange(m2) ? std::hypot(x.real(), x.imag()) : std::sqrt(m2);
}

[[gnu::always_inline]] inline void magnitudePass(const double* __restrict re, const double* __restrict im,
                                                 double* __restrict out, int n)
{
    double special = 0.0;   // 1 when any point needs the library
    for (int i = 0; i < n; ++i) {
        const double m2 = re[i] * re[i] + im[i] * im[i];
        out[i] = std::sqrt(m2);
        special = squaresOutOfRange(m2) ? 1.0 : special;
    }
    for (int i = 0; special != 0.0 && i < n; ++i)
        if (squaresOutOfRange(re[i] * re[i] + im[i] * im[i]))
            out[i] = std::hypot(re[i], im[i]);
}

// 20 log10 m as 20 / ln 10 * ln m, times sign (+-1); exactly 0 at m = 1, -inf at 0 and NaN below it.
[[gnu::always_inline]] inline bool notPositiveNormal(double m)
{
    return !(m >= std::numeric_limits<double>::min() && m <= std::numeric_limits<double>::max());
}

[[gnu::always_inline]] inline void decibelPass(const double* __restrict m, double* __restrict out, double sign, int n)
{
    double special = 0.0;   // 1 when any point needs the library
    for (int i = 0; i < n; ++i) {
        out[i] = sign * (kDbPerNeper * lnCore(m[i]));
        special = notPositiveNormal(m[i]) ? 1.0 : special;
    }
    for (int i = 0; special != 0.0 && i < n; ++i)
        if (notPositiveNormal(m[i]))
            out[i] = sign * (kDbPerNeper * std::log(m[i]));
}

[[gnu::always_inline]] inline void copyPass(const double* __restrict from, double* __restrict to, int n)
{
    std::copy(from, from + n, to);
}

[[gnu::always_inline]] inline void splitPass(const Complex* __restrict from, double* __restrict re, double* __restrict im, int n)
{
    for (int i = 0; i < n; ++i) {
        re[i] = from[i].real();
        im[i] = from[i].imag();
    }
}

// Z = z0 (1 + g) / (1 - g) and Y = conj Z / |Z|^2 by direct division: the divisor |1 - g|^2 (den)
// and |Z|^2 safely nonzero and the numerator parts not huge, so that squares and products stay normal.
[[gnu::always_inline]] inline bool directZY(double den, double gr, double gi, double zAbs2)
{
    return den > kSafeLow && den < kSafeHigh && std::fabs(1.0 + gr) < kSafeOperand && std::fabs(gi) < kSafeOperand &&
           zAbs2 > kSafeLow && zAbs2 < kSafeHigh;
}

struct RangeInputs {
    const Complex* S11 = nullptr;
    const Complex* S21 = nullptr;
    const Complex* S12 = nullptr;
    const Complex* S22 = nullptr;
    const Complex* refl = nullptr;   // S11 or S22 (or their time-domain arrays)
    double f = 0.0, fPrev = 0.0;     // frequency of the first point and of the one before it
    double step = 0.0, ratio = 1.0;
    bool logarithmic = false;
    double z0 = 50.0;
    double rlSign = -1.0;
    bool offset = false;
    double offsetA = 0.0, offsetB = 0.0;
};

// One chunk's sources taken apart and its intermediate values.
struct alignas(64) Chunk {
    double re[4][kChunk], im[4][kChunk];   // S11, S21, S12, S22
    double gr[kChunk], gi[kChunk];         // the offset reflection
    double f[kChunk], twoPiF[kChunk];
    double zr[kChunk], zi[kChunk], yr[kChunk], yi[kChunk], den[kChunk], zAbs2[kChunk];
    double rs[kChunk], xs[kChunk], rp[kChunk], xp[kChunk], zAngle[kChunk], rho[kChunk];
    double gainMod[kChunk], gainAngle[kChunk], work[kChunk];
    int indirect[kChunk];                  // points whose Y is not conj Z / |Z|^2
};

// Quantities 0-46, 21-40, 55 and 56 of points first..last.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx512f", "avx2", "default")))
#endif
void processRange(const RangeInputs& in, int first, int last, double* const* display, const FlagSet128& request)
{
    auto wanted = [&request, display](int q) { return request.TestBit(q) ? display[q] : nullptr; };
    auto at = [](double* array, int b) { return array ? array + b : nullptr; };
    const Complex* sources[4] = {in.S11, in.S21, in.S12, in.S22};
    const int reflSource = in.refl == nullptr ? -1 : in.refl == in.S22 ? 3 : 0;
    Chunk c;

    double fi = in.f;
    double fPrevChunk = in.fPrev;                 // frequency before the chunk's first point
    double angleBefore = 0.0;                     // degrees of S21 at the point before the chunk
    if (first > 0 && in.S21)
        angleBefore = degrees(in.S21[first - 1]);
    for (int b = first; b <= last; b += kChunk) {
        const int n = std::min(kChunk, last + 1 - b);
        for (int i = 0; i < n; ++i) {
            c.f[i] = fi;
            fi = in.logarithmic ? fi * in.ratio : fi + in.step;
        }
        for (int k = 0; k < 4; ++k)
            if (sources[k])
                splitPass(sources[k] + b, c.re[k], c.im[k], n);

        double* rhoAngle = nullptr;
        double* rhoMod = nullptr;
        double* rl = nullptr;
        double* gainAngle = nullptr;
        double* gainMod = nullptr;
        double* gainDb = nullptr;
        if (in.refl) {
            const double* gr = c.re[reflSource];
            const double* gi = c.im[reflSource];
            if (in.offset) {
                for (int i = 0; i < n; ++i) {
                    const Complex gg(in.offsetA, in.offsetB * c.f[i]);
                    const Complex g =
                        Complex(gr[i], gi[i]) * cdiv(std::cosh(gg) + std::sinh(gg), std::cosh(gg) - std::sinh(gg));
                    c.gr[i] = g.real();
                    c.gi[i] = g.imag();
                }
                gr = c.gr;
                gi = c.gi;
            }
            for (int i = 0; i < n; ++i)
                c.twoPiF[i] = nonZero(c.f[i]) * 2.0 * kPi;
            // Z = z0 (1 + g) / (1 - g) and Y = 1 / Z = conj Z / |Z|^2 directly where the divisors are
            // safely nonzero; the other points below.
            double anyIndirect = 0.0;   // 1 when any point needs the forms below
            for (int i = 0; i < n; ++i) {
                const double nr = 1.0 + gr[i], ni = gi[i];
                const double dr = 1.0 - gr[i], di = -gi[i];
                const double den = dr * dr + di * di;
                const double zr = in.z0 * ((nr * dr + ni * di) / den);
                const double zi = in.z0 * ((ni * dr - nr * di) / den);
                const double zAbs2 = zr * zr + zi * zi;
                c.den[i] = den;
                c.zr[i] = zr;
                c.zi[i] = zi;
                c.zAbs2[i] = zAbs2;
                c.yr[i] = zr / zAbs2;
                c.yi[i] = -zi / zAbs2;
                anyIndirect = directZY(den, gr[i], gi[i], zAbs2) ? anyIndirect : 1.0;
            }
            // Z by the complex division (NaN for a zero divisor) where the direct form could
            // overflow, g = 1 as an open (huge Z), and Y = 1 / Z with a huge Y for Z = 0.
            int indirectCount = 0;
            for (int i = 0; anyIndirect != 0.0 && i < n; ++i) {
                if (directZY(c.den[i], gr[i], gi[i], c.zAbs2[i]))
                    continue;
                const bool directZ = directZY(c.den[i], gr[i], gi[i], 1.0);
                const Complex one(1.0, 0.0);
                const Complex g(gr[i], gi[i]);
                Complex Z(c.zr[i], c.zi[i]);
                if (g == one)
                    Z = Complex(kHuge, kHuge);
                else if (!directZ)
                    Z = in.z0 * cdiv(one + g, one - g);
                const Complex Y = Z == Complex(0.0, 0.0) ? Complex(kHuge, kHuge) : cdiv(1.0, Z);
                c.zr[i] = Z.real();
                c.zi[i] = Z.imag();
                c.yr[i] = Y.real();
                c.yi[i] = Y.imag();
                c.indirect[indirectCount++] = i;
            }

            double* const Rs = at(display[0], b);
            double* const Xs = at(display[1], b);
            double* const rs = Rs ? Rs : c.rs;
            double* const xs = Xs ? Xs : c.xs;
            for (int i = 0; i < n; ++i) {
                rs[i] = nonZero(c.zr[i]);
                xs[i] = nonZero(c.zi[i]);
            }
            if (double* modZ = at(wanted(4), b))
                magnitudePass(c.zr, c.zi, modZ, n);
            double* const angZ = at(wanted(5), b);
            double* const angY = at(wanted(18), b);
            double* const zAngle = angZ ? angZ : c.zAngle;
            if (angZ || angY)
                anglePass(c.zr, c.zi, zAngle, n);
            if (double* Cs = at(wanted(11), b))
                for (int i = 0; i < n; ++i)
                    Cs[i] = -1e12 / (c.twoPiF[i] * xs[i]);
            if (double* Ls = at(wanted(12), b))
                for (int i = 0; i < n; ++i)
                    Ls[i] = xs[i] / c.twoPiF[i] * 1e6;
            if (double* Q = at(wanted(10), b))
                for (int i = 0; i < n; ++i)
                    Q[i] = std::fabs(xs[i]) / rs[i];
            if (double* modY = at(wanted(17), b))
                magnitudePass(c.yr, c.yi, modY, n);
            if (angY) {
                for (int i = 0; i < n; ++i)
                    angY[i] = -zAngle[i];   // Y = conj Z / |Z|^2
                for (int k = 0; k < indirectCount; ++k) {
                    const int i = c.indirect[k];
                    angY[i] = degrees(Complex(c.yr[i], c.yi[i]));
                }
            }
            if (double* Gp = at(wanted(15), b))
                copyPass(c.yr, Gp, n);
            if (double* Bp = at(wanted(16), b))
                copyPass(c.yi, Bp, n);
            double* const Rp = at(display[2], b);
            double* const Xp = at(display[3], b);
            double* const rp = Rp ? Rp : c.rp;
            double* const xp = Xp ? Xp : c.xp;
            for (int i = 0; i < n; ++i) {
                rp[i] = xs[i] * xs[i] / rs[i] + rs[i];
                xp[i] = rs[i] * rs[i] / xs[i] + xs[i];
            }
            if (double* Cp = at(wanted(13), b))
                for (int i = 0; i < n; ++i)
                    Cp[i] = -1e12 / (c.twoPiF[i] * xp[i]);
            if (double* Lp = at(wanted(14), b))
                for (int i = 0; i < n; ++i)
                    Lp[i] = xp[i] / c.twoPiF[i] * 1e6;
            rhoMod = at(display[8], b);
            double* const rho = rhoMod ? rhoMod : c.rho;
            magnitudePass(gr, gi, rho, n);
            rhoAngle = at(display[9], b);
            if (rhoAngle)
                anglePass(gr, gi, rhoAngle, n);
            if (double* vswr = at(wanted(6), b))
                for (int i = 0; i < n; ++i)
                    vswr[i] = rho[i] == 1.0 ? kHuge : (1.0 + rho[i]) / (1.0 - rho[i]);
            rl = at(wanted(7), b);
            if (rl)
                decibelPass(rho, rl, in.rlSign, n);
            if (double* rhoRe = at(display[19], b))
                copyPass(gr, rhoRe, n);
            if (double* rhoIm = at(display[20], b))
                copyPass(gi, rhoIm, n);

            if (in.S21) {
                const double* sr = c.re[1];
                const double* si = c.im[1];
                if (double* gainRe = at(display[44], b))
                    copyPass(sr, gainRe, n);
                if (double* gainIm = at(display[45], b))
                    copyPass(si, gainIm, n);
                gainMod = at(display[41], b);
                gainMod = gainMod ? gainMod : c.gainMod;
                magnitudePass(sr, si, gainMod, n);
                gainDb = at(wanted(42), b);
                if (gainDb)
                    decibelPass(gainMod, gainDb, 1.0, n);
                gainAngle = at(display[43], b);
                gainAngle = gainAngle ? gainAngle : c.gainAngle;
                anglePass(sr, si, gainAngle, n);
                if (double* groupDelay = at(wanted(46), b)) {
                    // Degrees per hertz to microseconds, the phase step brought into -180..180.
                    auto delay = [](double angle, double previousAngle, double fHere, double fBefore) {
                        double d = angle - previousAngle;
                        d = d < -180.0 ? d + 360.0 : d > 180.0 ? d - 360.0 : d;
                        return d / ((fHere - fBefore) * -360.0) * 1e6;
                    };
                    if (b > 0)
                        groupDelay[0] = delay(gainAngle[0], angleBefore, c.f[0], fPrevChunk);
                    for (int i = 1; i < n; ++i)
                        groupDelay[i] = delay(gainAngle[i], gainAngle[i - 1], c.f[i], c.f[i - 1]);
                    if (b <= 1 && b + n > 1)
                        groupDelay[-b] = groupDelay[1 - b];   // point 0 takes point 1's delay
                }
                angleBefore = gainAngle[n - 1];
            }
        }

        // S-parameter forms 21-40, 55, 56. The reflection array (without the reference-plane offset)
        // and S21 were taken apart above: their angle, magnitude and dB are copied from there.
        struct Form {
            int source;                 // 0-3: S11, S21, S12, S22
            int re, im, mag, ang, db;   // quantity numbers
            bool magForDb;              // the magnitude is computed when the dB form is asked for
        };
        static constexpr Form forms[] = {{0, 21, 22, 23, 24, 25, false},
                                         {1, 37, 38, 26, 28, 27, true},
                                         {3, 29, 30, 31, 32, 33, false},
                                         {2, 39, 40, 34, 36, 35, true}};
        const bool reflDone = in.refl != nullptr && !in.offset;
        for (const Form& form : forms) {
            if (!sources[form.source])
                continue;
            const double* sr = c.re[form.source];
            const double* si = c.im[form.source];
            double* re = at(wanted(form.re), b);
            double* im = at(wanted(form.im), b);
            double* db = at(wanted(form.db), b);
            double* mag = request.TestBit(form.mag) || (form.magForDb && db) ? at(display[form.mag], b) : nullptr;
            double* ang = at(wanted(form.ang), b);
            const double* doneAng = nullptr;
            const double* doneMag = nullptr;
            const double* doneDb = nullptr;
            double dbSign = 1.0;
            if (reflDone && form.source == reflSource) {
                doneAng = rhoAngle;
                doneMag = rhoMod;
                doneDb = rl;
                dbSign = in.rlSign;   // rl = rlSign 20 log10 |g|, rlSign = +-1
            } else if (in.refl != nullptr && form.source == 1) {
                doneAng = gainAngle;
                doneMag = gainMod;
                doneDb = gainDb;
            }
            if (re)
                copyPass(sr, re, n);
            if (im)
                copyPass(si, im, n);
            if (ang) {
                if (doneAng)
                    copyPass(doneAng, ang, n);
                else
                    anglePass(sr, si, ang, n);
            }
            if (mag) {
                if (doneMag)
                    copyPass(doneMag, mag, n);
                else
                    magnitudePass(sr, si, mag, n);
            }
            if (db) {
                if (doneDb) {
                    for (int i = 0; i < n; ++i)
                        db[i] = dbSign * doneDb[i];
                } else {
                    const double* m = mag;
                    if (!m) {
                        magnitudePass(sr, si, c.work, n);
                        m = c.work;
                    }
                    decibelPass(m, db, 1.0, n);
                }
            }
        }
        if (in.S21) {
            double* volts = at(wanted(55), b);
            double* dbm = at(wanted(56), b);
            if (volts || dbm) {
                const double* m = in.refl ? gainMod : nullptr;
                if (!m) {
                    magnitudePass(c.re[1], c.im[1], c.gainMod, n);
                    m = c.gainMod;
                }
                if (volts)
                    copyPass(m, volts, n);
                if (dbm) {
                    for (int i = 0; i < n; ++i)
                        c.work[i] = m[i] / kVoltsAt0dBm;
                    decibelPass(c.work, dbm, 1.0, n);
                }
            }
        }
        fPrevChunk = c.f[n - 1];
    }
}

} // namespace

void ProcessPoints(ScanDataSet& set, int first, int last, double* const* display, int reflectionPort,
                   int selector, FlagSet128 extra, ProcessingContext& context)
{
    const ProcessingSettings& cfg = context.settings;
    const int count = set.pointCount;
    if (display == nullptr || count <= 0)
        return;
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    if (first > last)
        return;

    // Request set: display selection, the compiled equations' dependencies, the caller's extra set.
    FlagSet128 request = context.displaySelection;
    for (CEquationParser* eq : context.equations) {
        if (eq == nullptr || !eq->compiled)
            continue;
        if (selector < 0)
            request.OrAssign(eq->scanQuantitiesUsed);
        else if (selector <= 3)
            request.OrAssign(eq->storeQuantitiesUsed[static_cast<size_t>(selector)]);
    }
    request.OrAssign(extra);

    // Frequencies, accumulated point by point from the first processed point.
    const bool logarithmic = set.IsLogarithmic() && set.start > 0.0 && set.stop > 0.0;
    double ratio = 1.0, step = 0.0, f, fPrev;
    if (logarithmic) {
        if (count > 1)
            ratio = std::pow(10.0, (std::log10(set.stop) - std::log10(set.start)) / (count - 1));
        f = set.start * integerPower(ratio, first);
        fPrev = f / ratio;
    } else {
        if (count > 1)
            step = (set.stop - set.start) / (count - 1);
        f = first * step + set.start;
        fPrev = f - step;
    }

    const Complex* S11 = sourceArray(set, kValidS11, last);
    const Complex* S21 = sourceArray(set, kValidS21, last);
    const Complex* S12 = sourceArray(set, kValidS12, last);
    const Complex* S22 = sourceArray(set, kValidS22, last);
    const Complex* refl = reflectionPort == 2 ? S22 : S11;

    if (set.tdrEnable != 0) {
        if (set.IsLogarithmic()) {
            set.tdrEnable = 0;
            if (context.prompts)
                context.prompts->showMessage(1269);
        } else if (set.tdrMode == 1 && set.validity != 0) {
            checkLowPass(set, selector, context);
        }
    }
    if (set.tdrEnable != 0) {
        TdrTransform(set, first, last, display, cfg.tdr);
        if (cfg.tdrModeOnly) {
            auto swapIn = [last](const Complex*& src, const std::vector<Complex>& tdr) {
                if (const Complex* t = tdrArray(tdr, last))
                    src = t;
            };
            swapIn(S11, set.tdrS11);
            swapIn(S21, set.tdrS21);
            swapIn(S22, set.tdrS22);
            swapIn(S12, set.tdrS12);
            const std::vector<Complex>& reflTdr = reflectionPort == 2 ? set.tdrS22 : set.tdrS11;
            swapIn(refl, reflTdr);
        }
    }

    // Chain matrices for the network simulation. A missing reverse pair stands in by the forward one.
    if (set.matrix.size() > static_cast<size_t>(last) && S11 && S21) {
        const Complex* s22 = (set.validity & kValidS22) && S22 ? S22 : S11;
        const Complex* s12 = (set.validity & kValidS12) && S12 ? S12 : S21;
        for (int i = first; i <= last; ++i)
            set.matrix[static_cast<size_t>(i)] = SParamsToAbcd(S11[i], S21[i], s12[i], s22[i], set.referenceImpedance);
    }

    RangeInputs in;
    in.S11 = S11;
    in.S21 = S21;
    in.S12 = S12;
    in.S22 = S22;
    in.refl = refl;
    in.f = f;
    in.fPrev = fPrev;
    in.step = step;
    in.ratio = ratio;
    in.logarithmic = logarithmic;
    in.z0 = cfg.tdr.systemReferenceZ;
    in.rlSign = cfg.invertRlDisplay != 0 ? 1.0 : -1.0;
    // Reference-plane offset G' = G e^(2 g), g = a + j b f: a in nepers, b in rad/Hz (two-way path).
    in.offset = cfg.offsetReflectionReferencePlane;
    in.offsetA = cfg.reflectionModeReferencePlaneCableLoss * cfg.reflectionModeReferencePlaneCableLength /
                 kDbPerNeper;
    in.offsetB = (cfg.reflectionModeReferencePlaneCableLength * 2.0 * kPi /
                  cfg.reflectionModeReferencePlaneCableVelocityFactor) / kSpeedOfLight;
    processRange(in, first, last, display, request);

    // Trace equations, in order, so that a later one may read an earlier one's result.
    const Complex* raw[4] = {nullptr, nullptr, nullptr, nullptr};
    if (context.rawScan) {
        const uint32_t order[4] = {kValidS21, kValidS11, kValidS12, kValidS22};
        for (int k = 0; k < 4; ++k) {
            const std::vector<Complex>* a = context.rawScan->ArrayFor(order[k]);
            raw[k] = a->size() >= static_cast<size_t>(count) ? a->data() : nullptr;
        }
    }
    const double* const* readDisplay = display;
    for (int e = 0; e < 4; ++e) {
        CEquationParser* eq = context.equations[static_cast<size_t>(e)];
        const int qa = 47 + 2 * e;
        const int qb = 48 + 2 * e;
        if (eq == nullptr || !(context.displaySelection.TestBit(qa) || context.displaySelection.TestBit(qb)))
            continue;
        double fe = f;
        for (int i = first; i <= last; ++i) {
            const Complex v = eq->EvaluatePoints(readDisplay, i, context.storeDisplays, count, raw, fe);
            const double a = eq->displayTypeFlag ? magnitude(v) : v.real();
            const double b = eq->displayTypeFlag ? degrees(v) : v.imag();
            if (display[qa]) display[qa][i] = a;
            if (display[qb]) display[qb][i] = b;
            fe = logarithmic ? fe * ratio : fe + step;
        }
    }
}

bool CopyToStore(const ScanDataSet& source, ScanDataSet& store)
{
    const int n = std::max(source.pointCount, 0);
    for (uint32_t bit : {kValidS21, kValidS11, kValidS12, kValidS22}) {
        const std::vector<Complex>* from = source.ArrayFor(bit);
        std::vector<Complex>* to = store.ArrayFor(bit);
        if (from->size() < static_cast<size_t>(n))
            continue;
        try {
            if (to->size() < static_cast<size_t>(n))
                to->resize(static_cast<size_t>(n));
        } catch (const std::bad_alloc&) {
            return false;
        }
        std::copy(from->begin(), from->begin() + n, to->begin());
    }
    store.start = source.start;
    store.stop = source.stop;
    store.validity = source.validity;
    store.pointCount = source.pointCount;
    store.axisFlags = source.axisFlags;
    store.averagedScanCount = n > 0 ? 1 : 0;
    return true;
}

int AverageIntoStore(const ScanDataSet& source, ScanDataSet& store)
{
    if (store.averagedScanCount == 0) {
        CopyToStore(source, store);
        return 0;
    }
    if (store.start != source.start)
        return 1;
    if (store.stop != source.stop)
        return 2;
    if (store.validity != source.validity)
        return 3;
    if (store.pointCount != source.pointCount)
        return 4;
    if (store.axisFlags != source.axisFlags)
        return 5;
    const double n = store.averagedScanCount;
    const size_t count = static_cast<size_t>(std::max(source.pointCount, 0));
    for (uint32_t bit : {kValidS21, kValidS11, kValidS12, kValidS22}) {
        const std::vector<Complex>* from = source.ArrayFor(bit);
        std::vector<Complex>* to = store.ArrayFor(bit);
        if (from->size() < count || to->size() < count)
            continue;
        for (size_t i = 0; i < count; ++i) {
            const Complex a = (*to)[i];
            const Complex b = (*from)[i];
            (*to)[i] = Complex((a.real() * n + b.real()) / (n + 1.0), (a.imag() * n + b.imag()) / (n + 1.0));
        }
    }
    ++store.averagedScanCount;
    return 0;
}

} // namespace corvane
