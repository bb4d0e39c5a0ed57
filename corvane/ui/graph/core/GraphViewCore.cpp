/*
 * Turns the document's display settings into lists of traces for each side and draws the chart
 * from them. UpdateFromDocument chooses the axis types, fills the lists with pointers into the
 * document's arrays, picks the polar chart kind and settles the limits; DrawChart and
 * DrawNewPoints work from that state, so it has to be refreshed when the types or shown stores
 * change. Side 0 is left and 1 right; source 0 is the scan, then come the stores, then the
 * simulation. Circular charts and markers are drawn through m_hooks.
 */
#include "corvane/ui/graph/core/GraphViewCore.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/MainFramePort.h"
#include "corvane/document/processing/PointProcessing.h"
#include "corvane/res/StringTable.h"
#include "corvane/ui/graph/core/GraphTables.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

constexpr int kLockDisplayButton = 32905;
constexpr int kLockLeftButton = 32906;
constexpr int kLockRightButton = 32907;
constexpr int kLockFrequencyButton = 32908;

// An empty array becomes null, so readers need only test the pointer. It borrows the document's
// vector and owns nothing.
const std::vector<double>* ArrayOf(const std::vector<double>& a) { return a.empty() ? nullptr : &a; }

} // namespace

// The highest type set wins: with 3 and 25 set the answer is 25. With none set it is -1.
int LeftAxisDisplayType(const CCorvaneDoc& doc)
{
    for (int t = kGraphTypeCount - 1; t >= 0; --t)
        if (doc.leftSingleTypes.TestBit(t))
            return t;
    return -1;
}

// Without a single type the lowest type in the right display mask is taken, a fallback the left
// side doesn't have.
int RightAxisDisplayType(const CCorvaneDoc& doc)
{
    for (int t = kGraphTypeCount - 1; t >= 0; --t)
        if (doc.rightSingleTypes.TestBit(t))
            return t;
    for (int t = 0; t < kGraphTypeCount; ++t)
        if (doc.rightDisplayMask.TestBit(t))
            return t;
    return -1;
}

GraphViewCore::GraphViewCore(CCorvaneDoc& doc) : m_doc(doc)
{
    m_state.logFrequencyAxis = doc.logarithmicScan != 0;
}

// Stores count from 1, so source 1 is stores[0]; a number above the last store means the
// simulation set.
ScanDataSet* GraphViewCore::Source(int source)
{
    if (source == 0)
        return &m_doc.correctedScan;
    if (source <= kStoreListCount)
        return &m_doc.stores[size_t(source - 1)];
    return &m_doc.networkSimulationSet;
}

bool GraphViewCore::SourceDrawn(int source) const
{
    // A trace needs two points to make a line, hence the minimum of 2.
    if (source == 0)
        return m_doc.scanDataPresent && m_doc.processedPointCount >= 2 && m_doc.showScanData;
    // Bit 0 stands for store 1: a mask of 5 shows stores 1 and 3.
    if (source <= kStoreListCount)
        return (m_doc.storesShown >> (source - 1)) & 1;
    return m_doc.showSimulationData != 0;
}

const ArrayList& GraphViewCore::SourceArrays(int side, int source) const
{
    if (source == 0)
        return side ? m_state.rightScanArrays : m_state.leftScanArrays;
    if (source <= kStoreListCount)
        return side ? m_state.rightStoreArrays[size_t(source - 1)] : m_state.leftStoreArrays[size_t(source - 1)];
    return side ? m_state.rightSimArrays : m_state.leftSimArrays;
}

