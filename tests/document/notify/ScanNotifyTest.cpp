// The document follows a scan point by point and ends each pass: on the emulated board with the
// real sweep thread, and on a scripted thread for the end paths (errors, retry, reverse pass, stop).
#include "NotifyFixture.h"

#include "corvane/acquisition/sweep/SweepThreadProc.h"

#include <cmath>

using namespace corvane;
using namespace corvane::test;

namespace {

class ScanNotify : public NotifyFixture {
protected:
    void onBoard()
    {
        doc->SetSweepProcedures(SweepProcedures{SweepThreadProc, nullptr, nullptr});
        doc->adcCurrentMode = 10; // fastest conversions
        doc->adcVoltsPerCount = 1.0 / (0.5 * 268435456.0); // emulated detector counts per unit
    }
};

// Series 25 ohms between 50-ohm ports: S11 = 25 / 125, S21 = 100 / 125.
const Complex kS11(0.2, 0.0), kS21(0.8, 0.0);

} // namespace

TEST_F(ScanNotify, SingleScanOnTheBoardIsFollowedPointByPoint)
{
    onBoard();
    idealCalibration();
    const double nan = std::nan("");
    std::fill(doc->rawScan.S11.begin(), doc->rawScan.S11.end(), Complex(nan, nan));
    arm();
    doc->OnSingleScan();
    ASSERT_EQ(doc->singleScanRunning, 1);
    std::vector<int> positions;
    int points = 0;
    ASSERT_TRUE(ids.pumpUntil(ID_SCAN_ENDED, 20s, [&](int id) {
        if (id == ID_SCAN_POINT) {
            const int i = doc->pointsReceived;
            // The thread wrote the point before it posted its id.
            EXPECT_NEAR(std::abs(doc->rawScan.S11[size_t(i)] - kS11), 0.0, 1e-5) << i;
            doc->OnNotification(id);
            EXPECT_EQ(doc->pointsReceived, i + 1);
            EXPECT_NEAR(std::abs(doc->correctedScan.S11[size_t(i)] - kS11), 0.0, 1e-5) << i;
            EXPECT_NEAR(std::abs(doc->correctedScan.S21[size_t(i)] - kS21), 0.0, 1e-5) << i;
            EXPECT_NEAR(doc->displayArrays[19][size_t(i)], 0.2, 1e-5) << i;  // Rho (real)
            EXPECT_NEAR(doc->displayArrays[44][size_t(i)], 0.8, 1e-5) << i;  // Gain (real)
            EXPECT_EQ(calls(graph, "DrawNewPoints"), ++points);
            positions.push_back(frame.progressPosition);
            return;
        }
        doc->OnNotification(id);
    }));
    EXPECT_EQ(points, 5);
    EXPECT_EQ(positions, (std::vector<int>{25, 50, 75, 100, 100}));
    EXPECT_EQ(frame.progressPosition, 0); // back at rest after the pass
    EXPECT_FALSE(doc->SweepThreadHeld());
    EXPECT_EQ(doc->GetScanRequest().stopWord.load(), kStopNormalEnd);
    EXPECT_EQ(doc->singleScanRunning, 0);
    EXPECT_EQ(doc->scanDataPresent, 1);
    EXPECT_EQ(doc->processedPointCount, 4);
    EXPECT_EQ(calls(graph, "AutoscaleAxes"), 1);
    ASSERT_EQ(client.posts.size(), 1u);
    EXPECT_EQ(client.posts[0].message, 0x0401u);
    EXPECT_EQ(client.posts[0].wParam, 11u);
    EXPECT_TRUE(ui.shownIds().empty());

    // The scan after the first keeps the scale the user has.
    doc->OnSingleScan();
    pumpUntil(ID_SCAN_ENDED);
    EXPECT_EQ(calls(graph, "AutoscaleAxes"), 1);
    EXPECT_FALSE(doc->SweepThreadHeld());
}

// A board that vanishes mid-scan ends the pass with status 1 and the end sequence; the armed
// client still hears of the run's end. The board goes at a fixed virtual time, between the first
// pass's second and third points, inside the sweep thread's traffic.
TEST_F(ScanNotify, BoardPulledDuringTheScanEndsTheRunWithItsStatus)
{
    onBoard();
    idealCalibration();
    arm();
    // The pass's warm-up ends 17 ms after the start; its points follow 6 ms apart.
    board->chip()->unplugAt(board->chip()->virtualTimeNs() + 26'000'000);
    doc->OnRepetitiveScan();
    ASSERT_EQ(doc->repetitiveScanRunning, 1);
    std::vector<int> seen = pumpUntil(ID_SCAN_ENDED, 40s);
    ASSERT_EQ(seen.back(), ID_SCAN_ENDED);
    EXPECT_LT(std::count(seen.begin(), seen.end(), ID_SCAN_POINT), 5);
    EXPECT_EQ(doc->GetScanRequest().status.load(), kScanDeviceFailure);
    EXPECT_EQ(shown(343), 1);
    EXPECT_EQ(doc->repetitiveScanRunning, 0);
    EXPECT_EQ(doc->singleScanRunning, 0);
    EXPECT_EQ(doc->scanDataPresent, 0);
    EXPECT_FALSE(doc->SweepThreadHeld());
    EXPECT_EQ(client.posts.size(), 1u);
    EXPECT_EQ(ids.pending(), 0u); // no further pass
}

