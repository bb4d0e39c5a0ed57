/*
 * Starts the program, ties its parts together and takes them down again. InitInstance reads the
 * command line, derives the names and folders from the executable's path, deals with registration
 * and then builds the document, its operations, the frame and the automation export. Commands
 * reach the document or this object through the shared router. Most parts hold plain pointers or
 * references to ones built earlier, so the order in createDocumentAndFrame and its undoing in
 * ExitInstance both matter.
 */
#include "corvane/ui/app/CCorvaneApp.h"

#include "corvane/acquisition/device/CDevice.h"
#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/DocumentOperationsImpl.h"
#include "corvane/document/automation/AutomationTable.h"
#include "corvane/ui/app/AboutDialog.h"
#include "corvane/ui/app/AutomationServer.h"
#include "corvane/ui/app/CMainFrame.h"
#include "corvane/ui/app/Edition.h"
#include "corvane/ui/app/ShellRegistration.h"
#include "corvane/ui/app/StartupSplash.h"
#include "corvane/ui/app/TerminationSignals.h"
#include "corvane/ui/base/ControlIds.h"
#include "corvane/ui/base/QtNotificationSink.h"
#include "corvane/ui/base/QtUiServices.h"
#include "corvane/ui/calibration/CDialogCalibrationNotes.h"
#include "corvane/ui/calibration/QtCalibrationDialogs.h"
#include "corvane/ui/dialogs/CDialogOptions.h"
#include "corvane/ui/dialogs/CMarkersDialog.h"
#include "corvane/ui/graph/CCorvaneView.h"
#include "corvane/ui/remote/QtRemoteClientPort.h"
#include "corvane/ui/tree/CLeftView.h"
#include "corvane/ui/tree/DocumentTreeLink.h"
#include "corvane/ui/views/CCorvaneEqCctView.h"
#include "corvane/ui/views/CCorvaneReportView.h"
#include "platform/base/Log.h"
#include "platform/portwake/Portwake.h"
#include "platform/usb/UsbBackend.h"
#include "platform/usb/UsbIdentities.h"

#include <QApplication>
#include <QDBusConnection>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QSessionManager>
#include <filesystem>

namespace corvane {

namespace {

// These three must equal the ids in kMainMenu, or the menu entries would no longer reach OnCommand
// below.
constexpr int kAppAbout = 57664;
constexpr int kFilePrintSetup = 57606;
constexpr int kAppExit = 57665;
constexpr uint32_t kStartupDeviceMask = kPortwakeVna | kPortwakeMsa | kPortwakeZephon;

// A fresh profile names no interface (type 0), and then no scan can run. With a VNA interface board on
// the bus (a real one, or the emulated one) USB is chosen, as the interface dialog would; an interface
// the user has chosen is never changed.
void chooseUsbAtFirstRun(CCorvaneDoc& doc)
{
    if (doc.interfaceTypeId != kDeviceNone)
        return;
    // The first matching board settles it; with none on the bus the type stays as it was and the
    // next start looks again.
    for (const usb::UsbDeviceInfo& board : usb::UsbBackend::system().devices()) {
        if (usb::identityInClass(usb::UsbInterfaceClass::BrekVna, board.vendorId, board.productId)) {
            doc.interfaceTypeId = kDeviceUsb;
            logMessage("ui", "no interface chosen yet: USB, for the interface board on the bus");
            return;
        }
    }
}

// The document's command handlers as a routing target.
class DocumentTarget : public CommandTarget {
public:
    explicit DocumentTarget(DocumentOperations& ops) : m_ops(ops) {}
    bool OnCommand(int id) override { return m_ops.OnCommand(id); }
    bool HasCommandHandler(int id) const override { return m_ops.HasCommandHandler(id); }
    bool OnNotification(int id) override { return m_ops.OnNotification(id); }

private:
    // Borrowed, so this target has to leave the router before the operations are destroyed, as
    // ExitInstance sees to.
    DocumentOperations& m_ops;
};

} // namespace

CCorvaneApp::CCorvaneApp() : CCorvaneApp(Options{}) {}

// Options owns the operations through a unique_ptr, so it can be moved but not copied.
CCorvaneApp::CCorvaneApp(Options options) : m_options(std::move(options)) {}

// Covers a caller that never called ExitInstance; after an earlier call the pointers are already
// empty and the steps find nothing left to release.
CCorvaneApp::~CCorvaneApp() { ExitInstance(); }

bool CCorvaneApp::InitInstance(const std::vector<std::string>& args, const std::string& executablePath)
{
    m_commandLine = ParseCommandLine(args);
    const bool registrationRun = m_commandLine.shell == CommandLineInfo::Shell::AppRegister ||
                                 m_commandLine.shell == CommandLineInfo::Shell::AppUnregister;
    // A registration run ends without a window, so it needs neither the splash nor the devices.
    if (!registrationRun)
        showSplashAndPrepareDevices();

    // Settings, autosave folder and title follow the name the program was started under.
    const std::filesystem::path exe(executablePath);
    m_executablePath = executablePath;
    // For /opt/corvane/bin/Corvane the name becomes Corvane and the program folder
    // /opt/corvane/bin/. A path without a file name leaves the default name in place.
    if (!exe.filename().empty())
        m_applicationName = exe.filename().string();
    QCoreApplication::setApplicationName(qtext(m_applicationName));
    QCoreApplication::setOrganizationName(QStringLiteral("Kelsworth"));
    m_editionFlag = EditionFromExecutable(m_applicationName);
    if (exe.has_parent_path())
        m_programFolder = exe.parent_path().string() + "/";

    m_runAutomated = m_commandLine.runAutomated;
    m_runEmbedded = m_commandLine.runEmbedded;
    // The order of the operands matters: the registration work has to run first, and only then
    // does a registration run stop, with exit code 0 on success or 1 on failure.
    if (!processRegistration(registrationRun) || registrationRun)
        return false;

    createDocumentAndFrame();
    if (m_options.exportAutomation) {
        m_automation = std::make_unique<AutomationServer>(*m_doc, *m_docOps, AutomationTable::Document());
        // The result is not looked at: without a bus, start logs the reason and the program goes
        // on without automation.
        m_automation->start(QDBusConnection::sessionBus());
    }
    // Has to wait until the frame exists, because the files are handed to it as a drop.
    if (m_commandLine.shell == CommandLineInfo::Shell::FileOpen)
        openFiles(m_commandLine.fileNames);
    // A termination signal or the end of the session closes the program as File > Exit does.
    m_terminationSignals = std::make_unique<TerminationSignals>([this] { OnCommand(kAppExit); });
    // The frame is the connection's context object, so Qt drops the connection when the frame is
    // destroyed and the handler cannot run after that.
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, m_frame.get(),
                     [this](QSessionManager&) { OnCommand(kAppExit); });
    m_frame->show();
    m_frame->raise();
    m_frame->activateWindow();
    return true;
}

