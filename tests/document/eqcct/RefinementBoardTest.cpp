// Crystal fits of scans of the simulated board, refined by re-scans on the same board through the
// sweep thread: each method recovers the crystal; a cancelled refinement keeps what it found; a scan
// that cannot start ends the run; a store as the data source gets its own quantities back.
#include "corvane/acquisition/device/CDevice.h"
#include "corvane/acquisition/sweep/SweepThreadProc.h"
#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/eqcct/CrystalFit.h"
#include "corvane/document/eqcct/EqCctRefinement.h"
#include "platform/notify/NotificationQueue.h"
#include "sim/board/SimBus.h"
#include "tests/support/IdealCalibration.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace corvane;
using namespace std::chrono_literals;

namespace {

constexpr double kRm = 10.0, kLm = 159.15e-6, kCm = 1.5915e-12, kC0 = 40e-12;
enum Type { kModZ = 4, kAngZ = 5, kGp = 15, kBp = 16, kGainDb = 42, kGainAng = 43 };

class RecordingUi : public EqCctRefinementUi {
public:
    void SetProgressRange(int steps) override { lastRange = steps; }
    void SetProgress(int position) override { lastProgress = position; }
    void TickRecord(int box) override { ticked |= 1 << box; }
    void EndRun(bool ok) override
    {
        ended = true;
        endedOk = ok;
    }
    int lastRange = -1, lastProgress = -1, ticked = 0;
    bool ended = false, endedOk = false;
};

class BoardFit : public ::testing::Test, public CrystalFitHost {
protected:
    void Plug(const std::string& device, int mode)
    {
        m_root = std::filesystem::temp_directory_path() / ("corvane-eqcct-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_root);
        ::setenv("XDG_CONFIG_HOME", m_root.c_str(), 1);
        ::setenv("XDG_DATA_HOME", m_root.c_str(), 1);
        std::string error;
        ASSERT_TRUE(sim::SimBus::instance().plug(device, &error)) << error;
        context.applicationName = "CorvaneEqCctBoardTest";
        context.mainWindow = &ids;
        doc = std::make_unique<CCorvaneDoc>(context);
        doc->SetSweepProcedures(SweepProcedures{SweepThreadProc, nullptr, nullptr});
        doc->interfaceTypeId = kDeviceUsb;
        ASSERT_EQ(doc->GetDevice()->SetMode(kDeviceUsb), 1);
        doc->adcCurrentMode = 10;
        doc->traceAverage = 1;
        doc->adcVoltsPerCount = 1.0 / (0.5 * 268435456.0); // the emulated detectors' counts per unit
        doc->instrumentMode = mode;
        for (int t : {kModZ, kAngZ, kGp, kBp, kGainDb, kGainAng})
            doc->displayedTypes.OrAssign(FlagSet128::bit(t));
        m_left = mode == 1 ? kGainDb : kModZ;
        m_right = mode == 1 ? kGainAng : kAngZ;
        test::idealCalibration(*doc, 1e6, 20e6, 20);
    }
    void TearDown() override
    {
        doc.reset();
        sim::SimBus::instance().unplugAll();
        std::filesystem::remove_all(m_root);
    }

    void Scan(double start, double stop, int steps)
    {
        doc->scanStart = start;
        doc->scanStop = stop;
        doc->traceSteps = steps;
        doc->singleScanRunning = 1;
        doc->SetScanFlags(doc->rawScan.validity);
        doc->MapCalibrationToScan();
        ASSERT_TRUE(doc->StartScan(doc->rawScan, 32771, 32772, 32773, 1, 0, false));
        ASSERT_TRUE(ids.pumpUntil(32773, 60s, [this](int id) { doc->OnNotification(id); }));
        ASSERT_EQ(doc->GetScanRequest().status.load(), kScanOk);
    }

    CrystalFitData Data(int source = 0)
    {
        DisplayArrays& a = source == 0 ? doc->displayArrays : doc->storeDisplayArrays[size_t(source - 1)];
        const ScanDataSet& set = source == 0 ? doc->correctedScan : doc->stores[size_t(source - 1)];
        CrystalFitData d;
        d.left = a[size_t(m_left)].data();
        d.right = a[size_t(m_right)].data();
        d.pointCount = set.pointCount;
        d.start = set.start;
        d.stop = set.stop;
        d.transmission = doc->instrumentMode == 1;
        d.jigRl = doc->equivalentCircuitJigRl;
        return d;
    }

    // Runs a refinement over `records` to its end, delivering the board's notifications; `cancelAt`
    // cancels it when that record's scan has started.
    void RunRefinement(std::span<EqCctRefineRecord> records, int cancelAt = -1)
    {
        RecordingUi ui;
        EqCctRefinement run(*doc, records, 0, m_left, m_right, ui);
        run.Start();
        while (!ui.ended) {
            const bool arrived = ids.pumpUntil(
                EqCctRefinement::kEndedId, 60s, [&](int id) {
                    if (id == EqCctRefinement::kStartedId && run.CurrentRecord() == cancelAt)
                        run.Cancel();
                    doc->OnForwardedNotification(id);
                });
            ASSERT_TRUE(arrived || ui.ended);
        }
        lastRunOk = ui.endedOk;
        lastTicked = ui.ticked;
    }

    // CrystalFitHost
    bool RefinementGateOpen() override { return refine; }
    void Refine(std::span<EqCctRefineRecord> records) override { RunRefinement(records); }
    bool BeginSixTermRefinement() override
    {
        m_left = kGp;
        m_right = kBp;
        return true;
    }
    void SixTermPhaseDisplay() override { m_right = kAngZ; }
    void EndSixTermRefinement() override
    {
        m_left = kModZ;
        m_right = kAngZ;
    }
    void RefinementFinished() override {}

    std::filesystem::path m_root;
    ApplicationContext context;
    NotificationQueue ids;
    std::unique_ptr<CCorvaneDoc> doc;
    int m_left = kModZ, m_right = kAngZ;
    bool refine = true;
    bool lastRunOk = false;
    int lastTicked = 0;
};

// The crystal's zero-phase point and its |Z| minimum, from its closed form.
constexpr double kZeroPhase = 10000436.35;
constexpr double kMinimumZ = 10000185.0;
const std::string kOnePort = "crystal-1port:10:159.15e-6:1.5915e-12:40e-12";

} // namespace

// A 500-step scan resolves 800 Hz; the re-scans find the critical points at the DDS resolution.
TEST_F(BoardFit, EachReflectionMethodRecoversTheCrystal)
{
    Plug(kOnePort, 0);
    Scan(9.9e6, 10.3e6, 500);
    for (int model : {kModelFortyFiveDegree, kModelThreeDb, kModelSixTerm}) {
        SCOPED_TRACE(model);
        CrystalFitState s;
        RunCrystalFit(model, Data(), s, this);
        ASSERT_TRUE(s.resultsValid);
        EXPECT_NEAR(s.results[kRowRm] / kRm, 1.0, 0.01);
        EXPECT_NEAR(s.results[kRowLm] / kLm, 1.0, 0.01);
        EXPECT_NEAR(s.results[kRowCm] / kCm, 1.0, 0.01);
        // The 45 degree and 3 dB methods' C0 formula is 1.0 % off for this crystal by itself.
        EXPECT_NEAR(s.results[kRowC0] / kC0, 1.0, model == kModelSixTerm ? 0.01 : 0.015);
        // The plan and the scan's quantities are back after each refinement.
        EXPECT_EQ(doc->traceSteps, 500);
        EXPECT_EQ(doc->scanStart, 9.9e6);
        EXPECT_EQ(doc->scanStop, 10.3e6);
        EXPECT_EQ(doc->correctedScan.pointCount, 501);
    }
}

TEST_F(BoardFit, TransmissionFortyFiveDegreeInTheFiftyOhmTestSet)
{
    Plug("crystal:10:159.15e-6:1.5915e-12:40e-12,ideal", 1);
    doc->equivalentCircuitJigRl = 50.0; // the simulated test set terminates in 50 ohms
    Scan(9.9e6, 10.3e6, 500);
    CrystalFitState s;
    RunCrystalFit(kModelFortyFiveDegree, Data(), s, this);
    ASSERT_TRUE(s.resultsValid);
    EXPECT_NEAR(s.results[kRowRm] / kRm, 1.0, 0.01);
    // In a 50 ohm jig the loop resistance of 110 ohms against C0's 398 ohms shifts the +-45 degree
    // points: the method's own error for this crystal is about 5.6 % in Lm.
    EXPECT_NEAR(s.results[kRowLm] / kLm, 0.944, 0.01);
}

TEST_F(BoardFit, CancelledRefinementKeepsTheRecordsAlreadyDone)
{
    Plug(kOnePort, 0);
    Scan(9.9e6, 10.2e6, 200);
    double first = -1.0, second = -1.0;
    EqCctRefineRecord records[] = {
        {9.99e6, 10.01e6, kSearchRightRising, 0.0, &first, nullptr, nullptr},
        {10.19e6, 10.2e6, kSearchLeftMaximum, 0.0, &second, nullptr, nullptr},
    };
    RunRefinement(records, 1);
    EXPECT_FALSE(lastRunOk);
    EXPECT_NEAR(first, kZeroPhase, 0.5); // refined to the DDS resolution
    EXPECT_EQ(second, -1.0);
    EXPECT_EQ(lastTicked, 3);
    EXPECT_EQ(doc->traceSteps, 200);
    EXPECT_EQ(doc->activeMeasurementDialog, nullptr);
}

TEST_F(BoardFit, RefinementWhoseScanCannotStartEndsCancelled)
{
    Plug(kOnePort, 0);
    Scan(9.9e6, 10.2e6, 200);
    double found = -1.0;
    EqCctRefineRecord record{9.99e6, 10.01e6, kSearchRightRising, 0.0, &found, nullptr, nullptr};
    doc->interfaceTypeId = 0; // no interface: no thread starts
    RecordingUi ui;
    {
        EqCctRefinement run(*doc, std::span(&record, 1), 0, kModZ, kAngZ, ui);
        run.Start();
        EXPECT_TRUE(ui.ended);
        EXPECT_FALSE(ui.endedOk);
    }
    EXPECT_EQ(found, -1.0);
    EXPECT_EQ(doc->traceSteps, 200);
}

// The re-scans' quantities pass through the store's display arrays; afterwards they hold the store's.
TEST_F(BoardFit, StoreAsDataSourceGetsItsOwnQuantitiesBack)
{
    Plug(kOnePort, 0);
    Scan(9.9e6, 10.2e6, 200);
    doc->CopyToStore(doc->correctedScan, 1);
    const std::vector<double> before(doc->storeDisplayArrays[1][kModZ].begin(),
                                     doc->storeDisplayArrays[1][kModZ].begin() + 201);
    Scan(10.3e6, 10.6e6, 200); // the scan now holds another range
    double found = -1.0;
    EqCctRefineRecord record{9.99e6, 10.01e6, kSearchLeftMinimum, 0.0, &found, nullptr, nullptr};
    RecordingUi ui;
    {
        EqCctRefinement run(*doc, std::span(&record, 1), 2, kModZ, kAngZ, ui);
        run.Start();
        while (!ui.ended)
            ASSERT_TRUE(ids.pumpUntil(EqCctRefinement::kEndedId, 60s,
                                      [&](int id) { doc->OnForwardedNotification(id); }));
    }
    EXPECT_TRUE(ui.endedOk);
    EXPECT_NEAR(found, kMinimumZ, 0.5);
    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_DOUBLE_EQ(doc->storeDisplayArrays[1][kModZ][i], before[i]) << i;
}
