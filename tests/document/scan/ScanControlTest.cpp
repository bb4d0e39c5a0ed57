// Scan control against a scripted sweep thread: it posts its ids and writes points from a table,
// in the order a sweep thread must keep, so that the document's starts, stops and joins are tested
// without hardware.
#include "corvane/acquisition/device/CDevice.h"
#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/headless/HeadlessMainFrame.h"
#include "corvane/document/headless/HeadlessUi.h"
#include "tests/support/IdealCalibration.h"
#include "platform/notify/NotificationQueue.h"
#include "sim/board/SimBus.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>
#include <vector>

using namespace corvane;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The script: how long each point takes, and whether the thread runs until it is stopped.
std::atomic<int> g_pointDelayMs{0};
std::atomic<bool> g_untilStopped{false};
// Counts entries into the thread procedure, so a refused start shows as an unchanged count. It is
// atomic because the sweep thread writes it while the test reads it.
std::atomic<int> g_starts{0};

// Each index gets its own value, so a point stored in the wrong slot fails the comparison: point 3
// is (3, -1.5).
Complex scriptedPoint(int i) { return {double(i), -0.5 * i}; }

void post(const ScanRequest& r, uint32_t id)
{
    // An id of 0 means that nobody wants this notification, and a request without a window has
    // nowhere to send it.
    if (id && r.window)
        r.window->post(int(id));
}

// Runs on the thread the document starts and talks to it through the request block alone. A pass
// with steps = 3 writes four points, because both ends of the plan are measured.
int ScriptedSweep(ScanRequest* r)
{
    ++g_starts;
    post(*r, r->startId);
    const bool endless = r->fixedFrequency || g_untilStopped;
    for (int i = 0; endless || i <= r->steps; ++i) {
        // The stop word is looked at once per point, so a stop takes effect after at most one
        // point delay.
        if (r->stopWord.load() != kStopRunning)
            break;
        // A fixed-frequency run overwrites slot 0 with rising values of i, which lets a test tell
        // a later reading from the first.
        const int index = r->fixedFrequency ? 0 : i;
        // An endless run counts past the end of the buffer; it then goes on posting points but
        // writes no more of them.
        if (index < r->destinationCapacity) {
            r->firstDestination[index] = scriptedPoint(i);
            if (r->secondDestination)
                r->secondDestination[index] = scriptedPoint(i) * 2.0;
        }
        // Posted after the values are stored, so the handler of this id finds the point already in
        // place.
        post(*r, r->pointId);
        std::this_thread::sleep_for(std::chrono::milliseconds(g_pointDelayMs.load()));
    }
    // The end id leaves before the stop word and the running flag are settled, so the receiver has
    // to join the thread before it relies on either.
    post(*r, r->endId);
    // A stop word that is no longer kStopRunning here means the run was told to stop; otherwise
    // the loop ran through its steps.
    r->stopWord = r->stopWord.load() != kStopRunning ? kStopAfterStop : kStopNormalEnd;
    r->running = 0;
    return 0;
}

class ScanControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side out of each other's settings.
        // The environment has to point here before the document is constructed.
        m_root = fs::temp_directory_path() / ("corvane-scan-" + std::to_string(::getpid()));
        fs::create_directories(m_root);
        ::setenv("XDG_CONFIG_HOME", m_root.c_str(), 1);
        ::setenv("XDG_DATA_HOME", m_root.c_str(), 1);
        m_context.applicationName = "CorvaneScanTest";
        m_context.ui = &m_ui;
        m_context.mainWindow = &m_queue;
        g_pointDelayMs = 0;
        g_untilStopped = false;
        g_starts = 0;
        // An emulated board answers the hardware checks; the scripted thread stands in for the sweep.
        ASSERT_TRUE(sim::SimBus::instance().plug("load"));
        m_doc = std::make_unique<CCorvaneDoc>(m_context);
        m_doc->RegisterMainFrame(&m_frame);
        m_doc->SetSweepProcedures(SweepProcedures{ScriptedSweep, nullptr, nullptr});
        m_doc->interfaceTypeId = kDeviceUsb;
        ASSERT_EQ(m_doc->GetDevice()->SetMode(kDeviceUsb), 1);
        m_doc->hardwareType = 0;
        m_doc->instrumentMode = 0;
        // Three steps from 1 MHz to 4 MHz give four points, 1 MHz apart.
        m_doc->traceSteps = 3;
        m_doc->scanStart = 1e6;
        m_doc->scanStop = 4e6;
        test::idealCalibration(*m_doc, 0.5e6, 60e6, 20, false);
    }
    void TearDown() override
    {
        // The frame is unregistered while the document still exists, and the document goes before
        // the emulated board it talks to.
        m_doc->UnregisterMainFrame(&m_frame);
        m_doc.reset();
        sim::SimBus::instance().unplugAll();
        fs::remove_all(m_root);
    }

    // Delivers queued notifications to the document until `id` arrives; the ids delivered.
    std::vector<int> pumpUntil(int id)
    {
        // The list is returned even when the five seconds run out, so a missing id shows up in the
        // caller's comparisons rather than as a hang.
        std::vector<int> seen;
        m_queue.pumpUntil(id, 5s, [&](int delivered) {
            seen.push_back(delivered);
            m_doc->OnNotification(delivered);
        });
        return seen;
    }

    fs::path m_root;
    HeadlessUi m_ui;
    HeadlessMainFrame m_frame;
    NotificationQueue m_queue;
    ApplicationContext m_context;
    // Declared last and therefore destroyed first, before the context, queue and frame it was
    // given pointers to, even if SetUp stops halfway.
    std::unique_ptr<CCorvaneDoc> m_doc;
};

