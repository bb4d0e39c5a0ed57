#pragma once
// "Calibrate VVM" (dialog 209): the vector voltmeter's calibration rows listed in the units chosen,
// measured row by row with the instrument (a reading averaged under the modal "VVM Calibrate"
// window), edited by hand, exported and imported as ".CorvaneVVM.cal" files. Works on a copy that
// OK writes back to the document. Modal, UI thread; built on the stack by the settings tree, which
// points the document's ActiveMeasurementDialog at it while it runs.

#include "corvane/document/MeasurementDialogPort.h"
#include "corvane/document/config/ConfigRecords.h"
#include "corvane/ui/base/IdDialog.h"
#include "platform/base/ComplexMath.h"

#include <functional>

class QDialog;
class QMenu;
class QTreeWidget;

namespace corvane {

class CCorvaneDoc;

// "VVM Cal Data Entry" (dialog 211): one row in the calibration dialog's display units.
class CDialogEditVvmDataEntry : public IdDialog {
    Q_OBJECT
public:
    static constexpr int kTemplate = 211;
    static constexpr int kFrequency = 1261, kActual = 1262, kAdc1 = 1096, kAdc2 = 1097;

    struct Values {
        double frequencyMHz = 0.0;
        double actual = 0.0;
        double adc1 = 0.0;
        double adc2 = 0.0;
    };
    CDialogEditVvmDataEntry(QWidget* parent, const Values& values);
    // False (the dialog stays) when a field holds no number.
    bool OnOK() override;
    const Values& values() const { return m_values; }

private:
    Values m_values;
};

class CDialogCalibrateVVM : public IdDialog, public MeasurementDialogPort {
    Q_OBJECT
public:
    static constexpr int kTemplate = 209;
    static constexpr int kProgressTemplate = 212;
    static constexpr int kList = 1259, kUnits = 1263, kAveraging = 1256, kBandwidth = 1245;
    static constexpr int kBoth = 1032, kAdc1Only = 1033, kAdc2Only = 1034;
    static constexpr int kMenuCalibrate = 32831, kMenuEdit = 32829, kMenuDelete = 32830, kMenuAdd = 32832;
    static constexpr int kMenuExport = 32833, kMenuImport = 32834;

    // Runs a modal dialog (the row editor, the progress window) and returns its result.
    using ModalRunner = std::function<int(QDialog&)>;

    CDialogCalibrateVVM(QWidget* parent, CCorvaneDoc& document);
    ~CDialogCalibrateVVM() override;
    void setModalRunner(ModalRunner runner) { m_runModal = std::move(runner); }

    // The popup menu's commands on row `row` (-1: none hit).
    void MeasureRow(int row);
    void EditRow(int row);
    void DeleteRow(int row);
    void AddRow();
    void ExportFile();
    void ImportFile();
    // The menu for a click on `row`, its entries enabled as the click allows.
    QMenu* PopupMenu(int row);

    // MeasurementDialogPort: one reading of the row being measured (32898).
    void OnScanData() override;

    bool OnOK() override;
    void reject() override;

    int RowCount() const { return m_rowCount; }
    const VvmCalibrationTable& Rows() const { return m_rows; }
    int AveragingCount() const { return m_averagingCount; }
    bool Measuring() const { return m_running != 0; }
    // The open progress window while a row is measured, else null.
    QDialog* ProgressWindow() const { return m_progress; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void readControls();
    void writeControls();
    void fillList();
    void setRowTexts(int row);
    void insertRow(const CDialogEditVvmDataEntry::Values& values);
    CDialogEditVvmDataEntry::Values displayValues(const VvmCalEntry& row) const;
    void stopMeasurement();
    void watchThread();
    void showMessage(int stringId);
    int hitRow(const QPoint& position) const;

    CCorvaneDoc& m_doc;
    QTreeWidget* m_list = nullptr;
    QMenu* m_menu = nullptr;
    int m_displayUnits = 0;
    VvmCalibrationTable m_rows{};
    int m_rowCount = 0;
    int m_readings = 0;
    uint8_t m_running = 0;
    Complex m_adc1{0.0, 0.0}, m_adc2{0.0, 0.0};
    int m_rowMeasured = -1;
    double m_adc1Sum = 0.0, m_adc2Sum = 0.0;
    QDialog* m_progress = nullptr;
    int m_averagingCount = 100;
    int m_bandwidthIndex = 0;
    int m_speedIndex = 10;
    int m_whichAdcs = 0;
    int m_menuRow = -1;
    ModalRunner m_runModal;
};

} // namespace corvane
