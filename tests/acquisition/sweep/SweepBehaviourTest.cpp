// The sweep thread's run rules on the emulated board: failures and their status, stop, pending
// changes, reference-mode channel combination, and the end sequence on every path.
#include "SweepSimFixture.h"

#include <chrono>

using namespace corvane;
using namespace corvane::testing;
using namespace std::chrono_literals;

namespace {

// A fixed-frequency run in the background: the test stops it or pulls the board.
class BackgroundRun {
public:
    explicit BackgroundRun(ScanRequest& request) : m_request(request)
    {
        request.stopWord = kStopRunning;
        request.status = kScanOk;
        request.running = 1;
        m_thread = std::thread(SweepThreadProc, &request);
    }
    ~BackgroundRun() { stop(); }
    // Asks for the stop, as the document's end of a run does, and joins.
    void stop()
    {
        int32_t running = kStopRunning;
        m_request.stopWord.compare_exchange_strong(running, kStopRequested);
        join();
    }
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    ScanRequest& m_request;
    std::thread m_thread;
};

// Delivers ids until `n` point ids have come (false after 20 s).
bool waitForPoints(NotificationQueue& ids, int n)
{
    int points = 0;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (points < n && std::chrono::steady_clock::now() < deadline)
        ids.pumpUntil(kPointId, 100ms, [&](int id) { points += id == int(kPointId); });
    return points >= n;
}

} // namespace

TEST_F(SweepOnBoard, EqualAdcsMeasureNothingButEndTheRun)
{
    plug("series-r:25");
    request.transmissionAdc = 1;
    run();
    EXPECT_EQ(request.status.load(), kScanSameAdcs);
    EXPECT_EQ(posted, (std::vector<int>{int(kStartId), int(kEndId)}));
    EXPECT_EQ(request.stopWord.load(), kStopNormalEnd);
    EXPECT_EQ(request.running.load(), 0);
    EXPECT_EQ(board->dds(1).frequencyHz(), 0.0); // no point command was sent
    EXPECT_EQ(first[0], Complex(99, 99));
}

