/*
 * Draws the Smith and polar charts: first a grid around the chart circle, then the traces as
 * polylines built from magnitude and angle pairs. Grid and traces each derive their frame from the
 * same area, zoom and pan, which keeps them aligned. Two tables drive the Smith grid, while a
 * single radius rule serves both full redraws and the live segment added during a run. Arcs and
 * traces share one point buffer, so it is cleared before each fill and stroked before the next.
 * Sources have to be set beforehand, because a default source is not drawn.
 */
#include "corvane/ui/graph/polar/CircularChart.h"

#include "corvane/ui/graph/core/GraphTables.h"
#include "platform/base/Cfmt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvane {

namespace {

// Reactance arcs: normalised x, start and end angle (degrees), label factors, label decimals (-1 none).
struct ReactanceArc {
    // Both angles are taken at the arc's own centre, starting from the right-hand end of the axis,
    // so 0 means the point (R, 0). For x = 1, rho equals R and the end angle of 90 gives (0, R),
    // which lies on the outer circle. lx and ly are fractions of R.
    double x, a1, a2, lx, ly;
    int decimals;
};
// A start angle above 0 stops the arc short of (R, 0), where the reactance circles all meet and
// the lines would crowd together.
constexpr ReactanceArc kReactanceArcs[] = {
    {0.1, 2.862, 11.4212, -1.0, 0.18, 1}, {0.2, 3.799, 22.6197, 0, 0, -1},
    {0.3, 8.551, 33.3985, -0.85, 0.55, 1}, {0.4, 7.576, 43.6028, 0, 0, -1},
    {0.5, 14.197, 53.1301, -0.6, 0.8, 1},  {0.6, 11.4, 61.9257, 0, 0, -1},
    {0.7, 19.8, 69.984, 0, 0, -1},         {0.8, 15.2, 77.3196, 0, 0, -1},
    {0.9, 25.35, 83.9744, 0, 0, -1},       {1.0, 0, 90.0, 0, 1.0, 0},
    {1.2, 22.55, 100.4, 0, 0, -1},         {1.4, 26.32, 109.0, 0, 0, -1},
    {1.6, 29.87, 116.0, 0, 0, -1},         {1.8, 33.4, 122.0, 0, 0, -1},
    {2.0, 0, 127.0, 0.67, 0.79, 0},        {2.5, 45.0, 136.0, 0, 0, -1},
    {3.0, 30.2, 142.0, 0.87, 0.58, 0},     {4.0, 39.7, 152.0, 0, 0, -1},
    {5.0, 0, 156.0, 0.98, 0.35, 0},        {10.0, 21.0, 165.0, 1.1, 0.15, 0},
    {20.0, 41.0, 175.0, 0, 0, -1},         {50.0, 30.0, 170.0, 0, 0, -1},
};

// Resistance circles: normalised r, half-angle a (degrees) around the leftmost point, label factors,
// label decimals. (A spare value of 30.0 in every entry of the original table is not used.)
struct ResistanceCircle {
    // For the labelled entries lx is (r - 1) / (r + 1), rounded, which is where the circle crosses
    // the axis on its left side: r = 5 gives 4 / 6 = 0.667.
    double r, a, lx, ly;
    int decimals;
};
constexpr ResistanceCircle kResistanceCircles[] = {
    {0.05, 50.8383, 0, 0, -1}, {0.1, 84.5, -0.82, 0, 1}, {0.15, 47.0, 0, 0, -1},
    {0.2, 117.9, -0.6667, 0, 1}, {0.3, 75.3, 0, 0, -1},  {0.4, 110.0, 0, 0, -1},
    {0.5, 67.5, -0.333, 0, 1},  {0.6, 103.0, 0, 0, -1},  {0.7, 61.0, 0, 0, -1},
    {0.8, 96.5, 0, 0, -1},      {0.9, 55.5, 0, 0, -1},   {1.0, 180.0, 0, 0, 0},
    {1.2, 85.0, 0, 0, -1},      {1.4, 79.5, 0, 0, -1},   {1.6, 75.0, 0, 0, -1},
    {1.8, 71.0, 0, 0, -1},      {2.0, 180.0, 0.333, 0, 0}, {3.0, 180.0, 0, 0, -1},
    {4.0, 180.0, 0, 0, -1},     {5.0, 180.0, 0.667, 0, 0}, {10.0, 85.0, 0, 0, -1},
    {20.0, 89.0, 0, 0, -1},     {50.0, 90.0, 0, 0, -1},
};

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr int kBaseline = kAlignBottom; // the painter anchors text by its bottom edge

double sinDeg(double a) { return std::sin(a * kDegree); }
double cosDeg(double a) { return std::cos(a * kDegree); }

// Side 0 selects the magnitude arrays and any other side the angle arrays. The result refers into
// the view state, so it follows later changes there.
const ArrayList& arraysOf(const GraphViewState& v, int side, int source)
{
    if (source == 0)
        return side ? v.rightScanArrays : v.leftScanArrays;
    // Stores count from 1 but their lists from 0, hence source 1 reads slot 0. Whatever lies
    // beyond the stores is taken as the simulation.
    if (source <= kStoreListCount)
        return side ? v.rightStoreArrays[size_t(source - 1)] : v.leftStoreArrays[size_t(source - 1)];
    return side ? v.rightSimArrays : v.leftSimArrays;
}

} // namespace

