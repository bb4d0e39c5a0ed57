/*
 * Pairs each port interface of the document with a call log, so a fake view can be driven by the
 * document and inspected by a script. Control comes in through the overridden commands, which
 * write to calls; data goes back through the const queries, which read public fields. A script
 * fills those fields directly before the document asks. Commands that fill or refresh do not
 * change them, so what a query returns stays under the script's control.
 */
#pragma once
// Headless settings tree, graph, report and equivalent-circuit views and tool windows: each records
// the calls it receives by name (with arguments) and answers queries from plain fields.
// UI thread only; owned by the test or the runner, which registers them with the document.

#include "corvane/document/EqCctViewPort.h"
#include "corvane/document/GraphViewPort.h"
#include "corvane/document/LeftViewPort.h"
#include "corvane/document/MeasurementDialogPort.h"
#include "corvane/document/ReportViewPort.h"
#include "corvane/document/ToolWindowPort.h"

#include <array>
#include <string>
#include <vector>

namespace corvane {

struct CallLog {
    // Grows with each recorded call and is not emptied here; clear it between the steps of a
    // script to look at one step alone.
    std::vector<std::string> calls;
    // Takes the text by value and moves it into the list, so a temporary built by the caller is
    // not copied.
    void record(std::string call) { calls.push_back(std::move(call)); }
};

class HeadlessLeftView : public LeftViewPort, public CallLog {
public:
    bool eqCctShown = false;
    void RefreshTree() override;
    void FillInstrumentModeGroup() override;
    void FillDisplayGroups() override;
    void CheckEquationStores(int quantity) override;
    void SetEqCctShown(bool shown) override;
};

class HeadlessGraphView : public GraphViewPort, public CallLog {
public:
    // Set by the script only; SetLogVerticalScale does not touch it.
    bool logVertical = false;
    void UpdateFromDocument() override;
    void AutoscaleAxes() override;
    void DrawNewPoints() override;
    void SetLogFrequencyScale(bool logarithmic) override;
    void UpdateLogAxisLimits() override;
    bool IsLogVertical() const override { return logVertical; }
    void SetLockLeftAxis(int state) override;
    void SetLockRightAxis(int state) override;
    void SetLockFrequencyAxis(int state) override;
    void SetLogVerticalScale(int state) override;
    void OnSetVerticalAxis() override;
    void OnSetFrequencyAxis() override;
    void OnSetScanToDisplay() override;
    void OnLockScanToDisplay() override;
    void OnBringMarkersOnscreen() override;
    void OnLogFrequencyScale() override;
    void OnEditTraceLabels() override;
    void OnShowPrintNotes() override;
    void OnResetLabelPositions() override;
    void OnConfigureTdr() override;
    void OnShowMarkerMeasurements() override;
    void OnZoomIn() override;
    void OnZoomOut() override;
    void OnZoomReset() override;
};

class HeadlessReportView : public ReportViewPort, public CallLog {
public:
    // rows[row][column]; columnOrder empty = natural order.
    std::vector<std::vector<std::string>> rows;
    std::vector<int> columnOrder;
    // Indexed by row like rows, but it may be left shorter or empty, which means not selected.
    std::vector<bool> selected;
    void SetupColumns() override;
    void FillRows() override;
    void AddScanPoint() override;
    // Follows rows directly, so the count is right as soon as the script fills rows, with or
    // without a FillRows call.
    int RowCount() const override { return int(rows.size()); }
    std::vector<int> ColumnOrder() const override;
    bool IsRowSelected(int row) const override;
    std::string ItemText(int row, int column) const override;
};

class HeadlessEqCctView : public EqCctViewPort, public CallLog {
public:
    // This and the next two fields start at 0 and are overwritten together by SetSelections; a
    // script may also set them singly.
    int deviceType = 0;
    int model = 0;
    int dataSource = 0;
    // Handed out as it stands. It is not derived from results, so a script that sets results has
    // to set the matching mask itself.
    uint32_t resultMask = 0;
    // The braces zero the array; its size is the same kResultCount that Result checks against.
    std::array<double, kResultCount> results{};
    std::string logFileName;
    int DeviceType() const override { return deviceType; }
    int Model() const override { return model; }
    int DataSource() const override { return dataSource; }
    void SetSelections(int device, int modelIndex, int source) override;
    uint32_t ResultMask() const override { return resultMask; }
    double Result(int index) const override;
    void UpdateFromDocument() override;
    void EnableControls() override;
    void Autoscale() override;
    void OnRefineResult() override;
    void LogResults(const std::string& text) override;
    void SetLogFileName(const std::string& path) override;
};

// One tool window of any kind; the signal generator and network simulation calls are recorded too.
class HeadlessToolWindow : public SignalGeneratorPort, public CallLog {
public:
    // Starts visible, and DestroyWindow leaves it so; a script that needs a hidden window sets it
    // to false.
    bool visible = true;
    bool IsWindowVisible() const override { return visible; }
    void DestroyWindow() override;
    void OnScanData() override;
};

class HeadlessSimulationWindow : public NetworkSimulationPort, public CallLog {
public:
    bool visible = true;
    bool IsWindowVisible() const override { return visible; }
    void DestroyWindow() override;
    void LoadFromDocument() override;
};

class HeadlessMeasurementDialog : public MeasurementDialogPort, public CallLog {
public:
    // These handlers have no state behind them, so the order of entries in calls is the whole
    // record of a scan or refinement.
    void OnScanData() override;
    void OnScanStarted() override;
    void OnRefineStarted() override;
    void OnRefinePoint() override;
    void OnScanComplete() override;
};

} // namespace corvane
