#pragma once
// The application object: the start-up sequence (command line, splash, device preparation, settings
// location by the executable's name, edition flag, program folder, automation registration and
// export, document, main frame, the calibration dialogs and the TCP client's dialogs) and the shutdown. Handles the
// application's own commands (About, print set-up, exit). One per process, on the UI thread, created
// after the QApplication; owns the document, the main frame, the calibration dialogs, the TCP
// client's UI port and the automation server.

#include "corvane/document/automation/DocumentOperations.h"
#include "corvane/ui/app/CommandLine.h"
#include "corvane/ui/app/PaneViews.h"
#include "corvane/ui/base/CommandRouter.h"

#include <memory>
#include <string>
#include <vector>

class QPrinter;

namespace corvane {

class AutomationServer;
class CCorvaneDoc;
class CMainFrame;
class DocumentOperations;
class DocumentTreeLink;
class QtCalibrationDialogs;
class QtNotificationSink;
class QtRemoteClientPort;
class QtUiServices;
class TerminationSignals;

class CCorvaneApp : public CommandTarget {
public:
    struct Options {
        // Operations of the document the frame and automation call; empty: the document's own.
        std::unique_ptr<DocumentOperations> operations;
        // A maker left empty gives the real view: the settings tree, the graph view, the report view.
        PaneViews views;
        bool showSplash = true;
        bool exportAutomation = true; // on the session bus
    };

    CCorvaneApp();
    explicit CCorvaneApp(Options options);
    ~CCorvaneApp() override;
    CCorvaneApp(const CCorvaneApp&) = delete;
    CCorvaneApp& operator=(const CCorvaneApp&) = delete;

    // `args` without the program name; `executablePath` the program's absolute path. True when the main
    // window is up; false ends the program with exitCode().
    bool InitInstance(const std::vector<std::string>& args, const std::string& executablePath);
    // Closes the frame and the document (which writes the settings); returns the exit code.
    int ExitInstance();
    int exitCode() const { return m_exitCode; }

    bool OnCommand(int id) override;
    bool HasCommandHandler(int id) const override;

    const CommandLineInfo& commandLine() const { return m_commandLine; }
    const std::string& applicationName() const { return m_applicationName; }
    const std::string& programFolder() const { return m_programFolder; }
    int editionFlag() const { return m_editionFlag; }
    bool runAutomated() const { return m_runAutomated; }
    bool runEmbedded() const { return m_runEmbedded; }

    CCorvaneDoc* document() const { return m_doc.get(); }
    CMainFrame* mainFrame() const { return m_frame.get(); }
    AutomationServer* automationServer() const { return m_automation.get(); }
    DocumentOperations& operations() const { return *m_docOps; }
    CommandRouter& router() { return m_router; }

private:
    void showSplashAndPrepareDevices();
    bool processRegistration(bool registrationRun);
    void createDocumentAndFrame();
    PaneViews realViews(PaneViews views);
    void openFiles(const std::vector<std::string>& paths);

    Options m_options;
    CommandLineInfo m_commandLine;
    std::string m_applicationName = "Corvane";
    std::string m_executablePath;
    std::string m_programFolder;
    int m_editionFlag = -1;
    bool m_runAutomated = false;
    bool m_runEmbedded = false;
    int m_exitCode = 0;

    CommandRouter m_router;
    std::unique_ptr<QtUiServices> m_ui;
    std::unique_ptr<QtNotificationSink> m_sink;
    std::unique_ptr<CCorvaneDoc> m_doc;
    std::unique_ptr<QtCalibrationDialogs> m_calibrationDialogs;
    std::unique_ptr<DocumentOperations> m_docOps;
    std::unique_ptr<DocumentTreeLink> m_treeLink;
    std::unique_ptr<CommandTarget> m_docTarget;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<AutomationServer> m_automation;
    std::unique_ptr<QtRemoteClientPort> m_remoteClientPort;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<TerminationSignals> m_terminationSignals;
};

} // namespace corvane