TEST_F(ScanControl, SingleScanIdsReachTheHandlersInOrderAndTheThreadIsJoined)
{
    m_doc->OnSingleScan();
    ASSERT_EQ(m_doc->singleScanRunning, 1);
    const std::vector<int> seen = pumpUntil(ID_SCAN_ENDED);
    // The whole sequence is compared, so a lost, doubled or late point id fails as well as a wrong
    // order.
    EXPECT_EQ(seen, (std::vector<int>{ID_SCAN_STARTED, ID_SCAN_POINT, ID_SCAN_POINT, ID_SCAN_POINT, ID_SCAN_POINT,
                                      ID_SCAN_ENDED}));
    EXPECT_FALSE(m_doc->SweepThreadHeld());
    EXPECT_EQ(m_doc->singleScanRunning, 0);
    EXPECT_EQ(m_doc->pointsReceived, 4);
    EXPECT_EQ(m_doc->GetScanRequest().stopWord.load(), kStopNormalEnd);
    EXPECT_EQ(m_doc->rawScan.validity, uint32_t(kValidS11));
    for (int i = 0; i <= 3; ++i)
        EXPECT_EQ(m_doc->rawScan.S11[size_t(i)], scriptedPoint(i)) << i;
    EXPECT_EQ(g_starts.load(), 1);
}

TEST_F(ScanControl, AStartWhileARunIsActiveStartsNothing)
{
    // Without this the pass could end by itself before the second start is tried.
    g_untilStopped = true;
    g_pointDelayMs = 2;
    m_doc->OnRepetitiveScan();
    ASSERT_TRUE(m_doc->SweepThreadHeld());
    ScanRequest& r = m_doc->GetScanRequest();
    // A second start leaves the running thread's block alone.
    EXPECT_FALSE(m_doc->StartScan(m_doc->rawScan, 1, 2, 3, 1, 0, false));
    // The refused call passed 2 as its point id; finding the old id shows that the block was not
    // refilled under the running thread.
    EXPECT_EQ(r.pointId, uint32_t(ID_SCAN_POINT));
    EXPECT_EQ(r.running.load(), 1);
    // Command 1006 during a repetitive run ends it instead of starting another.
    m_doc->OnRepetitiveScan();
    EXPECT_EQ(m_doc->repetitiveScanRunning, 0);
    EXPECT_FALSE(m_doc->SweepThreadHeld());
    EXPECT_EQ(g_starts.load(), 1);
}

