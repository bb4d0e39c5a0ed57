// The frame of the rectangular chart: plot box, frequency or time axis with its labels, vertical
// scales with captions and units, grid lines and the six cursors.
#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/processing/PointProcessing.h"
#include "corvane/res/StringTable.h"
#include "corvane/ui/graph/core/AxisLabelText.h"
#include "corvane/ui/graph/core/GraphTables.h"
#include "corvane/ui/graph/core/GraphViewCore.h"
#include "platform/base/Cfmt.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace corvane {

namespace {

constexpr int kDivTextId = 416; // "/ Div"
constexpr double kLightSpeed = 299792458.0;

// Zero and negative limits have no logarithm; the fallback 1.0 is itself a logarithm and stands
// for 10, so a log axis starting at 0 Hz begins at 10 Hz.
double LogOrOne(double v) { return v > 0.0 ? std::log10(v) : 1.0; }

// Pixel field of a cursor record: bytes 32-35.
void SetCursorPixel(CursorRecord& c, int pixel) { std::memcpy(c.reserved32, &pixel, sizeof pixel); }

// Codes other than 1 to 3 fall back to a solid line, so an unknown style still gives a visible
// cursor.
PenStyle CursorStyle(int style)
{
    switch (style) {
    case 1: return PenStyle::Dash;
    case 2: return PenStyle::Dot;
    case 3: return PenStyle::DashDot;
    default: return PenStyle::Solid;
    }
}

// Decade and mantissa of a frequency: v = decade x mantissa with the mantissa below 10.
void SplitDecade(double v, double& decade, double& mantissa)
{
    // Division goes on only while the quotient stays above 1, so an exact power of ten ends with
    // mantissa 10, not 1: 1e8 gives decade 1e7 and mantissa 10. Callers carry that case into the
    // next decade themselves. Values below 10 keep decade 1. The argument must be finite, since
    // infinity would never leave the loop.
    decade = 1.0;
    mantissa = v;
    while (mantissa / 10.0 > 1.0) {
        mantissa /= 10.0;
        decade *= 10.0;
    }
}

} // namespace

// Takes picoseconds and gives metres for display type 1, else microseconds. Halving turns a round
// trip into one way: with velocity factor 1, 10000 ps is about 3.00 m, or 1.50 m when round-trip
// time is off. The "/ div" text in DrawRectangularGrid repeats this conversion, so the two must
// change together.
std::string GraphViewCore::TimeText(double ps) const
{
    double v = m_doc.tdrDisplayType == 1 ? ps * m_doc.tdrVelocityFactor * kLightSpeed / 1e12 : ps / 1e6;
    if (m_doc.tdrShowRoundTripTime == 0)
        v /= 2.0;
    const int decimals = BoundedDecimals(m_state.logFrequencyAxis ? m_doc.freqAxisDecimalsLog : m_doc.freqAxisDecimalsLinear);
    return cfmt("%0.*f", decimals, v);
}

// Start limits may be zero and then get the fallback 1.0; the stop limits are passed to log10 as
// they are. The time limits are stored twice, so that the marker read-outs have their own copy.
void GraphViewCore::UpdateLogCaches()
{
    m_state.logDisplayStart = LogOrOne(m_doc.displayStartFreq);
    m_state.logDisplayStop = std::log10(m_doc.displayStopFrequency);
    m_state.logScanStart = m_doc.scanStart != 0.0 ? std::log10(m_doc.scanStart) : 1.0;
    m_state.logScanStop = std::log10(m_doc.scanStop);
    m_state.logTimeStart = m_state.markerLogTimeStart = LogOrOne(m_doc.tdrDisplayStartTime);
    m_state.logTimeStop = m_state.markerLogTimeStop = std::log10(m_doc.tdrDisplayEndTime);
}

