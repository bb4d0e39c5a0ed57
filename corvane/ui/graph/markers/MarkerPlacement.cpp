/*
 * Finds the trace point for each enabled marker and then fills the measurement table. PlaceMarkers
 * works only when a placement is pending and clears the request afterwards. Markers that stand on
 * their own are placed first, then those that follow another marker, since these read their
 * leader's finished position and value. MarkerGrid converts between point index and axis position,
 * and the two fits refine a level crossing to a position between points. Results go to the marker
 * points, and positions of markers not set by hand also go back to the settings.
 */
#include "corvane/ui/graph/markers/MarkerPlacement.h"

#include "corvane/ui/graph/core/GraphTables.h"
#include "platform/base/ComplexMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvane {

// Needs n of at least 2, which Choose ensures. From 1 to 100 with n = 3, index 1 is 50.5 on a
// linear grid and 10 on a logarithmic one.
double MarkerGrid::At(int k) const
{
    if (logarithmic)
        return std::pow(10.0, std::log10(a) + k * (std::log10(b) - std::log10(a)) / (n - 1));
    return a + k * (b - a) / (n - 1);
}

// Gives the point at or before x, as the fraction is cut off: with a = 0, b = 10 and n = 11, x =
// 3.7 gives 3. The result may lie outside the grid, so callers check it against 0 and n.
std::optional<int> MarkerGrid::IndexOf(double x) const
{
    const double d = logarithmic ? (std::log10(x) - std::log10(a)) * (n - 1) / (std::log10(b) - std::log10(a))
                                 : (x - a) * (n - 1) / (b - a);
    // Written as a negated range test so that NaN fails too; converting such a value to int would
    // be undefined.
    if (!(d > -2147483648.0 && d < 2147483648.0))
        return std::nullopt;
    return int(d);
}

// Countdown c = 2N: an even c waits for a point on the near side of the level, an odd c above 1 for
// one on the far side; at c = 1 the first far-side point is the crossing. Up: near is below.
int FindCrossing(const std::vector<double>& y, int n, double level, bool up, int nth)
{
    // For the values 0, 2, 0, 2 with level 1, upwards, nth = 2, c starts at 4 and falls to 3, 2
    // and 1 on the first three points, and index 3 is returned. A trace that starts on the far
    // side must first come back to the near side.
    int c = 2 * nth;
    for (int k = 0; k < n; ++k) {
        // A value equal to the level counts as crossed on the way up but not on the way down.
        const bool far = up ? y[size_t(k)] >= level : y[size_t(k)] < level;
        if (c == 1) {
            if (far)
                return k;
        } else if (c % 2 == 0) {
            if (!far)
                --c;
        } else if (far) {
            --c;
        }
    }
    return -1;
}

namespace {

// On a logarithmic grid the fits work in log10 of the position, where the points are evenly
// spaced; fromGridX converts the result back.
double gridX(const MarkerGrid& g, int k) { return g.logarithmic ? std::log10(g.At(k)) : g.At(k); }
double fromGridX(const MarkerGrid& g, double x) { return g.logarithmic ? std::pow(10.0, x) : x; }

} // namespace

// Fits position as a function of value, so the level can be inserted directly. For positions 0, 1,
// 2 with values 0, 1, 3, level 2 gives about 1.67. Equal values among the three points make a
// divisor zero and the result non-finite, which Refine tests for.
double CurveFitAt(const MarkerGrid& g, const std::vector<double>& y, int k, double level)
{
    if (g.n < 3)
        return std::nan("");
    // The middle point is kept off both ends so that it has a neighbour on each side.
    const int j = std::clamp(k, 1, g.n - 2);
    const double xa = gridX(g, j - 1), xb = gridX(g, j), xc = gridX(g, j + 1);
    const double ya = y[size_t(j - 1)], yb = y[size_t(j)], yc = y[size_t(j + 1)];
    // x as a quadratic in y through the three points: x = A y^2 + B y + C.
    const double A = (xc - xb) / ((yc - yb) * (yc - ya)) - (xa - xb) / ((ya - yb) * (yc - ya));
    const double B = ((yb * yb - ya * ya) * A + xa - xb) / (ya - yb);
    const double C = xa - (A * ya + B) * ya;
    return fromGridX(g, A * level * level + B * level + C);
}