// Fills parallel lists: position k means the same type in the type list and in the scan,
// simulation and store arrays. Types come in ascending order, and readers stop at the first
// negative one.
void GraphViewCore::BuildList(int side, const FlagSet128& types, bool noteSmith, bool& smithNoted)
{
    TypeList& list = side ? m_state.rightTypes : m_state.leftTypes;
    ArrayList& scan = side ? m_state.rightScanArrays : m_state.leftScanArrays;
    ArrayList& sim = side ? m_state.rightSimArrays : m_state.leftSimArrays;
    auto& stores = side ? m_state.rightStoreArrays : m_state.leftStoreArrays;
    // Everything is emptied first, so a type or store no longer shown leaves no old pointer
    // behind.
    list = EmptyTypeList();
    scan.fill(nullptr);
    sim.fill(nullptr);
    for (auto& s : stores)
        s.fill(nullptr);
    size_t k = 0;
    for (int t = 0; t < kGraphTypeCount; ++t) {
        if (!types.TestBit(t))
            continue;
        if (IsEquationType(t)) {
            // Each equation owns two neighbouring types: offsets 0 and 1 belong to equation 0,
            // offsets 2 and 3 to equation 1.
            const size_t q = size_t(t - kFirstEquationQuantity) / 2;
            // Skipping before k advances leaves no gap in the list, which would otherwise end
            // there for its readers.
            if (!m_doc.equationParsers[q].compiled)
                continue;
            if (noteSmith && m_doc.equationSmithChart[q])
                smithNoted = true;
        }
        list[k] = t;
        scan[k] = ArrayOf(m_doc.displayArrays[size_t(t)]);
        sim[k] = ArrayOf(m_doc.workDisplayArrays[size_t(t)]);
        for (size_t s = 0; s < kStoreListCount; ++s)
            stores[s][k] = ((m_doc.storesShown >> s) & 1) ? ArrayOf(m_doc.storeDisplayArrays[s][size_t(t)]) : nullptr;
        ++k;
    }
}

// Scale kind 1 gives the bottom as top - divisions x step.
void GraphViewCore::ApplyAxisDefault(int side)
{
    // The type must not be negative, since it indexes the unit table below; UpdateFromDocument
    // tests it before calling.
    const int type = side ? m_state.rightAxisType : m_state.leftAxisType;
    const bool locked = side ? m_doc.lockRightAxis : m_doc.lockLeftAxis;
    double& top = side ? m_doc.rightAxisTop : m_doc.leftAxisTop;
    double& bottom = side ? m_doc.rightAxisBottom : m_doc.leftAxisBottom;
    int& scaleKind = side ? m_state.rightScaleKind : m_state.leftScaleKind;
    // A lock protects the limits and scale kind only; the unit label still follows the type.
    if (!locked) {
        const AxisDefault& d = AxisDefaultFor(type, m_doc.invertRlDisplay != 0);
        if (d.scaleKind == 0) {
            top = d.top;
            bottom = d.second;
            scaleKind = 0;
        } else if (d.scaleKind == 1) {
            top = d.top;
            // For a top of 80, a step of 10 and 8 divisions the bottom is 80 - 8 x 10 = 0.
            bottom = d.top - BoundedDivisions(m_doc.verticalDivisions) * d.second;
            scaleKind = 1;
        }
    }
    (side ? m_state.rightUnitLabel : m_state.leftUnitLabel) = LoadText(kDisplayQuantityUnitIds[size_t(type)]);
}

void GraphViewCore::UpdateFromDocument()
{
    // The old types are kept for the comparison below: defaults go in when a type changes, so
    // limits set by hand survive a plain refresh of a rectangular chart.
    const int oldLeft = m_state.leftAxisType;
    const int oldRight = m_state.rightAxisType;
    m_state.leftAxisType = LeftAxisDisplayType(m_doc);
    m_state.rightAxisType = RightAxisDisplayType(m_doc);
    // The flag is used up here, so a later refresh doesn't undo a choice made through
    // SetLogFrequencyScale.
    if (m_doc.logScanChanged) {
        m_state.logFrequencyAxis = m_doc.logarithmicScan != 0;
        m_doc.logScanChanged = 0;
    }
    m_state.logMagnitude = m_state.logVertical && m_doc.modDisplayInLogDisplays;

    bool smithEquation = false;
    BuildList(0, m_doc.leftDisplayMask, true, smithEquation);
    // Only equations on the left side can ask for the Smith chart, so the right side's answer is
    // dropped.
    bool unused = false;
    BuildList(1, m_doc.rightDisplayMask, false, unused);

    m_state.polarDisplay = m_doc.smithPolarView != 0;
    const bool polarLeft = m_state.polarDisplay && m_state.leftAxisType >= 0;
    // The left type alone chooses the polar chart; -1 matches no axis kind and leaves all three
    // flags off.
    const int kind = polarLeft ? AxisDefaultFor(m_state.leftAxisType, m_doc.invertRlDisplay != 0).kind : -1;
    // A Smith equation outranks the axis kind, which is why the other two flags exclude it. An
    // angle type without one sets none of the three.
    m_state.smithChart = polarLeft && (smithEquation || kind == kAxisReflection);
    m_state.polarLinear = polarLeft && !smithEquation && kind == kAxisLinear;
    m_state.polarDb = polarLeft && !smithEquation && kind == kAxisDb;

    // A polar display takes the left default again at each refresh, even for an unchanged type.
    if (m_state.leftAxisType >= 0 && (m_state.polarDisplay || m_state.leftAxisType != oldLeft))
        ApplyAxisDefault(0);
    if (m_state.rightAxisType >= 0 && m_state.rightAxisType != oldRight)
        ApplyAxisDefault(1);

    // Both rules work on the limits just set, so they come after the defaults.
    UpdateLogAxisLimits();
    ApplyPolarLimitRule();

    if (MainFramePort* frame = m_doc.GetMainFrame()) {
        frame->SetToolbarButtonChecked(kLockDisplayButton, m_doc.lockDisplayToScan != 0);
        frame->SetToolbarButtonChecked(kLockFrequencyButton, m_state.frequencyAxisLocked);
        frame->SetToolbarButtonChecked(kLockLeftButton, m_doc.lockLeftAxis != 0);
        frame->SetToolbarButtonChecked(kLockRightButton, m_doc.lockRightAxis != 0);
    }
}

