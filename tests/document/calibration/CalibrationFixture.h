#pragma once
// Test support: a random 12-term error box, standards measured through it, and the measured raw
// data of a device, built from the textbook 12-term model independently of the code under test.

#include "corvane/document/calibration/CalibrationState.h"

#include <cmath>
#include <numbers>
#include <random>

namespace corvane::test {

struct TwoPortS {
    Complex s11, s21, s12, s22;
};

struct ErrorBox {
    std::vector<Complex> edf, esf, erf, exf, elf, etf, edr, esr, err, exr, elr, etr;
};

inline Complex randomComplex(std::mt19937& rng, double lo, double hi)
{
    std::uniform_real_distribution<double> mag(lo, hi), ang(-std::numbers::pi, std::numbers::pi);
    return std::polar(mag(rng), ang(rng));
}

inline ErrorBox randomErrorBox(int n, std::mt19937& rng)
{
    ErrorBox b;
    for (auto* v : {&b.edf, &b.esf, &b.erf, &b.exf, &b.elf, &b.etf, &b.edr, &b.esr, &b.err, &b.exr, &b.elr, &b.etr})
        v->resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        b.edf[i] = randomComplex(rng, 0.01, 0.2);
        b.edr[i] = randomComplex(rng, 0.01, 0.2);
        b.esf[i] = randomComplex(rng, 0.01, 0.3);
        b.esr[i] = randomComplex(rng, 0.01, 0.3);
        b.erf[i] = randomComplex(rng, 0.5, 1.5);
        b.err[i] = randomComplex(rng, 0.5, 1.5);
        b.exf[i] = randomComplex(rng, 1e-4, 1e-3);
        b.exr[i] = randomComplex(rng, 1e-4, 1e-3);
        b.elf[i] = randomComplex(rng, 0.01, 0.3);
        b.elr[i] = randomComplex(rng, 0.01, 0.3);
        b.etf[i] = randomComplex(rng, 0.5, 1.5);
        b.etr[i] = randomComplex(rng, 0.5, 1.5);
    }
    return b;
}

// Forward (M11, M21) and reverse (M22, M12) raw readings of a device at point i.
inline TwoPortS measure(const ErrorBox& b, size_t i, const TwoPortS& s)
{
    Complex ds = s.s11 * s.s22 - s.s21 * s.s12;
    Complex df = 1.0 - b.esf[i] * s.s11 - b.elf[i] * s.s22 + b.esf[i] * b.elf[i] * ds;
    Complex dr = 1.0 - b.esr[i] * s.s22 - b.elr[i] * s.s11 + b.esr[i] * b.elr[i] * ds;
    TwoPortS m;
    m.s11 = b.edf[i] + b.erf[i] * (s.s11 - b.elf[i] * ds) / df;
    m.s21 = b.exf[i] + b.etf[i] * s.s21 / df;
    m.s22 = b.edr[i] + b.err[i] * (s.s22 - b.elr[i] * ds) / dr;
    m.s12 = b.exr[i] + b.etr[i] * s.s12 / dr;
    return m;
}

inline TwoPortS reflect(Complex g)
{
    return {g, 0.0, 0.0, g};
}

// Reflection coefficients of the standard models, written from the circuit (w = 2 pi f).
struct ModelReflections {
    Complex open, shortCircuit, load;
};

inline ModelReflections modelReflections(const StandardModels& m, double f)
{
    double w = 2.0 * std::numbers::pi * f, z0 = m.systemReferenceZ;
    double wcz = w * m.copPf * 1e-12 * z0;
    ModelReflections r;
    r.open = Complex(1.0, -wcz) / Complex(1.0, wcz);
    Complex zs(m.rshOhms, w * m.lshNh * 1e-9);
    r.shortCircuit = (zs - z0) / (zs + z0);
    Complex yl = Complex(0.0, w * m.cldPf * 1e-12) + 1.0 / Complex(m.rldOhms, w * m.lldNh * 1e-9);
    r.load = (1.0 - z0 * yl) / (1.0 + z0 * yl);
    // Round trip through an air line of the plane offset: exp(-2j beta l).
    Complex p = std::polar(1.0, -2.0 * w * m.calibrationPlaneOffsetMm * 1e-3 / 299792458.0);
    r.open *= p;
    r.shortCircuit *= p;
    r.load *= p;
    return r;
}

inline void preparePlan(ScanDataSet& s, double start, double stop, int n, uint32_t validity, uint32_t axis)
{
    s.Allocate(n, true, true, false);
    s.start = start;
    s.stop = stop;
    s.pointCount = n;
    s.validity = validity;
    s.axisFlags = axis;
}

inline void store(ScanDataSet& s, size_t i, const TwoPortS& m)
{
    s.S11[i] = m.s11;
    s.S21[i] = m.s21;
    s.S12[i] = m.s12;
    s.S22[i] = m.s22;
}

// Measures open (with isolation), short, load and through through the box on a plan of n points;
// `loadReflection` overrides the load model when given.
template <typename LoadFn>
void measureStandards(CalibrationState& st, const ErrorBox& box, double start, double stop, int n, uint32_t axis,
                      LoadFn loadReflection)
{
    preparePlan(st.openStandard, start, stop, n, 15, axis);
    preparePlan(st.shortStandard, start, stop, n, 10, axis);
    preparePlan(st.loadStandard, start, stop, n, 10, axis);
    preparePlan(st.throughStandard, start, stop, n, 15, axis);
    std::vector<double> f = PlanFrequencies(start, stop, n, axis & kPlanLogarithmic);
    for (int i = 0; i < n; ++i) {
        size_t k = static_cast<size_t>(i);
        ModelReflections g = modelReflections(st.models, f[k]);
        store(st.openStandard, k, measure(box, k, reflect(g.open)));
        store(st.shortStandard, k, measure(box, k, reflect(g.shortCircuit)));
        store(st.loadStandard, k, measure(box, k, reflect(loadReflection(f[k], g.load))));
        store(st.throughStandard, k, measure(box, k, TwoPortS{0.0, 1.0, 1.0, 0.0}));
    }
}

inline void measureStandards(CalibrationState& st, const ErrorBox& box, double start, double stop, int n,
                             uint32_t axis = 0)
{
    measureStandards(st, box, start, stop, n, axis, [](double, Complex g) { return g; });
}

// A non-reciprocal random device per point.
inline TwoPortS randomDevice(std::mt19937& rng)
{
    return {randomComplex(rng, 0.0, 0.9), randomComplex(rng, 0.1, 2.0), randomComplex(rng, 0.1, 2.0),
            randomComplex(rng, 0.0, 0.9)};
}

// Settings whose scan plan equals the calibration plan.
inline CalibrationSettings planSettings(double start, double stop, int n, bool logarithmic = false)
{
    CalibrationSettings c;
    c.scanStart = start;
    c.scanStop = stop;
    c.traceSteps = n - 1;
    c.logarithmicScan = logarithmic ? 1 : 0;
    c.instrumentMode = 3;
    return c;
}

// 12-term calibration with a CDS mode: S-parameter mode 3 in bits 8-15, bit 10 clear.
constexpr int32_t kTwelveTermModeWord = (3 << 8) | 1;
// Response and one-port: S-parameter mode 4 sets bit 10.
constexpr int32_t kOnePortModeWord = (4 << 8) | 1;

inline double maxError(const std::vector<Complex>& a, const std::vector<Complex>& b, size_t n)
{
    double e = 0.0;
    for (size_t i = 0; i < n; ++i)
        e = std::max(e, std::abs(a[i] - b[i]));
    return e;
}

} // namespace corvane::test
