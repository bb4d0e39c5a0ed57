/*
 * Turns placed markers into what the chart shows: glyphs, read-out text, arithmetic rows and
 * measurement columns. One drawing pass first anchors the two text blocks, then takes the markers
 * in order, working out each glyph before its text line so that a skipped glyph also drops the
 * line. The arithmetic rows continue down the same block, and the measurement columns come last at
 * their own anchor. The text builders only read their arguments, while the drawing pass also
 * writes block rectangles to the view state and glyph positions to the marker records.
 */
#include "corvane/ui/graph/markers/MarkerReadouts.h"

#include "platform/base/Cfmt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvane {

namespace {

constexpr size_t kMaxLine = 255;
constexpr double kSpeedOfLight = 299792458.0; // m/s
constexpr int kMarkerPenBase = 10;            // "Marker %d" pens 10..18
constexpr int kBackgroundPen = 19;

// Cuts by bytes, so a longer line loses its tail, which is where the frequency, time or distance
// stands.
std::string clip255(std::string s)
{
    if (s.size() > kMaxLine)
        s.resize(kMaxLine);
    return s;
}

// `source` follows the order of marker::SourceOf. A value of -1 would pass the store test and
// index far out of range, so callers must reject it first. Side 0 is left, any other value is
// right.
const ArrayList& arraysOf(const GraphViewState& v, int side, int source)
{
    if (source == 0)
        return side ? v.rightScanArrays : v.leftScanArrays;
    if (source <= kStoreListCount)
        return side ? v.rightStoreArrays[size_t(source - 1)] : v.leftStoreArrays[size_t(source - 1)];
    return side ? v.rightSimArrays : v.leftSimArrays;
}

} // namespace

std::string MarkerReadoutLine(int i, const MarkerPoint& m, bool polar, const DocumentSettings& s)
{
    const int dp = std::min(s.markerDecimalPlaces, kMaxDisplayDecimals);
    const int fdp = std::min(s.markerFrequencyDecimals, kMaxDisplayDecimals);
    // The first value alone picks the notation, and on a polar chart the second value follows it.
    // With 2 decimals 1000000 prints as 1000000.00 but 2500000 as 2.50e+06; NaN fails the test and
    // takes the exponent form.
    const bool fixed = std::fabs(m.Value) <= 1e6;
    if (m.TimeAxis) {
        // One-way time unless the round trip is asked for; distance at the velocity factor.
        const double t = s.tdrShowRoundTripTime == 0 ? m.Position / 2.0 : m.Position;
        if (s.tdrDisplayType == 1) {
            // Position is in picoseconds, hence the 1e12. A round trip of 20000 ps gives t = 10000
            // one way, and with a velocity factor of 0.66 this is about 1.979 m.
            const double metres = s.tdrVelocityFactor * t * kSpeedOfLight / 1e12;
            return clip255(fixed ? cfmt("Mkr %d, %.*f, %.*f m", i + 1, dp, m.Value, fdp, metres)
                                 : cfmt("Mkr %d, %.*e, %.*f m", i + 1, dp, m.Value, fdp, metres));
        }
        // Picoseconds to microseconds: t = 10000 prints as 0.01 us, given enough decimals.
        return clip255(fixed ? cfmt("Mkr %d, %.*f, %.*f us", i + 1, dp, m.Value, fdp, t / 1e6)
                             : cfmt("Mkr %d, %.*e, %.*f us", i + 1, dp, m.Value, fdp, t / 1e6));
    }
    const double mhz = m.Position / 1e6;
    if (polar)
        return clip255(fixed ? cfmt("Mkr %d, %.*f, %.*f, %.*f MHz", i + 1, dp, m.Value, dp, m.Value2, fdp, mhz)
                             : cfmt("Mkr %d, %.*e, %.*e, %.*f MHz", i + 1, dp, m.Value, dp, m.Value2, fdp, mhz));
    return clip255(fixed ? cfmt("Mkr %d, %.*f, %.*f MHz", i + 1, dp, m.Value, fdp, mhz)
                         : cfmt("Mkr %d, %.*e, %.*f MHz", i + 1, dp, m.Value, fdp, mhz));
}

