/*
 * Turns raw readings into corrected S-parameters in two stages that share the mapped term sets.
 * MapCalibrationToScan works out once per scan point where it falls on the calibration grid,
 * applies that plan to the term arrays and picks the correction model. CorrectPoints then reads
 * the mapped terms by point index, so the mapping must be redone after the scan plan or the error
 * terms change and before points are corrected. Validity bits carry the outcome between the
 * stages: they decide the model and which reverse terms fall back to forward ones.
 */
#include "corvane/document/calibration/ErrorCorrection.h"

#include "corvane/document/records/InstrumentMode.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

constexpr double kTiny = 1e-99;

// Replaces an exact zero, which would make a later quotient undefined; a small nonzero value
// passes unchanged.
Complex guardZero(Complex v)
{
    return (v.real() == 0.0 && v.imag() == 0.0) ? Complex(kTiny, 0.0) : v;
}

// An index beyond the array reads as zero, so an absent or short array contributes zero instead of
// an out-of-range access.
Complex pick(const std::vector<Complex>& a, int i)
{
    return static_cast<size_t>(i) < a.size() ? a[static_cast<size_t>(i)] : Complex();
}

// A write beyond the array is dropped and never grows it; the caller sizes the destination
// beforehand.
void put(std::vector<Complex>& a, int i, Complex v)
{
    if (static_cast<size_t>(i) < a.size())
        a[static_cast<size_t>(i)] = v;
}

// How one scan point takes its value from the calibration grid.
struct GridSample {
    enum Kind : uint8_t { Copy, Linear, Quadratic } kind;
    int k;      // copied point, first point of the linear interval, or first point of the parabola
    double x;   // fractional calibration index (Linear: x - k)
};

// The sampling plan from calibration grid to scan grid, computed once and reused for all term
// arrays, so the terms of one scan point come from the same grid position.
class GridMap {
public:
    GridMap(const ScanDataSet& grid, const CalibrationSettings& cfg, int scanCount)
        : m_calCount(grid.pointCount)
    {
        m_samples.resize(static_cast<size_t>(scanCount));
        bool calLog = (grid.axisFlags & kPlanLogarithmic) != 0;
        bool scanLog = cfg.logarithmicScan != 0;
        // Plans that agree within 1 Hz at both ends, with equal counts and the same axis type, are
        // copied index by index, which keeps the terms free of interpolation and rounding.
        if (scanLog == calLog && std::fabs(cfg.scanStart - grid.start) < 1.0
            && std::fabs(cfg.scanStop - grid.stop) < 1.0 && scanCount == m_calCount) {
            for (int i = 0; i < scanCount; ++i)
                m_samples[static_cast<size_t>(i)] = {GridSample::Copy, i, 0.0};
            return;
        }
        // A one-point grid divides by zero here; the resulting infinite or NaN step ends up as
        // index 0 through the test on x below.
        double calStep = calLog ? (std::log10(grid.stop) - std::log10(grid.start)) / (m_calCount - 1)
                                : (grid.stop - grid.start) / (m_calCount - 1);
        int steps = cfg.traceSteps;
        double scanStep = steps > 0 ? (cfg.scanStop - cfg.scanStart) / steps : 0.0;
        double scanRatio = steps > 0
            ? std::pow(10.0, (std::log10(cfg.scanStop) - std::log10(cfg.scanStart)) / steps) : 1.0;
        // A parabola needs three points, so a two-point grid falls back to linear interpolation
        // even with the curve fit on.
        bool quadratic = cfg.calibrationDataCurveFit != 0 && m_calCount >= 3;
        m_logFit = calLog && cfg.logCalibrationDataCurveFit != 0;
        double f = cfg.scanStart;
        for (int i = 0; i < scanCount; ++i) {
            // On a linear grid of 11 points from 1 to 11 MHz the step is 1 MHz, so 3.5 MHz gives x
            // = 2.5 and k = 2. Linear then blends points 2 and 3 by 0.5; Quadratic fits points 1,
            // 2 and 3 and evaluates at 2.5.
            double x = calLog ? (std::log10(f) - std::log10(grid.start)) / calStep : (f - grid.start) / calStep;
            if (!(x >= 0.0))
                x = 0.0; // negative, or NaN from a degenerate grid
            // Rounding in the accumulated frequency, or the 1 Hz tolerance of the range test, can
            // push x past the last point; the clamp keeps k inside the grid.
            x = std::min(x, static_cast<double>(m_calCount - 1));
            int k = static_cast<int>(x);
            GridSample& s = m_samples[static_cast<size_t>(i)];
            // The last point is copied as well, so Linear can rely on k + 1 existing. Quadratic
            // starts one point earlier, or at 0 in the first interval, and so ends at k + 1 or at
            // point 2.
            if (x == k || k + 1 == m_calCount)
                s = {GridSample::Copy, k, 0.0};
            else if (!quadratic)
                s = {GridSample::Linear, k, x - k};
            else
                s = {GridSample::Quadratic, std::max(k - 1, 0), x};
            // The frequency advances by repeated addition or multiplication, so i must run in
            // order from 0.
            f = scanLog ? f * scanRatio : f + scanStep;
        }
    }