TEST_F(ScanNotify, EachThreadStatusShowsItsMessageOnceAndEndsTheRun)
{
    idealCalibration();
    const struct {
        int32_t status;
        int message; // 0: none
    } cases[] = {{1, 343}, {2, 337}, {3, 335}, {4, 334}, {8, 408}, {512, 344}, {7, 1200}, {5, 1218}, {6, 343}, {18, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        ui.shown.clear();
        client.posts.clear();
        g_script.status = c.status;
        arm();
        doc->OnRepetitiveScan();
        ASSERT_EQ(doc->repetitiveScanRunning, 1);
        pumpUntil(ID_SCAN_ENDED);
        if (c.message)
            EXPECT_EQ(ui.shownIds(), std::vector<int>{c.message});
        else
            EXPECT_TRUE(ui.shownIds().empty());
        EXPECT_EQ(doc->repetitiveScanRunning + doc->singleScanRunning, 0);
        EXPECT_EQ(doc->scanDataPresent, 0);
        EXPECT_EQ(client.posts.size(), 1u);
        EXPECT_FALSE(doc->SweepThreadHeld());
    }
}

// With "IO Error Retry" the run is cleared and its command posted; the command starts it afresh.
TEST_F(ScanNotify, RetryPostsTheRunsCommand)
{
    idealCalibration();
    doc->ioErrorRetry = 1;
    for (const int command : {1006, 1007}) {
        SCOPED_TRACE(command);
        const uint32_t before = doc->sweepThreadId;
        g_script.status = kScanAdcTimeout;
        if (command == 1006)
            doc->OnRepetitiveScan();
        else
            doc->OnSingleScan();
        std::vector<int> seen = pumpUntil(ID_SCAN_ENDED);
        EXPECT_EQ(doc->repetitiveScanRunning + doc->singleScanRunning, 0);
        EXPECT_FALSE(doc->SweepThreadHeld());
        EXPECT_TRUE(ui.shownIds().empty());
        g_script.status = kScanOk;
        seen = pumpUntil(command, 1s);
        EXPECT_EQ(seen.back(), command);
        EXPECT_EQ(doc->sweepThreadId - before, 2u);
        EXPECT_EQ(command == 1006 ? doc->repetitiveScanRunning : doc->singleScanRunning, 1);
        doc->StopScan();
        pumpUntil(ID_SCAN_ENDED, 1s);
    }
}

// In S-parameter mode with switch 0 following the direction, a single scan is a forward and a
// reverse pass; the run then ends forward again, and the client hears once, at the end.
TEST_F(ScanNotify, SingleScanAddsTheReversePass)
{
    idealCalibration();
    doc->instrumentMode = 3;
    doc->switchS0 = 1;
    arm();
    doc->OnSingleScan();
    pumpUntil(ID_SCAN_ENDED);
    EXPECT_EQ(doc->scanDirection, 1);
    EXPECT_EQ(doc->singleScanRunning, 1);
    EXPECT_TRUE(client.posts.empty());
    EXPECT_EQ(frame.progressColour, MainFramePort::kProgressDefaultColour);
    pumpUntil(ID_SCAN_STARTED);
    EXPECT_EQ(frame.progressColour, MainFramePort::kProgressRed);
    pumpUntil(ID_SCAN_ENDED);
    EXPECT_EQ(doc->sweepThreadId, 2u);
    EXPECT_EQ(doc->scanDirection, 0);
    EXPECT_EQ(doc->singleScanRunning, 0);
    EXPECT_EQ(doc->rawScan.S12[3], scriptedPoint(3) * 2.0); // the reverse pass's second channel
    EXPECT_EQ(client.posts.size(), 1u);
    EXPECT_FALSE(doc->SweepThreadHeld());
}

// A stop that meets an error at the end of a pass: the error is shown once (by the stop), no retry,
// no reverse pass and no completion follow, and the direction returns to the user's setting.
TEST_F(ScanNotify, NothingFollowsAStop)
{
    idealCalibration();
    doc->instrumentMode = 3;
    doc->switchS0 = 1;
    doc->ioErrorRetry = 1;
    g_script.untilStopped = true;
    g_script.pointDelayMs = 2;
    g_script.status = kScanDeviceFailure;
    arm();
    doc->OnSingleScan();
    pumpUntil(ID_SCAN_POINT);
    doc->StopScan();
    EXPECT_FALSE(doc->SweepThreadHeld());
    pumpUntil(ID_SCAN_ENDED, 2s);
    ids.pumpUntil(-1, 100ms, [&](int id) { doc->OnNotification(id); });
    EXPECT_EQ(shown(343), 1);
    EXPECT_EQ(doc->sweepThreadId, 1u);
    EXPECT_EQ(doc->scanDirection, 0);
    EXPECT_EQ(doc->repetitiveScanRunning + doc->singleScanRunning, 0);
    EXPECT_TRUE(client.posts.empty());
}

// A pass that cannot start ends the run at once instead of leaving it flagged without a thread.
TEST_F(ScanNotify, ANextPassThatCannotStartEndsTheRun)
{
    idealCalibration();
    arm();
    doc->OnRepetitiveScan();
    pumpUntil(ID_SCAN_POINT);
    doc->SetSweepProcedures(SweepProcedures{});
    pumpUntil(ID_SCAN_ENDED);
    EXPECT_EQ(shown(352), 1);
    EXPECT_EQ(doc->repetitiveScanRunning, 0);
    EXPECT_EQ(doc->scanDataPresent, 1); // the pass itself finished
    EXPECT_EQ(client.posts.size(), 1u);
    EXPECT_FALSE(doc->SweepThreadHeld());
}
