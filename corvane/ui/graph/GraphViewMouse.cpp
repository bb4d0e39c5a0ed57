// The graph view's mouse: the hit test of a press, the effect of each drag kind, the status-bar
// read-out, the end of a drag with its snapping, cursor placement, the double click and the wheel.

#include "corvane/ui/graph/CCorvaneView.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/res/StringTable.h"
#include "corvane/ui/graph/core/TraceLabelLayout.h"
#include "corvane/ui/graph/markers/MarkerPoint.h"
#include "platform/base/Cfmt.h"

#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>

namespace corvane {

namespace {

// Drag kinds: what a press picked up.
enum DragKind : int {
    // Values 11 to 13 have no names but are taken: the press adds the axis label's index 0 to 3 to
    // kAxisLabel, and the move subtracts it again, so no new kind may use them.
    kStretchLeft = 0, kStretchRight = 1, kPanRight = 2, kPanLeft = 3, kMarker = 4, kZoomFrequency = 5,
    kMarkerBox = 6, kLabel = 7, kHorizontalCursor = 8, kVerticalCursor = 9, kAxisLabel = 10, // .. 13
    kMeasureBox = 14, kZoomTime = 15, kPanTimeRight = 16, kPanTimeLeft = 17, kPanPolar = 18,
};

constexpr int kGlyphReach = 10; // pixels either way of a marker glyph
constexpr int kCursorReach = 5; // pixels either way of a cursor line
constexpr double kSpeedOfLight = 299792458.0;
constexpr size_t kReadoutLimit = 127;

// All four edges count as inside, so a rectangle whose right lies left of its left, or whose
// bottom lies above its top, never matches.
bool contains(const PixelRect& r, PixelPoint p) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }

int cursorPixel(const CursorRecord& c)
{
    int pixel;
    // The pixel position sits in the raw bytes of reserved32; memcpy reads it without alignment or
    // aliasing trouble, provided that whoever fills the field stores a plain int there.
    std::memcpy(&pixel, c.reserved32, sizeof pixel);
    return pixel;
}

// Label slot 0..8: the processed scan, stores 1-4, annotations 1-4.
TraceLabelRecord& labelOfSlot(CCorvaneDoc& d, int slot)
{
    if (slot == 0)
        return d.correctedScan.label;
    if (slot <= 4)
        return d.stores[size_t(slot - 1)].label;
    // Slots 5 to 8 map to annotations 0 to 3. The slot is not checked, so callers must stay within
    // 0 to 8.
    return d.annotations[size_t(slot - 5)];
}

// Interpolated value of a vertical axis at client height y.
double valueAtY(double y, double H, double top, double bottom, bool logarithmic, double logTop, double logBottom)
{
    // The plot takes the middle 80% of the height, so t is 0 at 0.1 H and 1 at 0.9 H. With H = 500
    // and y = 150, t is 100 / 0.8 / 500 = 0.25.
    const double t = (y - 0.1 * H) / 0.8 / H;
    // At t = 0.25 a linear axis from 10 down to -10 reads 5. A logarithmic one interpolates the
    // exponents instead: from 2 down to -2 gives exponent 1, so 10.
    return logarithmic ? std::pow(10.0, logTop - (logTop - logBottom) * t) : top - (top - bottom) * t;
}

} // namespace

void CCorvaneView::Redraw()
{
    // repaint() paints before it returns, where update() would queue and merge requests, so each
    // step of a drag is on screen before the next move is handled.
    Invalidate();
    repaint();
}

void CCorvaneView::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        OnLButtonDown({p.x(), p.y()}, event->modifiers() & Qt::ControlModifier);
    } else if (event->button() == Qt::RightButton) {
        // The cursor point is the click, before the chosen command runs.
        m_core.State().cursorPoint = {p.x(), p.y()};
        // popup() returns at once and the chosen command runs later from the event loop, which is
        // why the click has to be kept in the view state and not in a local.
        QMenu* menu = PrepareContextMenu();
        if (menu)
            menu->popup(mapToGlobal(p));
    }
    QWidget::mousePressEvent(event);
}