void GraphViewCore::DrawRectangularGrid(ChartPainter& p, const ChartArea& a)
{
    // Positions are fractions of the area: the plot box runs from 10 to 90 percent each way,
    // frequency texts hang at 92 percent of the height and time texts at 95. Products are formed
    // before the integer division to keep the precision.
    const int W = a.width;
    const int H = a.height;
    const double L = a.left;
    const double T = a.top;
    const GraphViewState& s = m_state;
    const CCorvaneDoc& d = m_doc;
    const bool tdrOnly = m_doc.tdrModeOnly != 0;

    p.drawRect(L + W / 10, T + H / 10, L + 9 * W / 10, T + 9 * H / 10);
    // The centre tick marks the mean of start and stop, which lies halfway only on a linear axis.
    if (!s.logFrequencyAxis)
        p.drawLine(L + W / 2, T + 9 * H / 10, L + W / 2, T + 92 * H / 100);
    // The box and the centre tick are drawn in whatever pen the caller had selected; pen 1 applies
    // from here on.
    SelectPen(p, 1);
    const int centreTop = kAlignHCentre | kAlignTop;

    const int freqDecimals = BoundedDecimals(s.logFrequencyAxis ? d.freqAxisDecimalsLog : d.freqAxisDecimalsLinear);
    const double start = d.displayStartFreq;
    const double stop = d.displayStopFrequency;
    // A log axis cannot show 0 Hz at its left end, so the start label is left out there, and the
    // start time with it.
    if (!(s.logFrequencyAxis && start == 0.0)) {
        if (!tdrOnly)
            p.drawText(L + W / 10, T + 92 * H / 100, cfmt("%0.*f", freqDecimals, start / 1e6), centreTop);
        if (d.tdrEnableFlags)
            p.drawText(L + W / 10, T + 95 * H / 100, TimeText(d.tdrDisplayStartTime), centreTop);
    }
    if (!tdrOnly)
        p.drawText(L + 9 * W / 10, T + 92 * H / 100, cfmt("%0.*f", freqDecimals, stop / 1e6), centreTop);
    if (d.tdrEnableFlags)
        p.drawText(L + 9 * W / 10, T + 95 * H / 100, TimeText(d.tdrDisplayEndTime), centreTop);

    const int nh = BoundedDivisions(d.horizontalDivisions);
    const int linDecimals = BoundedDecimals(d.freqAxisDecimalsLinear);
    if (!s.logFrequencyAxis && !tdrOnly) {
        if (d.labelFreqGridlines == 0)
            p.drawText(L + W / 2, T + 92 * H / 100, cfmt("%0.*f", linDecimals, (start + stop) / 2 / 1e6), centreTop);
        else
            for (int i = 1; i < nh; ++i)
                p.drawText(L + int(DivisionLine(i, nh, W)), T + 92 * H / 100,
                           cfmt("%0.*f", linDecimals, start / 1e6 + i * (stop - start) / nh / 1e6), centreTop);
    }
    // A log axis has no constant step, so the per-division text is for linear axes only. The unit
    // comparisons are strict: a step of exactly 1 MHz is written as 1000 kHz.
    if (!s.logFrequencyAxis && d.showFreqPerDiv) {
        std::string text;
        if (!tdrOnly) {
            const double div = (stop - start) / nh;
            if (div > 1e6)
                text = cfmt("%0.*f MHz / div", linDecimals, div / 1e6);
            else if (div > 1000.0)
                text = cfmt("%0.*f kHz / div", linDecimals, div / 1000.0);
            else
                text = cfmt("%0.*f Hz / div", linDecimals, div);
        }
        if (d.tdrEnableFlags) {
            double t = (d.tdrDisplayEndTime - d.tdrDisplayStartTime) / nh;
            if (d.tdrShowRoundTripTime == 0)
                t /= 2.0;
            const bool metres = d.tdrDisplayType == 1;
            const double v = metres ? t * d.tdrVelocityFactor * kLightSpeed / 1e12 : t / 1e6;
            // The comma joins the time step to the frequency step, and is dropped when there is no
            // frequency text before it.
            text += cfmt(tdrOnly ? (metres ? "%0.*f m / div" : "%0.*f us / div")
                                 : (metres ? ", %0.*f m / div" : ", %0.*f us / div"),
                         linDecimals, v);
        }
        p.drawText(L + W / 2, T + 95 * H / 100, text.substr(0, 127), centreTop);
    }

    // The captions drawn below take the rotating pens, left side first. Without this restart, and
    // with the two DrawAxisLabels calls swapped, the caption colours would change.
    m_state.nextTracePen = 4;
    // With a log vertical scale both sides share one range, and the separate left and right limits
    // are ignored.
    const double leftBottom = s.logVertical ? s.logRangeBottom : d.leftAxisBottom;
    const double leftTop = s.logVertical ? s.logRangeTop : d.leftAxisTop;
    const double rightBottom = s.logVertical ? s.logRangeBottom : d.rightAxisBottom;
    const double rightTop = s.logVertical ? s.logRangeTop : d.rightAxisTop;
    auto& labels = m_state.axisLabels;
    // The scale values stand 6 pixels outside the box; the left ones end at this column and the
    // right ones begin at theirs.
    DrawAxisLabels(p, a, W / 10 - 6, 0, d.leftAxisDecimalPoints,
                   {d.leftAxisLabelXLocn, d.leftAxisLabelYLocn, &labels[0]},
                   {d.leftAxisLabel2XLocn, d.leftAxisLabel2YLocn, &labels[2]}, leftBottom, leftTop);
    DrawAxisLabels(p, a, 9 * W / 10 + 6, 1, d.rightAxisDecimalPoints,
                   {d.rightAxisLabelXLocn, d.rightAxisLabelYLocn, &labels[1]},
                   {d.rightAxisLabel2XLocn, d.rightAxisLabel2YLocn, &labels[3]}, rightBottom, rightTop);

    // Must come before the grid and cursor calls, which place log frequencies with these cached
    // limits.
    UpdateLogCaches();
    DrawFrequencyGrid(p, a);
    DrawVerticalGrid(p, a);
    DrawCursors(p, a);
}

