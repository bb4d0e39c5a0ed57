/*
 * Turns a measured trace into the equivalent circuit of a crystal. RunCrystalFit checks the trace
 * and dispatches to one of three fits. Two of them start from the extremes that FindExtremes
 * stores in the state, while the third works on the admittance of every point. A fit locates
 * characteristic grid points, writes their frequencies into the result rows, lets the host
 * overwrite those rows through pointers in the refinement records, and only then derives Q, Lm, Cm
 * and C0. The last step accepts the result only if every row named in the mask is finite.
 */
#include "corvane/document/eqcct/CrystalFit.h"

#include "platform/base/ComplexMath.h"

#include <cmath>
#include <numbers>
#include <optional>

namespace corvane {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kSqrt2 = 1.414213562;    // the 3 dB impedance ratio as the fit writes it
constexpr double kThreeDb = 3.0103;       // dB
constexpr double kParallelLimit = 0.98;   // a parallel resonance counts below 0.98 N

// Builds a result mask with one bit per row number, so rows 0 and 3 give 1 + 8 = 9. Row numbers
// must stay below 32.
constexpr uint32_t rows(std::initializer_list<int> list)
{
    uint32_t mask = 0;
    for (int r : list)
        mask |= 1u << r;
    return mask;
}

// First index from `from` on whose value satisfies `test`.
template <class Test> std::optional<int> firstFrom(const double* v, int from, int count, Test test)
{
    for (int i = std::max(from, 0); i < count; ++i)
        if (test(v[i]))
            return i;
    return std::nullopt;
}

// Describes a refinement window two grid points to either side of i. Near the ends it can reach
// outside the trace, since FrequencyAt extrapolates. The pointers say where the refined frequency,
// left value and right value go, so their targets must outlive the Refine call.
EqCctRefineRecord around(const CrystalFitData& d, int i, int kind, double target, double* frequency,
                         double* left = nullptr, double* right = nullptr)
{
    return {d.FrequencyAt(i - 2), d.FrequencyAt(i + 2), kind, target, frequency, left, right};
}

// Rm of a crystal in series between two terminations Rl, from its peak gain in dB.
double transmissionRm(double gainDb, double rl) { return (std::pow(10.0, gainDb / -20.0) - 1.0) * 2.0 * rl; }

// Every shown row must be a number; an infinite Q or a NaN from a zero bandwidth is no result.
bool rowsFinite(const CrystalFitState& s)
{
    // Only rows in the mask are tested, so a row that was computed but is not shown cannot reject
    // the fit.
    for (int r = 0; r < kEqCctRowCount; ++r)
        if ((s.resultMask & (1u << r)) && !std::isfinite(s.results[size_t(r)]))
            return false;
    return true;
}

// Declares the result valid without testing it. Apart from the six-term model, the picture depends
// on whether the fourth marker holds a parallel resonance or is still -1.
void commonExit(CrystalFitState& s, bool sixTerm)
{
    s.resultsValid = true;
    s.picture = sixTerm ? CrystalPicture::SixTerm
                        : (s.markerIndex[3] != -1 ? CrystalPicture::WithC0 : CrystalPicture::WithoutC0);
}

void finish(CrystalFitState& s, bool sixTerm)
{
    if (rowsFinite(s))
        commonExit(s, sixTerm);
}

bool refining(CrystalFitHost* host) { return host && host->RefinementGateOpen(); }

// The parallel resonance: the left maximum above the series resonance (reflection), the left minimum
// (transmission); only below 0.98 N.
void parallelResonance(const CrystalFitData& d, CrystalFitState& s)
{
    // Relies on extremeIndex from FindExtremes and on markerIndex[3] having been reset to -1,
    // because nothing is written when no resonance qualifies. With 201 points the limit is 196.98:
    // index 196 counts, 197 does not, which keeps out an extreme at the upper edge of the sweep.
    const int imax = s.extremeIndex[0];
    const int imin = s.extremeIndex[1];
    const int i = d.transmission ? imin : imax;
    const bool ordered = d.transmission ? imin > imax : imin < imax;
    if (ordered && i < kParallelLimit * d.pointCount) {
        s.results[kRowParallelResonance] = d.FrequencyAt(i);
        s.markerIndex[3] = i;
    }
}

// C0 from the parallel resonance, and the rows it shows.
void shuntCapacitance(CrystalFitState& s, double f0)
{
    if (s.markerIndex[3] == -1)
        return;
    // With Cm = 10 fF and a parallel resonance 0.1 % above f0, this gives 10 / 0.001 * 0.5 = 5000
    // fF, or 5 pF. Equal frequencies divide by zero; the row is then in the mask, so rowsFinite
    // refuses the fit.
    s.results[kRowC0] = s.results[kRowCm] / (s.results[kRowParallelResonance] / f0 - 1.0) * 0.5;
    s.resultMask |= rows({kRowParallelResonance, kRowC0});
}

// Finds the points where the phase passes one 45 degree limit, zero and the other limit, each
// search starting where the previous one ended. The phase rises through resonance in reflection
// and falls in transmission, so the two branches mirror each other. Both leave the same rows and a
// loop resistance for the shared formulas at the end.
void fortyFiveDegree(const CrystalFitData& d, CrystalFitState& s, CrystalFitHost* host)
{
    const double* m = d.left;
    const double* p = d.right;
    const int n = d.pointCount;
    auto& r = s.results;
    int iPlus = 0;  // the +45 degree point (i2)
    int iMinus = 0; // the -45 degree point (i1)
    int i0 = 0;
    const bool refine = refining(host);
    if (!d.transmission) {
        // The sweep has to begin outside the 45 degree band, or the lower crossing lies before the
        // first point. The negated comparison also turns away a NaN.
        if (!(p[0] <= -45.0))
            return;
        auto i1 = firstFrom(p, 0, n, [](double v) { return v >= -45.0; });
        if (!i1)
            return;
        // Takes the nearer of the two points around the crossing. For phases -46 and -40 the
        // distances are 1 and 5, so the index steps back; for -50 and -42 it stays.
        if (*i1 > 0 && p[*i1] + 45.0 > -45.0 - p[*i1 - 1])
            --*i1;
        auto z = firstFrom(p, *i1, n, [](double v) { return v >= 0.0; });
        if (!z)
            return;
        auto i2 = firstFrom(p, *z, n, [](double v) { return v >= 45.0; });
        if (!i2)
            return;
        if (*i2 > 0 && p[*i2] - 45.0 > 45.0 - p[*i2 - 1])
            --*i2;
        i0 = *z;
        iPlus = *i2;
        iMinus = *i1;
        parallelResonance(d, s);
        r[kRowRm] = s.loopResistance = m[i0];
        r[kRowZeroPhase] = d.FrequencyAt(i0);
        r[kRowPlus45] = d.FrequencyAt(iPlus);
        r[kRowMinus45] = d.FrequencyAt(iMinus);
        // Set before the derived rows exist; shuntCapacitance later adds the two
        // parallel-resonance rows if there is one.
        s.resultMask = rows({kRowZeroPhase, kRowPlus45, kRowMinus45, kRowRm, kRowLm, kRowCm, kRowQ});
        if (refine) {
            auto& rec = s.refineRecords;
            rec[0] = around(d, iMinus, kSearchRightRising, -45.0, &r[kRowMinus45]);
            // This record refines two rows at once: the zero-phase frequency and the left value
            // there, which is Rm in reflection.
            rec[1] = around(d, i0, kSearchRightRising, 0.0, &r[kRowZeroPhase], &r[kRowRm]);
            rec[2] = around(d, iPlus, kSearchRightRising, 45.0, &r[kRowPlus45]);
            int count = 3;
            if (s.markerIndex[3] > 0)
                rec[size_t(count++)] = around(d, s.extremeIndex[0], kSearchLeftMaximum, 0.0, &r[kRowParallelResonance]);
            host->Refine(std::span(rec.data(), size_t(count)));
            host->RefinementFinished();
            // The copy taken before the refinement is stale once Refine has rewritten the Rm row.
            s.loopResistance = r[kRowRm];
        }
    } else {
        if (!(p[0] >= 45.0))
            return;
        auto i2 = firstFrom(p, 0, n, [](double v) { return v <= 45.0; });
        if (!i2)
            return;
        if (*i2 > 0 && 45.0 - p[*i2] > p[*i2 - 1] - 45.0)
            --*i2;
        auto z = firstFrom(p, *i2, n, [](double v) { return v <= 0.0; });
        if (!z)
            return;
        if (*z > 0 && -p[*z] > p[*z - 1])
            --*z;
        auto i1 = firstFrom(p, *z, n, [](double v) { return v <= -45.0; });
        if (!i1)
            return;
        if (*i1 > 0 && -45.0 - p[*i1] > p[*i1 - 1] + 45.0)
            --*i1;
        i0 = *z;
        iPlus = *i2;
        iMinus = *i1;
        parallelResonance(d, s);
        r[kRowRm] = m[i0];
        r[kRowZeroPhase] = d.FrequencyAt(i0);
        // The phase falls here, so the -45 degree point has the higher frequency. Storing it in
        // the plus row keeps the difference df positive, as the formulas below need.
        r[kRowPlus45] = d.FrequencyAt(iMinus);
        r[kRowMinus45] = d.FrequencyAt(iPlus);
        s.resultMask =
            rows({kRowZeroPhase, kRowPlus45, kRowMinus45, kRowJigRl, kRowRm, kRowLm, kRowCm, kRowQ, kRowUnloadedQ});
        if (refine) {
            auto& rec = s.refineRecords;
            rec[0] = around(d, iPlus, kSearchRightFalling, 45.0, &r[kRowMinus45]);
            rec[1] = around(d, i0, kSearchRightFalling, 0.0, &r[kRowZeroPhase], &r[kRowRm]);
            rec[2] = around(d, iMinus, kSearchRightFalling, -45.0, &r[kRowPlus45]);
            int count = 3;
            if (s.markerIndex[3] > 0)
                rec[size_t(count++)] = around(d, s.extremeIndex[1], kSearchLeftMinimum, 0.0, &r[kRowParallelResonance]);
            host->Refine(std::span(rec.data(), size_t(count)));
            host->RefinementFinished();
        }
        // Up to here the Rm row holds a gain in dB, which is also what the refinement writes back,
        // so the conversion must come last. A gain of -6.02 dB with Rl = 50 becomes about (2 - 1)
        // * 100 = 100 ohms.
        r[kRowRm] = transmissionRm(r[kRowRm], d.jigRl);
        // In transmission the current passes both terminations as well as the crystal, so they
        // count towards the damping.
        s.loopResistance = 2.0 * d.jigRl + r[kRowRm];
    }

    const double df = r[kRowPlus45] - r[kRowMinus45];
    const double f0 = r[kRowZeroPhase];
    // Written as a negated test so that a NaN stops the fit as well as a zero or negative value.
    if (!(df > 0.0 && f0 > 0.0 && s.loopResistance > 0.0))
        return;
    // Loaded Q: 10 MHz over a 1 kHz width gives 10000. With a loop of 100 ohms the same numbers
    // give Lm = 15.9 mH and Cm = 15.9 fF, which resonate at 10 MHz again.
    r[kRowQ] = f0 / df;
    // Removes the damping of the terminations: with Rl = 50 and Rm = 25 the factor is 100 / 25 + 1
    // = 5.
    r[kRowUnloadedQ] = (2.0 * d.jigRl / r[kRowRm] + 1.0) * r[kRowQ];
    r[kRowLm] = s.loopResistance / (2.0 * kPi * df);
    r[kRowCm] = df / (2.0 * kPi * f0 * f0 * s.loopResistance);
    r[kRowJigRl] = d.jigRl;
    // Has to precede finish, so that C0 is in the mask when the rows are tested.
    shuntCapacitance(s, f0);
    s.markerIndex[0] = i0;
    s.markerIndex[1] = iPlus;
    s.markerIndex[2] = iMinus;
    finish(s, false);
}

// Starts at the series resonance and walks outwards on both sides until the left quantity has
// changed by 3 dB. The width between the two points gives Q, and Lm and Cm follow from it. It
// needs the extremes set beforehand.
void threeDb(const CrystalFitData& d, CrystalFitState& s, CrystalFitHost* host)
{
    const double* m = d.left;
    const int n = d.pointCount;
    auto& r = s.results;
    const bool t = d.transmission;
    const int c = t ? s.extremeIndex[0] : s.extremeIndex[1];
    // An extreme at the first point has no lower flank to measure.
    if (c == 0 || c == n)
        return;
    // Reflection: |Zs| rises to sqrt 2 times its minimum; transmission: the gain falls by 3 dB.
    const double level = t ? m[c] - kThreeDb : m[c] * kSqrt2;
    auto inside = [t, level](double v) { return t ? v > level : v < level; };
    int lo = c;
    while (lo > 0 && inside(m[lo]))
        --lo;
    if (lo == 0)
        return;
    // The walk stops one point outside the level; this moves back in if that neighbour is nearer.
    // With a level of -6.01 dB and points at -7 and -5.5, the distances are 0.99 and 0.51, so the
    // inner one is taken.
    if (t ? level - m[lo] > m[lo + 1] - level : m[lo] - level > level - m[lo + 1])
        ++lo;
    auto hi = firstFrom(m, c, n, [&](double v) { return !inside(v); });
    if (!hi)
        return;
    // The index before hi exists, because the search began at c, which is at least 1 here.
    if (t ? level - m[*hi] > m[*hi - 1] - level : m[*hi] - level > level - m[*hi - 1])
        --*hi;
    parallelResonance(d, s);
    if (t) {
        s.markerIndex[0] = c;
        s.resultMask = rows({kRowSeriesResonance, kRowPlus3Db, kRowMinus3Db, kRowJigRl, kRowRm, kRowLm, kRowCm,
                             kRowQ, kRowUnloadedQ});
        r[kRowJigRl] = d.jigRl;
    }
    r[kRowSeriesResonance] = d.FrequencyAt(c);
    r[kRowRm] = m[c];
    r[kRowPlus3Db] = d.FrequencyAt(*hi);
    r[kRowMinus3Db] = d.FrequencyAt(lo);
    if (refining(host)) {
        auto& rec = s.refineRecords;
        rec[0] = around(d, c, t ? kSearchLeftMaximum : kSearchLeftMinimum, 0.0, &r[kRowSeriesResonance], &r[kRowRm]);
        // The peak is refined alone first, because the 3 dB level for the two flanks depends on
        // its refined value. The Rm row must therefore still hold the raw left value when level2
        // is formed.
        host->Refine(std::span(rec.data(), 1));
        const double level2 = t ? r[kRowRm] - kThreeDb : r[kRowRm] * kSqrt2;
        rec[0] = around(d, *hi, t ? kSearchLeftFalling : kSearchLeftRising, level2, &r[kRowPlus3Db]);
        rec[1] = around(d, lo, t ? kSearchLeftRising : kSearchLeftFalling, level2, &r[kRowMinus3Db]);
        int count = 2;
        if (s.markerIndex[3] > 0)
            rec[size_t(count++)] = around(d, s.markerIndex[3], t ? kSearchLeftMinimum : kSearchLeftMaximum, 0.0,
                                          &r[kRowParallelResonance]);
        host->Refine(std::span(rec.data(), size_t(count)));
        host->RefinementFinished();
    }
    if (t) {
        r[kRowRm] = transmissionRm(r[kRowRm], d.jigRl);
        s.loopResistance = 2.0 * d.jigRl + r[kRowRm];
    } else {
        s.loopResistance = r[kRowRm];
        s.resultMask = rows({kRowSeriesResonance, kRowPlus3Db, kRowMinus3Db, kRowRm, kRowLm, kRowCm, kRowQ});
        s.markerIndex[0] = c;
    }

    const double bandwidth = r[kRowPlus3Db] - r[kRowMinus3Db];
    const double f0 = r[kRowSeriesResonance];
    if (!(bandwidth > 0.0 && f0 > 0.0 && s.loopResistance > 0.0))
        return;
    r[kRowQ] = f0 / bandwidth;
    r[kRowUnloadedQ] = (2.0 * d.jigRl / r[kRowRm] + 1.0) * r[kRowQ];
    r[kRowLm] = r[kRowQ] * s.loopResistance / (2.0 * kPi * f0);
    // Chosen so that Lm and Cm resonate at f0.
    r[kRowCm] = 1.0 / (4.0 * kPi * kPi * f0 * f0 * r[kRowLm]);
    shuntCapacitance(s, f0);
    s.markerIndex[1] = lo;
    s.markerIndex[2] = *hi;
    finish(s, false);
}

// Works on conductance G and susceptance B instead of magnitude and phase. The peak of G and its
// half-value points give the motional arm, and B gives C0. The parallel resonance is a phase zero
// here, so FindExtremes is not needed.
void sixTermModel(const CrystalFitData& d, CrystalFitState& s, CrystalFitHost* host)
{
    const double* m = d.left;
    const double* p = d.right;
    const int n = d.pointCount;
    auto& r = s.results;
    // Inverts the impedance given as magnitude and degrees: 100 ohms at -60 degrees becomes 10 mS
    // at +60, so G = 5 mS and B = 8.66 mS.
    auto admittance = [&](int i) { return cdiv(Complex(1.0, 0.0), std::polar(m[i], p[i] * kPi / 180.0)); };
    auto G = [&](int i) { return admittance(i).real(); };
    auto B = [&](int i) { return admittance(i).imag(); };

    int imax = -1;
    double gmax = -1e99;
    for (int i = 0; i < n; ++i)
        if (G(i) > gmax) {
            gmax = G(i);
            imax = i;
        }
    // A NaN never wins the maximum search, so a trace of nothing but NaN leaves imax at -1 and
    // ends here.
    if (p[0] > 45.0 || imax <= 0 || imax == n)
        return;
    s.markerIndex[0] = imax;
    const double half = gmax / 2.0;
    int lo = imax;
    while (lo > 0 && !(G(lo) <= half))
        --lo;
    if (lo == 0)
        return;
    double blo = B(lo);
    int hi = imax;
    while (hi < n && !(G(hi) <= half))
        ++hi;
    if (hi == n)
        return;
    double bhi = B(hi);
    s.markerIndex[1] = hi;
    s.markerIndex[2] = lo;
    r[kRowPlus3Db] = d.FrequencyAt(hi);
    r[kRowMinus3Db] = d.FrequencyAt(lo);
    // The geometric mean, so half-value points at 1 and 4 MHz would give 2 MHz.
    r[kRowFs] = std::sqrt(r[kRowPlus3Db] * r[kRowMinus3Db]);
    // The grid point nearest Fs.
    const double position = std::round((r[kRowFs] - d.start) / (d.stop - d.start) * (n - 1));
    // Tested while still a double, since converting a NaN or an out-of-range value to int is
    // undefined.
    if (!(position >= 0.0 && position < n))
        return;
    double bs = B(int(position));
    const double ws = 2.0 * kPi * r[kRowFs];
    // Above the upper half-value point, the first phase at or below zero marks the parallel
    // resonance.
    auto ip = firstFrom(p, hi, n, [](double v) { return v <= 0.0; });
    if (!ip)
        return;
    s.markerIndex[3] = *ip;
    r[kRowParallelResonance] = d.FrequencyAt(*ip);
    double gp = G(*ip);
    const double wp = 2.0 * kPi * r[kRowParallelResonance];
    int iz = lo;
    while (iz < hi && !(p[iz] >= 0.0))
        ++iz;
    if (iz == hi)
        return;
    r[kRowSeriesResonance] = d.FrequencyAt(iz);

    if (refining(host)) {
        // Everything read through m and p is taken before this call, because the refinement
        // changes the display types of the view's arrays. A refusal ends the fit without a result.
        if (!host->BeginSixTermRefinement())
            return;
        auto& rec = s.refineRecords;
        rec[0] = around(d, imax, kSearchLeftMaximum, 0.0, nullptr, &gmax);
        host->Refine(std::span(rec.data(), 1));
        const double half2 = gmax / 2.0;
        rec[0] = around(d, lo, kSearchLeftRising, half2, &r[kRowMinus3Db], nullptr, &blo);
        rec[1] = around(d, hi, kSearchLeftFalling, half2, &r[kRowPlus3Db], nullptr, &bhi);
        host->Refine(std::span(rec.data(), 2));
        // Fs must be formed anew from the refined half-value points before B is averaged at that
        // single frequency.
        r[kRowFs] = std::sqrt(r[kRowPlus3Db] * r[kRowMinus3Db]);
        rec[0] = {r[kRowFs], r[kRowFs], kSearchFixedAverage, 0.0, nullptr, nullptr, &bs};
        host->Refine(std::span(rec.data(), 1));
        // The next searches look for phase zeros on the right side, which showed B until now.
        host->SixTermPhaseDisplay();
        rec[0] = {d.FrequencyAt(*ip - 20), d.FrequencyAt(*ip + 20), kSearchRightFalling, 0.0,
                  &r[kRowParallelResonance], &gp, nullptr};
        rec[1] = around(d, iz, kSearchRightRising, 0.0, &r[kRowSeriesResonance]);
        host->Refine(std::span(rec.data(), 2));
        host->EndSixTermRefinement();
        host->RefinementFinished();
    }

    if (!(gmax > 0.0 && ws > 0.0 && r[kRowPlus3Db] > r[kRowMinus3Db]))
        return;
    r[kRowQ] = r[kRowFs] / (r[kRowPlus3Db] - r[kRowMinus3Db]);
    // Lm times Cm equals 1 / ws squared for any Q and gmax, so the arm resonates at Fs.
    r[kRowLm] = r[kRowQ] / (ws * gmax);
    r[kRowCm] = gmax / (ws * r[kRowQ]);
    // At Fs the motional arm adds no susceptance, so what remains belongs to C0. A zero here makes
    // the Rm row non-finite, and finish then refuses the fit.
    r[kRowC0] = bs / ws;
    const double cavg = (bhi + blo) / 2.0 / ws;
    r[kRowRm] = (cavg / r[kRowC0]) / gmax;
    r[kRowR0] = 1.0 / gmax - 1.0;
    const double c0 = r[kRowC0];
    r[kRowG0] = gp - r[kRowRm] * wp * wp * c0 * c0 / (r[kRowRm] * r[kRowR0] * wp * wp * c0 * c0 + 1.0);
    s.resultMask = rows({kRowSeriesResonance, kRowFs, kRowPlus3Db, kRowMinus3Db, kRowParallelResonance, kRowRm,
                         kRowLm, kRowCm, kRowQ, kRowC0, kRowR0, kRowG0});
    finish(s, true);
}

} // namespace