void CCorvaneView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // buttons() tells what is held during the move, which lets OnMouseMove notice a release that
    // never arrived. Qt sends moves with no button held only while mouse tracking is on, and the
    // status-bar read-out needs those.
    OnMouseMove({p.x(), p.y()}, event->buttons() & Qt::LeftButton);
    QWidget::mouseMoveEvent(event);
}

void CCorvaneView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp();
    QWidget::mouseReleaseEvent(event);
}

void CCorvaneView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk({p.x(), p.y()});
    // Qt's default double-click handler calls mousePressEvent, so the second click also goes
    // through the hit test, after OnLButtonDblClk has finished, and may start a drag that the
    // following release ends.
    QWidget::mouseDoubleClickEvent(event);
}

// The wheel zooms the circular chart as the zoom commands do (one step a notch).
void CCorvaneView::wheelEvent(QWheelEvent* event)
{
    if (!m_core.State().polarDisplay) {
        QWidget::wheelEvent(event);
        return;
    }
    // Qt reports 120 units for a usual wheel notch. The division truncates towards zero: 240 zooms
    // in twice, -120 zooms out once, and anything smaller than 120 does nothing.
    const int notches = event->angleDelta().y() / 120;
    for (int i = 0; i < std::abs(notches); ++i)
        notches > 0 ? OnZoomIn() : OnZoomOut();
    event->accept();
}

