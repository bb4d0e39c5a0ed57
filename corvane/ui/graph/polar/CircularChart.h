#pragma once
// The Smith and polar charts of the graph view: both grids with their labels and captions, and the
// traces, each a magnitude type (left list slot k) paired with an angle type in degrees (right list
// slot k). Draws through the ChartPainter; writes ChartCircle and NextTracePen of the view state.
// UI thread; owned by the graph view's layers, borrows the settings and the view state.

#include "corvane/document/config/DocumentSettings.h"
#include "corvane/document/records/ScanDataSet.h"
#include "corvane/ui/graph/core/GraphViewState.h"
#include "corvane/ui/graph/polar/PolarGeometry.h"

#include <array>
#include <string>
#include <vector>

namespace corvane {

// One data source of the charts, in drawing order: the scan, stores 1-4, the simulation set.
struct ChartSource {
    const ScanDataSet* set = nullptr;
    bool drawn = false; // the source's drawing condition holds
};
constexpr int kChartSourceCount = 6;
using ChartSources = std::array<ChartSource, kChartSourceCount>;

class CircularChart {
public:
    static constexpr int kBorderPen = 0;
    static constexpr int kGraticulePen = 1;

    CircularChart(const DocumentSettings& settings, GraphViewState& view) : m_settings(settings), m_view(view) {}

    void SetSources(const ChartSources& sources) { m_sources = sources; }

    // Grid, then traces (cut to the chart circle when `clip`): the graph view's circular layer.
    void Draw(ChartPainter& p, const ChartArea& area, bool smith, bool clip);

    void DrawSmithGrid(ChartPainter& p, const ChartArea& area);
    void DrawPolarGrid(ChartPainter& p, const ChartArea& area);
    // Always 1.
    int DrawSmithTraces(ChartPainter& p, const ChartArea& area, bool clip);
    int DrawPolarTraces(ChartPainter& p, const ChartArea& area, bool clip);

    // The scan's segment between points n-2 and n-1 during a run, with the present zoom and pan, in
    // the painter's current pen. Nothing for n < 2.
    void DrawNewPoints(ChartPainter& p, const ChartArea& area, int pointsDone);

    // Caption of a left/right type pair: an equation's trace name alone, else the left caption and,
    // when right is a type, " + " and the right caption.
    std::string PairCaption(int left, int right) const;

private:
    PolarFrame BeginGrid(ChartPainter& p, const ChartArea& area);
    int DrawTraces(ChartPainter& p, const ChartArea& area, bool smith, bool clip);
    void DrawCaption(ChartPainter& p, const ChartArea& area, const PolarFrame& f, const std::string& text);
    double TraceRadius(double magnitude, int radius, bool smith) const;
    void SelectPen(ChartPainter& p, int pen) const;
    void StrokeClipped(ChartPainter& p, const PolarFrame& f, bool clip);

    const DocumentSettings& m_settings;
    GraphViewState& m_view;
    ChartSources m_sources{};
    std::vector<PointD> m_points; // reused polyline buffer
};

} // namespace corvane