void CircularChart::SelectPen(ChartPainter& p, int pen) const
{
    // The pen number indexes the settings without a range check, so callers must pass a valid one.
    // A fractional width is cut to whole pixels.
    const PenSetting& s = m_settings.penColours[size_t(pen)];
    p.setPen(s.colour, int(s.width), PenStyle::Solid);
}

void CircularChart::Draw(ChartPainter& p, const ChartArea& area, bool smith, bool clip)
{
    // The grid has to come first: its filled circle would cover traces that were already drawn.
    if (smith) {
        DrawSmithGrid(p, area);
        DrawSmithTraces(p, area, clip);
    } else {
        DrawPolarGrid(p, area);
        DrawPolarTraces(p, area, clip);
    }
}

// The outer circle in "Border", filled with the caller's brush; the grid follows in "Graticule".
PolarFrame CircularChart::BeginGrid(ChartPainter& p, const ChartArea& area)
{
    const PolarFrame f = MakePolarFrame(area, m_view.zoomFactor, m_view.panOffset);
    // The circle is stored in the view state here, so it is refreshed by drawing a grid, not by
    // drawing traces.
    m_view.chartCircle = f.circle;
    SelectPen(p, kBorderPen);
    p.drawEllipse(f.circle.left, f.circle.top, f.circle.right, f.circle.bottom);
    // The graticule pen stays selected on return, and both grid methods rely on that for their
    // lines.
    SelectPen(p, kGraticulePen);
    return f;
}

std::string CircularChart::PairCaption(int left, int right) const
{
    // Two consecutive quantities belong to one equation and share its label: offsets 0 and 1 give
    // label 0, offsets 2 and 3 give label 1. The right type is therefore not needed.
    if (IsEquationType(left))
        return m_settings.equationLabels[size_t(left - kFirstEquationQuantity) / 2];
    std::string text = AxisCaption(left);
    if (right != -1)
        text += std::string(" + ") + AxisCaption(right);
    return text;
}

// Near the top-left corner of the drawing area whatever the pan: x = -(W/2) (W < 600) or -9W/20,
// y = -9H/20 - 5, both relative to the unpanned centre.
void CircularChart::DrawCaption(ChartPainter& p, const ChartArea& area, const PolarFrame& f, const std::string& text)
{
    const int W = area.width;
    const int H = area.height;
    // The frame's centre already contains the pan, so subtracting it here cancels it. With an area
    // of 800 by 600 at the origin, x is -360 and y is -275, which puts the text at (40, 25) for
    // every pan.
    const int x = (W < 600 ? -(W / 2) : (-9 * W) / 20) - m_view.panOffset.x;
    const int y = (-9 * H) / 20 - m_view.panOffset.y - 5;
    p.drawText(f.centreX + x, f.centreY + y, text, kAlignLeft | kBaseline);
}