void GraphViewCore::DrawFrequencyGrid(ChartPainter& p, const ChartArea& a)
{
    const int W = a.width;
    const int H = a.height;
    const CCorvaneDoc& d = m_doc;
    const GraphViewState& s = m_state;
    // A nonzero grey level gives grid lines across the whole box; zero gives short ticks just
    // below it.
    const double y1 = a.top + (d.graticuleGreyLevel ? H / 10 : 9 * H / 10);
    const double y2 = a.top + (d.graticuleGreyLevel ? 9 * H / 10 : 92 * H / 100);
    if (!s.logFrequencyAxis) {
        const int n = BoundedDivisions(d.horizontalDivisions);
        for (int i = 1; i < n; ++i) {
            const double x = a.left + int(DivisionLine(i, n, W));
            p.drawLine(x, y1, x, y2);
        }
        return;
    }
    // An infinite limit would keep SplitDecade dividing for ever.
    if (!std::isfinite(d.displayStartFreq) || !std::isfinite(d.displayStopFrequency))
        return;
    double decade, m, stopDecade, stopM;
    // The start mantissa is rounded down and the stop mantissa up, so 25 to 35 MHz steps through
    // 20 and 30 MHz. The 20 falls left of the box and is dropped by the position test; the stop
    // bound is exclusive, so no line passes the right edge.
    SplitDecade(d.displayStartFreq > 0.0 ? d.displayStartFreq : 1.0, decade, m);
    m = std::trunc(m);
    SplitDecade(d.displayStopFrequency, stopDecade, stopM);
    stopM = std::ceil(stopM);
    // A stop that rounds up to 10 ends the lines after mantissa 9 of its decade (90 MHz for a stop of
    // 95 MHz); the label rule keeps the stop's own decade.
    double boundDecade = stopDecade;
    double boundM = stopM;
    if (stopM >= 10.0) {
        boundDecade = stopDecade * 10.0;
        boundM = 1.0;
    }
    // A start on a power of ten gives mantissa 10: it is mantissa 1 of the next decade.
    if (m >= 10.0) {
        m = 1.0;
        decade *= 10.0;
    }
    // Both decades grow from 1 by the same multiplications by 10, so comparing them for equality
    // is exact. Within one decade every mantissa may be labelled, as from 10 to 100 MHz; over a
    // wider range only the powers of ten are.
    const bool sameDecade = decade == stopDecade;
    const int decimals = BoundedDecimals(d.freqAxisDecimalsLog);
    while (m < boundM || decade < boundDecade) {
        const double v = decade * m;
        const double x = MapX(std::log10(v), s.logDisplayStart, s.logDisplayStop, a) - a.left;
        if (x > 0.1 * W) {
            p.drawLine(a.left + x, y1, a.left + x, y2);
            // Labels keep to 18 to 82 percent of the width, so that they don't run into the start
            // and stop labels centred at 10 and 90 percent.
            if ((m == 1.0 || sameDecade) && x > 0.18 * W && x < 0.82 * W)
                p.drawText(a.left + x, a.top + 92 * H / 100, cfmt("%0.*f", decimals, v / 1e6),
                           kAlignHCentre | kAlignTop);
        }
        m += 1.0;
        if (m > 9.0) {
            m = 1.0;
            decade *= 10.0;
        }
    }
}