void CCorvaneView::OnLButtonDown(PixelPoint point, bool ctrl)
{
    GraphViewState& s = m_core.State();
    CCorvaneDoc& d = m_doc;
    const double W = width();
    const double H = height();
    int x = point.x;
    int y = point.y;
    // In the circular chart the press is measured from the centre of the widget, as the hit
    // rectangles and glyph positions compared with it below must be. With a width of 800, a click
    // at 500 becomes 100.
    if (s.polarDisplay) {
        x -= width() / 2;
        y -= height() / 2;
    }
    s.dragging = false;
    s.dragPoint = {x, y};
    const PixelPoint at{x, y};
    // The first enabled, manually placed marker whose glyph is less than 10 pixels away on both
    // axes is taken. The box and label tests below still run and replace this choice if they match
    // too.
    for (int i = 0; i < kMarkerCount; ++i) {
        const MarkerRecord& m = d.markers[size_t(i)];
        if (m.enabled && m.placement == kManual && std::abs(marker::GlyphX(m) - x) < kGlyphReach &&
            std::abs(marker::GlyphY(m) - y) < kGlyphReach) {
            s.dragKind = kMarker;
            s.dragItem = i;
            s.dragging = true;
            break;
        }
    }
    // Keeps where inside the block it was gripped, so the block does not jump to the pointer. A
    // block at 100 pressed at 130 has offset 30, and moving the pointer to 180 puts it at 150.
    auto grab = [&](int kind, int fromX, int fromY) {
        s.dragKind = kind;
        s.grabOffset = {x - fromX, y - fromY};
        s.dragging = true;
    };
    if (contains(s.markerBoxRect, at)) {
        grab(kMarkerBox, s.markerBoxRect.left, s.markerBoxRect.top);
    } else if (contains(s.measureBoxRect, at)) {
        grab(kMeasureBox, s.measureBoxRect.left, s.measureBoxRect.top);
    } else {
        for (int k = 0; k < 4; ++k) {
            const PixelRect& r = s.axisLabels[size_t(k)].hit;
            if (contains(r, at)) {
                // Left blocks are held by their right edge, right blocks by their left edge.
                grab(kAxisLabel + k, k % 2 == 0 ? r.right : r.left, r.top);
                break;
            }
        }
    }
    // There is no break, so where labels overlap the highest slot wins, and a label also wins over
    // a marker or box found above. Hidden scans and stores are skipped because their label records
    // persist without being drawn.
    for (int i = 0; i < 9; ++i) {
        if (i == 0 && !d.scanDataPresent)
            continue;
        // Bit 0 of storesShown stands for store 1, so slot 3 tests the value 4.
        if (i >= 1 && i <= 4 && !(d.storesShown & (1 << (i - 1))))
            continue;
        const TraceLabelRecord& l = labelOfSlot(d, i);
        const PixelRect r = label::HitRect(l);
        if (label::DisplayFlag(l) && contains(r, at)) {
            grab(kLabel, r.left, r.top);
            s.dragItem = i;
        }
    }
    const bool inPlot = x > 0.1 * W && x < 0.9 * W && y > 0.1 * H && y < 0.9 * H;
    if (!s.polarDisplay && !s.dragging && inPlot) {
        // Cursor lines are tried only when no block was hit, horizontal before vertical, and the
        // first match ends the search. field24 marks a cursor as placed; the Put functions set it.
        for (int i = 0; i < 3 && !s.dragging; ++i) {
            const CursorRecord& c = d.horizontalCursors[size_t(i)];
            if (c.field24 && cursorPixel(c) - kCursorReach < y && y < cursorPixel(c) + kCursorReach)
                s.dragKind = kHorizontalCursor, s.dragItem = i, s.dragging = true;
        }
        for (int i = 0; i < 3 && !s.dragging; ++i) {
            const CursorRecord& c = d.verticalCursors[size_t(i)];
            if (c.field24 && cursorPixel(c) - kCursorReach < x && x < cursorPixel(c) + kCursorReach)
                s.dragKind = kVerticalCursor, s.dragItem = i, s.dragging = true;
        }
    }
    // What is left goes by region: the side margins stretch their axis, each half of the plot pans
    // its own vertical axis, and the strip below zooms. Ctrl or the TDR-only mode turns the
    // horizontal part from frequency to time. A press above the plot starts nothing.
    if (!s.polarDisplay && !s.dragging) {
        const bool time = ctrl || d.tdrModeOnly;
        const bool band = y > 0.1 * H && y < 0.9 * H;
        if (band && x < 0.1 * W)
            s.dragKind = kStretchLeft, s.dragging = true;
        else if (band && x > 0.9 * W)
            s.dragKind = kStretchRight, s.dragging = true;
        else if (band && x > 0.5 * W)
            s.dragKind = time ? kPanTimeRight : kPanRight, s.dragging = true;
        else if (band)
            s.dragKind = time ? kPanTimeLeft : kPanLeft, s.dragging = true;
        else if (y >= 0.9 * H)
            s.dragKind = time ? kZoomTime : kZoomFrequency, s.dragging = true;
    }
    if (s.polarDisplay && !s.dragging) {
        s.dragKind = kPanPolar;
        s.dragging = true;
        // The chart pan adds up differences of client coordinates, so the press point goes back to
        // client coordinates; left centred, the first move would jump by half the widget.
        s.dragPoint = {x + width() / 2, y + height() / 2};
    }
}