TEST_F(ScanControl, StopDuringARunEndsAndJoinsWithinTheTimeOut)
{
    g_untilStopped = true;
    g_pointDelayMs = 5;
    m_doc->OnRepetitiveScan();
    ASSERT_TRUE(m_doc->SweepThreadHeld());
    // Gives the thread time to get in among its points, so the stop meets a run that is under way.
    std::this_thread::sleep_for(20ms);
    const auto begin = std::chrono::steady_clock::now();
    m_doc->StopScan();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, CCorvaneDoc::kThreadStopTimeout);
    EXPECT_FALSE(m_doc->SweepThreadHeld());
    EXPECT_EQ(m_doc->repetitiveScanRunning, 0);
    // Read after the join, so this is the thread's own final word and not the stop request.
    EXPECT_EQ(m_doc->GetScanRequest().stopWord.load(), kStopAfterStop);
    EXPECT_EQ(m_doc->GetScanRequest().running.load(), 0);
    // The end notification that arrives afterwards finds nothing to join and starts nothing.
    pumpUntil(ID_SCAN_ENDED);
    EXPECT_EQ(g_starts.load(), 1);
    EXPECT_FALSE(m_doc->SweepThreadHeld());
}

TEST_F(ScanControl, RepetitiveRunJoinsEachPassBeforeTheNext)
{
    // The id is compared as a difference, so its starting value does not matter.
    const uint32_t before = m_doc->sweepThreadId;
    m_doc->OnRepetitiveScan();
    pumpUntil(ID_SCAN_ENDED);
    pumpUntil(ID_SCAN_ENDED);
    // Two end ids were handled, each starting another pass: 1 + 2 = 3. The third pass is therefore
    // running when the single scan is asked for.
    EXPECT_EQ(m_doc->sweepThreadId - before, 3u); // the first pass and one restart per end notification
    EXPECT_EQ(m_doc->repetitiveScanRunning, 1);
    m_doc->OnSingleScan(); // the running pass becomes the last
    EXPECT_EQ(m_doc->singleScanRunning, 1);
    pumpUntil(ID_SCAN_ENDED);
    EXPECT_EQ(m_doc->singleScanRunning, 0);
    EXPECT_FALSE(m_doc->SweepThreadHeld());
}

TEST_F(ScanControl, PlansAndAveragesThatCannotRunAreRefused)
{
    struct Case {
        int steps;
        int average;
    } cases[] = {{3, 0}, {3, -1}, {1, 1}, {0, 1}, {kMaxTraceSteps + 1, 1}};
    // The cases share one document, so each refusal also has to leave it able to take the next
    // request.
    for (const Case& c : cases) {
        m_doc->traceSteps = c.steps;
        m_doc->traceAverage = c.average;
        m_doc->OnSingleScan();
        EXPECT_EQ(m_doc->singleScanRunning, 0) << c.steps << " " << c.average;
        EXPECT_FALSE(m_doc->SweepThreadHeld());
        EXPECT_EQ(m_doc->GetScanRequest().running.load(), 0);
    }
    EXPECT_EQ(g_starts.load(), 0);
    // The averages fail at the start (352); the step check refuses the other plans before it.
    const std::vector<int> shown = m_ui.shownIds();
    // Only the averages 0 and -1 get as far as the start, hence two messages.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 352), 2);
}

TEST_F(ScanControl, InterfaceWithoutAThreadProcedureStartsNothing)
{
    for (int type : {0, 2, 5}) {
        m_doc->interfaceTypeId = type;
        EXPECT_FALSE(m_doc->StartScan(m_doc->rawScan, 0, 0, 0, 1, 0, false)) << type;
        // A refused start must not leave the block marked as running, or later starts would be
        // taken for a second one.
        EXPECT_EQ(m_doc->GetScanRequest().running.load(), 0);
    }
    m_doc->interfaceTypeId = 1;
    // The hardware type takes part in the choice too: this pair of types is refused as well.
    m_doc->hardwareType = 2;
    EXPECT_FALSE(m_doc->StartScan(m_doc->rawScan, 0, 0, 0, 1, 0, false));
}