void GraphViewCore::DrawVerticalGrid(ChartPainter& p, const ChartArea& a)
{
    const int W = a.width;
    const int H = a.height;
    const double L = a.left;
    const CCorvaneDoc& d = m_doc;
    const GraphViewState& s = m_state;
    if (!s.logVertical) {
        const int n = BoundedDivisions(d.verticalDivisions);
        for (int j = 1; j < n; ++j) {
            const double y = a.top + int(DivisionLine(j, n, H));
            if (d.graticuleGreyLevel) {
                p.drawLine(L + W / 10, y, L + 9 * W / 10, y);
                continue;
            }
            // Without full grid lines, each side gets ticks only if it displays some type.
            if (!d.leftDisplayMask.IsEmpty())
                p.drawLine(L + 9 * W / 100, y, L + W / 10, y);
            if (!d.rightDisplayMask.IsEmpty())
                p.drawLine(L + 9 * W / 10, y, L + 91 * W / 100, y);
        }
        return;
    }
    const double x1 = L + (d.graticuleGreyLevel ? W / 10 : 9 * W / 10);
    const double x2 = L + (d.graticuleGreyLevel ? 9 * W / 10 : 92 * W / 100);
    const double b = s.logRangeBottom;
    const double t = s.logRangeTop;
    // The exponents below come from logarithms, so both limits must be positive and finite;
    // otherwise no lines or labels are drawn.
    if (!(b > 0.0 && t > 0.0 && std::isfinite(b) && std::isfinite(t)))
        return;
    // The first line is the next whole mantissa at or above the bottom. A range of 25 to 300
    // starts at e = 1, m = 3 and ends at decade 2, mantissa 3: 30 to 90, then 100, 200 and 300. A
    // bottom of 95 rounds up to mantissa 10, which becomes 1 in the next decade.
    int e = int(std::trunc(std::log10(b)));
    const int topDecade = int(std::trunc(std::log10(t)));
    const double topM = std::trunc(t / std::pow(10.0, topDecade));
    double m = std::ceil(b / std::pow(10.0, e));
    if (m >= 10.0) {
        m = 1.0;
        ++e;
    }
    // Every line may be labelled when the range spans one decade or just reaches the next, as 20
    // to 100 does; otherwise only powers of ten are.
    const bool allLabels = e == topDecade || (topDecade == e + 1 && topM == 1.0);
    const int h = s.textExtent.height;
    int listed = 0;
    while (listed < kTypeListSize && s.leftTypes[size_t(listed)] >= 0)
        ++listed;
    while (m <= topM || e < topDecade) {
        const double v = std::pow(10.0, e) * m;
        const double yd = MapY(std::log10(v), s.logRangeBottomLog, s.logRangeTopLog, a) - a.top;
        // Converting a NaN or an infinity to int is undefined, so such positions are skipped.
        if (std::isfinite(yd)) {
            const int y = int(yd);
            if (y > 0.1 * H && y < 0.9 * H)
                p.drawLine(x1, a.top + y, x2, a.top + y);
            const bool due = allLabels || m == 1.0;
            // Keeps values out of a band below mid-height, sized by the number of left types. With
            // H = 400, h = 10 and two types, labels from 210 to 230 are left out; the next test
            // also requires more than 120 and less than 340.
            const bool clearOfCaptions = listed == 0 || !(y >= h + 0.5 * H && y <= (listed + 1) * h + 0.5 * H);
            if (due && y > 2 * h + 0.25 * H && y < 0.85 * H && clearOfCaptions)
                p.drawText(L + W / 10 - 6, a.top + y + h / 2, cfmt("%0.*f", std::min(d.leftAxisDecimalPoints, kMaxDisplayDecimals), v),
                           kAlignRight | kAlignBottom);
        }
        m += 1.0;
        if (m > 9.0) {
            m = 1.0;
            ++e;
        }
    }
}