// Interpolates on the segment from j to j + 1. Positions 1 and 2 with values 1 and 3 give 1.5 for
// level 2. Equal values divide by zero, and Refine then uses the grid point.
double LinearFitAt(const MarkerGrid& g, const std::vector<double>& y, int j, double level)
{
    if (j < 0 || j + 1 >= g.n)
        return std::nan("");
    const double x0 = gridX(g, j), x1 = gridX(g, j + 1);
    const double y0 = y[size_t(j)], y1 = y[size_t(j + 1)];
    return fromGridX(g, x0 + (level - y0) * (x1 - x0) / (y1 - y0));
}

// Expects magnitude in Value, degrees in Value2 and a position in Hz, and overwrites both values.
// Units outside 1 to 6 leave the marker as it is.
void PolarMarkerToUnits(MarkerPoint& m, int units, double z0)
{
    if (units < 1 || units > 6)
        return;
    const double phi = m.Value2 * std::numbers::pi / 180.0;
    const Complex rho = m.Value * Complex(std::cos(phi), std::sin(phi));
    // Turns the reflection coefficient into an impedance: with z0 = 50, a coefficient of 0.5 at 0
    // degrees gives 50 * 1.5 / 0.5 = 150.
    const Complex z = z0 * cdiv(1.0 + rho, 1.0 - rho);
    // The tiny term keeps the divisor from being exactly zero when z is zero.
    const Complex y = cdiv(1.0, z + Complex(1e-99, 0.0));
    const double w = 2.0 * std::numbers::pi * m.Position;
    // The equivalent parallel resistance and reactance, from y = 1/rp - j/xp.
    const double rp = 1.0 / y.real();
    const double xp = -1.0 / y.imag();
    switch (units) {
    case 1: m.Value = z.real(); m.Value2 = z.imag(); break;
    case 2: m.Value = rp; m.Value2 = xp; break;
    // The factors give capacitance in pF and inductance in uH. At 10 MHz a reactance of -100 ohms
    // is about 159 pF, and +100 ohms is about 1.59 uH.
    case 3: m.Value = z.real(); m.Value2 = -1e12 / (w * z.imag()); break;
    case 4: m.Value = z.real(); m.Value2 = z.imag() * 1e6 / w; break;
    case 5: m.Value = rp; m.Value2 = -1e12 / (w * xp); break;
    default: m.Value = rp; m.Value2 = xp * 1e6 / w; break;
    }
}

namespace {

// The trace a marker sits on.
struct MarkerTrace {
    int source = -1;
    const ScanDataSet* set = nullptr;
    // One index serves the axis's type list and the array lists beside it.
    size_t entry = 0;
    const std::vector<double>* values = nullptr;
    bool timeAxis = false;
    MarkerGrid grid;
};

const ArrayList& arraysOf(const GraphViewState& v, int side, int source)
{
    if (source == 0)
        return side ? v.rightScanArrays : v.leftScanArrays;
    if (source <= kStoreListCount)
        return side ? v.rightStoreArrays[size_t(source - 1)] : v.leftStoreArrays[size_t(source - 1)];
    return side ? v.rightSimArrays : v.leftSimArrays;
}

class Placer {
public:
    Placer(MarkerContext& ctx, MarkerPoints& points) : m_ctx(ctx), m_points(points) {}

    void Run()
    {
        // PlaceDirect clears the placed state of all markers, so the second pass sees only leaders
        // placed in this run. A marker that follows another linked marker is therefore placed only
        // if its leader has the lower number.
        for (int i = 0; i < kMarkerCount; ++i)
            PlaceDirect(i);
        for (int i = 0; i < kMarkerCount; ++i)
            PlaceLinked(i);
        for (int i = 0; i < kMarkerCount; ++i)
            if (Record(i).placement != kManual)
                Record(i).frequency = m_points[size_t(i)].Position;
        RefreshMeasurements();
    }

private:
    MarkerRecord& Record(int i) { return m_ctx.settings.markers[size_t(i)]; }

