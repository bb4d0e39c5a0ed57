// Vertical axis scaling of the graph view: autoscale with the 1-2-5 snap, log-axis limits, the polar
// limit rule, the log switches and the three axis locks.
#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/MainFramePort.h"
#include "corvane/ui/graph/core/GraphTables.h"
#include "corvane/ui/graph/core/GraphViewCore.h"

#include <cmath>

namespace corvane {

namespace {

constexpr double kHuge = 1e20;

// A negative mode inverts the value, 0 clears it and a positive mode sets it.
void SetToggle(int mode, bool& value) { value = mode < 0 ? !value : mode != 0; }

} // namespace

// Rounds the size of x up to 1, 2, 5 or 10 times a power of ten and drops its sign. For 0.3 the
// loop gives m = 3 and decade = 0.1, hence 0.5; 30 gives 50. With a log vertical axis, or outside
// 1e-20 to 1e20, x comes back as it is.
double GraphViewCore::NiceStep(double x) const
{
    if (m_state.logVertical || std::fabs(x) < 1e-20 || std::fabs(x) > 1e20)
        return x;
    // |x| = m x 10^e: 1 < m <= 10 above 1, 1 <= m < 10 up to 1.
    double m = std::fabs(x);
    double decade = 1.0;
    if (m > 1.0) {
        while (m > 10.0) {
            m /= 10.0;
            decade *= 10.0;
        }
    } else {
        while (m < 1.0) {
            m *= 10.0;
            decade /= 10.0;
        }
    }
    if (m > 5.0)
        return 10.0 * decade;
    if (m > 2.0)
        return 5.0 * decade;
    if (m > 1.0)
        return 2.0 * decade;
    return decade;
}

// Repairs the limits in the document itself, so that each log10 below gets a positive number, then
// derives the range shared by both sides.
void GraphViewCore::UpdateLogAxisLimits()
{
    if (!m_state.logVertical)
        return;
    auto repair = [](double& top, double& bottom) {
        if (top <= 0.0)
            top = 1e-7;
        if (bottom <= 0.0)
            bottom = 1e-8;
        // Must follow the two sign checks: a top of 1e-9 with a bottom of 0 first gets the bottom
        // 1e-8, which lies above the top, and then 1e-10.
        if (bottom >= top)
            bottom = top / 10.0;
    };
    repair(m_doc.leftAxisTop, m_doc.leftAxisBottom);
    repair(m_doc.rightAxisTop, m_doc.rightAxisBottom);
    GraphViewState& s = m_state;
    // A side without traces has no say in the shared range; with both sides empty the left limits
    // are taken.
    if (s.rightTypes[0] < 0) {
        s.logRangeTop = m_doc.leftAxisTop;
        s.logRangeBottom = m_doc.leftAxisBottom;
    } else if (s.leftTypes[0] < 0) {
        s.logRangeTop = m_doc.rightAxisTop;
        s.logRangeBottom = m_doc.rightAxisBottom;
    } else {
        // With traces on both sides the range spans both axes, as one log scale serves them.
        s.logRangeTop = std::max(m_doc.leftAxisTop, m_doc.rightAxisTop);
        s.logRangeBottom = std::min(m_doc.leftAxisBottom, m_doc.rightAxisBottom);
    }
    s.logLeftBottom = std::log10(m_doc.leftAxisBottom);
    s.logLeftTop = std::log10(m_doc.leftAxisTop);
    s.logRightBottom = std::log10(m_doc.rightAxisBottom);
    s.logRightTop = std::log10(m_doc.rightAxisTop);
    s.logRangeBottomLog = std::log10(s.logRangeBottom);
    s.logRangeTopLog = std::log10(s.logRangeTop);
}

// Takes no notice of the axis locks: a Smith chart forces 0 to 1 on both axes, and other polar
// charts except the dB one get a bottom of 0.
void GraphViewCore::ApplyPolarLimitRule()
{
    if (!m_state.polarDisplay)
        return;
    if (m_state.smithChart) {
        m_doc.leftAxisBottom = m_doc.rightAxisBottom = 0.0;
        m_doc.leftAxisTop = m_doc.rightAxisTop = 1.0;
    } else if (!m_state.polarDb) {
        m_doc.leftAxisBottom = m_doc.rightAxisBottom = 0.0;
    }
}

// Stores ignore values of 1e20 or more in size, which mark missing points.
void GraphViewCore::FoldExtremes(const std::vector<double>& a, int n, bool storeLimits, double& max,
                                 double& min) const
{
    // A negative n counts as no points, and a count beyond the array is cut to its size.
    const size_t count = std::min(a.size(), size_t(std::max(n, 0)));
    for (size_t i = 0; i < count; ++i) {
        const double v = m_state.logMagnitude ? std::fabs(a[i]) : a[i];
        // NaN fails both comparisons and so leaves the extremes alone.
        if (v > max && (!storeLimits || v < kHuge))
            max = v;
        if (v < min && (!storeLimits || v > -kHuge))
            min = v;
    }
}

// Folds the scan, simulation and shown stores of each side into one pair of extremes, then sets
// the limits of the unlocked axes from them. It reads the lists made by BuildList, so these must
// be up to date.
int GraphViewCore::AutoscaleAxes()
{
    double max[2] = {-1e99, -1e99};
    double min[2] = {1e99, 1e99};
    bool found[2] = {false, false};
    // Found only while the extremes differ and stay below 1e20 in size.
    auto check = [&](int side) {
        // Assigned anew after each fold, so a later trace that reaches 1e20 takes back an earlier
        // find.
        found[side] = max[side] != min[side] && std::fabs(max[side]) < kHuge && std::fabs(min[side]) < kHuge;
    };
    const GraphViewState& s = m_state;
    for (int side = 0; side < 2; ++side) {
        const TypeList& types = side ? s.rightTypes : s.leftTypes;
        for (size_t k = 0; k < kTypeListSize && types[k] >= 0; ++k) {
            const uint32_t need = RequiredDataFlags(types[k]);
            const ScanDataSet& scan = m_doc.correctedScan;
            const std::vector<double>* a = SourceArrays(side, 0)[k];
            // One common bit is enough, which lets the equation types with their flags of 15 pass
            // on any valid parameter.
            if (m_doc.processedPointCount > 0 && scan.pointCount > 1 && a && (need & scan.validity)) {
                FoldExtremes(*a, std::max(m_doc.pointsReceived, scan.pointCount), false, max[side], min[side]);
                check(side);
            }
            const ScanDataSet& sim = m_doc.networkSimulationSet;
            a = SourceArrays(side, 5)[k];
            if (m_doc.showSimulationData && sim.pointCount > 1 && a && (need & sim.validity)) {
                FoldExtremes(*a, sim.pointCount, false, max[side], min[side]);
                check(side);
            }
            for (int st = 1; st <= kStoreListCount; ++st) {
                a = SourceArrays(side, st)[k];
                const ScanDataSet& store = *Source(st);
                if (SourceDrawn(st) && a && store.pointCount > 1) {
                    FoldExtremes(*a, store.pointCount, true, max[side], min[side]);
                    check(side);
                }
            }
        }
    }

    const bool snap = m_doc.snapTo125OnAutoscale != 0;
    const int n = BoundedDivisions(m_doc.verticalDivisions);
    for (int side = 0; side < 2; ++side) {
        const bool locked = side ? m_doc.lockRightAxis : m_doc.lockLeftAxis;
        if (locked)
            continue;
        double& top = side ? m_doc.rightAxisTop : m_doc.leftAxisTop;
        double& bottom = side ? m_doc.rightAxisBottom : m_doc.leftAxisBottom;
        if (found[side]) {
            // Snapping widens the range by itself; without it a linear axis gets a tenth of the
            // span at each end, so 3 to 8 becomes 2.5 to 8.5.
            if (!snap && !s.logVertical && !s.polarDisplay) {
                const double m = (max[side] - min[side]) / 10.0;
                max[side] += m;
                min[side] -= m;
            }
            top = max[side];
            bottom = min[side];
        }
        // From here on limits are rounded even when no usable extremes were found.
        if (!snap)
            continue;
        // A flat axis would give a zero step and 0/0 limits: open it around its value first.
        if (top == bottom) {
            // A flat axis at 5 opens to 4.5 and 5.5, one at 0 to -1 and 1.
            const double d = top != 0.0 ? std::fabs(top) / 10.0 : 1.0;
            top += d;
            bottom -= d;
        }
        const double step = NiceStep((top - bottom) / n);
        top = std::ceil(top / step) * step;
        // Raising the top widens the span, so the step is taken again. With 10 divisions, -0.8 to
        // 19.1 gives step 2 and top 20; the span of 20.8 then needs step 5, and the bottom becomes
        // -30.
        const double step2 = NiceStep((top - bottom) / n);
        bottom = top - step2 * n;
    }

    // Runs after snapping, which can bring a bottom to 0 or below, where log10 has no finite
    // value.
    UpdateLogAxisLimits();
    ApplyPolarLimitRule();
    m_doc.markerPlacementPending = 1;
    return 0;
}

void GraphViewCore::SetLogVerticalScale(int mode)
{
    SetToggle(mode, m_state.logVertical);
    // Set before autoscaling, because FoldExtremes takes absolute values by this flag and NiceStep
    // stops rounding by logVertical.
    m_state.logMagnitude = m_state.logVertical && m_doc.modDisplayInLogDisplays;
    AutoscaleAxes();
    UpdateLogAxisLimits();
    m_doc.markerPlacementPending = 1;
}

void GraphViewCore::SetLogFrequencyScale(bool on)
{
    m_state.logFrequencyAxis = on;
    m_doc.markerPlacementPending = 1;
}

// This lock lives in the view's state, while the two side locks live in the document.
void GraphViewCore::SetLockFrequencyAxis(int mode)
{
    SetToggle(mode, m_state.frequencyAxisLocked);
    if (MainFramePort* frame = m_doc.GetMainFrame())
        frame->SetToolbarButtonChecked(32908, m_state.frequencyAxisLocked);
}

void GraphViewCore::SetLockLeftAxis(int mode)
{
    // The toggle works on a bool copy, so the document's field is written back as 0 or 1.
    bool locked = m_doc.lockLeftAxis != 0;
    SetToggle(mode, locked);
    m_doc.lockLeftAxis = locked;
    if (MainFramePort* frame = m_doc.GetMainFrame())
        frame->SetToolbarButtonChecked(32906, locked);
}

void GraphViewCore::SetLockRightAxis(int mode)
{
    bool locked = m_doc.lockRightAxis != 0;
    SetToggle(mode, locked);
    m_doc.lockRightAxis = locked;
    if (MainFramePort* frame = m_doc.GetMainFrame())
        frame->SetToolbarButtonChecked(32907, locked);
}

} // namespace corvane
