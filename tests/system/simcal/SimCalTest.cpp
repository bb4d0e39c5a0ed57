// corvane-simcal's calibration in the real program: the tool calibrates the emulated test set (ideal,
// or with fixed random error boxes), the program starts with the file on its command line as
// scripts/run starts it, and one single scan of the device on the same board, in the default
// reflection mode and plan, reads, corrected, the device's closed form. The Calibrate command of the
// frame opens the Qt prompt; its Cancel keeps the file's calibration.

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/ui/app/CCorvaneApp.h"
#include "platform/base/ComplexMath.h"
#include "sim/board/SimBus.h"
#include "tests/ui/QtTestSupport.h"

#include "corvane/ui/calibration/CDialogCalPrompt.h"
#include "corvane/ui/calibration/CDialogCalibrateProgress.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <set>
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
// Controls of the calibration prompt and progress dialogs.
constexpr int kPicture = 1025;
constexpr int kFirstReading = 1055;

// A series RLC between the two 50 ohm ports, resonating at 1 / (2 pi sqrt(L C)) = 30.0 MHz, the
// centre of the default plan; its loaded Q, w L / (R + 2 Z0) = 17, spreads the dip over the 2 MHz span.
constexpr double kR = 10.0, kL = 10e-6, kC = 2.8145e-12;
const std::string kDevice = "series-rlc:10:10e-6:2.8145e-12";
constexpr double kResonanceHz = 30e6;

// S11 = Z / (Z + 2 Z0), Z = R + j w L + 1 / (j w C).
Complex seriesRlcS11(double hz)
{
    const double w = 2.0 * std::numbers::pi * hz;
    const Complex z(kR, w * kL - 1.0 / (w * kC));
    return cdiv(z, z + Complex(100.0, 0.0));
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

Complex shortS11(double) { return Complex(-1.0, 0.0); }

class SimCal : public ::testing::Test {
protected:
    virtual std::string Description() const { return kDevice; }

    void SetUp() override
    {
        test::qtApp();
        // The tool and the program plug the board that CORVANE_SIM describes.
        const std::string description = Description();
        ::setenv("CORVANE_SIM", description.c_str(), 1);
        const std::string file = xdg.root + "/sim.Corvane.cal";
        ASSERT_EQ(runProgram({CORVANE_SIMCAL, file}, 500s), 0); // a hang's limit, under the test's
        sim::SimBus::instance().unplugAll();
        std::string error;
        ASSERT_TRUE(sim::SimBus::instance().plug(description, &error)) << error;

        // A message box or dialog would wait for a user: each is recorded and closed.
        m_closer.setInterval(20);
        QObject::connect(&m_closer, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                if (onModal && onModal(w))
                    return;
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
        ASSERT_TRUE(app->InitInstance({file}, CORVANE_PROGRAM));
        doc = app->document();
        doc->interfaceTypeId = kInterfaceUsb;
        app->operations().ApplySettings(true, true);
    }
    void TearDown() override
    {
        app.reset();
        m_closer.stop();
        sim::SimBus::instance().unplugAll();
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
    // Sees each modal window first; true when it has dealt with it (it stays open).
    std::function<bool(QWidget*)> onModal;
    std::unique_ptr<CCorvaneApp> app;
    CCorvaneDoc* doc = nullptr;
};

struct ScanCase {
    const char* name;
    std::string description; // CORVANE_SIM
    Complex (*s11)(double hz);
    double dipHz; // a resonance that the plan shows, 0: none
};

class SimCalScan : public SimCal, public ::testing::WithParamInterface<ScanCase> {
protected:
    std::string Description() const override { return GetParam().description; }
};

} // namespace

TEST_P(SimCalScan, SingleScanReadsTheDeviceClosedFormThroughTheFilesCalibration)
{
    const ScanCase& c = GetParam();
    ASSERT_EQ(doc->calibration.calibrationValid, 1);
    if (c.dipHz) {
        ASSERT_LT(doc->scanStart, c.dipHz);
        ASSERT_GT(doc->scanStop, c.dipHz) << "the resonance lies in the plan";
    }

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
        const Complex expected = c.s11(hz);
        EXPECT_NEAR(std::abs(corrected.S11[size_t(i)] - expected), 0.0, 1e-4) << hz;
        rawError = std::max(rawError, std::abs(doc->rawScan.S11[size_t(i)] - expected));
        deepest = std::min(deepest, std::abs(corrected.S11[size_t(i)]));
    }
    EXPECT_GT(rawError, 1e-2) << "the raw readings alone are not the answer";
    if (c.dipHz) {
        EXPECT_LT(deepest, 0.1) << "the resonance shows: R / (R + 100) = 0.091";
    }
    EXPECT_TRUE(shown.empty()) << shown.front();
}

INSTANTIATE_TEST_SUITE_P(TestSets, SimCalScan,
                         ::testing::Values(ScanCase{"SeriesRlcIdeal", kDevice, seriesRlcS11, kResonanceHz},
                                           ScanCase{"ShortBehindErrorBoxes", "short,errors=7", shortS11, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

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

// The same test set with seeded noise, so that successive live readings differ.
class SimCalNoisy : public SimCal {
protected:
    std::string Description() const override { return kDevice + ",noise=1e-4"; }
};

// The first prompt stays open until its reading has changed twice, then starts its step; the second
// prompt is cancelled the same way.
TEST_F(SimCalNoisy, GuidedPromptsShowChangingLiveReadingsAndTheirPictures)
{
    std::set<std::string> readings;
    bool picture = false;
    int prompts = 0;
    bool fresh = true; // a step's prompt not seen yet
    onModal = [&](QWidget* w) {
        if (auto* prompt = dynamic_cast<CDialogCalPrompt*>(w)) {
            if (fresh) {
                fresh = false;
                ++prompts;
                const QLabel* label = prompt->itemAs<QLabel>(kPicture);
                picture = label && !label->pixmap().isNull();
            }
            const std::string value = prompt->itemAs<QLineEdit>(kFirstReading)->text().toStdString();
            if (!value.empty() && value != " ")
                readings.insert(value);
            if (readings.size() >= 3) {
                readings.clear();
                fresh = true;
                if (prompts == 1)
                    prompt->accept();
                else
                    prompt->reject();
            }
            return true;
        }
        return dynamic_cast<CDialogCalibrateProgress*>(w) != nullptr; // it ends with the step's scan
    };
    ASSERT_TRUE(app->router().routeCommand(kCalibrate));
    EXPECT_EQ(prompts, 2) << "the second step's prompt followed the first step's scan";
    EXPECT_TRUE(picture) << "the step's connection picture";
}