// The splash picture is looked up under its plain name only: the program folder is not known yet.
void CCorvaneApp::showSplashAndPrepareDevices()
{
    // Local to this function, so the splash stays up just for the device preparation and goes when
    // the function returns.
    std::unique_ptr<StartupSplash> splash;
    if (m_options.showSplash) {
        splash = std::make_unique<StartupSplash>(qtext(LoadMetafile("splash.svg", std::string())));
        splash->show();
        // show() leaves the painting to the event loop, which gets no turn before the preparation
        // below; repaint() draws the picture at once.
        splash->repaint();
    }
    PortwakePrepareDevices(kStartupDeviceMask);
}

// Automation runs keep the registration as it is; an unregister run removes it; every other run
// writes it afresh, so an ordinary start refreshes it. Only a registration run fails on an error.
bool CCorvaneApp::processRegistration(bool registrationRun)
{
    std::string error;
    bool ok = true;
    if (m_commandLine.shell == CommandLineInfo::Shell::AppUnregister)
        ok = UnregisterServer(m_applicationName, &error);
    else if (!m_runAutomated && !m_runEmbedded)
        ok = RegisterServer(m_applicationName, m_executablePath, &error);
    if (ok)
        return true;
    logMessage("ui", "registration: %s", error.c_str());
    if (!registrationRun)
        return true;
    // Only a failed registration run gets here, so an ordinary start keeps exit code 0 even when
    // the registration could not be written.
    m_exitCode = 1;
    return false;
}

void CCorvaneApp::createDocumentAndFrame()
{
    m_ui = std::make_unique<QtUiServices>();
    // The runners read m_doc when a dialog is opened, not now; the document is created further
    // down.
    m_ui->setMarkersDialogRunner([this](QWidget* parent) {
        CMarkersDialog dialog(*m_doc);
        dialog.setParent(parent, dialog.windowFlags());
        return dialog.exec();
    });
    m_ui->setOptionsDialogRunner([this](QWidget* parent) {
        CDialogOptions dialog(parent, m_doc.get());
        return dialog.exec();
    });
    m_ui->setCalibrationNotesRunner([](QWidget* parent, std::string& notes) {
        CDialogCalibrationNotes dialog(parent, &notes);
        return dialog.exec() == QDialog::Accepted;
    });
    // Built before the document, which receives the sink and the UI services as plain pointers in
    // its context.
    m_sink = std::make_unique<QtNotificationSink>(m_router);
    ApplicationContext context;
    context.applicationName = m_applicationName;
    context.programFolder = m_programFolder;
    context.mainWindow = m_sink.get();
    context.ui = m_ui.get();
    m_doc = std::make_unique<CCorvaneDoc>(context);
    // Comes before the frame and the tree are built, so that they start from the chosen interface.
    chooseUsbAtFirstRun(*m_doc);
    // Operations passed in the options are moved out and owned here from now on; without any, the
    // document's own are made.
    m_docOps = m_options.operations ? std::move(m_options.operations) : std::make_unique<DocumentOperationsImpl>(*m_doc);
    m_treeLink = std::make_unique<DocumentTreeLink>(*m_doc, *m_docOps);
    m_docTarget = std::make_unique<DocumentTarget>(*m_docOps);
    m_router.setTarget(CommandRouter::Document, m_docTarget.get());
    m_router.setTarget(CommandRouter::Application, this);

    CMainFrame::Setup setup;
    setup.applicationName = m_applicationName;
    // The title and the help file use the name without its extension: corvane-test.bin gives the
    // title corvane-test and the help file corvane-test.html in the program folder. With no folder
    // known, no help file is set.
    std::filesystem::path base(m_applicationName);
    setup.title = base.stem().string();
    if (m_runAutomated)
        setup.title += " [Automation] ";
    if (m_runEmbedded)
        setup.title += " [Embedded] ";
    setup.edition = m_editionFlag;
    if (!m_programFolder.empty())
        setup.helpFile = m_programFolder + base.stem().string() + ".html";
    // The tree's maker uses m_treeLink, which therefore has to exist before the frame is built.
    setup.views = realViews(m_options.views);
    m_frame = std::make_unique<CMainFrame>(*m_doc, *m_docOps, m_router, setup);
    m_ui->setParentWindow(m_frame.get());
    m_calibrationDialogs = std::make_unique<QtCalibrationDialogs>();
    m_calibrationDialogs->setParentWindow(m_frame.get());
    m_doc->RegisterCalibrationDialogs(m_calibrationDialogs.get());
    // The TCP client's connect dialog and socket errors, on the UI thread over the main window.
    m_remoteClientPort = std::make_unique<QtRemoteClientPort>();
    m_remoteClientPort->install(m_frame.get());
    // The tree's first fill ends with the recompute, which reaches the frame's bars and the graph.
    if (auto* tree = dynamic_cast<CLeftView*>(m_frame->treePane()))
        tree->OnInitialUpdate();
}