void CCorvaneView::OnMouseMove(PixelPoint point, bool buttonDown)
{
    GraphViewState& s = m_core.State();
    CCorvaneDoc& d = m_doc;
    // Ends a drag whose release was missed, for example outside the window; the move then
    // continues as a plain hover and shows the read-out.
    if (!buttonDown && s.dragging)
        OnLButtonUp();
    if (!s.dragging) {
        ShowReadout(point);
        return;
    }
    const double W = width();
    const double H = height();
    const double x = point.x;
    const double y = point.y;
    const int dx = point.x - s.dragPoint.x;
    const int dy = point.y - s.dragPoint.y;
    // dx and dy are steps since the previous move, because the pans and stretches add them to the
    // current limits. Measuring from the press each time would count the same distance again.
    if (s.dragKind != kMarkerBox)
        s.dragPoint = point;
    const double gx = s.grabOffset.x;
    const double gy = s.grabOffset.y;
    // Shifts both limits equally, so the span stays and the trace follows the pointer. With H =
    // 500 and limits 10 and -10, dy = 40 shifts by 40 * 20 / 500 / 0.8 = 2, giving 12 and -8. A
    // logarithmic axis shifts its exponents and derives the limits from them, which keeps their
    // ratio.
    auto pan = [&](double& top, double& bottom, double& logTop, double& logBottom) {
        if (s.logVertical) {
            const double shift = dy * (logTop - logBottom) / H / 0.8;
            logTop += shift;
            logBottom += shift;
            top = std::pow(10.0, logTop);
            bottom = std::pow(10.0, logBottom);
        } else {
            const double shift = dy * (top - bottom) / H / 0.8;
            top += shift;
            bottom += shift;
        }
    };
    // Block positions are stored in tenths of the widget, so they survive a resize. With W = 800,
    // a left edge at 160 is stored as 2.
    auto blockX = [&] { return ((x - gx) / 0.1) / W; };
    auto blockY = [&] { return ((y - gy) / 0.1) / H; };
    // Polar positions are measured from the centre in units of 0.45 of the widget, positive to the
    // left and upwards. With W = 800, an edge 180 pixels left of the centre gives 180 / 800 * 2 /
    // 0.9 = 0.5.
    auto polarX = [&] { return ((0.5 * W - x + gx) / W * 2) / 0.9; };
    auto polarY = [&] { return ((0.5 * H - y + gy) / H * 2) / 0.9; };
    switch (s.dragKind) {
    case kStretchLeft:
        if (!d.lockLeftAxis)
            d.leftAxisBottom += (d.leftAxisTop - d.leftAxisBottom) / H / 0.8 * dy * 2;
        break;
    case kStretchRight:
        if (!d.lockRightAxis)
            d.rightAxisBottom += (d.rightAxisTop - d.rightAxisBottom) / H / 0.8 * dy * 2;
        break;
    case kPanRight:
        if (!d.lockRightAxis)
            pan(d.rightAxisTop, d.rightAxisBottom, s.logRightTop, s.logRightBottom);
        break;
    case kPanLeft:
        if (!d.lockLeftAxis)
            pan(d.leftAxisTop, d.leftAxisBottom, s.logLeftTop, s.logLeftBottom);
        break;
    case kMarker: {
        MarkerRecord& m = d.markers[size_t(s.dragItem)];
        const double t = (x - 0.1 * W) / W / 0.8;
        // The frequency field holds a time for a marker on the time axis. Frequencies are held
        // within the scan, times within the displayed range; std::clamp requires that the start is
        // not above the end.
        if (!m_layers.Points()[size_t(s.dragItem)].TimeAxis) {
            double f = s.logFrequencyAxis
                           ? std::pow(10.0, t * (s.logDisplayStop - s.logDisplayStart) + s.logDisplayStart)
                           : t * (d.displayStopFrequency - d.displayStartFreq) + d.displayStartFreq;
            f = std::min(f, d.scanStop);
            m.frequency = std::max(f, d.scanStart);
        } else {
            const double ps = t * (d.tdrDisplayEndTime - d.tdrDisplayStartTime) + d.tdrDisplayStartTime;
            m.frequency = std::clamp(ps, d.tdrDisplayStartTime, d.tdrDisplayEndTime);
        }
        break;
    }
    case kMarkerBox:
        if (s.polarDisplay)
            d.markerLocationPolarX = polarX(), d.markerLocationPolarY = polarY();
        else
            d.markerLocationRectX = blockX(), d.markerLocationRectY = blockY();
        break;
    case kMeasureBox:
        if (s.polarDisplay)
            d.measureMarkerLocnPolarX = polarX(), d.measureMarkerLocnPolarY = polarY();
        else
            d.measureMarkerLocnRectX = blockX(), d.measureMarkerLocnRectY = blockY();
        break;
    case kLabel: {
        TraceLabelRecord& l = labelOfSlot(d, s.dragItem);
        if (s.polarDisplay) {
            l.extra1 = polarX();
            l.extra2 = polarY();
        } else {
            l.x = blockX();
            l.y = blockY();
            label::AnchorX(l) = int32_t(x - gx);
            label::AnchorY(l) = int32_t(y - gy);
            // The low byte is 1 while the label is being dragged and OnLButtonUp clears it; the
            // high byte belongs to other data and must be kept.
            l.layoutF = uint16_t((l.layoutF & 0xFF00) | 1);
        }
        break;
    }
    case kHorizontalCursor:
        // The Put functions take their position from cursorPoint, which the context menu also
        // fills, so it must be set before the call.
        s.cursorPoint = point;
        PutHorizontalCursor(s.dragItem);
        break;
    case kVerticalCursor:
        s.cursorPoint = point;
        PutVerticalCursor(s.dragItem);
        break;
    case kAxisLabel:
    case kAxisLabel + 1:
    case kAxisLabel + 2:
    case kAxisLabel + 3:
        if (!s.polarDisplay) {
            double* xs[4] = {&d.leftAxisLabelXLocn, &d.rightAxisLabelXLocn, &d.leftAxisLabel2XLocn,
                             &d.rightAxisLabel2XLocn};
            double* ys[4] = {&d.leftAxisLabelYLocn, &d.rightAxisLabelYLocn, &d.leftAxisLabel2YLocn,
                             &d.rightAxisLabel2YLocn};
            // The order of both tables must match the hit rectangles tested at the press: left,
            // right, second left, second right.
            const int k = s.dragKind - kAxisLabel;
            *xs[k] = blockX();
            *ys[k] = (((y - gy) / 0.1) / 2.5) / H; // quarters of the height
        }
        break;
    case kPanPolar:
        if (s.polarDisplay)
            s.panOffset = {s.panOffset.x + dx, s.panOffset.y + dy};
        break;
    default: break;
    }
    const bool running = d.repetitiveScanRunning || d.singleScanRunning;
    // A pan inside the plot moves both axes: the vertical part is already applied above, and only
    // the horizontal part is held back by the axis lock or a running scan.
    if (dx != 0 && !s.frequencyAxisLocked && (d.permitFreqDragWhenScanning || !running))
        DragFrequency(s.dragKind, dx);
    m_core.UpdateLogAxisLimits();
    m_core.ApplyPolarLimitRule();
    d.markerPlacementPending = 1;
    Redraw();
}

