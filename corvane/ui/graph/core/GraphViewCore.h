#pragma once
// The graph view without its window: keeps its state in step with the document, scales the axes and
// draws the rectangular chart (grid, scales, captions, cursors, traces, labels) through a ChartPainter
// in the fixed order of layers. UI thread; owned by CCorvaneView, borrows the document for its life.

#include "corvane/document/records/FlagSet128.h"
#include "corvane/ui/graph/core/ChartLayer.h"
#include "corvane/ui/graph/core/ChartMapping.h"
#include "corvane/ui/graph/core/GraphViewState.h"

#include <string>
#include <vector>

namespace corvane {

class CCorvaneDoc;
struct ScanDataSet;
struct TraceLabelRecord;

// The layers other parts of the view draw: circular charts and markers. Defaults draw nothing.
class GraphLayerHooks {
public:
    virtual ~GraphLayerHooks() = default;
    virtual void DrawCircularGrid(ChartPainter&, const ChartArea&, bool /*smith*/) {}
    virtual void DrawCircularTraces(ChartPainter&, const ChartArea&, bool /*smith*/) {}
    // The circular chart's segment between the two newest scan points, in the painter's current pen.
    virtual void DrawNewPolarPoints(ChartPainter&, const ChartArea&) {}
    virtual void PlaceMarkers(ChartPainter&, const ChartArea&) {}
    virtual void DrawMarkers(ChartPainter&, const ChartArea&, bool /*printing*/) {}
};

class GraphViewCore {
public:
    static constexpr const char* kChartFontFamily = "Arial";
    static constexpr int kBackgroundPen = 19;

    explicit GraphViewCore(CCorvaneDoc& doc);

    GraphViewState& State() { return m_state; }
    const GraphViewState& State() const { return m_state; }
    CCorvaneDoc& Doc() { return m_doc; }
    void SetLayerHooks(GraphLayerHooks* hooks) { m_hooks = hooks ? hooks : &m_noHooks; }

    // Rebuilds type and array lists, chart kind, axis defaults and the toolbar checks.
    void UpdateFromDocument();

    // Axis scaling; none of these redraws (the window does).
    int AutoscaleAxes();
    void UpdateLogAxisLimits();
    void ApplyPolarLimitRule();
    double NiceStep(double x) const;
    void SetLogVerticalScale(int mode);
    void SetLogFrequencyScale(bool on);
    void SetLockFrequencyAxis(int mode);
    void SetLockLeftAxis(int mode);
    void SetLockRightAxis(int mode);

    // The whole picture into `area`, white first, then the layers in order. basePixelHeight is the
    // output font's height. With a cache, the background and grid layer is recorded and shown through
    // it (the view state it sets is set all the same); without, everything is drawn into p.
    void DrawChart(ChartPainter& p, const ChartArea& area, int basePixelHeight, ChartLayerCache* cache = nullptr);
    void DrawRectangularGrid(ChartPainter& p, const ChartArea& area);
    int DrawRectangularTraces(ChartPainter& p, const ChartArea& area);
    int DrawTraceLabels(ChartPainter& p, const ChartArea& area, bool circular);
    // The segment between the two newest points of the running scan, in the default pen; on a
    // circular chart the hooks draw it.
    void DrawNewPoints(ChartPainter& p, const ChartArea& area);

    // Display range of a type's horizontal axis: time (ps) or frequency (Hz), log10 when logarithmic.
    bool IsTimeAxisType(int type) const;

private:
    struct AxisLabelBlock {
        double x; // tenths of W
        double y; // quarters of H
        AxisLabelState* state;
    };

    void DrawGridLayer(ChartPainter& p, const ChartArea& area);
    void BuildList(int side, const FlagSet128& types, bool noteSmith, bool& smithNoted);
    void ApplyAxisDefault(int side);
    void DrawAxisLabels(ChartPainter& p, const ChartArea& area, double column, int side, int decimals,
                        AxisLabelBlock label1, AxisLabelBlock label2, double bottom, double top);
    void DrawFrequencyGrid(ChartPainter& p, const ChartArea& area);
    void DrawVerticalGrid(ChartPainter& p, const ChartArea& area);
    void DrawCursors(ChartPainter& p, const ChartArea& area);
    void UpdateLogCaches();
    std::string TypeCaption(int type) const;
    std::string TimeText(double ps) const;
    void SelectPen(ChartPainter& p, int pen) const;
    uint32_t PenColour(int pen) const;
    int AdvanceTracePen();
    void FollowTrace(TraceLabelRecord& label, PixelPoint& pixel, int i, double x, double y);
    void FoldExtremes(const std::vector<double>& a, int n, bool storeLimits, double& max, double& min) const;
    ScanDataSet* Source(int source);
    bool SourceDrawn(int source) const;
    const ArrayList& SourceArrays(int side, int source) const;
    TraceLabelRecord* LabelOfSlot(int slot);

    CCorvaneDoc& m_doc;
    GraphViewState m_state;
    GraphLayerHooks m_noHooks;
    GraphLayerHooks* m_hooks = &m_noHooks;
    std::vector<PointD> m_points; // reused polyline buffer
    ChartLayer m_gridLayer;       // the last recording of the grid layer, its buffers reused
    int m_smallFont = 0;          // pixel heights of the derived fonts
    int m_largeFont = 0;
    int m_baseFont = 0;
};

// Highest type set in the left single-type mask; right: the highest in the right single-type mask,
// else the lowest in the right display mask; -1 when none.
int LeftAxisDisplayType(const CCorvaneDoc& doc);
int RightAxisDisplayType(const CCorvaneDoc& doc);

} // namespace corvane