void GraphViewCore::DrawCursors(ChartPainter& p, const ChartArea& a)
{
    const int W = a.width;
    const int H = a.height;
    CCorvaneDoc& d = m_doc;
    const GraphViewState& s = m_state;
    // Each round handles one horizontal and one vertical cursor; field24 switches a cursor on.
    for (size_t i = 0; i < kCursorCount; ++i) {
        CursorRecord& hc = d.horizontalCursors[i];
        if (hc.field24) {
            double y;
            if (s.logVertical)
                y = MapY(std::log10(hc.value16), s.logRangeBottomLog, s.logRangeTopLog, a);
            else if (hc.field0 == 1)
                y = MapY(hc.value16, d.rightAxisBottom, d.rightAxisTop, a);
            else
                y = MapY(hc.value16, d.leftAxisBottom, d.leftAxisTop, a);
            // The pixel is relative to the area, not to the page. Only a cursor strictly inside
            // the box is drawn and has its pixel stored; one outside keeps the pixel from an
            // earlier drawing.
            const std::optional<int> py = toPixel(y - a.top);
            if (py && *py > 0.1 * H && *py < 0.9 * H) {
                SetCursorPixel(hc, *py);
                p.setPen(uint32_t(hc.field28), hc.field8, CursorStyle(hc.field4));
                p.drawLine(a.left + W / 10, a.top + *py, a.left + 9 * W / 10, a.top + *py);
            }
        }
        CursorRecord& vc = d.verticalCursors[i];
        if (vc.field24) {
            const double x = s.logFrequencyAxis
                                 ? MapX(std::log10(vc.value16), s.logDisplayStart, s.logDisplayStop, a)
                                 : MapX(vc.value16, d.displayStartFreq, d.displayStopFrequency, a);
            const std::optional<int> px = toPixel(x - a.left);
            if (px && *px > 0.1 * W && *px < 0.9 * W) {
                SetCursorPixel(vc, *px);
                p.setPen(uint32_t(vc.field28), vc.field8, CursorStyle(vc.field4));
                p.drawLine(a.left + *px, a.top + H / 10, a.left + *px, a.top + 9 * H / 10);
            }
        }
        // Cursor pens carry their own colour, width and style, so pen 1 is put back for what is
        // drawn next.
        SelectPen(p, 1);
    }
}

std::string GraphViewCore::TypeCaption(int type) const
{
    std::string caption;
    if (IsEquationType(type)) {
        // Two consecutive types share one equation, hence the halving. For an equation named Q,
        // the odd type reads |Q| and the even one <Q when its flag is set, else Q Re and Q Im.
        const size_t q = size_t(type - kFirstEquationQuantity) / 2;
        const std::string& name = m_doc.equationLabels[q];
        const bool odd = type % 2 == 1;
        if (m_doc.calcDisplayTypeFlags[q])
            caption = odd ? "|" + name + "|" : "<" + name;
        else
            caption = name + (odd ? " Re" : " Im");
    } else {
        caption = AxisCaption(type);
    }
    // The test on the first character prevents doubled bars on captions that already are
    // magnitudes.
    if (m_state.logMagnitude && (caption.empty() || caption[0] != '|'))
        caption = "|" + caption + "|";
    return caption;
}