    // False (and nothing written) when the source does not hold the calibration grid.
    bool map(std::vector<Complex>& dst, const std::vector<Complex>& src) const
    {
        if (src.size() < static_cast<size_t>(m_calCount))
            return false;
        dst.resize(m_samples.size());
        for (size_t i = 0; i < m_samples.size(); ++i) {
            const GridSample& s = m_samples[i];
            switch (s.kind) {
            case GridSample::Copy:
                dst[i] = src[static_cast<size_t>(s.k)];
                break;
            case GridSample::Linear: {
                Complex c0 = src[static_cast<size_t>(s.k)];
                Complex c1 = src[static_cast<size_t>(s.k) + 1];
                dst[i] = Complex(c0.real() + (c1.real() - c0.real()) * s.x, c0.imag() + (c1.imag() - c0.imag()) * s.x);
                break;
            }
            case GridSample::Quadratic:
                dst[i] = InterpolateQuadratic(s.k, src, m_logFit, s.x);
                break;
            }
        }
        return true;
    }

private:
    int m_calCount;
    bool m_logFit = false;
    std::vector<GridSample> m_samples;
};

// Maps one group of term sets and adds to their validity bits instead of replacing them. Set index
// 0 belongs to both groups and collects its reflection bits from one call and its transmission
// bits from the other, which is why the caller clears the mapped sets first.
void mapGroup(CalibrationState& s, const GridMap& grid, std::initializer_list<int> sets, uint32_t bits,
              const CalibrationSettings& cfg, int scanCount)
{
    const ScanDataSet& reference = s.termSets[0];
    uint32_t axis = (reference.axisFlags & ~kPlanLogarithmic) | (cfg.logarithmicScan ? kPlanLogarithmic : 0u);
    for (int set : sets) {
        const ScanDataSet& cal = s.termSets[static_cast<size_t>(set)];
        ScanDataSet& dst = s.mappedTermSets[static_cast<size_t>(set)];
        // Index 1 holds the through measurement, whose reflection arrays are needed for the load
        // match, so it takes all four arrays whatever the group asks for.
        uint32_t setBits = set == 1 ? (kValidS21 | kValidS11 | kValidS12 | kValidS22) : bits;
        if (cal.pointCount == reference.pointCount) {
            for (uint32_t bit : {kValidS21, kValidS11, kValidS12, kValidS22}) {
                // A bit is set when the calibration set claims the array and the array really
                // covers the grid; otherwise the mapped set has the scan plan without that bit.
                if ((setBits & cal.validity & bit) && grid.map(*dst.ArrayFor(bit), *cal.ArrayFor(bit)))
                    dst.validity |= bit;
            }
        }
        dst.start = cfg.scanStart;
        dst.stop = cfg.scanStop;
        dst.pointCount = scanCount;
        dst.axisFlags = axis;
    }
}

} // namespace

Complex InterpolateQuadratic(int k, const std::vector<Complex>& values, bool logAxis, double x)
{
    double u0 = k, u1 = k + 1.0, u2 = k + 2.0, t = x;
    // Index 0 has no logarithm, so a parabola starting at the first point stays on the linear
    // index.
    if (logAxis && k != 0) {
        u0 = std::log10(u0);
        u1 = std::log10(u1);
        u2 = std::log10(u2);
        t = std::log10(t);
    }
    auto parabola = [&](double y0, double y1, double y2) {
        // Here a is the difference of the two interval slopes over the whole span, and b and c
        // follow from the first two points. Values 1, 4, 9 at indexes 1, 2, 3 give a = 1, b = 0, c
        // = 0, hence 6.25 at x = 2.5.
        double a = (y2 - y1) / ((u2 - u1) * (u2 - u0)) - (y0 - y1) / ((u2 - u0) * (u0 - u1));
        double b = (a * (u1 * u1 - u0 * u0) + y0 - y1) / (u0 - u1);
        double c = y0 - (a * u0 + b) * u0;
        return (a * t + b) * t + c;
    };
    const Complex* y = values.data() + k;
    return {parabola(y[0].real(), y[1].real(), y[2].real()), parabola(y[0].imag(), y[1].imag(), y[2].imag())};
}