TEST_F(SweepOnBoard, ReplyStatusEndsTheRunWithItsCode)
{
    const struct {
        const char* description;
        void (*fault)(sim::SimulatedBoard&);
        ScanStatus status;
    } cases[] = {
        {"series-r:25", [](sim::SimulatedBoard& b) { b.setStatusInput(false); }, kScanSwitchedOff},
        {"series-r:25", [](sim::SimulatedBoard& b) { b.setAdcStuckBusy(1, true); }, kScanAdcTimeout},
        {"through,noise=4", [](sim::SimulatedBoard&) {}, kScanAdcRange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        plug(c.description, 20);
        c.fault(*board);
        run();
        EXPECT_EQ(request.status.load(), c.status);
        EXPECT_EQ(request.stopWord.load(), kStopNormalEnd);
        EXPECT_EQ(request.running.load(), 0);
        EXPECT_EQ(posted.back(), int(kEndId));
        // The warm-up is not checked; the point in progress is stored and posted, then the run ends.
        EXPECT_LT(count(kPointId), 3);
        EXPECT_NE(first[0], Complex(99, 99));
        TearDown();
        posted.clear();
    }
}

TEST_F(SweepOnBoard, WithoutARouteTheRunFailsAtOnce)
{
    plug("series-r:25");
    ASSERT_EQ(device->SetMode(kDeviceNone), 1);
    run();
    EXPECT_EQ(request.status.load(), kScanDeviceFailure);
    EXPECT_EQ(posted, (std::vector<int>{int(kStartId), int(kEndId)}));
    EXPECT_EQ(request.stopWord.load(), kStopNormalEnd);
}

TEST_F(SweepOnBoard, StopEndsAFixedFrequencyRun)
{
    plug("series-r:25", 0);
    request.fixedFrequency = 1;
    request.startFrequency = 10e6;
    {
        BackgroundRun background(request);
        ASSERT_TRUE(waitForPoints(ids, 3));
        background.stop();
    }
    EXPECT_EQ(request.stopWord.load(), kStopAfterStop);
    EXPECT_EQ(request.status.load(), kScanOk);
    EXPECT_EQ(request.running.load(), 0);
    EXPECT_NEAR(std::abs(first[0] - Complex(0.2, 0.0)), 0.0, 1e-5);
    ids.pump([this](int id) { posted.push_back(id); });
    EXPECT_EQ(posted.back(), int(kEndId));
}

TEST_F(SweepOnBoard, BoardPulledDuringARunEndsItWithADeviceFailure)
{
    plug("series-r:25", 0);
    request.fixedFrequency = 1;
    request.startFrequency = 10e6;
    BackgroundRun background(request);
    ASSERT_TRUE(waitForPoints(ids, 2));
    sim::SimBus::instance().unplug(board->chip());
    background.join(); // ends by itself
    EXPECT_EQ(request.status.load(), kScanDeviceFailure);
    EXPECT_EQ(request.stopWord.load(), kStopNormalEnd);
    EXPECT_EQ(request.running.load(), 0);
}

TEST_F(SweepOnBoard, PendingChangesReachTheLinesDuringARun)
{
    plug("series-r:25", 0);
    request.fixedFrequency = 1;
    request.startFrequency = 10e6;
    BackgroundRun background(request);
    ASSERT_TRUE(waitForPoints(ids, 1));
    ASSERT_TRUE(HandOverPendingChange(request, kPendingAttenuator, 5));
    ASSERT_TRUE(HandOverPendingChange(request, kPendingSwitchLines, 2));
    // The thread takes one change between points. Once both are taken, the ids already queued may
    // be of points read before; three points posted after that read replies to later commands.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (request.pendingChanges.load() != 0 && std::chrono::steady_clock::now() < deadline)
        ids.pumpUntil(kPointId, 10ms, [](int) {});
    ASSERT_EQ(request.pendingChanges.load(), 0u);
    ids.pump([](int) {});
    ASSERT_TRUE(waitForPoints(ids, 3));
    EXPECT_EQ((board->portLevels(1) >> 2) & 7, 5);  // attenuator lines PB2-PB4
    EXPECT_EQ(board->portLevels(0) & 3, 2);         // switch lines PA0-PA1
    background.stop();
    EXPECT_EQ(request.status.load(), kScanOk);
}

// Reference modes combine the channels as ratios. The emulated detectors read S11 (ADC 1) and S21
// (ADC 2) in both states of switch line 1 (line 0 turns the test set round), so each stored value
// is a ratio of the closed forms.
TEST_F(SweepOnBoard, ReferenceModesStoreTheirRatios)
{
    const Complex s11 = 25.0 / 125.0, s21 = 100.0 / 125.0;
    const struct {
        const char* name;
        uint32_t word;
        int reflection, transmission;
        Complex first, second; // NaN: not written
    } cases[] = {
        // mode 1, two banks: 2 r1 / (r2 + r4) and 2 r3 / (r2 + r4)
        {"mode 1, two banks", 0x0101, 1, 2, s11 / s21, s11 / s21},
        // mode 3, one bank: r2 / r1; no transmission channel
        {"mode 3, one bank", 0x0003, 1, 0, s21 / s11, Complex(99, 99)},
        // mode 3 with swapped ADCs, one bank: r1 / r2 after the swap
        {"mode 3, swapped", 0x10003, 1, 0, s11 / s21, Complex(99, 99)},
        // mode 2, two banks: r1 / r3 and ((r2 + r4) / 2) / r3
        {"mode 2, two banks", 0x0102, 1, 2, Complex(1.0, 0.0), s21 / s11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plug("series-r:25", 3);
        request.harmonicWord = 0x11;
        request.referenceValid = 1;
        request.referenceWord = c.word;
        request.reflectionAdc = c.reflection;
        request.transmissionAdc = c.transmission;
        request.sampleWord = kFastestAdc;
        run();
        ASSERT_EQ(request.status.load(), kScanOk);
        for (int i = 0; i <= 3; ++i) {
            EXPECT_NEAR(std::abs(first[i] - c.first), 0.0, 1e-5) << "point " << i;
            EXPECT_NEAR(std::abs(second[i] - c.second), 0.0, 1e-5) << "point " << i;
        }
        TearDown();
        posted.clear();
    }
}
