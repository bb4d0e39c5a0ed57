#pragma once
// The main window: menu, three toolbars, the scan, button and analyser bars, the status bar with its
// panes and the scan progress control, and a splitter with the settings tree on the left and the
// graph, report or equivalent-circuit view on the right. Implements the document's main-frame and
// windows ports (show state, repaints, clipboard, the tool windows it creates) and handles the frame's
// own commands. UI thread; owned by the application, registered with the document for its life.

#include "corvane/document/DocumentWindowsPort.h"
#include "corvane/document/MainFramePort.h"
#include "corvane/ui/app/PaneViews.h"
#include "corvane/ui/app/TreePaneCommands.h"
#include "corvane/ui/base/CommandRouter.h"

#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <map>
#include <memory>
#include <string>

class QLabel;
class QProgressBar;
class QSplitter;
class QToolBar;

namespace corvane {

class ActionSet;
class CCorvaneDoc;
class CDialogNetworkSimulationControl;
class CSignalGeneratorDialog;
class CDialogAverageControl;
class CMarkerMeasurementDialog;
class DocumentMarkerServices;
class DocumentOperations;

class CMainFrame : public QMainWindow, public MainFramePort, public DocumentWindowsPort, public CommandTarget {
    Q_OBJECT
public:
    enum class RightView { Graph, Report, EqCct };

    struct Setup {
        std::string applicationName = "Corvane";
        std::string title = "Corvane";
        int edition = 0;
        std::string helpFile; // local HTML manual; empty: none
        PaneViews views;
    };

    CMainFrame(CCorvaneDoc& doc, DocumentOperations& ops, CommandRouter& router, Setup setup);
    ~CMainFrame() override;

    // --- MainFramePort ---
    void SetPaneText(int indicatorId, const std::string& text) override;
    void SetToolbarButtonChecked(int commandId, bool checked) override;
    void SetProgressRange(int low, int high) override;
    void SetProgressPosition(int position) override;
    void SetProgressColour(uint32_t colour) override;
    bool HasBarControl(int controlId) const override;
    std::string GetBarControlText(int controlId) const override;
    void SetBarControlText(int controlId, const std::string& text) override;
    int GetBarComboSelection(int controlId) const override;
    void SetBarComboSelection(int controlId, int index) override;
    bool GetBarCheck(int controlId) const override;
    void SetBarCheck(int controlId, bool checked) override;
    int SetScanButtonCaptions(int repetitiveRunning, int singleRunning, int calibrating) override;
    int ShowScanFrequencies(int entryMode, int firstUnit, int secondUnit, int useGHz, int steps, int averages,
                            double firstHz, double secondHz) override;
    int ReadScanFrequencies(double& firstHz, double& secondHz, int* firstUnit, int* secondUnit,
                            int useGHz) override;
    void ShowGraphView() override;
    void ShowReportView() override;
    void ShowEqCctView() override;
    void EnableBarControl(int controlId, bool enabled) override;
    void FillMsaPathCombo(std::span<const double> bandwidthsHz, int selected) override;
    void ShowAnalyserBar(bool shown) override;

    // --- DocumentWindowsPort (CMainFrameWindows.cpp) ---
    void ShowMainWindow(int showCommand) override;
    bool RepaintView(View view) override;
    void UpdateAllViews() override;
    bool CopyText(const std::string& text) override;
    bool CopyViewPicture(View view) override;
    bool CreateWindow(Window window) override;
    void ShowWindow(Window window, bool restore) override;
    int RunToolDialog(ToolDialog tool) override;

    // --- CommandTarget: the frame's own commands ---
    bool OnCommand(int id) override;
    bool HasCommandHandler(int id) const override;

    // Refills both unit lists of the scan bar: "GHz" (with the flag), "MHz", "kHz", "Hz".
    void FillUnitCombos(bool offerGHz);
    // Opens files as a drop does: calibration, data sets into stores 1-4 by position, reference files.
    void OnDropFiles(const QStringList& paths);
    void ToggleFullScreen();
    bool IsFullScreenLayout() const { return m_fullScreen; }
    // Shows the analyser bar by "Hardware Type" and the edition flag.
    void UpdateAnalyserBarVisibility();
    // Enables every action by whether any command target handles it, and checks the bar toggles.
    void UpdateCommandStates();

    RightView rightView() const { return m_rightView; }
    QWidget* rightPane() const { return m_rightPane; }
    QWidget* treePane() const { return m_treePane; }
    QSplitter* splitter() const { return m_splitter; }
    ActionSet& actions() const { return *m_actions; }
    QProgressBar* progressControl() const { return m_progress; }
    QLabel* pane(int indicatorId) const;
    QToolBar* bar(int barId) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void FitToScreen();
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createMenusAndToolbars();
    void createStatusBar();
    void createSplitter();
    void replaceRightPane(RightView view);
    void routeCommand(int id);
    void controlNotified(int controlId);
    void updateActiveView();
    void refreshTree();
    void onRectangular();
    void onPolar();
    void onReport();
    void onEqCct();
    void openHelp();
    QWidget* barControl(int controlId) const;
    // The right pane when it shows `view`, else null.
    QWidget* viewPane(View view) const;

    CCorvaneDoc& m_doc;
    DocumentOperations& m_ops;
    CommandRouter& m_router;
    Setup m_setup;
    ActionSet* m_actions = nullptr;
    std::map<int, QToolBar*> m_bars;
    std::map<int, QLabel*> m_panes;
    QProgressBar* m_progress = nullptr;
    QSplitter* m_splitter = nullptr;
    QWidget* m_treePane = nullptr;
    QWidget* m_rightPane = nullptr;
    TreePaneCommands m_treeCommands{m_treePane, m_rightPane}; // the active view while the tree has the focus
    RightView m_rightView = RightView::Graph;
    bool m_fullScreen = false;
    bool m_fittedToScreen = false;
    bool m_commandStatesQueued = false;
    QRect m_savedGeometry;
    QMetaObject::Connection m_focusConnection;
    // The marker measurements window (a Qt child of the frame, registered with the document) and the
    // marker services it borrows.
    std::unique_ptr<DocumentMarkerServices> m_markerServices;
    QPointer<CMarkerMeasurementDialog> m_markerMeasurements;
    QPointer<CDialogNetworkSimulationControl> m_networkSimulation;
    QPointer<CSignalGeneratorDialog> m_signalGenerator;
    QPointer<CDialogAverageControl> m_averageControl;
};

} // namespace corvane
