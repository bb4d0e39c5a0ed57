#pragma once
// The equivalent-circuit view: the right-hand pane that fits a quartz-crystal model to the two
// quantities of the scan or a store, with its selection controls, a small plot with lines at the
// characteristic points, the result rows, the circuit picture, the results log, the refinement and the
// copy of the fitted crystal into the network simulation. UI thread; a Qt child of the frame's
// splitter; registers with the document while it exists. Fits never run inside a paint: a paint that
// finds a fit due queues it, and the fit (with any refinement dialog) runs from the event loop.

#include "corvane/document/EqCctViewPort.h"
#include "corvane/document/eqcct/CrystalFit.h"
#include "corvane/document/records/FlagSet128.h"
#include "corvane/ui/base/CommandRouter.h"

#include <QWidget>

#include <array>
#include <functional>
#include <string>

class QComboBox;
class QDialog;
class QLabel;
class QPainter;
class QPrinter;
class QPushButton;

namespace corvane {

class CCorvaneDoc;
struct ScanDataSet;

class CCorvaneEqCctView : public QWidget, public EqCctViewPort, public CommandTarget, public CrystalFitHost {
    Q_OBJECT
public:
    enum Control : int {
        kDeviceCombo = 101,
        kModelCombo = 102,
        kSourceCombo = 103,
        kJigRlCombo = 104,
        kLogResultsButton = 105,
        kLogFileButton = 106,
        kRefineButton = 107,
        kSimulateButton = 108,
        kPicture = 65535,
    };
    // Runs the refinement dialog modally (tests replace it); returns QDialog's result.
    using DialogRunner = std::function<int(QDialog&)>;

    explicit CCorvaneEqCctView(CCorvaneDoc& doc, QWidget* parent = nullptr);
    ~CCorvaneEqCctView() override;

    // EqCctViewPort
    int DeviceType() const override { return m_deviceType; }
    int Model() const override { return m_model; }
    int DataSource() const override { return m_dataSource; }
    void SetSelections(int deviceType, int model, int dataSource) override;
    uint32_t ResultMask() const override { return m_fit.resultsValid ? m_fit.resultMask : 0; }
    double Result(int index) const override;
    void UpdateFromDocument() override;
    void EnableControls() override;
    void Autoscale() override;
    void OnRefineResult() override;
    void LogResults(const std::string& text) override;
    void SetLogFileName(const std::string& path) override { m_logFileName = path; }

    // CommandTarget: printing (57607 with the print dialog, 57608 at once, 57609 preview).
    bool OnCommand(int id) override;
    bool HasCommandHandler(int id) const override;

    // CrystalFitHost
    bool RefinementGateOpen() override;
    void Refine(std::span<EqCctRefineRecord> records) override;
    bool BeginSixTermRefinement() override;
    void SixTermPhaseDisplay() override;
    void EndSixTermRefinement() override;
    void RefinementFinished() override;

    // The fit a paint asked for, when one is due (also run from the event loop after that paint).
    void RunPendingFit();
    // The whole view drawn into `painter` over a w x h area; printing uses the print pens.
    void Render(QPainter& painter, int w, int h, bool printing);
    // One printed page: the view's proportions inside the printer's page.
    void Print(QPrinter& printer);
    void OnSimulate();
    void OnLogResultsButton();
    void OnChooseLogFile();
    void SetDialogRunner(DialogRunner runner) { m_dialogRunner = std::move(runner); }

    const CrystalFitState& Fit() const { return m_fit; }
    const std::string& LogFileName() const { return m_logFileName; }
    const std::string& PictureName() const { return m_pictureName; }
    int LeftAxisType() const { return m_leftAxisType; }
    int RightAxisType() const { return m_rightAxisType; }
    double LeftAxisTop() const { return m_leftAxisTop; }
    double LeftAxisBottom() const { return m_leftAxisBottom; }
    bool FitQueued() const { return m_fitQueued; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool readyToLog() const;
    void FillModelList();
    void OnDeviceChanged(int index);
    void OnModelChanged(int index);
    void OnSourceChanged(int index);
    void OnJigRlEdited(const QString& text);
    void OnJigRlSelected(int index);
    void Redraw();
    void SetPicture(const char* name);
    void PlacePicture(int w, int h);
    // The scan or the chosen store holds data to fit.
    bool FitDataPresent() const;
    CrystalFitData FitInput() const;
    void DrawTraces(QPainter& painter, int w, int h);
    bool AxisDefaultRange(int type, double& top, double& bottom, int& kind) const;
    void PrintCommand(bool withDialog);
    void PrintPreview();

    CCorvaneDoc& m_doc;
    QComboBox* m_device;
    QComboBox* m_modelList;
    QComboBox* m_source;
    QComboBox* m_jigRl;
    QLabel* m_picture;
    std::array<std::string, 4> m_labels;
    int m_textHeight = 0;
    double m_leftAxisTop = 1.0, m_leftAxisBottom = 0.0, m_rightAxisTop = 1.0, m_rightAxisBottom = 0.0;
    int m_rightScaleKind = 0, m_leftScaleKind = 0;
    int m_model = 0, m_deviceType = 0, m_dataSource = 0, m_instrumentMode = 0;
    const double* m_leftArray = nullptr;
    const double* m_rightArray = nullptr;
    const double* m_leftSimArray = nullptr;
    const double* m_rightSimArray = nullptr;
    int m_leftAxisType = -1, m_rightAxisType = -1;
    const ScanDataSet* m_sourceDataSet = nullptr;
    CrystalFitState m_fit;
    bool m_resultsDrawn = false;
    std::string m_pictureName;
    std::string m_logFileName;
    bool m_refineRequested = false;
    bool m_simulating = false;
    bool m_fitQueued = false;
    bool m_fitting = false;
    // The 6-term refinement's saved display: mode record types and masks, the view's axis types.
    struct SavedDisplay {
        int left = -1, right = -1, viewLeft = -1, viewRight = -1;
        FlagSet128 leftSelection, rightSelection, displayed;
    };
    SavedDisplay m_savedDisplay;
    DialogRunner m_dialogRunner;
};

} // namespace corvane