void CircularChart::DrawSmithGrid(ChartPainter& p, const ChartArea& area)
{
    const PolarFrame f = BeginGrid(p, area);
    const int R = f.radius;
    const double cx = f.centreX;
    const double cy = f.centreY;
    p.drawLine(cx + R, cy, cx - R, cy);

    // Reactance arcs: circle of radius rho = trunc(R/x) centred at (R, rho) and its mirror at (R, -rho).
    for (const ReactanceArc& e : kReactanceArcs) {
        // A larger reactance gives a smaller circle: with R = 270, x = 2 gives rho = 135.
        const int rho = int(R / e.x);
        // p1 and p2 are offsets from the chart centre for the lower arc, since screen y grows
        // downward. The upper arc reuses them with y negated.
        const PointD p1{std::trunc(R - rho * sinDeg(e.a1)), std::trunc(rho - rho * cosDeg(e.a1))};
        const PointD p2{std::trunc(R - rho * sinDeg(e.a2)), std::trunc(rho - rho * cosDeg(e.a2))};
        m_points.clear();
        AppendArc(m_points, cx + R, cy + rho, rho, {cx + p1.x, cy + p1.y}, {cx + p2.x, cy + p2.y});
        p.drawPolyline(m_points);
        m_points.clear();
        // Mirroring reverses the direction of travel, so the end points are swapped. Without the
        // swap AppendArc would go the long way round the circle.
        AppendArc(m_points, cx + R, cy - rho, rho, {cx + p2.x, cy - p2.y}, {cx + p1.x, cy - p1.y});
        p.drawPolyline(m_points);
        if (e.decimals >= 0) {
            const std::string label = cfmt("%.*f", e.decimals, e.x);
            // One pair of factors places two labels, the first above the axis and the second
            // mirrored below it. The fixed offsets of 6 and 16 pixels allow for text that is
            // anchored by its bottom edge.
            const double lx = std::trunc(R * e.lx);
            const double ly = std::trunc(R * e.ly);
            p.drawText(cx + lx, cy - 6 - ly, label, kAlignRight | kBaseline);
            p.drawText(cx + lx, cy + ly + 16, label, kAlignRight | kBaseline);
        }
    }

    p.drawText(cx - 10 - R, cy + 6, "0", kAlignHCentre | kBaseline);

    // Resistance circles: centre trunc(r/(r+1) R), radius trunc(R/(r+1)), the part within a degrees
    // either side of the leftmost point (a = 180: the whole circle).
    for (const ResistanceCircle& e : kResistanceCircles) {
        // Centre and radius add up to about R, so every circle touches the right-hand end of the
        // axis. With R = 270, r = 1 gives a centre of 135 and a radius of 135, and the leftmost
        // point falls on the chart centre.
        const int c = int(e.r / (e.r + 1.0) * R);
        const int rho = int(R / (e.r + 1.0));
        const double x = std::trunc(c - rho * cosDeg(e.a));
        const double y = std::trunc(rho * sinDeg(e.a));
        m_points.clear();
        // Going counter-clockwise from the upper point to the lower one passes through the
        // leftmost point. At a = 180 the truncated y is 0, both points coincide, and AppendArc
        // takes equal rays as a whole circle.
        AppendArc(m_points, cx + c, cy, rho, {cx + x, cy - y}, {cx + x, cy + y});
        p.drawPolyline(m_points);
        if (e.decimals >= 0)
            p.drawText(cx + std::trunc(R * e.lx), cy + 6 - std::trunc(R * e.ly), cfmt("%.*f", e.decimals, e.r),
                       kAlignHCentre | kBaseline);
    }

    if (m_view.leftAxisType != -1)
        DrawCaption(p, area, f, PairCaption(m_view.leftAxisType, m_view.rightAxisType));
}