TEST_F(ScanControl, BlockContentsOfAScan)
{
    m_doc->adcCurrentMode = 10;
    m_doc->reflectionAdc = 2;
    m_doc->logarithmicScan = 1;
    m_doc->traceSteps = 2;
    m_doc->scanStart = 1e6;
    m_doc->scanStop = 100e6;
    ASSERT_TRUE(m_doc->StartScan(m_doc->rawScan, 0, 0, 0, 4, 0, false));
    int report = 0;
    // Joins the thread, after which the block can be read without racing it. All three ids were 0,
    // so no notification needs pumping.
    EXPECT_TRUE(m_doc->EndScanThread(report));
    ScanRequest& r = m_doc->GetScanRequest();
    // In a logarithmic scan the step is a factor: two steps from 1 MHz to 100 MHz multiply by 10
    // each.
    EXPECT_DOUBLE_EQ(r.step, 10.0);
    EXPECT_EQ(r.sampleWord.load(), 128u | 1u);
    EXPECT_EQ(r.readingsPerSample, 4);
    EXPECT_EQ(r.frequencyRises, 1);
    EXPECT_DOUBLE_EQ(r.startTuningWord, std::ldexp(1e6, 32) / m_doc->ddsClockFrequency);
    // The capacity is that of the whole set, not of the three points planned here.
    EXPECT_EQ(r.destinationCapacity, kMaxTraceSteps + 1);

    m_doc->instrumentMode = 2;
    m_doc->adcCurrentMode = 0;
    m_doc->logarithmicScan = 0;
    ASSERT_TRUE(m_doc->StartScan(m_doc->rawScan, 0, 0, 0, 1, 0, false));
    EXPECT_TRUE(m_doc->EndScanThread(report));
    EXPECT_EQ(r.sampleWord.load(), 64u);
    // A linear step is a distance in hertz: 99 MHz over two steps is 49.5 MHz.
    EXPECT_DOUBLE_EQ(r.step, (100e6 - 1e6) / 2);
    EXPECT_EQ(r.secondDestination, m_doc->rawScan.S21.data());

    // A transverter whose LO lies above the plan start.
    m_doc->transverters[1].localOscillator = 2e6;
    m_doc->selectedTransverter = 1;
    ASSERT_TRUE(m_doc->StartScan(m_doc->rawScan, 0, 0, 0, 1, 0, false));
    EXPECT_TRUE(m_doc->EndScanThread(report));
    // From 1 MHz the distance to the 2 MHz oscillator shrinks as the scan moves up, so the
    // generated frequency starts out falling. The start frequency in the block stays the plan's
    // own.
    EXPECT_EQ(r.frequencyRises, 0);
    EXPECT_DOUBLE_EQ(r.startFrequency, 1e6);
}

TEST_F(ScanControl, DialogReadingRepeatsUntilTheDialogCloses)
{
    g_pointDelayMs = 1;
    // The callback plays the open dialog: the reading runs while it executes, and its return value
    // is handed back once the thread has ended.
    const int result = m_doc->RunDialogReading(nullptr, [&] {
        int readings = 0;
        // No -1 is posted, so this pumps for the full 200 ms.
        m_queue.pumpUntil(-1, 200ms, [&](int id) {
            readings += id == ID_READING;
            m_doc->OnNotification(id);
        });
        return readings > 2 ? 1 : 0;
    }, 5e6);
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(m_doc->SweepThreadHeld());
    EXPECT_EQ(m_doc->fixedReadingRunning, 0);
    EXPECT_EQ(m_doc->GetScanRequest().stopWord.load(), kStopAfterStop);
    EXPECT_DOUBLE_EQ(m_doc->GetScanRequest().startFrequency, 5e6);
    // The script's first reading is zero, so any other value comes from a later one.
    EXPECT_NE(m_doc->fixedReading1, Complex(0.0, 0.0));

    m_doc->interfaceTypeId = 0;
    // The callback would return 1; getting 2 shows that the failed start is reported instead.
    EXPECT_EQ(m_doc->RunDialogReading(nullptr, [] { return 1; }, 5e6), 2);
}

TEST_F(ScanControl, StopWithoutAThreadReturnsAtOnce)
{
    int report = 1;
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_TRUE(m_doc->EndScanThread(report));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 100ms);
    // With no thread to join, the caller's report value is left alone.
    EXPECT_EQ(report, 1);
}

TEST_F(ScanControl, StatusMessages)
{
    struct Case {
        int32_t status;
        int message;
    } cases[] = {{1, 343}, {2, 337}, {3, 335}, {4, 334}, {8, 408}, {512, 344}, {17, 1201}, {5, 1218}, {6, 343}, {18, 0}, {513, 0}};
    for (const Case& c : cases) {
        // Shown messages pile up over the cases, so silence is proved by an unchanged count, not
        // by an empty list.
        const size_t before = m_ui.shownIds().size();
        m_doc->GetScanRequest().status = c.status;
        EXPECT_EQ(m_doc->ReportScanError(), 1);
        const std::vector<int> shown = m_ui.shownIds();
        if (c.message)
            EXPECT_EQ(shown.back(), c.message) << c.status;
        else
            EXPECT_EQ(shown.size(), before) << c.status;
    }
}

} // namespace
