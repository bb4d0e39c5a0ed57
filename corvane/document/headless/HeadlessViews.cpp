/*
 * Fakes the document's views and tool windows: a command appends one line to the calls list of its
 * own object, and a query answers from public fields. The commands that also store their arguments
 * are SetEqCctShown, SetSelections and SetLogFileName, so that later reads of those fields see the
 * last values given. As each object has its own log, order is kept within one view but not between
 * two of them. The queries at the end check their indexes and fall back to an empty or zero
 * answer.
 */
#include "corvane/document/headless/HeadlessViews.h"
#include "platform/base/Cfmt.h"
namespace corvane {

void HeadlessLeftView::RefreshTree()
{
    record("RefreshTree");
}

void HeadlessLeftView::FillInstrumentModeGroup()
{
    record("FillInstrumentModeGroup");
}

void HeadlessLeftView::FillDisplayGroups()
{
    record("FillDisplayGroups");
}

void HeadlessLeftView::CheckEquationStores(int quantity)
{
    // The argument follows the name after one space, so quantity 5 is logged as
    // "CheckEquationStores 5"; a script that matches entries needs the whole text.
    record(cfmt("CheckEquationStores %d", quantity));
}

void HeadlessLeftView::SetEqCctShown(bool shown)
{
    // The field holds just the latest state, while the log keeps the full sequence; true is logged
    // as 1 and false as 0.
    eqCctShown = shown;
    record(cfmt("SetEqCctShown %d", int(shown)));
}

void HeadlessGraphView::UpdateFromDocument()
{
    record("UpdateFromDocument");
}

void HeadlessGraphView::AutoscaleAxes()
{
    record("AutoscaleAxes");
}

void HeadlessGraphView::DrawNewPoints()
{
    record("DrawNewPoints");
}

void HeadlessGraphView::SetLogFrequencyScale(bool logarithmic)
{
    record(cfmt("SetLogFrequencyScale %d", int(logarithmic)));
}

void HeadlessGraphView::UpdateLogAxisLimits()
{
    record("UpdateLogAxisLimits");
}

void HeadlessGraphView::SetLockLeftAxis(int state)
{
    record(cfmt("SetLockLeftAxis %d", state));
}

void HeadlessGraphView::SetLockRightAxis(int state)
{
    record(cfmt("SetLockRightAxis %d", state));
}

void HeadlessGraphView::SetLockFrequencyAxis(int state)
{
    record(cfmt("SetLockFrequencyAxis %d", state));
}

void HeadlessGraphView::SetLogVerticalScale(int state)
{
    // Only logged: logVertical is left as it was, so IsLogVertical does not follow this call.
    record(cfmt("SetLogVerticalScale %d", state));
}

void HeadlessGraphView::OnSetVerticalAxis()
{
    record("OnSetVerticalAxis");
}

void HeadlessGraphView::OnSetFrequencyAxis()
{
    record("OnSetFrequencyAxis");
}

void HeadlessGraphView::OnSetScanToDisplay()
{
    record("OnSetScanToDisplay");
}

void HeadlessGraphView::OnLockScanToDisplay()
{
    record("OnLockScanToDisplay");
}

void HeadlessGraphView::OnBringMarkersOnscreen()
{
    record("OnBringMarkersOnscreen");
}

void HeadlessGraphView::OnLogFrequencyScale()
{
    record("OnLogFrequencyScale");
}

void HeadlessGraphView::OnEditTraceLabels()
{
    record("OnEditTraceLabels");
}

void HeadlessGraphView::OnShowPrintNotes()
{
    record("OnShowPrintNotes");
}

void HeadlessGraphView::OnResetLabelPositions()
{
    record("OnResetLabelPositions");
}

void HeadlessGraphView::OnConfigureTdr()
{
    record("OnConfigureTdr");
}

void HeadlessGraphView::OnShowMarkerMeasurements()
{
    record("OnShowMarkerMeasurements");
}

void HeadlessGraphView::OnZoomIn()
{
    record("OnZoomIn");
}

void HeadlessGraphView::OnZoomOut()
{
    record("OnZoomOut");
}

void HeadlessGraphView::OnZoomReset()
{
    record("OnZoomReset");
}

void HeadlessReportView::SetupColumns()
{
    record("SetupColumns");
}

void HeadlessReportView::FillRows()
{
    record("FillRows");
}

void HeadlessReportView::AddScanPoint()
{
    record("AddScanPoint");
}

void HeadlessEqCctView::SetSelections(int device, int modelIndex, int source)
{
    // Stored before logging so that DeviceType, Model and DataSource return the new choice.
    // Arguments 1, 2, 0 give the entry "SetSelections 1 2 0".
    deviceType = device;
    model = modelIndex;
    dataSource = source;
    record(cfmt("SetSelections %d %d %d", device, modelIndex, source));
}

void HeadlessEqCctView::UpdateFromDocument()
{
    record("UpdateFromDocument");
}

void HeadlessEqCctView::EnableControls()
{
    record("EnableControls");
}

void HeadlessEqCctView::Autoscale()
{
    record("Autoscale");
}

void HeadlessEqCctView::OnRefineResult()
{
    record("OnRefineResult");
}

void HeadlessEqCctView::LogResults(const std::string& text)
{
    // The text is joined on unaltered, so a result of several lines is still one entry.
    record("LogResults " + text);
}

void HeadlessEqCctView::SetLogFileName(const std::string& path)
{
    logFileName = path;
    record("SetLogFileName " + path);
}

void HeadlessToolWindow::DestroyWindow()
{
    // The object stays alive and visible keeps its value, so IsWindowVisible answers as before.
    record("DestroyWindow");
}

void HeadlessToolWindow::OnScanData()
{
    record("OnScanData");
}

void HeadlessSimulationWindow::DestroyWindow()
{
    record("DestroyWindow");
}

void HeadlessSimulationWindow::LoadFromDocument()
{
    record("LoadFromDocument");
}

void HeadlessMeasurementDialog::OnScanData()
{
    record("OnScanData");
}

void HeadlessMeasurementDialog::OnScanStarted()
{
    record("OnScanStarted");
}

void HeadlessMeasurementDialog::OnRefineStarted()
{
    record("OnRefineStarted");
}

void HeadlessMeasurementDialog::OnRefinePoint()
{
    record("OnRefinePoint");
}

void HeadlessMeasurementDialog::OnScanComplete()
{
    record("OnScanComplete");
}

std::vector<int> HeadlessReportView::ColumnOrder() const
{
    // An explicit order is returned without a check against the width of the rows.
    if (!columnOrder.empty())
        return columnOrder;
    // The natural order comes from the first row alone: three cells there give 0, 1, 2. Testing
    // rows first keeps front() from being called on an empty vector, and no rows gives an empty
    // order.
    std::vector<int> order;
    for (size_t c = 0; !rows.empty() && c < rows.front().size(); ++c)
        order.push_back(int(c));
    return order;
}

bool HeadlessReportView::IsRowSelected(int row) const
{
    // selected may be shorter than rows; a row past its end counts as not selected.
    return row >= 0 && size_t(row) < selected.size() && selected[size_t(row)];
}

std::string HeadlessReportView::ItemText(int row, int column) const
{
    // The row is tested before its length is read, and each row has its own length. With rows {a,
    // b} and {c}, cell (1, 1) is empty text.
    if (row < 0 || size_t(row) >= rows.size() || column < 0 || size_t(column) >= rows[size_t(row)].size())
        return {};
    return rows[size_t(row)][size_t(column)];
}

double HeadlessEqCctView::Result(int index) const
{
    // An index out of range gives 0.0, the same as an unset result; resultMask is not consulted.
    return index >= 0 && index < kResultCount ? results[size_t(index)] : 0.0;
}

} // namespace corvane
