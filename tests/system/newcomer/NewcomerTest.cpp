// The newcomer's path through the real program: the main window with the settings tree and the graph
// on a fresh profile, the USB interface chosen for the board on the bus, one single scan of the emulated board (a 25 ohm series
// resistor into a 50 ohm load behind an ideal test set) and its trace on the graph; a Touchstone file
// dropped on the window lands in store 1.

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/ui/app/CCorvaneApp.h"
#include "corvane/ui/app/CMainFrame.h"
#include "corvane/ui/calibration/CDialogCalPrompt.h"
#include "corvane/ui/calibration/CDialogCalibrateProgress.h"
#include "corvane/ui/graph/CCorvaneView.h"
#include "corvane/ui/tree/CLeftView.h"
#include "tests/ui/QtTestSupport.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <QScreen>
#include <QStatusBar>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace corvane;
using namespace std::chrono_literals;

namespace {

constexpr int kSingleScan = 1007;
constexpr int kCalibrate = 1008;
constexpr int kInterfaceUsb = 1;
constexpr int kSteps = 20;
constexpr int kDualDetector = 2;
// (Z - 50) / (Z + 50) with Z = 25 + 50 ohm: the reflection of the series resistor into the load.
constexpr double kExpectedS11 = 25.0 / 125.0;
// The emulated detectors read G x 2^28 counts for a unit response (sim/rf/VnaFrontEnd.h, G = 0.5).
constexpr double kUnitScale = 1.0 / (0.5 * 268435456.0);

class Newcomer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ::setenv("CORVANE_SIM", "series-r:25", 1); }

    void SetUp() override
    {
        test::qtApp();
        // A message box would wait for a user: each is recorded and closed.
        m_closer.setInterval(20);
        QObject::connect(&m_closer, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                // A guided calibration's prompts are started; its progress dialogs end with their scans.
                if (auto* prompt = dynamic_cast<CDialogCalPrompt*>(w)) {
                    ++prompts;
                    prompt->accept();
                    return;
                }
                if (dynamic_cast<CDialogCalibrateProgress*>(w))
                    return;
                auto* box = qobject_cast<QMessageBox*>(w);
                messages.push_back(box ? box->text().toStdString() : w->objectName().toStdString());
                w->close();
            }
        });
        m_closer.start();
        CCorvaneApp::Options options;
        options.showSplash = false;
        options.exportAutomation = false;
        app = std::make_unique<CCorvaneApp>(std::move(options));
        ASSERT_TRUE(app->InitInstance({}, xdg.root + "/corvane"));
        frame = app->mainFrame();
        doc = app->document();
        ASSERT_TRUE(frame && doc);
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
    std::vector<std::string> messages;
    int prompts = 0;
    std::unique_ptr<CCorvaneApp> app;
    CMainFrame* frame = nullptr;
    CCorvaneDoc* doc = nullptr;
};

// An ideal reflection calibration over the plan, as a calibration file would bring it: directivity
// and source match 0, reflection and through tracking 1. Without one a scan is refused (message 676).
void idealCalibration(CCorvaneDoc& doc, double start, double stop, int points)
{
    CalibrationState& c = doc.calibration;
    const Complex values[4] = {{0.0, 0.0}, {1.0, 0.0}, {1.0, 0.0}, {0.0, 0.0}};
    for (size_t n = 0; n < c.termSets.size(); ++n) {
        ScanDataSet& set = c.termSets[n];
        set.start = start;
        set.stop = stop;
        set.pointCount = points;
        set.validity = kValidS11 | kValidS21;
        for (int i = 0; i < points; ++i)
            set.S11[size_t(i)] = set.S21[size_t(i)] = values[n];
    }
    c.calibrationModeWord = doc.cdsHarmonicMode & 0xFF;
    c.calibrationValid = 1;
}

// Red pixels ("Trace 1") inside the plot box, which spans 10% to 90% of the view both ways.
int tracePixels(const QImage& image)
{
    int count = 0;
    for (int y = image.height() / 10; y < image.height() * 9 / 10; ++y)
        for (int x = image.width() / 10; x < image.width() * 9 / 10; ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0xFF0000)
                ++count;
    return count;
}

} // namespace

