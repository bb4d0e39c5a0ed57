// The running program's wiring: the views of the right pane on the command route, the dialogs the
// document's UI services run, and the files named on the command line.

#include "corvane/acquisition/remote/RemoteClientPort.h"
#include "corvane/document/CCorvaneDoc.h"
#include "corvane/ui/app/CCorvaneApp.h"
#include "corvane/ui/app/CMainFrame.h"
#include "corvane/document/UiServices.h"
#include "corvane/ui/base/ActionSet.h"
#include "corvane/ui/dialogs/CDialogFilesaveTypes.h"
#include "corvane/ui/base/IdDialog.h"
#include "corvane/ui/dialogs/CDialogOptions.h"
#include "corvane/ui/graph/markers/CMarkerMeasurementDialog.h"
#include "corvane/document/ToolWindowPort.h"
#include "corvane/ui/dialogs/CMarkersDialog.h"
#include "corvane/ui/graph/CCorvaneView.h"
#include "corvane/ui/tools/CSignalGeneratorDialog.h"
#include "corvane/ui/views/CCorvaneReportView.h"
#include "tests/ui/QtTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <csignal>
#include <filesystem>
#include <thread>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace corvane::test {
namespace {

constexpr int kContextZoomIn = 33001; // the graph view's own command
constexpr int kZoomInKey = 33003;     // Ctrl+=: the document hands it to the graph view
constexpr int kNextPane = 57680;
constexpr int kRectangular = 32985;
constexpr int kReport = 32988;
constexpr int kEqCct = 32989;
constexpr int kMarkers = 1010;

// Ends each modal dialog with `result` and notes whether it was the markers dialog and its parent.
class ModalCloser {
public:
    explicit ModalCloser(int result)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, result] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                markers.push_back(dynamic_cast<CMarkersDialog*>(d) != nullptr);
                options.push_back(dynamic_cast<CDialogOptions*>(d) != nullptr);
                if (auto* box = qobject_cast<QMessageBox*>(d))
                    texts.push_back(box->text().toStdString());
                parents.push_back(d->parentWidget());
                result == QDialog::Accepted ? d->accept() : d->reject();
            }
        });
        m_timer.start();
    }
    std::vector<bool> markers;
    std::vector<bool> options;
    std::vector<std::string> texts; // of message boxes
    std::vector<QWidget*> parents;

private:
    QTimer m_timer;
};

class AppWiring : public ::testing::Test {
protected:
    void start(const std::vector<std::string>& args = {})
    {
        qtApp();
        CCorvaneApp::Options options;
        options.showSplash = false;
        options.exportAutomation = false;
        app = std::make_unique<CCorvaneApp>(std::move(options));
        ASSERT_TRUE(app->InitInstance(args, xdg.root + "/corvane"));
        frame = app->mainFrame();
        doc = app->document();
        QCoreApplication::processEvents();
    }
    CommandTarget* activeView() { return app->router().target(CommandRouter::ActiveView); }

    TempXdg xdg;
    std::unique_ptr<CCorvaneApp> app;
    CMainFrame* frame = nullptr;
    CCorvaneDoc* doc = nullptr;
};

TEST_F(AppWiring, TheShownViewIsTheActiveViewOfTheCommandRoute)
{
    start();
    auto* graph = dynamic_cast<CCorvaneView*>(frame->rightPane());
    ASSERT_NE(graph, nullptr);

    frame->treePane()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_NE(activeView(), static_cast<CommandTarget*>(graph)) << "the tree is active while it has the focus";
    frame->OnCommand(kNextPane);
    QCoreApplication::processEvents();
    ASSERT_EQ(activeView(), static_cast<CommandTarget*>(graph));

    // The view's command through the route, the accelerator through the frame's action.
    doc->zoomLevel = 1.0;
    EXPECT_TRUE(app->router().routeCommand(kContextZoomIn));
    EXPECT_DOUBLE_EQ(doc->zoomLevel, 1.2);
    frame->actions().find(kZoomInKey)->trigger();
    EXPECT_DOUBLE_EQ(doc->zoomLevel, 1.2 * 1.2);

    // The report view replaces the graph on the route, and the graph comes back in its place.
    frame->OnCommand(kReport);
    QCoreApplication::processEvents();
    auto* report = dynamic_cast<CCorvaneReportView*>(frame->rightPane());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(activeView(), static_cast<CommandTarget*>(report));
    EXPECT_FALSE(app->router().routeCommand(kContextZoomIn));
    EXPECT_DOUBLE_EQ(doc->zoomLevel, 1.2 * 1.2);
    frame->OnCommand(kRectangular);
    QCoreApplication::processEvents();
    graph = dynamic_cast<CCorvaneView*>(frame->rightPane());
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(activeView(), static_cast<CommandTarget*>(graph));
    EXPECT_TRUE(app->router().routeCommand(kContextZoomIn));
    EXPECT_DOUBLE_EQ(doc->zoomLevel, 1.2 * 1.2 * 1.2);
}