std::optional<std::string> ArithmeticLine(int p, int q, const MarkerPoint& a, const MarkerPoint& b, bool showQ,
                                          const DocumentSettings& s)
{
    const int dp = std::min(s.markerDecimalPlaces, kMaxDisplayDecimals);
    if (showQ) {
        // Centre over spacing: Q = |0.5 (fp + fq) / (fp - fq)|; equal positions give no line.
        const double Q = std::fabs(0.5 * (a.Position + b.Position) / (a.Position - b.Position));
        // Written as a negated "less than" so that NaN is rejected along with infinity and large
        // values; `Q >= 1e9` would let NaN through.
        if (!(Q < 1e9))
            return std::nullopt;
        return clip255(Q <= 1e6 ? cfmt("Mkr %d-%d, Q=%.*f", p + 1, q + 1, dp, Q)
                                : cfmt("Mkr %d-%d, Q=%.*e", p + 1, q + 1, dp, Q));
    }
    // Both differences are signed, first marker minus second, so swapping the markers flips both
    // signs. Only the value difference decides whether there is a line and which notation it uses.
    const double dv = a.Value - b.Value;
    const double df = a.Position - b.Position;
    if (!(std::fabs(dv) < 1e9))
        return std::nullopt;
    const int fdp = std::min(s.markerFrequencyDecimals, kMaxDisplayDecimals);
    return clip255(std::fabs(dv) <= 1e6 ? cfmt("Mkr %d-%d, %.*f, %.*f MHz", p + 1, q + 1, dp, dv, fdp, df / 1e6)
                                        : cfmt("Mkr %d-%d, %.*e, %.*f MHz", p + 1, q + 1, dp, dv, fdp, df / 1e6));
}

void DrawMarkerGlyph(ChartPainter& p, const PenSetting& pen, uint32_t fill, int x, int y, int number, int size)
{
    // A negative size becomes 0, which leaves a fill of one pixel at the tip.
    const int s = std::max(size, 0);
    // Fill row by row: at height h above the tip the triangle is h wide (half-width h / 2).
    for (int h = 0; h <= 2 * s; ++h) {
        // The extra 1 on the right and bottom edges makes the rectangle cover its last pixel. For
        // size 3 the top row, h = 6, runs from x - 3 to x + 4.
        const double half = h / 2.0;
        p.fillRect(x - half, y - h, x + half + 1, y - h + 1, fill);
    }
    p.setPen(pen.colour, int(pen.width), PenStyle::Solid);
    // Drawn after the fill so the fill can't cover it; the first point is repeated to close the
    // triangle.
    const PointD outline[] = {{double(x), double(y)},
                              {double(x - s), double(y - 2 * s)},
                              {double(x + s), double(y - 2 * s)},
                              {double(x), double(y)}};
    p.drawPolyline(outline);
    if (number >= 0)
        p.drawText(x - s, y - 2 * s, cfmt("%d", number), kAlignRight | kAlignBottom);
}

namespace {

// State of a single drawing pass. It holds references to the caller's objects, so it must not
// outlive the call that creates it.
class ReadoutDrawer {
public:
    ReadoutDrawer(ChartPainter& p, const ChartArea& area, const MarkerDrawOptions& o, MarkerContext& ctx,
                  const MarkerPoints& points, GraphViewState& view)
        : m_p(p), m_area(area), m_o(o), m_ctx(ctx), m_s(ctx.settings), m_points(points), m_view(view)
    {
        // Uses the text height already held by the view when there is one, otherwise measures a
        // sample word. Both text blocks step by this height.
        m_lineHeight = view.textExtent.height > 0 ? view.textExtent.height : p.textExtent("VSWR").height;
    }

