// corvane-simcal's calibration in the real program: the tool calibrates the emulated test set, the
// program starts with the file on its command line as scripts/run starts it, and one single scan of a
// series RLC on the same board, in the default reflection mode and plan, reads, corrected, the
// device's closed form. The Calibrate command of the frame opens the Qt prompt; its Cancel keeps the
// file's calibration.

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/ui/app/CCorvaneApp.h"
#include "tests/ui/QtTestSupport.h"

#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <numbers>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

using namespace corvane;
using namespace std::chrono_literals;

namespace {

constexpr int kSingleScan = 1007;
constexpr int kCalibrate = 1008;
constexpr int kInterfaceUsb = 1;

// A series RLC between the two 50 ohm ports, resonating at 1 / (2 pi sqrt(L C)) = 30.0 MHz, the
// centre of the default plan; its loaded Q, w L / (R + 2 Z0) = 17, spreads the dip over the 2 MHz span.
constexpr double kR = 10.0, kL = 10e-6, kC = 2.8145e-12;
const std::string kDevice = "series-rlc:10:10e-6:2.8145e-12";
constexpr double kResonanceHz = 30e6;

// S11 = Z / (Z + 2 Z0), Z = R + j w L + 1 / (j w C).
Complex closedFormS11(double hz)
{
    const double w = 2.0 * std::numbers::pi * hz;
    const Complex z(kR, w * kL - 1.0 / (w * kC));
    return z / (z + Complex(100.0, 0.0));
}

// Runs `args` (the program first) in this process's environment; its exit code, -1 after `limit`.
int runProgram(std::vector<std::string> args, std::chrono::seconds limit)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(20ms);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SimCal : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ::setenv("CORVANE_SIM", kDevice.c_str(), 1); }

    void SetUp() override
    {
        test::qtApp();
        const std::string file = xdg.root + "/ideal.Corvane.cal";
        ASSERT_EQ(runProgram({CORVANE_SIMCAL, file}, 120s), 0);

        // A message box or dialog would wait for a user: each is recorded and closed.
        m_closer.setInterval(20);
        QObject::connect(&m_closer, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                shown.push_back(box ? box->text().toStdString() : w->metaObject()->className());
                w->close();
            }
        });
        m_closer.start();
        CCorvaneApp::Options options;
        options.showSplash = false;
        options.exportAutomation = false;
        app = std::make_unique<CCorvaneApp>(std::move(options));
        ASSERT_TRUE(app->InitInstance({file}, xdg.root + "/corvane"));
        doc = app->document();
        doc->interfaceTypeId = kInterfaceUsb;
        app->operations().ApplySettings(true, true);
    }
    void TearDown() override
    {
        app.reset();
        m_closer.stop();
    }

    bool pumpUntil(const std::function<bool()>& done, std::chrono::seconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    test::TempXdg xdg;
    QTimer m_closer;
    std::vector<std::string> shown;
    std::unique_ptr<CCorvaneApp> app;
    CCorvaneDoc* doc = nullptr;
};

} // namespace

TEST_F(SimCal, SingleScanReadsTheDeviceClosedFormThroughTheFilesCalibration)
{
    ASSERT_EQ(doc->calibration.calibrationValid, 1);
    ASSERT_LT(doc->scanStart, kResonanceHz);
    ASSERT_GT(doc->scanStop, kResonanceHz) << "the resonance lies in the plan";

    ASSERT_TRUE(app->router().routeCommand(kSingleScan));
    ASSERT_TRUE(doc->singleScanRunning) << (shown.empty() ? "" : shown.front());
    ASSERT_TRUE(pumpUntil([this] { return !doc->singleScanRunning; }, 60s));
    ASSERT_EQ(doc->GetScanRequest().status.load(), kScanOk);
    const ScanDataSet& corrected = doc->correctedScan;
    const int points = doc->traceSteps + 1;
    ASSERT_EQ(doc->pointsReceived, points);
    ASSERT_EQ(corrected.pointCount, points);

    double rawError = 0, deepest = 1;
    for (int i = 0; i < points; ++i) {
        SCOPED_TRACE(i);
        const double hz = corrected.start + (corrected.stop - corrected.start) * i / (points - 1);
        const Complex expected = closedFormS11(hz);
        EXPECT_NEAR(std::abs(corrected.S11[size_t(i)] - expected), 0.0, 1e-4) << hz;
        rawError = std::max(rawError, std::abs(doc->rawScan.S11[size_t(i)] - expected));
        deepest = std::min(deepest, std::abs(corrected.S11[size_t(i)]));
    }
    EXPECT_GT(rawError, 1e-2) << "the raw readings alone are not the answer";
    EXPECT_LT(deepest, 0.1) << "the resonance shows: R / (R + 100) = 0.091";
    EXPECT_TRUE(shown.empty()) << shown.front();
}

TEST_F(SimCal, CalibrateCommandShowsThePromptAndItsCancelKeepsTheFilesCalibration)
{
    const Complex directivity = doc->calibration.termSets[0].S11[7];
    ASSERT_TRUE(app->router().routeCommand(kCalibrate));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "corvane::CDialogCalPrompt") << "the first step's prompt, closed: Cancel";
    EXPECT_EQ(doc->calibration.calibrationValid, 1);
    EXPECT_EQ(doc->calibration.termSets[0].S11[7], directivity);
    EXPECT_FALSE(doc->calibrationInProgress);
}