// The frequency or time axis under a horizontal drag; a span that would be empty, inverted, narrower
// than one tuning-word step a point, or outside the permitted range is refused for this move.
void CCorvaneView::DragFrequency(int kind, int dx)
{
    CCorvaneDoc& d = m_doc;
    const double W = width();
    if (kind == kPanRight || kind == kPanLeft || kind == kZoomFrequency) {
        // With the display locked to the scan, the range comes from the calibration and the scan
        // limits below follow the display.
        const bool locked = d.lockDisplayToScan != 0;
        const double lo = locked ? d.calibration.termSets[0].start : d.displayLowFrequencyLimit;
        const double hi = locked ? d.calibration.termSets[0].stop : d.displayHighFrequencyLimit;
        // A pan moves both ends the same way, a zoom moves them apart. With 100 to 180, W = 1000
        // and dx = 100, the shift is 80 * 100 / 1000 / 0.8 = 10: a pan gives 90 to 170, a zoom 90
        // to 190.
        const double sign = kind == kZoomFrequency ? 1.0 : -1.0;
        const double span = d.displayStopFrequency - d.displayStartFreq;
        const double stop = d.displayStopFrequency + sign * span * dx / W / 0.8;
        const double start = d.fromZero ? lo : d.displayStartFreq - span * dx / W / 0.8;
        // These are 2 to the 48th and 2 to the 32nd, the number of tuning words across the clock.
        // With 1000 steps, a clock of 1e9 and the 32-bit word, the span must exceed about 233.
        const double wordSteps = d.dds9912 ? 281474976710656.0 : 4294967296.0;
        const double minimum = d.traceSteps * d.ddsClockFrequency / wordSteps;
        // Both ends change or neither does. The drag point has moved on anyway, so a refused
        // distance is not made up by later moves.
        if (stop <= hi && start >= d.lowerFrequencyLimit && start < stop && stop - start > minimum) {
            d.displayStartFreq = start;
            d.displayStopFrequency = stop;
            if (locked) {
                d.scanStart = start;
                d.scanStop = stop;
            }
            d.RecomputeTdr();
        }
    } else if (kind == kZoomTime || kind == kPanTimeRight || kind == kPanTimeLeft) {
        const double sign = kind == kZoomTime ? 1.0 : -1.0;
        // The span is taken before either end changes, since the second update would otherwise use
        // the span altered by the first.
        const double tspan = d.tdrDisplayEndTime - d.tdrDisplayStartTime;
        d.tdrDisplayStartTime -= tspan * dx / W / 0.8;
        d.tdrDisplayEndTime += sign * tspan * dx / W / 0.8;
    }
}