    void Run()
    {
        // Must come first: the lines below start from the corner it sets, and it collapses the
        // rectangles left by the previous paint.
        PlaceBlocks();
        int y = m_view.markerBoxRect.top;
        int widest = 0;
        bool anyLine = false;
        auto drawLine = [&](const std::string& text) {
            m_p.drawText(m_view.markerBoxRect.left, y, text, kAlignLeft | kAlignTop);
            widest = std::max(widest, m_p.textExtent(text).width);
            y += m_lineHeight;
            anyLine = true;
        };
        for (int i = 0; i < kMarkerCount; ++i) {
            if (!m_points[size_t(i)].Placed)
                continue;
            // False drops the text line as well. A marker that is merely off the chart returns
            // true and is still listed.
            if (!Glyph(i))
                continue;
            const std::string line = MarkerReadoutLine(i, m_points[size_t(i)], m_o.polar, m_s);
            // While this marker is being dragged, its line is repeated in the status text.
            if (m_view.dragging && m_view.dragKind == 4 && m_view.dragItem == i && m_ctx.services)
                m_ctx.services->SetStatusText(line);
            m_p.setTextColour(m_s.penColours[size_t(kMarkerPenBase + i)].colour);
            drawLine(line);
            // Back to colour 0, so the arithmetic rows and measurement columns don't inherit the
            // last marker's colour.
            m_p.setTextColour(0);
        }
        for (size_t row = kMarkerCount; row < MarkerRecord::kCount; ++row) {
            const MarkerRecord& r = m_s.markers[row];
            // The records after the nine markers are arithmetic rows, where the store bits of the
            // source word hold the first marker and `target` the second. The first comes from four
            // masked bits, so it can't be negative and needs only the upper check.
            const int p = marker::StoreIndex(r);
            const int q = r.target;
            if (!r.enabled || p >= kMarkerCount || q < 0 || q >= kMarkerCount)
                continue;
            if (!m_points[size_t(p)].Placed || !m_points[size_t(q)].Placed)
                continue;
            if (auto line = ArithmeticLine(p, q, m_points[size_t(p)], m_points[size_t(q)], r.showQ != 0, m_s))
                drawLine(*line);
        }
        // One line height below the top of the last line: three lines of 14 from top 40 give 82.
        // With no lines the rectangle stays an empty point at its corner.
        m_view.markerBoxRect.bottom = y;
        if (anyLine)
            m_view.markerBoxRect.right = m_view.markerBoxRect.left + widest;
        MeasurementBlock();
    }

private:
    int Clamp(int v, int hi) const { return std::clamp(v, 0, hi); }

    // Rectangular: tenths of the area from its corner; polar: from the centre, scaled by the radius
    // (y) and by half the width or 0.45 of it (x).
    PixelPoint Origin(double rectX, double rectY, double polarX, double polarY) const
    {
        const int W = m_area.width;
        const int H = m_area.height;
        // In an area 800 wide, rectX = 1 gives 0.1 * 800 + 6 = 86 pixels from the left. A result
        // that has no pixel value falls back to 0, the area's edge.
        if (!m_o.polar)
            return {m_area.left + Clamp(toPixel(rectX * 0.1 * W + 6.0).value_or(0), W),
                    m_area.top + Clamp(toPixel(rectY * 0.1 * H + 5.0).value_or(0), H)};
        const int R = std::min(W, H) * 18 / 40;
        const int y = std::fabs(polarY) < 1.0 ? toPixel(-R * polarY).value_or(0) : -R;
        // The base is negative, so a positive polarX moves the block left of centre. For W = 800
        // it is -360, and polarX = 0.5 gives -180, or 220 pixels from the left edge. The limit
        // below keeps the corner within the area's width.
        const int base = W < 600 ? -(W / 2) : -(18 * W) / 40;
        int x = toPixel(base * polarX).value_or(0);
        if (std::abs(x) > W / 2)
            x = x > 0 ? W / 2 : -(W / 2);
        return {m_area.left + W / 2 + x, m_area.top + H / 2 + y};
    }