void GraphViewCore::DrawAxisLabels(ChartPainter& p, const ChartArea& a, double column, int side, int decimals,
                                   AxisLabelBlock label1, AxisLabelBlock label2, double bottom, double top)
{
    const int W = a.width;
    const int H = a.height;
    const int h = m_state.textExtent.height;
    const int align = (side ? kAlignLeft : kAlignRight) | kAlignTop;
    PixelPoint pos[2];
    AxisLabelBlock blocks[2] = {label1, label2};
    for (int b = 0; b < 2; ++b) {
        const bool right = blocks[b].state->anchor == 1;
        // With W = 1000, an x of 0.8 gives 0.8 * 100 + 6 = 86. Clamping keeps a block in the half
        // its anchor names, and a position that has no pixel value falls back to 0.
        const int x = toPixel(blocks[b].x * 0.1 * W + 6).value_or(0);
        const int y = toPixel(blocks[b].y * 0.25 * H).value_or(0);
        pos[b] = {right ? std::clamp(x, W / 2, W) : std::clamp(x, 0, W / 2), std::clamp(y, 0, H)};
    }
    // Set before the early return, so a side without types gets zero-width rectangles instead of
    // keeping old ones. The first block is five text lines high; the second starts empty and grows
    // by a line for each caption.
    label1.state->hit = {pos[0].x, pos[0].y, pos[0].x, pos[0].y + 5 * h};
    label2.state->hit = {pos[1].x, pos[1].y, pos[1].x, pos[1].y};

    const TypeList& types = side ? m_state.rightTypes : m_state.leftTypes;
    if (types[0] < 0)
        return;
    const double span = top - bottom;
    const int n = BoundedDivisions(m_doc.verticalDivisions);
    decimals = AxisLabelDecimals(decimals, bottom, top, n);
    const double L = a.left;
    const double T = a.top;
    // Half a text line is taken off so that each value is centred on its grid line.
    p.drawText(L + column, T + int(0.1 * H - h / 2), AxisValueText(decimals, top), align);
    p.drawText(L + column, T + int(0.9 * H - h / 2), AxisValueText(decimals, bottom), align);
    // Inner values are evenly spaced only on a linear scale; on a log scale DrawVerticalGrid
    // writes them. Division j counts from the top: 0 down to -80 in 8 divisions gives -30 at j =
    // 3.
    if (!m_state.logVertical) {
        if (m_doc.labelVertGridlines == 0)
            p.drawText(L + column, T + int(0.5 * H - h / 2), AxisValueText(decimals, (top + bottom) / 2), align);
        else
            for (int j = 1; j < n; ++j)
                p.drawText(L + column, T + int(DivisionLine(j, n, H)) - h / 2,
                           AxisValueText(decimals, top + j * (bottom - top) / n), align);
    }

    int widest[2] = {0, 0};
    for (size_t k = 0; k < kTypeListSize && types[k] >= 0; ++k) {
        // The first type has its side's fixed pen and sits alone in block 1; the others take
        // rotating pens and stack in block 2.
        const int pen = k == 0 ? 2 + side : AdvanceTracePen();
        p.setTextColour(PenColour(pen));
        const std::string caption = TypeCaption(types[k]);
        const int block = k == 0 ? 0 : 1;
        const int y = k == 0 ? pos[0].y : pos[1].y + int(k - 1) * h;
        p.drawText(L + pos[block].x, T + y, caption, align);
        if (k > 0)
            label2.state->hit.bottom += h;
        widest[block] = std::max(widest[block], p.textExtent(caption).width);
    }
    // The step and unit describe the first type, so they return to its colour after the other
    // captions.
    p.setTextColour(PenColour(2 + side));
    const double x1 = L + pos[0].x;
    if (!m_state.logVertical) {
        const std::string div = AxisValueText(decimals, span / n);
        p.drawText(x1, T + pos[0].y + 2 * h, div, align);
        widest[0] = std::max(widest[0], p.textExtent(div).width);
    }
    const std::string unit = LoadText(kDisplayQuantityUnitIds[size_t(types[0])]);
    p.drawText(x1, T + pos[0].y + 3 * h, unit, align);
    widest[0] = std::max(widest[0], p.textExtent(unit).width);
    if (!m_state.logVertical) {
        const std::string perDiv = LoadText(kDivTextId);
        p.drawText(x1, T + pos[0].y + 4 * h, perDiv, align);
        widest[0] = std::max(widest[0], p.textExtent(perDiv).width);
    }
    for (int b = 0; b < 2; ++b) {
        PixelRect& r = blocks[b].state->hit;
        if (blocks[b].state->anchor == 1)
            r.right = r.left + widest[b];
        else
            r.left = r.right - widest[b];
    }
    // Back to colour 0, so the log grid labels drawn later don't take on this side's colour.
    p.setTextColour(0);
}

} // namespace corvane