TEST_F(Newcomer, SingleScanOfTheEmulatedBoardIsCorrectedAndDrawn)
{
    auto* tree = dynamic_cast<CLeftView*>(frame->treePane());
    auto* graph = dynamic_cast<CCorvaneView*>(frame->rightPane());
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(graph, nullptr);
    EXPECT_GT(tree->topLevelItemCount(), 0);
    EXPECT_EQ(doc->GetGraphView(), graph);
    frame->resize(1100, 720);
    frame->show();

    // A fresh profile names no interface; the board on the bus makes it USB.
    EXPECT_EQ(doc->interfaceTypeId, kInterfaceUsb);
    doc->instrumentMode = kDualDetector;
    doc->traceSteps = kSteps;
    app->operations().ApplySettings(true, true);
    idealCalibration(*doc, doc->scanStart, doc->scanStop, kSteps + 1);
    app->operations().ApplySettings(true, true);
    doc->adcVoltsPerCount = kUnitScale;
    const int before = tracePixels(graph->RenderNow());

    ASSERT_TRUE(app->router().routeCommand(kSingleScan));
    ASSERT_TRUE(doc->singleScanRunning) << (messages.empty() ? "" : messages.front());
    ASSERT_TRUE(pumpUntil([this] { return !doc->singleScanRunning; }, 60s));
    EXPECT_EQ(doc->GetScanRequest().status.load(), kScanOk);
    EXPECT_TRUE(doc->scanDataPresent);
    EXPECT_EQ(doc->pointsReceived, kSteps + 1);
    for (int i = 0; i <= kSteps; i += 5) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(std::abs(doc->rawScan.S11[size_t(i)] - Complex(kExpectedS11, 0.0)), 0.0, 1e-4);
        EXPECT_NEAR(std::abs(doc->correctedScan.S11[size_t(i)] - Complex(kExpectedS11, 0.0)), 0.0, 1e-4);
    }

    pumpUntil([] { return false; }, 0s);
    const QImage& picture = graph->RenderNow();
    EXPECT_GT(tracePixels(picture), before + picture.width() / 4) << "the trace crosses the plot box";
    frame->grab().save(QStringLiteral("/tmp/corvane-scan.png"));

    // A named save writes the two-port Touchstone file; it reads back into store 2 as it was.
    const std::string file = xdg.root + "/scan.s2p";
    doc->SaveDataSetFile(doc->correctedScan, -1, &file, 0);
    doc->LoadDataSetFile(file, 1, true, true);
    ASSERT_EQ(doc->stores[1].pointCount, kSteps + 1);
    EXPECT_NEAR(std::abs(doc->stores[1].S11[7] - doc->correctedScan.S11[7]), 0.0, 1e-7);
    EXPECT_DOUBLE_EQ(doc->stores[1].start, doc->correctedScan.start);
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(Newcomer, DroppedTouchstoneFileLandsInTheFirstStore)
{
    const QString path = QStringLiteral(CORVANE_TEST_DATA "/files/s_ma.s2p");
    frame->OnDropFiles({path});

    const ScanDataSet& store = doc->stores[0];
    ASSERT_EQ(store.pointCount, 3) << (messages.empty() ? "" : messages.front());
    EXPECT_EQ(store.validity, 15u);
    EXPECT_DOUBLE_EQ(store.start, 1e6);
    EXPECT_DOUBLE_EQ(store.stop, 3e6);
    EXPECT_NEAR(std::abs(store.S11[0] - Complex(0.5, -0.25)), 0.0, 1e-8);
    EXPECT_NEAR(std::abs(store.S21[0] - Complex(0.8, 0.0)), 0.0, 1e-8);
    EXPECT_TRUE(doc->storesHoldingData & 1u);
    EXPECT_EQ(doc->storeFileNames[0], path.toStdString());
    EXPECT_FALSE(doc->correctedScan.HasData()) << "a drop never replaces the scan";
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// A fresh profile calibrates in S-parameter mode on the board: the reverse steps measure into standards
// that no calibration file has sized yet.
TEST_F(Newcomer, GuidedSParameterCalibrationMeasuresEveryStep)
{
    doc->instrumentMode = 3;
    doc->traceSteps = kSteps;
    doc->cdsHarmonicMode = 1; // the 5-term calibration takes the isolation from a CDS mode
    app->operations().ApplySettings(true, true);
    ASSERT_TRUE(app->router().routeCommand(kCalibrate));
    EXPECT_GE(prompts, 4);
    for (const std::string& m : messages)
        EXPECT_EQ(m.find("Sorry"), std::string::npos) << m;
    EXPECT_EQ(doc->calibration.calibrationValid, 1);
    EXPECT_EQ(doc->calibration.openStandard.S22.size(), doc->calibration.openStandard.S11.size());
}

// The offscreen screen (800 pixels wide) is narrower than the 1366 pixel screens the window must fit:
// the first window stays inside its available area, the right axis and the status panes with it.
TEST_F(Newcomer, TheFirstWindowFitsTheScreen)
{
    frame->show();
    QCoreApplication::processEvents();
    const QRect available = frame->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(frame->frameGeometry()))
        << frame->frameGeometry().width() << "x" << frame->frameGeometry().height() << " on "
        << available.width() << "x" << available.height();
    EXPECT_LE(frame->statusBar()->minimumSizeHint().width(), frame->width());
}
