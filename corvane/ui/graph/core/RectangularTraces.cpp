// Traces of the rectangular chart: every listed type of both axes from the scan, the four stores and
// the simulation set, with the trace labels that follow them.
#include "corvane/document/CCorvaneDoc.h"
#include "corvane/ui/graph/core/GraphTables.h"
#include "corvane/ui/graph/core/GraphViewCore.h"
#include "corvane/ui/graph/core/TraceLabelLayout.h"

#include <cmath>
#include <cstdlib>

namespace corvane {

namespace {

constexpr int kSourceCount = 6;
// The simulation set is source 5, but pixel slots 5 to 8 belong to the annotations in
// DrawTraceLabels, so its label pixel is kept apart at 9.
constexpr size_t kSimulationLabelPixel = 9;

} // namespace

// Moves a linked label with its trace at point i (x, y relative to the area).
void GraphViewCore::FollowTrace(TraceLabelRecord& l, PixelPoint& pixel, int i, double xd, double yd)
{
    // A coordinate that toPixel cannot turn into a pixel leaves the label where earlier points put
    // it.
    const std::optional<int> px = toPixel(xd);
    const std::optional<int> py = toPixel(yd);
    if (!px || !py)
        return;
    const int x = *px;
    const int y = *py;
    // Re-anchoring keeps the label at its anchor height and stores the distance to the trace. With
    // the anchor at y 80 and the trace at y 120 the offset becomes 40, and later passes draw at
    // trace y minus 40. The request is not cleared here, so among several points within one pixel
    // of the anchor the last one wins.
    if (label::ReanchorRequest(l) && std::abs(label::AnchorX(l) - x) < 2) {
        pixel = {x, label::AnchorY(l)};
        label::Offset(l) = y - label::AnchorY(l);
        label::PointIndex(l) = i;
    }
    // A label tied to a point index follows that point in both directions. One with index -1 keeps
    // its column and takes only its height from a point less than two pixels away.
    if (label::PointIndex(l) == i) {
        pixel = {x, y - label::Offset(l)};
    } else if (label::PointIndex(l) == -1 && std::abs(pixel.x - x) < 2) {
        pixel.y = y - label::Offset(l);
    }
}

// Draws one polyline for each combination of axis side, listed type and source that has data. On
// the way it leaves the pixel, pen and shown flag of linked labels, which DrawTraceLabels reads,
// so the labels have to be drawn after the traces.
int GraphViewCore::DrawRectangularTraces(ChartPainter& p, const ChartArea& a)
{
    const int W = a.width;
    const int H = a.height;
    GraphViewState& s = m_state;
    const CCorvaneDoc& d = m_doc;
    // The pen counter restarts on each pass. The first trace of the left axis takes pen 2 and that
    // of the right axis pen 3, without touching the counter.
    s.nextTracePen = 4;
    for (int side = 0; side < 2; ++side) {
        // A logarithmic vertical axis uses one range for both sides; otherwise each side has its
        // own limits.
        const double bottom = s.logVertical ? s.logRangeBottomLog : side ? d.rightAxisBottom : d.leftAxisBottom;
        const double top = s.logVertical ? s.logRangeTopLog : side ? d.rightAxisTop : d.leftAxisTop;
        bool firstDrawn = false;
        const TypeList& types = side ? s.rightTypes : s.leftTypes;
        // The first negative entry ends a type list.
        for (size_t k = 0; k < kTypeListSize && types[k] >= 0; ++k) {
            const int t = types[k];
            const bool time = IsTimeAxisType(t);
            bool equationDrawn = false;
            for (int src = 0; src < kSourceCount; ++src) {
                if (!SourceDrawn(src))
                    continue;
                const std::vector<double>* arr = SourceArrays(side, src)[k];
                ScanDataSet& set = *Source(src);
                // An equation type is drawn once, from the first source that passes these tests;
                // other types are drawn for each source that has the array and the required data.
                if (!arr || (IsEquationType(t) && equationDrawn) || !(set.validity & RequiredDataFlags(t)))
                    continue;
                equationDrawn = true;
                // The smaller of the two counts keeps the loop below inside the array.
                const int n = std::min(set.pointCount, int(arr->size()));
                const bool logSet = (set.axisFlags & kAxisLogarithmic) != 0;
                double first, last;
                if (time) {
                    first = set.tdrStartTime;
                    last = set.tdrEndTime;
                } else {
                    first = set.start;
                    last = set.stop;
                }
                // Linear sets add a step and logarithmic ones multiply by a ratio. From 1 to 100
                // in 3 points the step is 49.5 (1, 50.5, 100) and the ratio is 10 (1, 10, 100).
                double step = (last - first) / (n - 1);
                double ratio = std::pow(10.0, (std::log10(last) - std::log10(first)) / (n - 1));
                if (time && d.tdrEnableFlags == 0)
                    step = ratio = 0.0;

                const int pen = firstDrawn ? AdvanceTracePen() : 2 + side;
                firstDrawn = true;
                SelectPen(p, pen);

                TraceLabelRecord& l = set.label;
                PixelPoint& pixel = m_state.labelPixels[src < 5 ? size_t(src) : kSimulationLabelPixel];
                bool linked = false;
                if (label::DisplayFlag(l)) {
                    if (!label::Placed(l)) {
                        // A label that was never placed starts in the middle of the area; the
                        // placed flag stops later passes from resetting it.
                        pixel = {W / 2, H / 2};
                        label::SetPlaced(l);
                    }
                    const int mode = label::LinkMode(l);
                    // Modes 1 and 2 accept only the first type of their side, while mode 3 matches
                    // its type on either side.
                    linked = (mode == 1 && side == 0 && k == 0) || (mode == 2 && side == 1 && k == 0) ||
                             (mode == 3 && label::LinkedType(l) == t);
                    if (linked) {
                        label::ShownFlag(l) = 1;
                        label::PenIndex(l) = pen;
                    }
                }

                const double axisStart = time ? d.tdrDisplayStartTime : d.displayStartFreq;
                const double axisStop = time ? d.tdrDisplayEndTime : d.displayStopFrequency;
                const double logStart = time ? s.logTimeStart : s.logDisplayStart;
                const double logStop = time ? s.logTimeStop : s.logDisplayStop;
                m_points.resize(size_t(std::max(n, 0)));
                double v = first;
                for (int i = 0; i < n; ++i) {
                    if (!logSet)
                        v = first + i * step;
                    else if (i > 0)
                        v *= ratio;
                    // The log limits are already log10 values, so v has to be converted before it
                    // is mapped against them.
                    const double x = s.logFrequencyAxis ? MapX(std::log10(v), logStart, logStop, a)
                                                        : MapX(v, axisStart, axisStop, a);
                    const double value = (*arr)[size_t(i)];
                    // log10 has no real result for a negative number, so logMagnitude drops the
                    // sign first.
                    const double y = s.logVertical
                                         ? MapY(std::log10(s.logMagnitude ? std::fabs(value) : value), bottom, top, a)
                                         : MapY(value, bottom, top, a);
                    m_points[size_t(i)] = {x, y};
                    if (linked)
                        FollowTrace(l, pixel, i, x - a.left, y - a.top);
                }
                p.drawPolyline(m_points);
            }
        }
    }
    return 1;
}

// Slot 0 is the scan, the next ones are the stores and the rest are annotations. The fixed 5
// relies on the stores filling slots 1 to 4. A null result means that the scan or store is not
// shown, and the caller skips the slot.
TraceLabelRecord* GraphViewCore::LabelOfSlot(int slot)
{
    if (slot == 0)
        return m_doc.scanDataPresent ? &m_doc.correctedScan.label : nullptr;
    if (slot <= kStoreListCount)
        return ((m_doc.storesShown >> (slot - 1)) & 1) ? &m_doc.stores[size_t(slot - 1)].label : nullptr;
    return &m_doc.annotations[size_t(slot - 5)];
}

int GraphViewCore::DrawTraceLabels(ChartPainter& p, const ChartArea& a, bool circular)
{
    const int W = a.width;
    const int H = a.height;
    // Circular charts measure from the area's centre, without pan or zoom.
    const int ox = circular ? a.left + W / 2 : a.left;
    const int oy = circular ? a.top + H / 2 : a.top;
    // The radius is 45 percent of the shorter side: an area of 800 by 600 gives 18 * 600 / 40 =
    // 270.
    const int r0 = 18 * std::min(W, H) / 40;
    for (int slot = 0; slot < 9; ++slot) {
        TraceLabelRecord* lp = LabelOfSlot(slot);
        if (!lp || !label::ShownFlag(*lp))
            continue;
        TraceLabelRecord& l = *lp;
        const int fontHeight = l.size == 0 ? m_smallFont : l.size == 2 ? m_largeFont : m_baseFont;
        p.setFont(kChartFontFamily, fontHeight, false);
        const TextExtent e = p.textExtent(l.text);
        int x, y;
        if (circular) {
            y = std::fabs(l.extra2) < 1.0 ? toPixel(-r0 * l.extra2).value_or(0) : -r0;
            // The factor is negative, so a positive extra1 moves the label left of the centre.
            // With W = 800, b is -360 and extra1 = 0.5 gives x = -180.
            const int b = W < 600 ? -(W / 2) : (-18 * W) / 40;
            x = toPixel(b * l.extra1).value_or(0);
            if (std::abs(x) > W / 2)
                x = x < 0 ? -(W / 2) : W / 2;
        } else {
            // Linked labels use the pixel left by the trace pass. Free ones store tenths of the
            // area, so l.x = 5 in a width of 800 gives 400.
            if (label::LinkMode(l) != 0) {
                x = m_state.labelPixels[size_t(slot)].x;
                y = m_state.labelPixels[size_t(slot)].y;
            } else {
                x = toPixel(l.x * 0.1 * W).value_or(0);
                y = toPixel(l.y * 0.1 * H).value_or(0);
            }
            // The limit at 0 is applied last, so text wider than the area starts at its left edge.
            x = std::max(0, std::min(x, W - e.width));
            y = std::max(0, std::min(y, H - e.height));
        }
        if (m_doc.colourLabels) {
            // Annotations carry their own colour. Trace labels take the colour of their trace's
            // pen or, with no pen recorded, pen slot + 2, which is 2 for the scan and 3 for the
            // first store.
            if (slot >= 5)
                p.setTextColour(l.colour);
            else
                p.setTextColour(PenColour(label::PenIndex(l) >= 0 ? label::PenIndex(l) : slot + 2));
        }
        p.drawText(ox + x, oy + y, l.text, kAlignLeft | kAlignTop);
        // Colour and font are put back so that one label's settings do not carry over into later
        // drawing.
        p.setTextColour(0);
        p.setFont(kChartFontFamily, m_baseFont, false);
        // The rectangle is stored without ox and oy, so a hit test has to use coordinates relative
        // to the area's corner, or to its centre on circular charts.
        label::SetHitRect(l, {x, y, x + e.width, y + e.height});
    }
    return 1;
}

} // namespace corvane