void CCorvaneView::ShowReadout(PixelPoint point)
{
    const GraphViewState& s = m_core.State();
    const CCorvaneDoc& d = m_doc;
    const double W = width();
    const double H = height();
    const double x = point.x;
    const double y = point.y;
    // Outside the plot the text is emptied, so no stale reading stays in the status bar.
    if (s.polarDisplay || !(x > 0.1 * W && x < 0.9 * W && y > 0.1 * H && y < 0.9 * H)) {
        m_services.SetStatusText("");
        return;
    }
    const double t = (x - 0.1 * W) / 0.8 / W;
    const double f = s.logFrequencyAxis ? std::pow(10.0, s.logDisplayStart + t * (s.logDisplayStop - s.logDisplayStart))
                                        : d.displayStartFreq + t * (d.displayStopFrequency - d.displayStartFreq);
    std::string text = cfmt(LoadText(417), f / 1e6);
    if (d.tdrEnableFlags) {
        double ps = s.logFrequencyAxis ? std::pow(10.0, s.logTimeStart + t * (s.logTimeStop - s.logTimeStart))
                                       : d.tdrDisplayStartTime + t * (d.tdrDisplayEndTime - d.tdrDisplayStartTime);
        if (!d.tdrShowRoundTripTime)
            ps /= 2.0;
        // Type 1 shows a distance: picoseconds times the speed of light and the velocity factor,
        // divided by 1e12, gives metres. 10000 ps at a factor of 0.66 reads about 1.98. Otherwise
        // ps / 1e6 gives microseconds.
        if (d.tdrDisplayType == 1)
            text += cfmt(LoadText(1424), d.tdrVelocityFactor * ps * kSpeedOfLight / 1e12);
        else
            text += cfmt(LoadText(1274), ps / 1e6);
    }
    if (s.leftAxisType >= 0)
        text += cfmt(LoadText(418),
                     valueAtY(y, H, d.leftAxisTop, d.leftAxisBottom, s.logVertical, s.logLeftTop, s.logLeftBottom),
                     s.leftUnitLabel.c_str());
    if (s.rightAxisType >= 0)
        text += cfmt(LoadText(443),
                     valueAtY(y, H, d.rightAxisTop, d.rightAxisBottom, s.logVertical, s.logRightTop, s.logRightBottom),
                     s.rightUnitLabel.c_str());
    if (text.size() > kReadoutLimit)
        text.resize(kReadoutLimit);
    m_services.SetStatusText(text);
}