    double Fold(double v) const { return m_ctx.view.logMagnitude ? std::fabs(v) : v; }

    // Steps 1-5 of choosing the trace; `linked` drops the usability and required-data conditions and
    // takes the time axis from the axis's own type.
    std::optional<MarkerTrace> Choose(const MarkerRecord& r, bool linked) const
    {
        MarkerTrace t;
        t.source = marker::SourceOf(r);
        if (t.source < 0)
            return std::nullopt;
        const MarkerSource& src = m_ctx.sources[size_t(t.source)];
        t.set = src.set;
        if (!t.set || (!linked && (!src.usable || t.set->pointCount < 2 || t.set->validity == 0)))
            return std::nullopt;
        const int side = marker::Axis(r);
        const GraphViewState& v = m_ctx.view;
        const int axisType = side ? v.rightAxisType : v.leftAxisType;
        if (axisType == -1)
            return std::nullopt;
        const TypeList& types = side ? v.rightTypes : v.leftTypes;
        const int parameter = marker::Parameter(r);
        // Parameter 0 means the first type of the axis. Other values are the type plus one, so 3
        // looks for type 2, and the marker is not placed if that type is not on the axis.
        if (parameter == 0) {
            t.entry = 0;
        } else {
            auto it = std::find(types.begin(), types.end(), parameter - 1);
            if (parameter - 1 >= kGraphTypeCount || it == types.end())
                return std::nullopt;
            t.entry = size_t(it - types.begin());
        }
        const int type = types[t.entry];
        if (type < 0)
            return std::nullopt;
        if (!linked && (RequiredDataFlags(type) & t.set->validity) == 0)
            return std::nullopt;
        t.values = arraysOf(v, side, t.source)[t.entry];
        if (!t.values)
            return std::nullopt;
        t.timeAxis = m_ctx.tdrModeOnly || IsTimeDomainType(linked ? axisType : type);
        // A grid needs two points; never read past the array.
        t.grid.n = std::min(t.set->pointCount, int(t.values->size()));
        if (t.grid.n < 2)
            return std::nullopt;
        t.grid.a = t.timeAxis ? t.set->tdrStartTime : t.set->start;
        t.grid.b = t.timeAxis ? t.set->tdrEndTime : t.set->stop;
        t.grid.logarithmic = !t.timeAxis && t.set->IsLogarithmic();
        return t;
    }

    // The two polar components at point k, then the unit conversion.
    void TakePolarPair(int i, const MarkerTrace& t, int k)
    {
        MarkerPoint& m = m_points[size_t(i)];
        if (!m_ctx.view.polarDisplay)
            return;
        // In polar display the two sides hold the two components under the same entry. If either
        // is missing or too short, the value from SetPlaced stays.
        const std::vector<double>* mag = arraysOf(m_ctx.view, 0, t.source)[t.entry];
        const std::vector<double>* ang = arraysOf(m_ctx.view, 1, t.source)[t.entry];
        if (mag && ang && size_t(k) < mag->size() && size_t(k) < ang->size()) {
            m.Value = (*mag)[size_t(k)];
            m.Value2 = (*ang)[size_t(k)];
        }
        // The conversion reads Position, so SetPlaced has to run before this method.
        if (m_ctx.markerUnits[size_t(i)] != 0 && m_ctx.view.smithChart)
            PolarMarkerToUnits(m, m_ctx.markerUnits[size_t(i)], m_ctx.settings.systemReferenceZ);
    }

    void SetPlaced(int i, const MarkerTrace& t, int k, double position, double value)
    {
        MarkerPoint& m = m_points[size_t(i)];
        m.PointIndex = k;
        m.Position = position;
        m.Value = value;
        m.TimeAxis = t.timeAxis;
        m.Placed = true;
        Record(i).viewState = t.timeAxis ? 1 : 0;
    }

