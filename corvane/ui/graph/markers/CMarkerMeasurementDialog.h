#pragma once
// The marker measurements window (dialog 228, "Marker Measurements"): a modeless tool window that
// lists chosen display quantities at the ticked markers and copies them as "CSV" and text. Created
// hidden once, kept by the document's owner for the document's life and shown again on request; UI
// thread. Borrows the settings, the shown flag, the marker-placement request and the marker services.

#include "corvane/document/ToolWindowPort.h"
#include "corvane/document/config/DocumentSettings.h"
#include "corvane/ui/base/IdDialog.h"
#include "corvane/ui/graph/markers/MarkerMeasurementTable.h"
#include "corvane/ui/graph/markers/MarkerServices.h"

class QCheckBox;
class QTableWidget;

namespace corvane {

class CMarkerMeasurementDialog : public IdDialog, public ToolWindowPort, public MarkerMeasurementSink {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 228;
    static constexpr int kConfigure = 1309;
    static constexpr int kCopy = 1395;
    static constexpr int kShowOnTraceDisplay = 1428;
    static constexpr int kShowOnPrintout = 1429;
    static constexpr int kList = 1394;
    static constexpr int kMinimumHeight = 100;
    // Check boxes of markers 1..9.
    static constexpr std::array<int, 9> kMarkerTicks{1023, 1027, 1032, 1037, 1043, 1044, 1024, 1028, 1033};

    // `shownFlag` is the document's MeasurementWindowShown, `placementPending` its MarkerPlacementPending.
    CMarkerMeasurementDialog(QWidget* parent, DocumentSettings& settings, uint8_t& shownFlag,
                             int32_t& placementPending, MarkerServices& services);

    // Columns and rows anew from the ticks and "Marker Measurement Types"; sets the shown flag.
    void RebuildTable();

    // MarkerMeasurementSink
    int SetCell(int row, int column, bool placed, double value) override;
    bool ShowOnTraceDisplay() const override { return m_showOnTraceDisplay; }
    bool ShowOnPrintout() const override { return m_showOnPrintout; }
    const std::array<std::string, kColumnCount>& ColumnTexts() const override { return m_table.ColumnTexts(); }

    // ToolWindowPort
    bool IsWindowVisible() const override { return isVisible(); }
    void DestroyWindow() override { deleteLater(); }

    // The buttons' and ticks' handlers.
    void OnMarkerTicks();
    void OnShowOnTraceDisplay();
    void OnShowOnPrintout();
    void OnConfigure();
    // The rows' text (selected rows, else all) in header order; on the clipboard as "CSV" and text.
    std::string CopyText() const;
    void OnCopy();

    const MarkerMeasurementTable& Table() const { return m_table; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void ReadTicks();
    void WriteTicks();
    void AfterSelectionChange();

    DocumentSettings& m_settings;
    uint8_t& m_shown;
    int32_t& m_placementPending;
    MarkerServices& m_services;
    MarkerMeasurementTable m_table;
    std::array<bool, 9> m_ticks{};
    bool m_showOnTraceDisplay = false;
    bool m_showOnPrintout = false;
    std::array<QCheckBox*, 9> m_tickBoxes{};
    QCheckBox* m_traceBox = nullptr;
    QCheckBox* m_printBox = nullptr;
    QTableWidget* m_list = nullptr;
};

} // namespace corvane