TEST_F(AppWiring, TheOptionsServiceRunsTheOptionsDialogOverTheMainWindow)
{
    start();
    ModalCloser closer(QDialog::Rejected);
    doc->Context().ui->RunOptionsDialog();
    ASSERT_EQ(closer.options, std::vector<bool>{true});
    EXPECT_EQ(closer.parents[0], frame);
}

TEST_F(AppWiring, TheMarkersCommandRunsTheMarkersDialogOverTheMainWindow)
{
    start();
    UiServices* ui = doc->Context().ui;
    {
        ModalCloser closer(QDialog::Accepted);
        EXPECT_EQ(ui->RunMarkersDialog(), kIdOk);
        ASSERT_EQ(closer.markers, std::vector<bool>{true});
        EXPECT_EQ(closer.parents[0], frame);
    }
    {
        ModalCloser closer(QDialog::Rejected);
        EXPECT_EQ(ui->RunMarkersDialog(), kIdCancel);
        EXPECT_EQ(closer.markers, std::vector<bool>{true});
    }
    {
        // The button bar's "Markers" through the route: the document's handler, then the dialog.
        ModalCloser closer(QDialog::Rejected);
        doc->markerPlacementPending = 0;
        EXPECT_TRUE(app->router().routeCommand(kMarkers));
        EXPECT_EQ(closer.markers, std::vector<bool>{true});
        EXPECT_EQ(doc->markerPlacementPending, 1);
    }
}

TEST_F(AppWiring, SocketErrorsOfTheTcpClientShowOverTheMainWindowOnTheUiThread)
{
    start();
    RemoteClientPort* port = GetRemoteClientPort();
    ASSERT_NE(port, nullptr);
    {
        ModalCloser closer(QDialog::Accepted);
        std::thread worker([port] { port->ShowSocketError("Connection refused"); });
        worker.join();
        EXPECT_TRUE(closer.texts.empty()) << "nothing is shown on the worker thread";
        for (int i = 0; i < 100 && closer.texts.empty(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(closer.texts, std::vector<std::string>{"Connection refused"});
        ASSERT_EQ(closer.parents.size(), 1u);
        EXPECT_EQ(closer.parents[0], frame);
    }
    app.reset();
    EXPECT_EQ(GetRemoteClientPort(), nullptr);
}

// scripts/run names the calibration first; the user's data file after it opens too, into store 2 as
// the second file of a drop would.
TEST_F(AppWiring, EveryFileOnTheCommandLineOpensInOrderAsADrop)
{
    const std::string cal = std::string(CORVANE_TEST_DATA) + "/calibration/cal/v11.Corvane.cal";
    const std::string data = std::string(CORVANE_TEST_DATA) + "/files/s_ma.s1p";
    const std::string more = std::string(CORVANE_TEST_DATA) + "/files/z_ri.s1p";
    ModalCloser closer(QDialog::Rejected);
    start({cal, data, "--automation", more});
    EXPECT_EQ(doc->currentCalibFile, cal);
    EXPECT_EQ(doc->storeFileNames[1], data);
    EXPECT_EQ(doc->storeFileNames[2], more);
    EXPECT_EQ(doc->storeFileNames[0], "");
    EXPECT_EQ(doc->storesHoldingData, 0b110u);
    EXPECT_GT(doc->stores[1].pointCount, 0);
}

// The tree's instrument tools through the frame: the voltmeter and the VVM calibration run modally
// as the document's measurement dialog; the signal generator is made once and shown again.
TEST_F(AppWiring, InstrumentToolsRunOverTheMainWindow)
{
    start();
    DocumentWindowsPort* windows = doc->GetWindows();
    ASSERT_NE(windows, nullptr);
    std::vector<std::pair<int, bool>> runs; // template, measurement dialog set while it ran
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box->reject(); // the hardware check's message: no board here
        } else if (auto* d = dynamic_cast<IdDialog*>(modal)) {
            runs.push_back({d->templateId(), doc->activeMeasurementDialog != nullptr});
            d->reject();
        }
    });
    closer.start();
    windows->RunToolDialog(DocumentWindowsPort::ToolDialog::VectorVoltmeter);
    windows->RunToolDialog(DocumentWindowsPort::ToolDialog::CalibrateVvm);
    EXPECT_EQ(runs, (std::vector<std::pair<int, bool>>{{207, true}, {209, true}}));
    EXPECT_EQ(doc->activeMeasurementDialog, nullptr);

    ASSERT_TRUE(windows->CreateWindow(DocumentWindowsPort::Window::SignalGenerator));
    windows->ShowWindow(DocumentWindowsPort::Window::SignalGenerator, true);
    auto* generator = dynamic_cast<CSignalGeneratorDialog*>(doc->GetSignalGenerator());
    ASSERT_NE(generator, nullptr);
    EXPECT_TRUE(generator->isVisible());
    generator->OnExit();
    ASSERT_TRUE(windows->CreateWindow(DocumentWindowsPort::Window::SignalGenerator));
    windows->ShowWindow(DocumentWindowsPort::Window::SignalGenerator, true);
    EXPECT_EQ(doc->GetSignalGenerator(), generator);
    EXPECT_TRUE(generator->isVisible());
    EXPECT_FALSE(doc->CheckSignalGeneratorClosed(false)); // scans are refused meanwhile
}

} // namespace
} // namespace corvane::test

