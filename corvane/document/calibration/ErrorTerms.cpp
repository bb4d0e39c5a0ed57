/*
 * Solves the calibration's error terms on its own grid from the measured standards. The electrical
 * models give the reflection that open, short and load should show at each frequency, and
 * comparing these with the three readings yields directivity, reflection tracking and source match
 * for each port measured. Transmission needs no solving: the through and the isolation reading are
 * copied. Term sets start with the flags of their standards and lose those the data cannot
 * support, so the copying and consistency checks must precede the point loop, which indexes arrays
 * unchecked.
 */
#include "corvane/document/calibration/ErrorTerms.h"

#include <cmath>

namespace corvane {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kSpeedOfLight = 299792458.0; // m/s
constexpr double kTiny = 1e-99;
constexpr uint32_t kReflectionBits = kValidS11 | kValidS22;

Complex guardZero(Complex v)
{
    return (v.real() == 0.0 && v.imag() == 0.0) ? Complex(kTiny, 0.0) : v;
}

// A 75 ohm impedance in a 50 ohm system gives 25 / 125 = 0.2; a matched one gives 0 and a perfect
// short -1.
Complex reflection(Complex z, double z0)
{
    return cdiv(z - z0, z + z0);
}

bool holds(const std::vector<Complex>& a, int n)
{
    return a.size() >= static_cast<size_t>(n);
}

// The validity taken over here is provisional: the later steps clear bits whose arrays turn out to
// be missing, short or inconsistent.
void takePlan(ScanDataSet& term, const ScanDataSet& standard)
{
    term.start = standard.start;
    term.stop = standard.stop;
    term.pointCount = standard.pointCount;
    term.validity = standard.validity;
    term.axisFlags = standard.axisFlags;
}

// Term set 2 is the through measurement itself: every array the through holds is copied, so a flag
// of term set 2 never stands for data that was not written.
void copyThrough(ScanDataSet& term, const ScanDataSet& through)
{
    int n = std::max(through.pointCount, 0);
    for (uint32_t bit : {kValidS21, kValidS11, kValidS12, kValidS22}) {
        if (!(term.validity & bit))
            continue;
        const auto& src = *through.ArrayFor(bit);
        if (holds(src, n))
            term.ArrayFor(bit)->assign(src.begin(), src.begin() + n);
        else
            term.validity &= ~bit;
    }
}

// Steps 4 and 5 of the transmission copy: the open's isolation measurement into term set 1 when the
// through fits it, otherwise both sets lose the transmission flag.
void copyIsolation(CalibrationState& s, uint32_t bit)
{
    ScanDataSet& t1 = s.termSets[0];
    ScanDataSet& t2 = s.termSets[1];
    // An open without an isolation reading leaves the through's flag in term set 2 untouched.
    if (!(t1.validity & bit))
        return;
    const auto& isolation = *s.openStandard.ArrayFor(bit);
    int n = t1.pointCount;
    // Isolation and through are later subtracted point by point, so they must share axis type and
    // point count.
    bool fits = ((s.throughStandard.axisFlags ^ s.openStandard.axisFlags) & kPlanLogarithmic) == 0
        && (t2.validity & bit) && t2.pointCount == n && n >= 0 && holds(isolation, n);
    if (fits) {
        t1.ArrayFor(bit)->assign(isolation.begin(), isolation.begin() + n);
    } else {
        t1.validity &= ~bit;
        t2.validity &= ~bit;
    }
}

bool reflectionArraysHold(const ScanDataSet& standard, uint32_t mask, int n)
{
    for (uint32_t bit : {kValidS11, kValidS22}) {
        if ((mask & bit) && !holds(*standard.ArrayFor(bit), n))
            return false;
    }
    return true;
}

// The LLC Q constant K of "LLC Q Mode" 1 and 2, so that Q(f) = K / (f^1.5 * C^e).
double llcQConstant(const StandardModels& m)
{
    // K is chosen so that Q equals "QLLC" at "Freq Q LLC". The default values in mode 1 give 1e9 *
    // 3e-10 * 10000 = 3000; at 4 MHz llcQ then returns 3000 / (8e9 * 3e-10) = 1250.
    double fq = std::pow(1e6 * m.freqQLlcMHz, 1.5);
    switch (m.llcQMode) {
    case 1: return fq * (m.cLlcPf * 1e-12) * m.qLlc;
    case 2: return fq * std::pow(m.cLlcPf * 1e-12, 0.62) * m.qLlc;
    default: return 1.0;
    }
}

double llcQ(const StandardModels& m, double k, double f)
{
    switch (m.llcQMode) {
    case 1: return k / (std::pow(f, 1.5) * m.cLlcPf * 1e-12);
    case 2: return k / (std::pow(m.cLlcPf * 1e-12, 0.62) * std::pow(f, 1.5));
    default: return m.qLlc;
    }
}

// What the models predict at one frequency, computed once and shared by both port directions.
struct PointModel {
    StandardReflections g;  // Gl: the load model without the LLC refinement
    Complex planeOffset;    // P, the round trip through the offset line
    bool offset;
    double q;
};

// Load reflection refined from the LLC reading c: the one-port terms of a purely resistive load
// correct c; the phase by which the corrected LLC misses an ideal capacitor of quality Q (angle
// -atan Q) is given to a load of magnitude "Rld (ohms)".
Complex refinedLoad(Complex o, Complex s, Complex l, Complex c, const PointModel& pm, const StandardModels& m)
{
    double z0 = m.systemReferenceZ;
    StandardReflections resistive = pm.g;
    resistive.load = reflection(Complex(m.rldOhms, 0.0), z0);
    OnePortTerms t0 = SolveOnePortTerms(o, s, l, resistive);
    Complex e = c - t0.directivity;
    // The one-port correction turns the reading into the reflection of the capacitor, and the next
    // line into its impedance, whose angle is the quantity of interest.
    Complex gc = cdiv(e, t0.reflectionTracking + t0.sourceMatch * e + kTiny);
    Complex zc = cdiv(z0 * (1.0 + gc), (1.0 - gc) + kTiny);
    // A capacitor seen at exactly -atan Q gives theta = 0 and a purely resistive load. Seen at -89
    // degrees with Q = 10000 (atan 89.994 degrees), it gives the load an angle of about -0.994
    // degrees.
    double theta = -(std::atan2(zc.imag(), zc.real()) + std::atan(pm.q));
    Complex gl = reflection(Complex(m.rldOhms * std::cos(theta), m.rldOhms * std::sin(theta)), z0);
    return pm.offset ? pm.planeOffset * gl : gl;
}

// Solves one point for one port. The caller has checked that the standards' arrays reach i and has
// sized the term arrays, as nothing is bounds-checked here.
void solveDirection(CalibrationState& s, uint32_t bit, int i, const PointModel& pm)
{
    Complex o = (*s.openStandard.ArrayFor(bit))[i];
    Complex sh = (*s.shortStandard.ArrayFor(bit))[i];
    Complex l = (*s.loadStandard.ArrayFor(bit))[i];
    // Works on a copy because the LLC refinement depends on this port's readings and must not leak
    // into the other port's solution.
    StandardReflections g = pm.g;
    if (s.llcCorrection)
        g.load = refinedLoad(o, sh, l, (*s.llcStandard.ArrayFor(bit))[i], pm, s.models);
    OnePortTerms t = SolveOnePortTerms(o, sh, l, g);
    (*s.termSets[0].ArrayFor(bit))[i] = t.directivity;
    (*s.termSets[2].ArrayFor(bit))[i] = t.reflectionTracking;
    (*s.termSets[3].ArrayFor(bit))[i] = t.sourceMatch;
}

} // namespace