void CCorvaneView::OnLButtonUp()
{
    GraphViewState& s = m_core.State();
    CCorvaneDoc& d = m_doc;
    if (s.dragging && s.dragKind == kLabel) {
        TraceLabelRecord& l = labelOfSlot(d, s.dragItem);
        l.layoutF = uint16_t(l.layoutF & 0xFF00);
    }
    if (s.dragging && d.snapTo125) {
        const int div = BoundedDivisions(d.verticalDivisions);
        // Keeps the top and lets NiceStep round the height of one division. Limits 0 and -73 with
        // 10 divisions pass 7.3; if that comes back as 10, the bottom becomes -100.
        auto stretch = [&](double top, double& bottom) { bottom = top - m_core.NiceStep((top - bottom) / div) * div; };
        // Keeps the division height and raises the top to the next multiple of it. Limits 12.3 and
        // -7.7 with 10 divisions have step 2, so the top becomes 14 and the bottom -6. The two
        // limits must differ, as the step is a divisor.
        auto snapPan = [&](double& top, double& bottom) {
            const double step = (top - bottom) / div;
            top = std::ceil(top / step) * step;
            bottom = top - div * step;
        };
        bool snapped = true;
        if (s.dragKind == kStretchLeft && !d.lockLeftAxis)
            stretch(d.leftAxisTop, d.leftAxisBottom);
        else if (s.dragKind == kStretchRight && !d.lockRightAxis)
            stretch(d.rightAxisTop, d.rightAxisBottom);
        else if (s.dragKind == kPanLeft && !d.lockLeftAxis)
            snapPan(d.leftAxisTop, d.leftAxisBottom);
        else if (s.dragKind == kPanRight && !d.lockRightAxis)
            snapPan(d.rightAxisTop, d.rightAxisBottom);
        else
            snapped = false;
        if (snapped) {
            m_core.UpdateLogAxisLimits();
            m_core.ApplyPolarLimitRule();
            d.markerPlacementPending = 1;
            Redraw();
        }
    }
    s.dragging = false;
    // A horizontal drag can change the scan limits when the display is locked to the scan. The
    // calibration is mapped once here, at the end, and not on each move.
    d.MapCalibrationToScan();
}

void CCorvaneView::PutHorizontalCursor(int n)
{
    if (n < 0 || n >= 3)
        return;
    const GraphViewState& s = m_core.State();
    CursorRecord& c = m_doc.horizontalCursors[size_t(n)];
    // field0 equal to 1 ties the cursor to the right axis; any other value means the left.
    const bool right = c.field0 == 1;
    const double top = right ? m_doc.rightAxisTop : m_doc.leftAxisTop;
    const double bottom = right ? m_doc.rightAxisBottom : m_doc.leftAxisBottom;
    // Here t runs upwards, 0 at the bottom of the plot and 1 at the top. With a height of 500, y =
    // 150 gives 0.75, which on an axis from -10 to 10 is 5.
    const double t = 1.0 - (double(s.cursorPoint.y) / height() - 0.1) / 0.8;
    if (s.logVertical) {
        const double logTop = right ? s.logRightTop : s.logLeftTop;
        const double logBottom = right ? s.logRightBottom : s.logLeftBottom;
        c.value16 = std::pow(10.0, t * (logTop - logBottom) + logBottom);
    } else {
        c.value16 = t * (top - bottom) + bottom;
    }
    c.field24 = 1;
    Redraw();
}

void CCorvaneView::PutVerticalCursor(int n)
{
    if (n < 0 || n >= 3)
        return;
    const GraphViewState& s = m_core.State();
    CursorRecord& c = m_doc.verticalCursors[size_t(n)];
    const double t = (double(s.cursorPoint.x) / width() - 0.1) / 0.8;
    // The cursor stores the axis value and not the pixel. With a width of 1000 and x = 300, t is
    // 0.25, which on a display from 100 to 180 is 120.
    c.value16 = s.logFrequencyAxis ? std::pow(10.0, t * (s.logDisplayStop - s.logDisplayStart) + s.logDisplayStart)
                                   : t * (m_doc.displayStopFrequency - m_doc.displayStartFreq) + m_doc.displayStartFreq;
    c.field24 = 1;
    Redraw();
}

void CCorvaneView::OnLButtonDblClk(PixelPoint point)
{
    const double W = width();
    const double H = height();
    // The frequency axis area starts at 0.8 H, so it takes in the lowest part of the plot as well
    // as the scale below it. A double click elsewhere, side margins included, goes to the vertical
    // axis.
    if (point.x >= 0.1 * W && point.y > 0.8 * H && point.x < 0.9 * W)
        OnSetFrequencyAxis();
    else
        OnSetVerticalAxis();
    Redraw();
}

} // namespace corvane