    void PlaceBlocks()
    {
        const PixelPoint m = Origin(m_s.markerLocationRectX, m_s.markerLocationRectY, m_s.markerLocationPolarX,
                                    m_s.markerLocationPolarY);
        const PixelPoint q = Origin(m_s.measureMarkerLocnRectX, m_s.measureMarkerLocnRectY,
                                    m_s.measureMarkerLocnPolarX, m_s.measureMarkerLocnPolarY);
        // Both rectangles start with no extent; right and bottom are set later, once the text has
        // been measured.
        m_view.markerBoxRect = {m.x, m.y, m.x, m.y};
        m_view.measureBoxRect = {q.x, q.y, q.x, q.y};
    }

    // Computes, records and (when on the chart) draws marker i's glyph; false when the marker has no
    // polar source arrays and is skipped entirely.
    bool Glyph(int i)
    {
        MarkerRecord& r = m_s.markers[size_t(i)];
        const MarkerPoint& m = m_points[size_t(i)];
        const int W = m_area.width;
        const int H = m_area.height;
        std::optional<int> x, y;
        bool inside = false;
        if (m_o.polar) {
            const int source = marker::SourceOf(r);
            if (source < 0)
                return false;
            // Reads magnitude (left) and angle (right) from the trace arrays instead of the
            // marker's values, because those may have been converted to other read-out units and
            // would no longer give a position.
            const std::vector<double>* mag = arraysOf(m_view, 0, source)[0];
            const std::vector<double>* ang = arraysOf(m_view, 1, source)[0];
            const size_t k = size_t(m.PointIndex);
            // A negative point index becomes a huge size_t in the cast, so this one test rejects
            // it too.
            if (!mag || !ang || k >= mag->size() || k >= ang->size())
                return false;
            const int R = std::min(W, H) * 18 / 40;
            const double zr = R * m_view.zoomFactor;
            // The left axis bottom lies at the centre and its top on the circle. With R = 270,
            // zoom 1 and an axis of 0 to 1, magnitude 0.5 gives 135 pixels; anything below the
            // bottom is held at the centre.
            double rr = ((*mag)[k] - m_s.leftAxisBottom) * zr / (m_s.leftAxisTop - m_s.leftAxisBottom);
            if (rr < 0.0)
                rr = 0.0;
            // The sign is flipped because pixel y grows downward: at 90 degrees dy is negative and
            // the glyph sits above the centre.
            const double theta = -(*ang)[k] * std::numbers::pi / 180.0;
            const std::optional<int> dx = toPixel(std::cos(theta) * rr);
            const std::optional<int> dy = toPixel(std::sin(theta) * rr);
            if (dx && dy) {
                // Inside the chart circle, which the pan moves with the traces.
                inside = double(*dx) * *dx + double(*dy) * *dy < (zr + 1.0) * (zr + 1.0);
                x = m_area.left + W / 2 + *dx + m_view.panOffset.x;
                y = m_area.top + H / 2 + *dy + m_view.panOffset.y;
            }
        } else {
            const bool right = marker::Axis(r) == 1;
            if (m_view.logVertical) {
                // With logMagnitude set, the sign is dropped before the logarithm, so negative
                // values can still be placed. The logarithmic range is the same for both axes,
                // unlike the linear branch.
                const double v = m_view.logMagnitude ? std::fabs(m.Value) : m.Value;
                y = toPixel(MapY(std::log10(v), m_view.logRangeBottomLog, m_view.logRangeTopLog, m_area));
            } else {
                y = toPixel(MapY(m.Value, right ? m_s.rightAxisBottom : m_s.leftAxisBottom,
                                 right ? m_s.rightAxisTop : m_s.leftAxisTop, m_area));
            }
            const bool log = m_view.logFrequencyAxis;
            // Time markers map against the time range and the others against the frequency range,
            // each with its own logarithmic limits.
            if (m.TimeAxis)
                x = toPixel(log ? MapX(std::log10(m.Position), m_view.markerLogTimeStart, m_view.markerLogTimeStop, m_area)
                                : MapX(m.Position, m_s.tdrDisplayStartTime, m_s.tdrDisplayEndTime, m_area));
            else
                x = toPixel(log ? MapX(std::log10(m.Position), m_view.logDisplayStart, m_view.logDisplayStop, m_area)
                                : MapX(m.Position, m_s.displayStartFreq, m_s.displayStopFrequency, m_area));
            if (x && y) {
                const double rx = *x - m_area.left;
                const double ry = *y - m_area.top;
                // The plot is the middle 80 percent of the area, with one pixel of tolerance so
                // that markers on the frame are drawn. For W = 800, rx may run from 79 to 721.
                inside = rx >= 0.1 * W - 1 && rx <= 0.9 * W + 1 && ry >= 0.1 * H - 1 && ry <= 0.9 * H + 1;
            }
        }
        // Without a pixel position the record keeps its earlier glyph position, yet the read-out
        // line is still written.
        if (!x || !y)
            return true;
        // Stored before the inside test, so markers outside the plot get a current position too.
        marker::SetGlyph(r, *x, *y);
        if (inside) {
            const bool label = m_s.labelMarkersInPrintouts && (m_o.printing || m_o.imageCopy);
            DrawMarkerGlyph(m_p, m_s.penColours[size_t(kMarkerPenBase + i)], m_s.penColours[kBackgroundPen].colour,
                            *x, *y, label ? i + 1 : -1, m_o.glyphSize);
        }
        return true;
    }