const char* CrystalPictureName(CrystalPicture picture)
{
    switch (picture) {
    case CrystalPicture::WithC0: return "4PortXtal.emf";
    case CrystalPicture::WithoutC0: return "3PortXtal.emf";
    case CrystalPicture::SixTerm: return "6PortXtal.emf";
    }
    return "";
}

bool FindExtremes(const CrystalFitData& d, CrystalFitState& s)
{
    // Reset before the checks, so a failed call leaves zeros and no indices of an earlier trace.
    s.extremeIndex = {0, 0, 0, 0};
    if (!d.left || !d.right || d.pointCount < 1)
        return false;
    s.extremeValue = {d.left[0], d.left[0], d.right[0], d.right[0]};
    for (int i = 1; i < d.pointCount; ++i) {
        const double l = d.left[i];
        const double r = d.right[i];
        if (l > s.extremeValue[0]) {
            s.extremeValue[0] = l;
            s.extremeIndex[0] = i;
        }
        if (l < s.extremeValue[1]) {
            s.extremeValue[1] = l;
            s.extremeIndex[1] = i;
        }
        if (r > s.extremeValue[2]) {
            s.extremeValue[2] = r;
            s.extremeIndex[2] = i;
        }
        if (r < s.extremeValue[3]) {
            s.extremeValue[3] = r;
            s.extremeIndex[3] = i;
        }
    }
    return true;
}

void RunCrystalFit(int model, const CrystalFitData& d, CrystalFitState& s, CrystalFitHost* host)
{
    const bool needsRight = model != kModelThreeDb;
    // Two points and a rising sweep are required because FrequencyAt divides by pointCount - 1 and
    // the six-term fit divides by the span.
    if (!d.left || (needsRight && !d.right) || d.pointCount < 2 || !(d.stop > d.start))
        return;
    const bool sixTerm = model == kModelSixTerm;
    // These cases compute nothing: the rows stay as they are and are declared valid without the
    // finite test.
    if (d.simulating || (sixTerm && d.transmission)) {
        commonExit(s, sixTerm);
        return;
    }
    switch (model) {
    case kModelFortyFiveDegree:
    case kModelThreeDb: {
        // Clears the parallel resonance of an earlier fit, which would otherwise bring in C0 and
        // the wrong picture.
        s.markerIndex[3] = -1;
        FindExtremes(d, s);
        if (model == kModelFortyFiveDegree)
            fortyFiveDegree(d, s, host);
        else
            threeDb(d, s, host);
        break;
    }
    case kModelSixTerm: sixTermModel(d, s, host); break;
    default: break;
    }
}

} // namespace corvane