int MapCalibrationToScan(CalibrationState& s, const CalibrationSettings& cfg)
{
    for (ScanDataSet& m : s.mappedTermSets) {
        m.validity = 0;
        m.pointCount = 0;
        m.start = 0.0;
        m.stop = 0.0;
        m.axisFlags = 0;
    }
    const auto& cal = s.termSets;
    const ScanDataSet& grid = cal[0];
    int scanCount = std::max(cfg.traceSteps + 1, 0);
    // The scan may overshoot the calibrated range by less than 1 Hz at either end; beyond that no
    // group is mapped and the validity bits stay cleared.
    bool inRange = cfg.scanStart - grid.start > -1.0 && cfg.scanStop - grid.stop < 1.0;
    uint32_t log1 = grid.axisFlags & kPlanLogarithmic;
    if (inRange && grid.pointCount >= 1) {
        GridMap map(grid, cfg, scanCount);
        // Reflection and transmission are admitted separately, so a through taken on another axis
        // type costs the transmission terms but not the reflection ones.
        if ((cal[2].axisFlags & kPlanLogarithmic) == log1 && (cal[3].axisFlags & kPlanLogarithmic) == log1)
            mapGroup(s, map, {0, 2, 3}, kValidS11 | kValidS22, cfg, scanCount);
        if ((cal[1].axisFlags & kPlanLogarithmic) == log1)
            mapGroup(s, map, {0, 1}, kValidS21 | kValidS12, cfg, scanCount);
    }
    // kNoCalibration has all bits set, including this one, so a missing calibration never selects
    // the two-port model.
    bool twoPortCalibration = (static_cast<uint32_t>(s.calibrationModeWord) & kModeWordResponseOnePort) == 0;
    s.twoPortCorrection = twoPortCalibration && (s.mappedTermSets[0].validity & kValidS11) ? 1 : 0;
    return 1;
}

