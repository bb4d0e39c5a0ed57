/*
 * Joins the document's data sets to the circular chart and to the marker code. Sources and marker
 * context are built afresh for the calls that need them, while the marker points, read-out units
 * and output mode last between calls. PlaceMarkers fills the points and DrawMarkers draws them, so
 * placement has to come first for new positions to appear.
 */
#include "corvane/ui/graph/markers/MarkerLayers.h"

#include "corvane/document/ToolWindowPort.h"

namespace corvane {

MarkerLayers::MarkerLayers(GraphViewCore& core, MarkerServices& services)
    : m_core(core), m_doc(core.Doc()), m_services(services), m_chart(core.Doc(), core.State())
{
}

// The scan is drawn on circular charts whether or not "Show Scan Data" is on.
ChartSources MarkerLayers::Sources() const
{
    ChartSources s{};
    s[0] = {&m_doc.correctedScan, m_doc.scanDataPresent && m_doc.processedPointCount >= 2};
    for (size_t i = 0; i < kStoreCount; ++i)
        s[i + 1] = {&m_doc.stores[i], ((m_doc.storesHoldingData >> i) & 1u) != 0};
    s[5] = {&m_doc.networkSimulationSet, m_doc.showSimulationData != 0};
    return s;
}

MarkerContext MarkerLayers::Context()
{
    MarkerContext ctx{m_doc, m_core.State(), m_doc.markerPlacementPending};
    ctx.tdrModeOnly = m_doc.tdrModeOnly != 0;
    // Unlike in Sources, the scan is usable for markers only while showScanData is on.
    ctx.sources[0] = {&m_doc.correctedScan,
                      m_doc.scanDataPresent && m_doc.showScanData && m_doc.processedPointCount >= 2,
                      &m_doc.displayArrays};
    // Stores are passed as usable without a test here; the placement code still rejects a directly
    // placed marker on a store without valid data or with fewer than two points.
    for (size_t i = 0; i < kStoreCount; ++i)
        ctx.sources[i + 1] = {&m_doc.stores[i], true, &m_doc.storeDisplayArrays[i]};
    ctx.sources[5] = {&m_doc.networkSimulationSet, m_doc.showSimulationData != 0, &m_doc.workDisplayArrays};
    ctx.markerUnits = m_units;
    // The cast gives null when there is no such window or it is not a sink, and placement then
    // skips the measurement table.
    if (m_doc.markerMeasurementsShown)
        ctx.measurements = dynamic_cast<MarkerMeasurementSink*>(m_doc.GetToolWindow(ToolWindowKind::MarkerMeasurement));
    ctx.services = &m_services;
    return ctx;
}

void MarkerLayers::DrawCircularGrid(ChartPainter& p, const ChartArea& area, bool smith)
{
    if (smith)
        m_chart.DrawSmithGrid(p, area);
    else
        m_chart.DrawPolarGrid(p, area);
}

void MarkerLayers::DrawCircularTraces(ChartPainter& p, const ChartArea& area, bool smith)
{
    m_chart.SetSources(Sources());
    // Clipping applies to screen output only; a printed page is drawn unclipped whatever the
    // setting.
    const bool clip = !m_printing && m_doc.clipPolarTraceToChartArea != 0;
    if (smith)
        m_chart.DrawSmithTraces(p, area, clip);
    else
        m_chart.DrawPolarTraces(p, area, clip);
}

void MarkerLayers::PlaceMarkers(ChartPainter&, const ChartArea&)
{
    MarkerContext ctx = Context();
    // The qualifier is needed because the member function of the same name hides the free one.
    corvane::PlaceMarkers(ctx, m_points);
}

void MarkerLayers::DrawMarkers(ChartPainter& p, const ChartArea& area, bool printing)
{
    MarkerContext ctx = Context();
    MarkerDrawOptions o;
    o.polar = m_core.State().polarDisplay;
    o.printing = printing || m_printing;
    o.imageCopy = m_imageCopy;
    const PixelRect& page = m_core.State().outputRect;
    // Printed glyphs scale with the page width: a width of 5000 and a print size of 10 give 5000 *
    // 10 / 2500 = 20.
    o.glyphSize = o.printing ? (page.right - page.left) * m_doc.markerPrintSize / 2500 : m_doc.markerDisplaySize;
    corvane::DrawMarkers(p, area, o, ctx, m_points, m_core.State());
}

void MarkerLayers::DrawNewPolarPoints(ChartPainter& p, const ChartArea& area)
{
    m_chart.DrawNewPoints(p, area, m_doc.pointsReceived);
}

} // namespace corvane