bool GraphViewCore::IsTimeAxisType(int type) const { return m_doc.tdrModeOnly || IsTimeDomainType(type); }

uint32_t GraphViewCore::PenColour(int pen) const
{
    if (pen < 0 || size_t(pen) >= m_doc.penColours.size())
        return 0;
    return m_doc.penColours[size_t(pen)].colour;
}

// A pen number out of range leaves the painter's current pen in place, whereas PenColour answers 0
// for it.
void GraphViewCore::SelectPen(ChartPainter& p, int pen) const
{
    if (pen < 0 || size_t(pen) >= m_doc.penColours.size())
        return;
    p.setPen(m_doc.penColours[size_t(pen)].colour, int(m_doc.penColours[size_t(pen)].width), PenStyle::Solid);
}

int GraphViewCore::AdvanceTracePen()
{
    const int pen = m_state.nextTracePen;
    // Returns the pen before the step and cycles through 4 to 9: after 9 comes 4 again.
    if (++m_state.nextTracePen >= 10)
        m_state.nextTracePen = 4;
    return pen;
}

// White, the output font, the border pen and background brush, then the grid of the chart shown.
void GraphViewCore::DrawGridLayer(ChartPainter& p, const ChartArea& area)
{
    p.fillRect(area.left, area.top, area.left + area.width, area.top + area.height, 0xFFFFFF);
    p.setTextColour(0);
    p.setFont(kChartFontFamily, m_baseFont, false);
    // Measured after the font is set, as the extent depends on it; a recorder passes both on to
    // the real painter.
    m_state.textExtent = p.textExtent("VSWR");
    SelectPen(p, 0);
    p.setBrush(PenColour(kBackgroundPen));
    if (!m_state.polarDisplay)
        DrawRectangularGrid(p, area);
    else
        m_hooks->DrawCircularGrid(p, area, !(m_state.polarLinear || m_state.polarDb));
}

void GraphViewCore::DrawChart(ChartPainter& p, const ChartArea& area, int basePixelHeight, ChartLayerCache* cache)
{
    const int W = area.width;
    const int H = area.height;
    p.clearClip();

    // Derived fonts: 3/4 and 3/2 of the output font.
    m_baseFont = basePixelHeight;
    // The product is cut to whole pixels: a base of 15 at scale 1 gives 11 here and 22 for the
    // large font.
    m_smallFont = int(m_state.fontScale * 0.75 * basePixelHeight);
    m_largeFont = int(m_state.fontScale * 1.5 * basePixelHeight);
    m_state.fontHeight = basePixelHeight;

    // Done before the grid is drawn, so grid and traces see the same frequency range.
    if (m_doc.lockDisplayToScan || m_state.polarDisplay) {
        m_doc.displayStartFreq = m_doc.fromZero ? 0.0 : m_doc.scanStart;
        m_doc.displayStopFrequency = m_doc.scanStop;
    }
    // The sign of the zoom level is dropped: -3 gives 3, and 0 gives 1.
    if (m_state.polarDisplay)
        m_state.zoomFactor = std::clamp(std::fabs(m_doc.zoomLevel), 1.0, 10.0);

    if (cache) {
        m_gridLayer.Clear();
        ChartLayerRecorder recorder(m_gridLayer, p);
        DrawGridLayer(recorder, area);
        cache->Show(m_gridLayer, area);
        // Show delivers pixels only. The traces and labels that follow expect the pen, brush, font
        // and colours the grid drawing leaves behind, so these are set on p here.
        m_gridLayer.ReplayState(p);
    } else {
        DrawGridLayer(p, area);
    }

    if (!m_state.polarDisplay) {
        // The clip is the plot box used by MapX and MapY: a width of 500 at left 0 gives 50 to
        // 450.
        p.setClip(area.left + W / 10, area.top + H / 10, area.left + 9 * W / 10, area.top + 9 * H / 10);
        DrawRectangularTraces(p, area);
    } else {
        m_hooks->DrawCircularTraces(p, area, !(m_state.polarLinear || m_state.polarDb));
    }

    p.setClip(area.left, area.top, area.left + W, area.top + H);
    // Markers are placed even while hidden; the flag stops only their drawing.
    m_hooks->PlaceMarkers(p, area);
    if (!m_doc.hideMarkers)
        m_hooks->DrawMarkers(p, area, false);
    DrawTraceLabels(p, area, m_state.polarDisplay);
    p.setClip(area.left, area.top, area.left + W, area.top + H);
    p.setBrush(std::nullopt);
}