int CorrectPoints(int first, int last, ScanDataSet& dst, ScanDataSet& src, const CalibrationState& s,
                  const CalibrationSettings& cfg)
{
    const ScanDataSet& t1 = s.mappedTermSets[0];
    const ScanDataSet& t2 = s.mappedTermSets[1];
    const ScanDataSet& t3 = s.mappedTermSets[2];
    const ScanDataSet& t4 = s.mappedTermSets[3];
    first = std::max(first, 0);
    // The range is cut to the longest destination array, and put drops what a shorter one cannot
    // take. With all arrays empty, last becomes -1 and no point is processed.
    size_t writable = std::max({dst.S11.size(), dst.S21.size(), dst.S22.size(), dst.S12.size()});
    last = std::min(last, static_cast<int>(writable) - 1);
    if (s.twoPortCorrection) {
        // Reverse terms that were not mapped are replaced one by one with their forward
        // counterparts, which treats both ports as alike.
        bool reverse11 = t1.validity & kValidS22, reverse12 = t1.validity & kValidS12;
        bool reverse3 = t3.validity & kValidS22, reverse4 = t4.validity & kValidS22;
        bool through22 = t2.validity & kValidS22, through12 = t2.validity & kValidS12;
        // The full solution needs both reverse readings, unless the legacy mode lets the forward
        // readings stand in for missing ones.
        bool full = cfg.legacy5TermCalculationMode != 0
            || (src.validity & (kValidS12 | kValidS22)) == (kValidS12 | kValidS22);
        for (int i = first; i <= last; ++i) {
            Complex m11 = (src.validity & kValidS11) ? pick(src.S11, i) : Complex();
            Complex m21 = (src.validity & kValidS21) ? pick(src.S21, i) : Complex();
            Complex edf = pick(t1.S11, i), erf = pick(t3.S11, i), esf = pick(t4.S11, i), exf = pick(t1.S21, i);
            Complex t11 = pick(t2.S11, i), t21 = pick(t2.S21, i);
            Complex edr = reverse11 ? pick(t1.S22, i) : edf;
            Complex exr = reverse12 ? pick(t1.S12, i) : exf;
            Complex err = reverse3 ? pick(t3.S22, i) : erf;
            Complex esr = reverse4 ? pick(t4.S22, i) : esf;
            Complex t22 = through22 ? pick(t2.S22, i) : t11;
            Complex t12 = through12 ? pick(t2.S12, i) : t21;
            erf = guardZero(erf);
            err = guardZero(err);
            // Load match and transmission tracking from the through: T11 = EDF + ERF ELF / (1 - ESF ELF),
            // T21 = EXF + ETF / (1 - ESF ELF).
            Complex elf = cdiv(t11 - edf, erf + (t11 - edf) * esf);
            // With EDF = EXF = 0, ERF = 1, ESF = 0.2, T11 = 0.10204 and T21 = 0.91837, ELF comes
            // out as 0.1 and ETF as 0.98 * 0.91837 = 0.9.
            Complex etf = guardZero((1.0 - esf * elf) * (t21 - exf));
            Complex elr = elf, etr = etf;
            if (reverse11) {
                elr = cdiv(t22 - edr, err + (t22 - edr) * esr);
                etr = guardZero((1.0 - esr * elr) * (t12 - exr));
            }
            Complex s11, s21, s22, s12;
            if (full) {
                Complex m22 = (src.validity & kValidS22) ? pick(src.S22, i) : m11;
                Complex m12 = (src.validity & kValidS12) ? pick(src.S12, i) : m21;
                // The readings are first freed of directivity, isolation and tracking; the shared
                // denominator d then removes the source and load match of both ports. With all
                // four match terms zero, d is 1 and the results equal these normalised values.
                Complex n11 = cdiv(m11 - edf, erf), n21 = cdiv(m21 - exf, etf);
                Complex n12 = cdiv(m12 - exr, etr), n22 = cdiv(m22 - edr, err);
                Complex d = guardZero((1.0 + esf * n11) * (1.0 + esr * n22) - n21 * n12 * elf * elr);
                s11 = cdiv(n11 * (1.0 + esr * n22) - elf * n21 * n12, d);
                s21 = cdiv(n21 * (1.0 + n22 * (esr - elf)), d);
                s22 = cdiv(n22 * (1.0 + esf * n11) - elr * n21 * n12, d);
                s12 = cdiv(n12 * (1.0 + n11 * (esf - elr)), d);
            } else {
                // Without reverse readings S11 gets the one-port correction and S21 is corrected
                // for source match alone; the load match stays in the result.
                s11 = cdiv(m11 - edf, erf + (m11 - edf) * esf);
                s21 = cdiv(cdiv(m21 - exf, etf), 1.0 + esf * cdiv(m11 - edf, erf));
                s22 = m11;
                s12 = m21;
            }
            put(dst.S11, i, s11);
            put(dst.S21, i, s21);
            put(dst.S22, i, s22);
            put(dst.S12, i, s12);
        }
    } else {
        int mode = cfg.instrumentMode;
        bool reflection = mode == 0 || mode == 2 || mode == 3;
        bool transmission = mode == 1 || mode == 2 || mode == 3;
        for (int i = first; i <= last; ++i) {
            if (reflection) {
                Complex e = pick(src.S11, i) - pick(t1.S11, i);
                put(dst.S11, i, cdiv(e, pick(t3.S11, i) + e * pick(t4.S11, i)));
            }
            if (transmission) {
                Complex exf = pick(t1.S21, i);
                // Isolation is taken from both reading and through: a reading of 0.45 with
                // isolation 0.05 and through 0.85 gives 0.4 / 0.8 = 0.5.
                put(dst.S21, i, cdiv(pick(src.S21, i) - exf, pick(t2.S21, i) - exf));
            }
        }
    }
    // This runs after either branch so that the raw S21 replaces whatever correction was written
    // there.
    if (cfg.instrumentMode == kModeSpectrumAnalyser) {
        for (int i = first; i <= last; ++i)
            put(dst.S21, i, pick(src.S21, i));
    }
    for (ScanDataSet* set : {&src, &dst}) {
        set->start = cfg.scanStart;
        set->stop = cfg.scanStop;
        set->pointCount = cfg.traceSteps + 1;
    }
    // One-port and response correction write no reverse arrays: a reverse pass's flags would mark
    // the destination's old S22 and S12 valid.
    dst.validity = s.twoPortCorrection ? src.validity : src.validity & ~(kValidS22 | kValidS12);
    dst.axisFlags = src.axisFlags;
    dst.referenceImpedance = src.referenceImpedance;
    return 0;
}

} // namespace corvane