    // A crossing or walk end at k refined at `level` by "Marker Curve Fit" (bit 0 curve, bit 1
    // linear through linearJ, linearJ + 1); a fit without a finite solution falls back to the
    // linear fit, then to the grid point.
    double Refine(const MarkerTrace& t, const std::vector<double>& y, int k, int linearJ, double level) const
    {
        const int fit = m_ctx.settings.markerCurveFit;
        // Starting from NaN lets each stage run only if the one before gave no finite result. A
        // fit setting of 1 tries the curve and then the line, 2 only the line, and 0 goes straight
        // to the grid point.
        double x = std::nan("");
        if (fit & 1)
            x = CurveFitAt(t.grid, y, k, level);
        // A walk that ends at point 0 asks for segment -1; the clamp gives it the first segment.
        if (!std::isfinite(x) && (fit & 3))
            x = LinearFitAt(t.grid, y, std::clamp(linearJ, 0, t.grid.n - 2), level);
        return std::isfinite(x) ? x : t.grid.At(k);
    }

    void PlaceDirect(int i)
    {
        // Cleared before any return, so a marker that cannot be placed does not keep its state
        // from the last run.
        m_points[size_t(i)].Placed = false;
        const MarkerRecord& r = Record(i);
        if (!r.enabled || (r.placement != kTracking && r.placement != kManual))
            return;
        const std::optional<MarkerTrace> t = Choose(r, false);
        if (!t)
            return;
        const int n = t->grid.n;
        std::vector<double>& y = m_folded;
        y.resize(size_t(n));
        // With logMagnitude the search compares absolute values: of -8 and 5, the maximum is at
        // -8.
        for (int k = 0; k < n; ++k)
            y[size_t(k)] = Fold((*t->values)[size_t(k)]);

        int k = -1;
        if (r.placement == kManual) {
            const double x = r.frequency;
            const double lo = t->timeAxis ? m_ctx.settings.tdrDisplayStartTime : m_ctx.settings.displayStartFreq;
            const double hi = t->timeAxis ? m_ctx.settings.tdrDisplayEndTime : m_ctx.settings.displayStopFrequency;
            // The negated test also rejects a NaN frequency.
            if (!(x >= lo && x <= hi))
                return;
            const std::optional<int> index = t->grid.IndexOf(x);
            if (!index || *index < 0 || *index >= n)
                return;
            k = *index;
        } else if (r.target == kMaximum || r.target == kMinimum) {
            k = 0;
            // Strict comparisons keep the first of several equal extremes.
            for (int j = 1; j < n; ++j)
                if (r.target == kMaximum ? y[size_t(j)] > y[size_t(k)] : y[size_t(j)] < y[size_t(k)])
                    k = j;
        } else if (r.target >= 2 && r.target <= 7) {
            const double level = r.level;
            // Even targets search upwards and odd ones downwards, in pairs for the first to third
            // crossing: 2 is the first upward, 5 the second downward and 7 the third downward.
            k = FindCrossing(y, n, level, r.target % 2 == 0, (r.target - 2) / 2 + 1);
            if (k < 0)
                return;
            if (m_ctx.settings.markerCurveFit & 3) {
                // A fitted position lies between points, so the marker reports the level itself
                // and not a sample.
                SetPlaced(i, *t, k, Refine(*t, y, k, k - 1, level), level);
                return;
            }
        } else {
            return;
        }
        SetPlaced(i, *t, k, t->grid.At(k), y[size_t(k)]);
        TakePolarPair(i, *t, k);
    }