namespace corvane::test {
namespace {

// SIGTERM, as sent at logout, closes the main window as File > Exit does instead of ending the process.
TEST_F(AppWiring, TerminationSignalClosesTheProgramAsExitDoes)
{
    start();
    frame->show();
    ASSERT_TRUE(frame->isVisible());
    const std::filesystem::path profile = xdg.config + "/Kelsworth/corvane.ini";
    std::filesystem::remove(profile);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    for (int i = 0; i < 200 && frame->isVisible(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(frame->isVisible());
    app->ExitInstance();
    EXPECT_TRUE(std::filesystem::exists(profile)) << "the settings were written";
}

} // namespace
} // namespace corvane::test

namespace corvane::test {
namespace {

// "Configure" of the marker measurements window runs the type chooser; what is ticked there is listed.
TEST_F(AppWiring, MarkerMeasurementsListTheTypeChosenInTheirChooser)
{
    start();
    doc->markerMeasurementFlags = 1; // marker 1
    doc->markerMeasurementTypes = {};
    doc->ShowMarkerMeasurements();
    auto* window = dynamic_cast<CMarkerMeasurementDialog*>(doc->GetToolWindow(ToolWindowKind::MarkerMeasurement));
    ASSERT_NE(window, nullptr);
    window->show();
    QString title;
    QTimer::singleShot(0, [&title] {
        auto* chooser = dynamic_cast<CDialogFilesaveTypes*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        title = chooser->windowTitle();
        chooser->itemAs<QCheckBox>(1031)->setChecked(true); // VSWR
        chooser->itemAs<QCheckBox>(1053)->setChecked(true); // S21 dB
        chooser->accept();
    });
    window->itemAs<QPushButton>(CMarkerMeasurementDialog::kConfigure)->click();
    EXPECT_EQ(title, QStringLiteral("Select measurement parameters to display"));
    EXPECT_TRUE(doc->markerMeasurementTypes.TestBit(6));
    EXPECT_TRUE(doc->markerMeasurementTypes.TestBit(27));
    auto* list = window->itemAs<QTableWidget>(CMarkerMeasurementDialog::kList);
    QStringList rows;
    for (int r = 0; r < list->rowCount(); ++r)
        rows << list->item(r, 0)->text();
    EXPECT_TRUE(rows.contains(QStringLiteral("VSWR"))) << rows.join(QLatin1Char(',')).toStdString();
}

} // namespace
} // namespace corvane::test

namespace corvane::test {
namespace {

// With the graph view in the right pane, File > Print and Print Preview print it; Save and Save As
// say where data is saved.
TEST_F(AppWiring, PrintAndSaveAreOfferedWithTheGraphView)
{
    start();
    ASSERT_NE(dynamic_cast<CCorvaneView*>(frame->rightPane()), nullptr);
    frame->UpdateCommandStates();
    for (int id : {57607, 57609, 57603, 57604}) {
        SCOPED_TRACE(id);
        ASSERT_NE(frame->actions().find(id), nullptr);
        EXPECT_TRUE(frame->actions().find(id)->isEnabled());
    }
    ModalCloser closer(QDialog::Accepted);
    EXPECT_TRUE(app->router().routeCommand(57603));
    ASSERT_EQ(closer.texts.size(), 1u);
    EXPECT_EQ(closer.texts[0].rfind("To save trace data use the commands on the left pane", 0), 0u);
}

// With the settings tree focused, Print and Print Preview are offered and print the view in the right
// pane, whichever it is.
TEST_F(AppWiring, PrintFromTheTreeReachesTheRightHandView)
{
    start();
    for (int view : {kRectangular, kReport, kEqCct}) {
        SCOPED_TRACE(view);
        frame->activateWindow(); // the closed preview may have left it inactive
        frame->treePane()->setFocus();
        frame->OnCommand(view);
        QCoreApplication::processEvents();
        ASSERT_TRUE(frame->treePane()->hasFocus());
        ASSERT_NE(activeView(), dynamic_cast<CommandTarget*>(frame->rightPane()));
        for (int id : {57607, 57609})
            EXPECT_TRUE(frame->actions().find(id)->isEnabled()) << id;
        ModalCloser closer(QDialog::Rejected);
        EXPECT_TRUE(app->router().routeCommand(57609));
        ASSERT_EQ(closer.parents.size(), 1u);
        EXPECT_EQ(closer.parents[0], frame->rightPane());
    }
}

} // namespace
} // namespace corvane::test
