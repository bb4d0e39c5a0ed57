#include "corvane/document/processing/PointProcessing.h"

#include "corvane/document/processing/TwoPortMath.h"

#include <algorithm>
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

// |x| without hypot's cost; hypot only where the squares would overflow or underflow.
inline double magnitude(Complex x)
{
    const double m2 = x.real() * x.real() + x.imag() * x.imag();
    if (m2 > 1e-290 && m2 < 1e290)
        return std::sqrt(m2);
    return std::hypot(x.real(), x.imag());
}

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

// atan2(y, x) within 2 ulp of std::atan2, with its signed zeros and +-pi; infinities, NaN, (0, 0) and
// operands whose sum could overflow go to std::atan2 itself.
[[gnu::always_inline]] inline double fastAtan2(double y, double x)
{
    const double ax = std::fabs(x), ay = std::fabs(y);
    if (!(ax <= 1e300 && ay <= 1e300) || (ax == 0.0 && ay == 0.0)) [[unlikely]]
        return std::atan2(y, x);
    constexpr double kPio2 = 1.5707963267948966, kPio2Lo = 6.123233995736766e-17;
    constexpr double kPiHi = 3.141592653589793, kPiLo = 1.2246467991473532e-16;
    const bool steep = ay > ax;
    const double t = atanRatio(steep ? ax : ay, steep ? ay : ax);
    const double r = steep ? (kPio2 - t) + kPio2Lo : t;
    const double s = std::signbit(x) ? (kPiHi - r) + kPiLo : r;
    return std::copysign(s, y);
}

inline double degrees(Complex x) { return fastAtan2(x.imag(), x.real()) * kRadToDeg; }