void CircularChart::DrawPolarGrid(ChartPainter& p, const ChartArea& area)
{
    const PolarFrame f = BeginGrid(p, area);
    const int R = f.radius;
    const double cx = f.centreX;
    const double cy = f.centreY;

    // Rings, largest first so each filled ring leaves the larger ones visible.
    const int n = BoundedDivisions(m_settings.verticalDivisions);
    // The outermost ring, j = n, is the border circle that BeginGrid has drawn, so one division
    // adds no ring here.
    for (int j = n - 1; j >= 1; --j) {
        // Multiplying before the integer division keeps the error below one pixel: R = 270 and n =
        // 5 give radii 216, 162, 108 and 54.
        const int r = j * R / n;
        p.drawEllipse(cx - r, cy - r, cx + r, cy + r);
    }

    // Spokes every 30 degrees: a = trunc(R cos 30), b = trunc(R sin 30).
    const double a = int(R * 0.8660254);
    // With R = 270, a is 233 and b is 135. Swapping the two between x and y gives the 60 and 30
    // degree spokes and their mirror images.
    const double b = int(R * 0.5);
    p.drawLine(cx + R, cy, cx - R, cy);
    p.drawLine(cx, cy + R, cx, cy - R);
    p.drawLine(cx - b, cy + a, cx + b, cy - a);
    p.drawLine(cx + b, cy + a, cx - b, cy - a);
    p.drawLine(cx - a, cy + b, cx + a, cy - b);
    p.drawLine(cx + a, cy + b, cx - a, cy - b);

    // The angle labels run counter-clockwise with 90 at the top, matching the sign convention of
    // PolarOffset.
    p.drawText(cx + R + 4, cy, "0", kAlignLeft | kBaseline);
    p.drawText(cx, cy + R + 2, "270", kAlignHCentre | kAlignTop);
    p.drawText(cx, cy - 2 - R, "90", kAlignHCentre | kAlignBottom);
    p.drawText(cx - 4 - R, cy, "180", kAlignRight | kBaseline);

    // A negative decimals setting gives printf's default precision of six.
    const int dp = std::min(m_settings.leftAxisDecimalPoints, kMaxDisplayDecimals);
    const double top = m_settings.leftAxisTop;
    const double bottom = m_settings.leftAxisBottom;
    // The rim stands for the top of the axis and the centre for the bottom, so the value at half
    // radius is their mean: 0 and -40 give -20.
    p.drawText(cx + R, cy + 2, cfmt("%0.*f", dp, top), kAlignHCentre | kAlignTop);
    p.drawText(cx + R / 2, cy + 2, cfmt("%0.*f", dp, (top + bottom) / 2.0), kAlignHCentre | kAlignTop);

    for (size_t k = 0; k < kTypeListSize && m_view.leftTypes[k] != -1; ++k)
        DrawCaption(p, area, f, PairCaption(m_view.leftTypes[k], m_view.rightTypes[k]));
}

int CircularChart::DrawSmithTraces(ChartPainter& p, const ChartArea& area, bool clip)
{
    return DrawTraces(p, area, true, clip);
}

int CircularChart::DrawPolarTraces(ChartPainter& p, const ChartArea& area, bool clip)
{
    return DrawTraces(p, area, false, clip);
}

// Smith: |rho| R; polar: (m - bottom) R / (top - bottom); a negative radius is drawn at the centre.
double CircularChart::TraceRadius(double magnitude, int radius, bool smith) const
{
    // With top 0, bottom -40 and R = 270, a magnitude of -20 gives 20 * 270 / 40 = 135.
    const double r = smith ? magnitude * radius
                           : (magnitude - m_settings.leftAxisBottom) * radius /
                                 (m_settings.leftAxisTop - m_settings.leftAxisBottom);
    // A negative radius would show up on the opposite side of the chart, at an angle 180 degrees
    // off. Values above the top are not limited here and run past the rim unless clipping is on.
    return r < 0.0 ? 0.0 : r;
}

