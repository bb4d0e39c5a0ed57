// The main frame's side of the document's windows port: the main window's show state, repaints of the
// right-pane views, the clipboard and the modeless tool windows the document asks for.

#include "corvane/ui/app/CMainFrame.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/ui/dialogs/CDialogAverageControl.h"
#include "corvane/ui/dialogs/CDialogFilesaveTypes.h"
#include "corvane/ui/graph/CCorvaneView.h"
#include "corvane/ui/graph/DocumentMarkerServices.h"
#include "corvane/ui/graph/markers/CMarkerMeasurementDialog.h"
#include "corvane/ui/hardware/CDialogHardwareMSA.h"
#include "corvane/ui/tools/CDialogCalibrateVVM.h"
#include "corvane/ui/tools/CDialogNetworkSimulationControl.h"
#include "corvane/ui/tools/CSignalGeneratorDialog.h"
#include "corvane/ui/tools/CVectorVoltmeter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace corvane {

namespace {

// Windows show commands by value.
enum ShowCommand : int {
    kShowHide = 0,
    kShowNormal = 1,
    kShowMinimised = 2,
    kShowMaximised = 3,
    kShowNoActivate = 4,
    kShow = 5,
    kMinimise = 6,
    kShowMinimisedNoActivate = 7,
    kShowNotActive = 8,
    kRestore = 9,
};

} // namespace

void CMainFrame::ShowMainWindow(int showCommand)
{
    switch (showCommand) {
    case kShowHide: hide(); break;
    case kShowMinimised:
    case kMinimise:
    case kShowMinimisedNoActivate: showMinimized(); break;
    case kShowMaximised: showMaximized(); break;
    case kShowNormal:
    case kRestore:
    case kShowDefault: showNormal(); break;
    case kShowNoActivate:
    case kShow:
    case kShowNotActive:
    default: show(); break;
    }
}

QWidget* CMainFrame::viewPane(View view) const
{
    const RightView shown = view == View::Graph ? RightView::Graph : view == View::Report ? RightView::Report
                                                                                          : RightView::EqCct;
    return m_rightView == shown ? m_rightPane : nullptr;
}

// The graph renders its picture from the document now; the other views repaint their widgets.
bool CMainFrame::RepaintView(View view)
{
    QWidget* pane = viewPane(view);
    if (!pane)
        return false;
    if (auto* graph = dynamic_cast<CCorvaneView*>(pane))
        graph->RenderNow();
    pane->repaint();
    return true;
}

void CMainFrame::UpdateAllViews()
{
    if (auto* graph = dynamic_cast<CCorvaneView*>(m_rightPane))
        graph->Invalidate();
    else if (m_rightPane)
        m_rightPane->update();
    if (m_treePane)
        m_treePane->update();
}

// The format "CSV" is the MIME type text/csv here.
bool CMainFrame::CopyText(const std::string& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    auto* data = new QMimeData;
    const QByteArray bytes = QByteArray::fromStdString(text);
    data->setData(QStringLiteral("text/csv"), bytes);
    data->setText(QString::fromUtf8(bytes));
    clipboard->setMimeData(data);
    return true;
}

// The graph lays out its own picture (with the print notes when the document asks); the other views
// are grabbed as they paint.
bool CMainFrame::CopyViewPicture(View view)
{
    QWidget* pane = viewPane(view);
    if (!pane)
        return false;
    if (auto* graph = dynamic_cast<CCorvaneView*>(pane))
        return graph->CopyToClipboard();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setImage(pane->grab().toImage());
    return true;
}

bool CMainFrame::CreateWindow(Window window)
{
    switch (window) {
    case Window::MarkerMeasurement:
        if (!m_markerMeasurements) {
            if (!m_markerServices) {
                m_markerServices = std::make_unique<DocumentMarkerServices>(m_doc);
                m_markerServices->SetTypeChooser([this](std::array<FlagSet128, 5>& sets, int titleId) {
                    CDialogFilesaveTypes chooser(m_markerMeasurements.data(), &sets, titleId);
                    return chooser.exec() == QDialog::Accepted;
                });
            }
            m_markerMeasurements = new CMarkerMeasurementDialog(this, m_doc, m_doc.markerMeasurementsShown,
                                                                m_doc.markerPlacementPending, *m_markerServices);
            m_doc.RegisterToolWindow(ToolWindowKind::MarkerMeasurement, m_markerMeasurements.data());
        }
        break;
    case Window::NetworkSimulation:
        if (!m_networkSimulation) {
            m_networkSimulation = new CDialogNetworkSimulationControl(this, &m_doc);
            m_doc.RegisterNetworkSimulation(m_networkSimulation.data());
        }
        break;
    case Window::SignalGenerator:
        if (!m_signalGenerator) {
            m_signalGenerator = new CSignalGeneratorDialog(this, m_doc);
            m_doc.RegisterSignalGenerator(m_signalGenerator.data());
        }
        break;
    case Window::AverageControl:
        if (!m_averageControl) {
            m_averageControl = new CDialogAverageControl(this, m_doc);
            m_doc.RegisterToolWindow(ToolWindowKind::AverageControl, m_averageControl.data());
        }
        break;
    }
    return true;
}

void CMainFrame::ShowWindow(Window window, bool restore)
{
    QWidget* w = window == Window::MarkerMeasurement   ? static_cast<QWidget*>(m_markerMeasurements.data())
                 : window == Window::NetworkSimulation ? static_cast<QWidget*>(m_networkSimulation.data())
                 : window == Window::SignalGenerator   ? static_cast<QWidget*>(m_signalGenerator.data())
                 : window == Window::AverageControl    ? m_averageControl.data()
                                                       : nullptr;
    if (!w)
        return;
    if (restore) {
        w->showNormal();
        w->raise();
    } else {
        w->showMinimized();
    }
}

// Each tool's dialog runs here, over the main window, when its piece is built. The voltmeter and the
// VVM calibration are the document's measurement dialog while they run, so that their thread's
// readings reach them and none after they closed.
int CMainFrame::RunToolDialog(ToolDialog tool)
{
    auto runMeasurement = [this](auto& dialog) {
        m_doc.activeMeasurementDialog = &dialog;
        const int result = dialog.exec();
        m_doc.activeMeasurementDialog = nullptr;
        return result;
    };
    switch (tool) {
    case ToolDialog::VectorVoltmeter: {
        CVectorVoltmeter meter(this, m_doc);
        return runMeasurement(meter);
    }
    case ToolDialog::CalibrateVvm: {
        CDialogCalibrateVVM calibration(this, m_doc);
        return runMeasurement(calibration);
    }
    case ToolDialog::HardwareMsa: {
        CDialogHardwareMSA dialog(this, &m_doc);
        return dialog.exec();
    }
    }
    return 0;
}

} // namespace corvane
