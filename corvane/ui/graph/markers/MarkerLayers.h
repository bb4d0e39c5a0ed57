#pragma once
// The graph view's circular-chart and marker layers over the document: builds the chart sources and
// the marker context from CCorvaneDoc and the view's state, and keeps the marker points and the
// polar read-out units. The graph view owns it and hands it to GraphViewCore::SetLayerHooks; UI thread.

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/ui/graph/core/GraphViewCore.h"
#include "corvane/ui/graph/markers/MarkerPlacement.h"
#include "corvane/ui/graph/markers/MarkerReadouts.h"
#include "corvane/ui/graph/polar/CircularChart.h"

namespace corvane {

class MarkerLayers : public GraphLayerHooks {
public:
    MarkerLayers(GraphViewCore& core, MarkerServices& services);

    void DrawCircularGrid(ChartPainter& p, const ChartArea& area, bool smith) override;
    void DrawCircularTraces(ChartPainter& p, const ChartArea& area, bool smith) override;
    void PlaceMarkers(ChartPainter& p, const ChartArea& area) override;
    void DrawMarkers(ChartPainter& p, const ChartArea& area, bool printing) override;
    // The polar branch of the incremental drawing during a scan (zoom and pan applied).
    void DrawNewPolarPoints(ChartPainter& p, const ChartArea& area) override;

    // The pass being drawn: a printed page (no trace clipping, print glyph size, labelled glyphs) or a
    // clipboard picture (labelled glyphs).
    void SetOutput(bool printing, bool imageCopy) { m_printing = printing; m_imageCopy = imageCopy; }

    MarkerPoints& Points() { return m_points; }
    // MarkerUnits: the polar read-out form of each marker (0..6), set by the marker-unit commands.
    std::array<int, kMarkerCount>& MarkerUnits() { return m_units; }
    CircularChart& Chart() { return m_chart; }

private:
    MarkerContext Context();
    ChartSources Sources() const;

    GraphViewCore& m_core;
    CCorvaneDoc& m_doc;
    MarkerServices& m_services;
    CircularChart m_chart;
    MarkerPoints m_points{};
    std::array<int, kMarkerCount> m_units{};
    bool m_printing = false;
    bool m_imageCopy = false;
};

} // namespace corvane
