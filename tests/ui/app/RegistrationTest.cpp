// Registration of the automation server and file types in the XDG folders, the command line, the
// edition flag, and the registration runs of the application object.

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/ui/app/CCorvaneApp.h"
#include "corvane/ui/app/CMainFrame.h"
#include "corvane/ui/app/CommandLine.h"
#include "corvane/ui/app/Edition.h"
#include "corvane/ui/app/ShellRegistration.h"
#include "platform/base/AtomicFile.h"
#include "tests/ui/QtTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace corvane {
namespace {

// Does not itself report a failed read; the callers' searches in the returned text are the check.
std::string contents(const std::string& path)
{
    std::string text;
    readWholeFile(path, text);
    return text;
}

TEST(ShellRegistration, RegisterWritesTheFilesAndUnregisterRemovesThem)
{
    test::TempXdg xdg;
    // The blank in the folder name matters: without quotes the Exec lines would split the program
    // path in two.
    const std::string exe = "/opt/My VNA/corvane";
    std::string error;
    ASSERT_TRUE(RegisterServer("corvane", exe, &error)) << error;
    const RegistrationFiles files = RegistrationFilesFor("corvane");
    // This is the folder in which the session bus looks for services it can start, taken below the
    // private data folder so that the user's own files stay untouched.
    EXPECT_EQ(files.service, xdg.data + "/dbus-1/services/org.kelsworth.Corvane.service");

    const std::string service = contents(files.service);
    EXPECT_NE(service.find("Name=org.kelsworth.Corvane\n"), std::string::npos);
    // The quotes enclose the program path alone and the switch stays outside. With it, a program
    // started by the bus knows that it runs for automation.
    EXPECT_NE(service.find("Exec=\"/opt/My VNA/corvane\" --automation\n"), std::string::npos);
    const std::string xml = contents(files.interface);
    EXPECT_NE(xml.find("<interface name=\"org.kelsworth.Corvane.Document\">"), std::string::npos);
    // The type "i" is the signature the automation table gives for ScanPoints, so the installed
    // description and the served property agree.
    EXPECT_NE(xml.find("<property name=\"ScanPoints\" type=\"i\" access=\"readwrite\"/>"), std::string::npos);
    EXPECT_NE(xml.find("<signal name=\"AutomationCompletion\">"), std::string::npos);
    const std::string desktop = contents(files.desktop);
    // %F is the desktop entry field that is replaced by the list of chosen files, so several can
    // be opened in one start.
    EXPECT_NE(desktop.find("Exec=\"/opt/My VNA/corvane\" %F\n"), std::string::npos);
    EXPECT_NE(desktop.find("application/x-touchstone-s2p;"), std::string::npos);
    EXPECT_NE(desktop.find("text/csv;"), std::string::npos);
    const std::string mime = contents(files.mime);
    for (const char* glob : {"*.cal", "*.s1p", "*.s2p", "*.ref"})
        EXPECT_NE(mime.find(std::string("<glob pattern=\"") + glob + "\"/>"), std::string::npos) << glob;

    ASSERT_TRUE(UnregisterServer("corvane", &error)) << error;
    for (const std::string* p : {&files.service, &files.interface, &files.desktop, &files.mime})
        EXPECT_FALSE(std::filesystem::exists(*p)) << *p;
    EXPECT_TRUE(UnregisterServer("corvane", &error)) << "nothing left to remove is no failure";
}

TEST(ShellRegistration, ExecArgumentsAreQuotedAndControlCharactersRefused)
{
    bool ok = false;
    EXPECT_EQ(QuoteExecArgument("/a b/$x`\"\\", &ok), "\"/a b/\\$x\\`\\\"\\\\\"");
    EXPECT_TRUE(ok);
    // A line break would end the Exec entry in the middle and cannot be kept by quoting, so the
    // result is empty and ok turns false.
    EXPECT_EQ(QuoteExecArgument("/a\nb", &ok), "");
    EXPECT_FALSE(ok);
    test::TempXdg xdg;
    std::string error;
    // The same refusal ends the registration, and no service file is left behind with a broken
    // path.
    EXPECT_FALSE(RegisterServer("corvane", "/bad\npath", &error));
    EXPECT_FALSE(std::filesystem::exists(RegistrationFilesFor("corvane").service));
}

TEST(CommandLine, ShellSwitchesAndTheFilesToOpen)
{
    using Shell = CommandLineInfo::Shell;
    // Switches are taken with one dash, two dashes or a slash, and in either letter case. A slash
    // word that is no known switch is a file, so "/automation.s2p" is opened, while an unknown
    // dashed word is skipped. Files may stand before or after a switch and keep their order; one
    // is enough to turn FileNew into FileOpen.
    struct Case {
        std::vector<std::string> args;
        Shell shell;
        bool automated, embedded;
        std::vector<std::string> files;
    } cases[] = {
        {{}, Shell::FileNew, false, false, {}},
        {{"--regserver"}, Shell::AppRegister, false, false, {}},
        {{"/RegServer"}, Shell::AppRegister, false, false, {}},
        {{"-unregserver"}, Shell::AppUnregister, false, false, {}},
        {{"--automation"}, Shell::FileNew, true, false, {}},
        {{"/Embedding"}, Shell::FileNew, false, true, {}},
        {{"/data/trace.s2p"}, Shell::FileOpen, false, false, {"/data/trace.s2p"}},
        {{"/automation.s2p"}, Shell::FileOpen, false, false, {"/automation.s2p"}},
        {{"--unknown", "a.cal", "b.cal"}, Shell::FileOpen, false, false, {"a.cal", "b.cal"}},
        {{"a.cal", "--automation", "t.s1p"}, Shell::FileOpen, true, false, {"a.cal", "t.s1p"}},
    };
    for (const Case& c : cases) {
        const CommandLineInfo info = ParseCommandLine(c.args);
        // The first row has no arguments, so args[0] may not be read for its message.
        EXPECT_EQ(info.shell, c.shell) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(info.runAutomated, c.automated);
        EXPECT_EQ(info.runEmbedded, c.embedded);
        EXPECT_EQ(info.fileNames, c.files);
    }
}

TEST(Edition, FromTheExecutableName)
{
    // The folder, the letter case and a trailing ".exe" do not count. A name that is not
    // recognised gives -1, which is different from edition 0.
    EXPECT_EQ(EditionFromExecutable("/usr/bin/corvane"), 0);
    EXPECT_EQ(EditionFromExecutable("Corvane.exe"), 0);
    EXPECT_EQ(EditionFromExecutable("/x/OSTMERE"), 1);
    EXPECT_EQ(EditionFromExecutable("zephon.exe"), 2);
    EXPECT_EQ(EditionFromExecutable("myvna"), -1);
}

TEST(CCorvaneApp, RegistrationRunsMakeNoWindowAndEnd)
{
    test::qtApp();
    test::TempXdg xdg;
    // No file is created at this path. Its last part alone gives edition 1 and the names of the
    // registration files.
    const std::string exe = xdg.root + "/bin/ostmere";
    {
        CCorvaneApp::Options options;
        options.showSplash = false;
        options.exportAutomation = false;
        CCorvaneApp app(std::move(options));
        // False means that there is nothing to run, not that something failed; the exit code of 0
        // tells the two apart.
        EXPECT_FALSE(app.InitInstance({"--regserver"}, exe));
        EXPECT_EQ(app.mainFrame(), nullptr);
        EXPECT_EQ(app.document(), nullptr);
        EXPECT_EQ(app.exitCode(), 0);
        EXPECT_EQ(app.editionFlag(), 1);
        // The folder keeps its closing slash, so a file name can be appended directly.
        EXPECT_EQ(app.programFolder(), xdg.root + "/bin/");
    }
    EXPECT_TRUE(std::filesystem::exists(RegistrationFilesFor("ostmere").desktop));
    {
        // The first application object is gone by now, as in two separate runs. This one has
        // default options and still opens no window.
        CCorvaneApp app;
        EXPECT_FALSE(app.InitInstance({"--unregserver"}, exe));
        EXPECT_EQ(app.mainFrame(), nullptr);
    }
    EXPECT_FALSE(std::filesystem::exists(RegistrationFilesFor("ostmere").desktop));
}

TEST(CCorvaneApp, OrdinaryStartShowsTheWindowUnderTheExecutablesName)
{
    test::qtApp();
    test::TempXdg xdg;
    CCorvaneApp::Options options;
    options.showSplash = false;
    options.exportAutomation = false;
    CCorvaneApp app(std::move(options));
    ASSERT_TRUE(app.InitInstance({"--automation"}, xdg.root + "/bin/myvna"));
    ASSERT_NE(app.mainFrame(), nullptr);
    EXPECT_TRUE(app.mainFrame()->isVisible());
    // The suffix comes from the --automation switch, and its trailing blank is part of the title.
    EXPECT_EQ(app.mainFrame()->windowTitle(), "myvna [Automation] ");
    EXPECT_EQ(app.document()->Context().applicationName, "myvna");
    EXPECT_EQ(app.editionFlag(), -1);
    EXPECT_FALSE(std::filesystem::exists(RegistrationFilesFor("myvna").service))
        << "an automation run keeps the registration as it is";
    // The settings file is looked for after this call, when the run has ended and its settings are
    // written.
    app.ExitInstance();
    EXPECT_TRUE(std::filesystem::exists(xdg.config + "/Kelsworth/myvna.ini")) << "settings follow the name";
}

} // namespace
} // namespace corvane