// Adds just the newest segment, from point n - 2 to n - 1, on top of the chart already there, so a
// running scan needs no full redraw.
void GraphViewCore::DrawNewPoints(ChartPainter& p, const ChartArea& area)
{
    const int n = m_doc.pointsReceived;
    if (n <= 1)
        return;
    const int W = area.width;
    const int H = area.height;
    p.setPen(0x000000, 1, PenStyle::Solid);
    const GraphViewState& s = m_state;
    if (!s.polarDisplay) {
        p.setClip(area.left + W / 10, area.top + H / 10, area.left + 9 * W / 10, area.top + 9 * H / 10);
        const double steps = m_doc.traceSteps;
        const ScanDataSet& set = m_doc.correctedScan;
        for (int side = 0; side < 2; ++side) {
            const TypeList& types = side ? s.rightTypes : s.leftTypes;
            const ArrayList& arrays = side ? s.rightScanArrays : s.leftScanArrays;
            const double bottom = side ? m_doc.rightAxisBottom : m_doc.leftAxisBottom;
            const double top = side ? m_doc.rightAxisTop : m_doc.leftAxisTop;
            for (size_t i = 0; i < kTypeListSize && types[i] >= 0; ++i) {
                const std::vector<double>* a = arrays[i];
                // A trace whose array doesn't hold the newest point yet is passed over.
                if (!a || size_t(n) > a->size())
                    continue;
                const bool time = IsTimeDomainType(types[i]);
                const double start = time ? set.tdrStartTime : m_doc.scanStart;
                const double stop = time ? set.tdrEndTime : m_doc.scanStop;
                double px[2];
                double py[2];
                for (int j = 0; j < 2; ++j) {
                    const int k = n - 2 + j;
                    // Point k of a log scan lies at an even step in log10: from 1 to 100 in 10
                    // steps, k = 5 gives 10.
                    const double v = m_doc.logarithmicScan
                                         ? start * std::pow(10.0, k * (s.logScanStop - std::log10(start)) / steps)
                                         : start + k * (stop - start) / steps;
                    if (s.logFrequencyAxis)
                        px[j] = time ? MapX(std::log10(v), s.logTimeStart, s.logTimeStop, area)
                                     : MapX(std::log10(v), s.logDisplayStart, s.logDisplayStop, area);
                    else
                        px[j] = time ? MapX(v, m_doc.tdrDisplayStartTime, m_doc.tdrDisplayEndTime, area)
                                     : MapX(v, m_doc.displayStartFreq, m_doc.displayStopFrequency, area);
                    const double value = (*a)[size_t(k)];
                    // On a log scale both sides use the shared range from UpdateLogAxisLimits
                    // instead of their own limits.
                    if (s.logVertical)
                        py[j] = MapY(std::log10(s.logMagnitude ? std::fabs(value) : value), s.logRangeBottomLog,
                                     s.logRangeTopLog, area);
                    else
                        py[j] = MapY(value, bottom, top, area);
                }
                p.drawLine(px[0], py[0], px[1], py[1]);
            }
        }
        p.setClip(area.left, area.top, area.left + W, area.top + H);
        return;
    }
    m_hooks->DrawNewPolarPoints(p, area);
}

} // namespace corvane