    // The window's columns side by side, each as tall and wide as its lines, 5 pixels apart.
    void MeasurementBlock()
    {
        MarkerMeasurementSink* sink = m_ctx.measurements;
        // Left out when printing, but kept when the chart is rendered for the clipboard.
        if (!sink || !sink->ShowOnTraceDisplay() || m_o.printing)
            return;
        int x = m_view.measureBoxRect.left;
        const int top = m_view.measureBoxRect.top;
        for (const std::string& column : sink->ColumnTexts()) {
            if (column.empty())
                continue;
            int width = 1;
            int row = 0;
            size_t start = 0;
            // Using <= lets the text after the last newline through, and a trailing newline adds
            // one blank row. "A\nB" gives two rows, and so does "A\n".
            while (start <= column.size()) {
                const size_t end = std::min(column.find('\n', start), column.size());
                const std::string line = column.substr(start, end - start);
                m_p.drawText(x, top + row * m_lineHeight, line, kAlignLeft | kAlignTop);
                width = std::max(width, m_p.textExtent(line).width);
                ++row;
                start = end + 1;
            }
            m_view.measureBoxRect.right = x + width;
            m_view.measureBoxRect.bottom = top + row * m_lineHeight;
            // An empty column was skipped before this point, so it leaves no gap.
            x = m_view.measureBoxRect.right + 5;
        }
    }

    ChartPainter& m_p;
    const ChartArea& m_area;
    const MarkerDrawOptions& m_o;
    MarkerContext& m_ctx;
    // The same object as m_ctx.settings; glyph positions are written into its marker records
    // through this reference.
    DocumentSettings& m_s;
    const MarkerPoints& m_points;
    GraphViewState& m_view;
    int m_lineHeight = 0;
};

} // namespace

// `points` should come from a placement pass over the same data, since polar glyphs look up the
// view's trace arrays by the stored point index.
int DrawMarkers(ChartPainter& p, const ChartArea& area, const MarkerDrawOptions& options, MarkerContext& ctx,
                const MarkerPoints& points, GraphViewState& view)
{
    ReadoutDrawer(p, area, options, ctx, points, view).Run();
    return 1;
}

} // namespace corvane