    void PlaceLinked(int i)
    {
        const MarkerRecord& r = Record(i);
        if (!r.enabled || r.placement < kLinked || r.placement > kLinkedUp)
            return;
        // The leader must be placed already, which also rules out a marker linked to itself.
        if (r.linked < 0 || r.linked >= kMarkerCount || !m_points[size_t(r.linked)].Placed)
            return;
        const std::optional<MarkerTrace> t = Choose(r, true);
        if (!t)
            return;
        const MarkerPoint& leader = m_points[size_t(r.linked)];
        // The leader may sit on a trace with another grid, so its position, and not its index, is
        // looked up here.
        const std::optional<int> start = t->grid.IndexOf(leader.Position);
        const int n = t->grid.n;
        if (!start || *start < 0 || *start >= n)
            return;
        int k = *start;
        const std::vector<double>& y = *t->values;
        if (r.placement == kLinked) {
            // Takes the leader's exact position, so both markers show the same place even when it
            // falls between this trace's points.
            SetPlaced(i, *t, k, leader.Position, Fold(y[size_t(k)]));
            TakePolarPair(i, *t, k);
            return;
        }
        // Walk from the leader until the raw trace meets leader value + offset.
        const double d = r.level;
        // With the leader at -3 and an offset of -3 the level is -6, and the walk goes on while
        // the trace is above it. Running off either end leaves the marker unplaced.
        const double level = leader.Value + d;
        const int step = r.placement == kLinkedDown ? -1 : 1;
        while (d > 0 ? y[size_t(k)] < level : y[size_t(k)] > level) {
            k += step;
            if (k < 0 || k > n - 1)
                return;
        }
        // The linear fit takes the segment the walk last crossed: k-1..k walking up, k..k+1 walking down.
        const double position =
            (m_ctx.settings.markerCurveFit & 3) ? Refine(*t, y, k, step > 0 ? k - 1 : k, level) : t->grid.At(k);
        SetPlaced(i, *t, k, position, Fold(level));
        TakePolarPair(i, *t, k);
    }

    // Column c counts the markers ticked in "Marker Measurement Flags"; shown markers fill theirs.
    void RefreshMeasurements()
    {
        MarkerMeasurementSink* sink = m_ctx.measurements;
        if (!sink)
            return;
        const FlagSet128& types = m_ctx.settings.markerMeasurementTypes;
        int column = 0;
        for (int i = 0; i < kMarkerCount; ++i) {
            if (!((m_ctx.settings.markerMeasurementFlags >> i) & 1))
                continue;
            // Counted before the checks below, so a ticked but disabled marker still occupies its
            // column and the others stay under the headings made by Rebuild.
            ++column;
            const MarkerRecord& r = Record(i);
            const int source = marker::SourceOf(r);
            if (!r.enabled || source < 0)
                continue;
            const MarkerSource& src = m_ctx.sources[size_t(source)];
            if (!src.set || src.set->pointCount < 1 || src.set->validity == 0 || !src.displays)
                continue;
            const MarkerPoint& m = m_points[size_t(i)];
            // The point is processed before the display arrays are read below.
            if (m.Placed && m_ctx.services)
                m_ctx.services->ProcessMarkerPoint(source, m.PointIndex, types);
            // Row 0 goes first because it restarts the column text; the position changes from Hz
            // to MHz.
            sink->SetCell(0, column, m.Placed, m.Position / 1e6);
            const size_t k = m.Placed ? size_t(m.PointIndex) : 0;
            int row = 0;
            for (int type = 0; type < kGraphTypeCount; ++type) {
                if (!types.TestBit(type))
                    continue;
                const std::vector<double>& a = (*src.displays)[size_t(type)];
                const bool valid = m.Placed && k < a.size();
                // The row advances for each chosen type even without a valid value, so later
                // quantities stay beside their labels.
                sink->SetCell(++row, column, valid, valid ? a[k] : 0.0);
            }
        }
    }

    MarkerContext& m_ctx;
    MarkerPoints& m_points;
    // Kept as a member so that one buffer serves all markers of a run.
    std::vector<double> m_folded;
};

} // namespace

// Returns -1 when nothing is pending, leaving the points as they were, and 1 after a run, whether
// or not each marker found a place.
int PlaceMarkers(MarkerContext& ctx, MarkerPoints& points)
{
    if (!ctx.placementPending)
        return -1;
    Placer(ctx, points).Run();
    ctx.placementPending = 0;
    return 1;
}

} // namespace corvane