// 20 log10 m as 20 / ln 10 * ln m: glibc's log is several times faster than its log10, and the
// product is within 2 ulp of the value; exactly 0 at m = 1, -inf at 0 and NaN below it as log10 is.
inline double decibels(double m) { return kDbPerNeper * std::log(m); }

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

    auto out = [display](int q) { return display[q]; };
    auto wanted = [&request, display](int q) { return request.TestBit(q) ? display[q] : nullptr; };
    double* const Rs = out(0);
    double* const Xs = out(1);
    double* const Rp = out(2);
    double* const Xp = out(3);
    double* const modZ = wanted(4);
    double* const angZ = wanted(5);
    double* const vswr = wanted(6);
    double* const rl = wanted(7);
    double* const modRho = out(8);
    double* const angRho = out(9);
    double* const Q = wanted(10);
    double* const Cs = wanted(11);
    double* const Ls = wanted(12);
    double* const Cp = wanted(13);
    double* const Lp = wanted(14);
    double* const Gp = wanted(15);
    double* const Bp = wanted(16);
    double* const modY = wanted(17);
    double* const angY = wanted(18);
    double* const rhoRe = out(19);
    double* const rhoIm = out(20);
    double* const gainMod = out(41);
    double* const gainDb = wanted(42);
    double* const gainAng = out(43);
    double* const gainRe = out(44);
    double* const gainIm = out(45);
    double* const groupDelay = wanted(46);
    const double z0 = cfg.tdr.systemReferenceZ;
    const double rlSign = cfg.invertRlDisplay != 0 ? 1.0 : -1.0;
    // Reference-plane offset G' = G e^(2 g), g = a + j b f: a in nepers, b in rad/Hz (two-way path).
    const bool offset = cfg.offsetReflectionReferencePlane;
    const double offsetA = cfg.reflectionModeReferencePlaneCableLoss * cfg.reflectionModeReferencePlaneCableLength /
                           kDbPerNeper;
    const double offsetB = (cfg.reflectionModeReferencePlaneCableLength * 2.0 * kPi /
                            cfg.reflectionModeReferencePlaneCableVelocityFactor) / kSpeedOfLight;

    double fi = f;
    double fPrevI = fPrev;
    double previousGainAngle = 0.0;   // degrees of S21[i - 1], from the previous point
    for (int i = first; i <= last; ++i) {
        const double fq = nonZero(fi);
        const double twoPiF = fq * 2.0 * kPi;
        if (refl) {
            Complex g = refl[i];
            if (offset) {
                const Complex gg(offsetA, offsetB * fi);
                g = g * cdiv(std::cosh(gg) + std::sinh(gg), std::cosh(gg) - std::sinh(gg));
            }
            const Complex one(1.0, 0.0);
            // Z = z0 (1 + g) / (1 - g) and Y = 1 / Z = conj Z / |Z|^2 directly where the divisors are
            // safely nonzero; otherwise Z by the complex division (NaN for a zero divisor), g = 1 as
            // an open (huge Z), and Y = 1 / Z with a huge Y for Z = 0.
            Complex Z, Y;
            double zAbs2 = 0.0;
            bool direct = false;
            if (g != one) {
                const double nr = 1.0 + g.real(), ni = g.imag();
                const double dr = 1.0 - g.real(), di = -g.imag();
                const double den = dr * dr + di * di;
                if (den > kSafeLow && den < kSafeHigh && std::fabs(nr) < kSafeOperand && std::fabs(ni) < kSafeOperand) {
                    Z = Complex(z0 * ((nr * dr + ni * di) / den), z0 * ((ni * dr - nr * di) / den));
                    zAbs2 = Z.real() * Z.real() + Z.imag() * Z.imag();
                    direct = zAbs2 > kSafeLow && zAbs2 < kSafeHigh;
                    if (direct)
                        Y = Complex(Z.real() / zAbs2, -Z.imag() / zAbs2);
                } else {
                    Z = z0 * cdiv(one + g, one - g);
                }
            } else {
                Z = Complex(kHuge, kHuge);
            }
            if (!direct)
                Y = Z == Complex(0.0, 0.0) ? Complex(kHuge, kHuge) : cdiv(1.0, Z);
            const double rs = nonZero(Z.real());
            const double xs = nonZero(Z.imag());
            if (Rs) Rs[i] = rs;
            if (Xs) Xs[i] = xs;
            if (modZ) modZ[i] = direct ? std::sqrt(zAbs2) : magnitude(Z);
            const double zAngle = angZ || (angY && direct) ? degrees(Z) : 0.0;
            if (angZ) angZ[i] = zAngle;
            if (Cs) Cs[i] = -1e12 / (twoPiF * xs);
            if (Ls) Ls[i] = xs / twoPiF * 1e6;
            if (Q) Q[i] = std::fabs(xs) / rs;
            if (modY) modY[i] = magnitude(Y);
            if (angY) angY[i] = direct ? -zAngle : degrees(Y);   // Y = conj Z / |Z|^2
            if (Gp) Gp[i] = Y.real();
            if (Bp) Bp[i] = Y.imag();
            const double rp = xs * xs / rs + rs;
            const double xp = rs * rs / xs + xs;
            if (Rp) Rp[i] = rp;
            if (Xp) Xp[i] = xp;
            if (Cp) Cp[i] = -1e12 / (twoPiF * xp);
            if (Lp) Lp[i] = xp / twoPiF * 1e6;
            const double rho = magnitude(g);
            if (modRho) modRho[i] = rho;
            if (angRho) angRho[i] = degrees(g);
            if (vswr) vswr[i] = rho == 1.0 ? kHuge : (1.0 + rho) / (1.0 - rho);
            if (rl) rl[i] = rlSign * decibels(rho);
            if (rhoRe) rhoRe[i] = g.real();
            if (rhoIm) rhoIm[i] = g.imag();
            if (S21) {
                const Complex s21 = S21[i];
                const double mag = magnitude(s21);
                const double ang = degrees(s21);
                if (gainRe) gainRe[i] = s21.real();
                if (gainIm) gainIm[i] = s21.imag();
                if (gainMod) gainMod[i] = mag;
                if (gainDb) gainDb[i] = decibels(mag);
                if (gainAng) gainAng[i] = ang;
                if (groupDelay && i > 0) {
                    double d = ang - (i > first ? previousGainAngle : degrees(S21[i - 1]));
                    if (d < -180.0)
                        d += 360.0;
                    else if (d > 180.0)
                        d -= 360.0;
                    groupDelay[i] = d / ((fi - fPrevI) * -360.0) * 1e6;   // microseconds
                    if (i == 1)
                        groupDelay[0] = groupDelay[1];
                }
                previousGainAngle = ang;
            }
        }
        fPrevI = fi;
        fi = logarithmic ? fi * ratio : fi + step;
    }

    // S-parameter forms 21-40, 55, 56. The reflection array (without the reference-plane offset) and
    // S21 were taken apart by the loop above: their angle, magnitude and dB are copied from it.
    struct Form {
        const Complex* src;
        int re, im, mag, ang, db;   // quantity numbers, -1 none
        bool magForDb;              // the magnitude is computed when the dB form is asked for
    };
    const Form forms[] = {{S11, 21, 22, 23, 24, 25, false},
                          {S21, 37, 38, 26, 28, 27, true},
                          {S22, 29, 30, 31, 32, 33, false},
                          {S12, 39, 40, 34, 36, 35, true}};
    const bool reflDone = refl != nullptr && !offset;
    for (const Form& form : forms) {
        if (!form.src)
            continue;
        double* re = wanted(form.re);
        double* im = wanted(form.im);
        double* db = wanted(form.db);
        double* mag = request.TestBit(form.mag) || (form.magForDb && db) ? display[form.mag] : nullptr;
        double* ang = wanted(form.ang);
        // Arrays of the loop above holding this source's angle, magnitude and dB (null: compute).
        const double* doneAng = nullptr;
        const double* doneMag = nullptr;
        const double* doneDb = nullptr;
        double dbSign = 1.0;
        if (reflDone && form.src == refl) {
            doneAng = angRho;
            doneMag = modRho;
            doneDb = rl;
            dbSign = rlSign;   // rl = rlSign 20 log10 |g|, rlSign = +-1
        } else if (refl != nullptr && form.src == S21) {
            doneAng = gainAng;
            doneMag = gainMod;
            doneDb = gainDb;
        }
        if (re)
            for (int i = first; i <= last; ++i)
                re[i] = form.src[i].real();
        if (im)
            for (int i = first; i <= last; ++i)
                im[i] = form.src[i].imag();
        if (ang) {
            if (doneAng)
                std::copy(doneAng + first, doneAng + last + 1, ang + first);
            else
                for (int i = first; i <= last; ++i)
                    ang[i] = degrees(form.src[i]);
        }
        if (mag) {
            if (doneMag)
                std::copy(doneMag + first, doneMag + last + 1, mag + first);
            else
                for (int i = first; i <= last; ++i)
                    mag[i] = magnitude(form.src[i]);
        }
        if (db) {
            if (doneDb)
                for (int i = first; i <= last; ++i)
                    db[i] = dbSign * doneDb[i];
            else if (mag)
                for (int i = first; i <= last; ++i)
                    db[i] = decibels(mag[i]);
            else
                for (int i = first; i <= last; ++i)
                    db[i] = decibels(magnitude(form.src[i]));
        }
    }
    if (S21) {
        double* volts = wanted(55);
        double* dbm = wanted(56);
        const double* doneMag = refl != nullptr ? gainMod : nullptr;
        for (int i = first; (volts || dbm) && i <= last; ++i) {
            const double m = doneMag ? doneMag[i] : magnitude(S21[i]);
            if (volts) volts[i] = m;
            if (dbm) dbm[i] = decibels(m / kVoltsAt0dBm);
        }
    }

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