// The views register with the document themselves.
PaneViews CCorvaneApp::realViews(PaneViews views)
{
    // Only makers left empty are replaced, so a caller can supply one view and keep the real ones
    // for the rest. The lambda looks up m_treeLink when it is called.
    if (!views.tree)
        views.tree = [this](CCorvaneDoc& doc, QWidget* parent) { return new CLeftView(doc, *m_treeLink, parent); };
    if (!views.graph)
        views.graph = [](CCorvaneDoc& doc, QWidget* parent) { return new CCorvaneView(doc, parent); };
    if (!views.report)
        views.report = [](CCorvaneDoc& doc, QWidget* parent) { return new CCorvaneReportView(doc, parent); };
    if (!views.eqCct)
        views.eqCct = [](CCorvaneDoc& doc, QWidget* parent) { return new CCorvaneEqCctView(doc, parent); };
    return views;
}

// As one drop: a data file's store is its position among all the files named.
void CCorvaneApp::openFiles(const std::vector<std::string>& paths)
{
    QStringList list;
    for (const std::string& path : paths)
        list.push_back(qtext(path));
    m_frame->OnDropFiles(list);
}

int CCorvaneApp::ExitInstance()
{
    // Goes first, so that a late signal cannot issue an exit command during the shutdown.
    m_terminationSignals.reset();
    // The server's destructor still calls the document, so it must go while the document is alive.
    m_automation.reset();
    m_remoteClientPort.reset();
    if (m_calibrationDialogs) {
        // The document holds a plain pointer to these dialogs, so it has to let go before they are
        // destroyed.
        m_doc->UnregisterCalibrationDialogs(m_calibrationDialogs.get());
        m_calibrationDialogs.reset();
    }
    // The frame was built on references to the document, the operations and the router, so it goes
    // before any of them.
    if (m_frame) {
        m_frame->hide();
        m_frame.reset();
    }
    // The services outlive the frame, and the document still has its pointer to them; they only
    // must not keep the destroyed window as parent.
    if (m_ui)
        m_ui->setParentWindow(nullptr);
    m_router.removeTarget(this);
    if (m_docTarget) {
        m_router.removeTarget(m_docTarget.get());
        m_docTarget.reset();
    }
    // The reverse of the building order: the link refers to the operations and the document, the
    // operations to the document, and the document to the sink.
    m_treeLink.reset();
    m_docOps.reset();
    m_doc.reset();
    m_sink.reset();
    return m_exitCode;
}

bool CCorvaneApp::HasCommandHandler(int id) const
{
    // Has to name the same ids as the cases in OnCommand; a new command needs an entry in both.
    return id == kAppAbout || id == kFilePrintSetup || id == kAppExit;
}

bool CCorvaneApp::OnCommand(int id)
{
    switch (id) {
    case kAppAbout: {
        AboutDialog about(m_frame.get());
        about.exec();
        return true;
    }
    case kFilePrintSetup: {
        // Made at the first use and kept in the member, so a later opening shows the page settings
        // chosen before.
        if (!m_printer)
            m_printer = std::make_unique<QPrinter>();
        QPageSetupDialog setupDialog(m_printer.get(), m_frame.get());
        setupDialog.exec();
        return true;
    }
    case kAppExit:
        // The exit command also comes from signals and the session's end, so the frame is tested
        // first. Closing it here leaves the objects alone; ExitInstance releases them.
        if (m_frame)
            m_frame->close();
        return true;
    default:
        return false;
    }
}

} // namespace corvane