// Inverts reading = directivity + tracking * G / (1 - match * G) for three known G. Differences
// against the open eliminate directivity, their ratio eliminates tracking and leaves the source
// match, and the other two follow. With G = 1, -1, 0 and readings 0.9, -0.7, 0.1 for open, short
// and load, match is 0, tracking 0.8 and directivity 0.1.
OnePortTerms SolveOnePortTerms(Complex o, Complex s, Complex l, const StandardReflections& g)
{
    Complex d = guardZero(g.shortCircuit - g.open);
    Complex e = guardZero(s - o);
    Complex k1 = cdiv(d * (l - o), e);
    Complex lo = g.load - g.open;
    OnePortTerms t;
    t.sourceMatch = cdiv(k1 - lo, k1 * g.load - g.shortCircuit * lo);
    Complex eTimesShort = e * (1.0 - g.shortCircuit * t.sourceMatch);
    t.reflectionTracking = cdiv((1.0 - g.open * t.sourceMatch) * eTimesShort, d);
    t.directivity = o - cdiv(g.open * eTimesShort, d);
    return t;
}

int ComputeErrorTerms(CalibrationState& s)
{
    const StandardModels& m = s.models;
    auto& t = s.termSets;
    // Cleared first because several paths return early, and a flag from the previous calibration
    // must not outlive it.
    s.llcCorrection = 0;
    double k = llcQConstant(m);

    takePlan(t[0], s.openStandard);
    takePlan(t[1], s.throughStandard);
    takePlan(t[2], s.shortStandard);
    takePlan(t[3], s.loadStandard);
    // Must come before copyIsolation, which relies on term set 2 having already lost the flags of
    // arrays the through does not hold.
    copyThrough(t[1], s.throughStandard);
    copyIsolation(s, kValidS21);
    copyIsolation(s, kValidS12);

    // The open decides which ports are solved; short and load must then carry exactly the same
    // reflection flags.
    uint32_t r = t[0].validity & kReflectionBits;
    if (r == 0)
        return 1;
    int n = t[0].pointCount;
    uint32_t logOpen = s.openStandard.axisFlags & kPlanLogarithmic;
    bool consistent = (s.shortStandard.axisFlags & kPlanLogarithmic) == logOpen
        && (s.loadStandard.axisFlags & kPlanLogarithmic) == logOpen
        && t[2].pointCount == n && t[3].pointCount == n
        && (t[2].validity & kReflectionBits) == r && (t[3].validity & kReflectionBits) == r
        && reflectionArraysHold(s.openStandard, r, n) && reflectionArraysHold(s.shortStandard, r, n)
        && reflectionArraysHold(s.loadStandard, r, n);
    if (!consistent) {
        // Just the reflection bits are withdrawn, so transmission terms copied above remain
        // usable.
        for (int set : {0, 2, 3})
            t[set].validity &= ~kReflectionBits;
        return 1;
    }

    double a = m.copPf == 0.0 ? kTiny : kTwoPi * m.copPf * 1e-12; // per hertz
    double b = kTwoPi * m.lshNh * 1e-9;
    double c = kTwoPi * m.cldPf * 1e-12;
    double d = kTwoPi * m.lldNh * 1e-9;

    const ScanDataSet& llc = s.llcStandard;
    // The LLC reading is combined with the load point by point, so it must match the load's plan
    // exactly; otherwise the plain load model is used.
    if ((llc.validity & kReflectionBits) == (s.loadStandard.validity & kReflectionBits)
        && llc.pointCount == s.loadStandard.pointCount && llc.start == s.loadStandard.start
        && llc.stop == s.loadStandard.stop && reflectionArraysHold(llc, r, n))
        s.llcCorrection = 1;

    if (n < 1)
        return 1;
    if (m.llcQMode < 0 || m.llcQMode > 2)
        s.llcCorrection = 0;
    for (int set : {0, 2, 3}) {
        for (uint32_t bit : {kValidS11, kValidS22}) {
            if (r & bit)
                t[set].ArrayFor(bit)->resize(static_cast<size_t>(n));
        }
    }

    // A single-point grid sits at its start frequency.
    double start = s.openStandard.start;
    double stop = s.openStandard.stop;
    double step = n > 1 ? (stop - start) / (n - 1) : 0.0;
    double ratio = n > 1 ? std::pow(10.0, (std::log10(stop) - std::log10(start)) / (n - 1)) : 1.0;
    bool logarithmic = (t[0].axisFlags & kPlanLogarithmic) != 0;
    double z0 = m.systemReferenceZ;
    PointModel pm;
    pm.offset = m.calibrationPlaneOffsetMm != 0.0;

    for (int i = 0; i < n; ++i) {
        // The frequency is computed from the index, so rounding does not build up. Three
        // logarithmic points from 1 to 100 MHz have ratio 10 and fall on 1, 10 and 100 MHz.
        double f = logarithmic ? start * std::pow(ratio, i) : start + i * step;
        pm.q = llcQ(m, k, f);
        Complex zo = cdiv(Complex(0.0, -1.0), Complex(f * a, 0.0));
        Complex zs(m.rshOhms, f * b);
        Complex zl = cdiv(1.0, Complex(0.0, f * c) + cdiv(1.0, Complex(m.rldOhms, f * d)));
        // The tangent of the one-way phase along the line: 10 mm at 1 GHz is about 0.21 rad, so
        // the round trip turns each reflection by about -0.42 rad.
        double tl = std::tan(kTwoPi * 0.001 * m.calibrationPlaneOffsetMm * f / kSpeedOfLight);
        pm.planeOffset = Complex(1.0, -tl) / Complex(1.0, tl); // exp(-2j atan t)
        pm.g.open = reflection(zo, z0);
        pm.g.shortCircuit = reflection(zs, z0);
        pm.g.load = reflection(zl, z0);
        if (pm.offset) {
            pm.g.open *= pm.planeOffset;
            pm.g.shortCircuit *= pm.planeOffset;
            pm.g.load *= pm.planeOffset;
        }
        if (r & kValidS11)
            solveDirection(s, kValidS11, i, pm);
        if (r & kValidS22)
            solveDirection(s, kValidS22, i, pm);
    }
    return 1;
}

} // namespace corvane