// Strokes m_points, cut to the chart circle when asked; points outside break the line.
void CircularChart::StrokeClipped(ChartPainter& p, const PolarFrame& f, bool clip)
{
    if (!clip) {
        p.drawPolyline(m_points);
        return;
    }
    // Collects connected clipped segments so that they are stroked as one polyline.
    std::vector<PointD> run;
    auto flush = [&] {
        if (run.size() >= 2)
            p.drawPolyline(run);
        run.clear();
    };
    for (size_t i = 1; i < m_points.size(); ++i) {
        PointD a = m_points[i - 1];
        PointD b = m_points[i];
        // A single NaN or infinite coordinate makes the whole sum non-finite, so one test covers
        // both points. Such a segment breaks the line just as one outside the circle does.
        if (!std::isfinite(a.x + a.y + b.x + b.y) ||
            !ClipSegmentToCircle(a, b, f.centreX, f.centreY, f.radius)) {
            flush();
            continue;
        }
        // Clipping may have moved a to the rim. If it no longer matches the end of the run, the
        // trace left the circle and came back elsewhere, and joining the two would draw a false
        // chord.
        if (!run.empty() && (run.back().x != a.x || run.back().y != a.y))
            flush();
        if (run.empty())
            run.push_back(a);
        run.push_back(b);
    }
    // The last run has no break after it, so it must be stroked here.
    flush();
}

int CircularChart::DrawTraces(ChartPainter& p, const ChartArea& area, bool smith, bool clip)
{
    const PolarFrame f = MakePolarFrame(area, m_view.zoomFactor, m_view.panOffset);
    // Every full redraw restarts at pen 2, so a trace keeps its colour as long as the pairs drawn
    // before it stay the same.
    m_view.nextTracePen = 2;
    for (int source = 0; source < kChartSourceCount; ++source) {
        const ChartSource& src = m_sources[size_t(source)];
        if (!src.drawn || !src.set)
            continue;
        const ArrayList& mags = arraysOf(m_view, 0, source);
        const ArrayList& angles = arraysOf(m_view, 1, source);
        // The first -1 in either list ends the pairs, so entries behind a gap are not reached.
        for (size_t k = 0; k < kTypeListSize && m_view.leftTypes[k] != -1 && m_view.rightTypes[k] != -1; ++k) {
            const std::vector<double>* A = mags[k];
            const std::vector<double>* B = angles[k];
            // One flag in common with the required ones is enough to draw the pair. A skipped pair
            // does not use up a pen.
            if (!A || !B || (src.set->validity & RequiredDataFlags(m_view.leftTypes[k])) == 0)
                continue;
            SelectPen(p, m_view.nextTracePen);
            // Pens run from 2 to 9 and then return to 4, so the ninth trace uses pen 4 and pens 2
            // and 3 are not reused.
            if (++m_view.nextTracePen >= 10)
                m_view.nextTracePen = 4;
            // Never read past an array that holds fewer points than the set claims.
            const size_t n = std::min({size_t(std::max(src.set->pointCount, 0)), A->size(), B->size()});
            m_points.clear();
            for (size_t i = 0; i < n; ++i)
                m_points.push_back(AtCentre(f, PolarOffset(TraceRadius((*A)[i], f.radius, smith), (*B)[i])));
            StrokeClipped(p, f, clip);
        }
    }
    return 1;
}

void CircularChart::DrawNewPoints(ChartPainter& p, const ChartArea& area, int pointsDone)
{
    if (pointsDone < 2)
        return;
    const PolarFrame f = MakePolarFrame(area, m_view.zoomFactor, m_view.panOffset);
    // There is no chart kind argument here; a chart that is neither linear nor dB polar is taken
    // as Smith.
    const bool smith = !(m_view.polarLinear || m_view.polarDb);
    const size_t last = size_t(pointsDone - 1);
    for (size_t k = 0; k < kTypeListSize && m_view.leftTypes[k] != -1 && m_view.rightTypes[k] != -1; ++k) {
        const std::vector<double>* A = m_view.leftScanArrays[k];
        const std::vector<double>* B = m_view.rightScanArrays[k];
        // Both arrays must already hold the newest point. The earlier index needs no check,
        // because at least two points are done.
        if (!A || !B || last >= A->size() || last >= B->size())
            continue;
        // Each call adds one segment, so 5 points done joins indices 3 and 4. The segment is not
        // cut to the chart circle.
        const PointD a = AtCentre(f, PolarOffset(TraceRadius((*A)[last - 1], f.radius, smith), (*B)[last - 1]));
        const PointD b = AtCentre(f, PolarOffset(TraceRadius((*A)[last], f.radius, smith), (*B)[last]));
        p.drawLine(a.x, a.y, b.x, b.y);
    }
}

} // namespace corvane
