/*
 * Supplies the common base for tests that follow a scan from its start to the notifications the
 * document handles. A test sets g_script and starts a scan; ScriptedSweep writes points and posts
 * ids to the queue, and pumpUntil takes them out and passes them to the document. What the
 * document then did is read from the logs of the UI, frame, graph and client. The script is one
 * object for the whole program, so SetUp resets it to keep one test's settings out of the next.
 */
#pragma once
// A document on an emulated board (series 25 ohms) with the headless frame, graph view and UI and a
// recording automation client; its scans run either on the board (the real sweep thread) or on a
// scripted thread that writes known points and ends with a chosen status.

#include "corvane/document/AutomationCompletionPort.h"
#include "corvane/document/CCorvaneDoc.h"
#include "tests/support/IdealCalibration.h"
#include "corvane/document/headless/HeadlessMainFrame.h"
#include "corvane/document/headless/HeadlessUi.h"
#include "corvane/document/headless/HeadlessViews.h"
#include "corvane/acquisition/device/CDevice.h"
#include "platform/notify/NotificationQueue.h"
#include "sim/board/SimBus.h"
#include "sim/board/SimulatedBoard.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace corvane::test {

using namespace std::chrono_literals;

// The script of the scripted thread.
struct Script {
    // The fields are atomic because a test may change them while the sweep is reading them.
    std::atomic<int32_t> status{kScanOk};
    // While set, the loop ignores the step count and runs until the stop word changes. Clearing it
    // during a run ends the sweep as soon as the index has passed the steps.
    std::atomic<bool> untilStopped{false};
    std::atomic<int> pointDelayMs{0};
};
inline Script g_script;

// Every index gives a different value, so a misplaced point shows: point 2 is 0.2 - 0.1i.
inline Complex scriptedPoint(int i) { return {0.1 * i, -0.05 * i}; }

// Keeps the order a sweep thread must: point i written before its id, the end id before the final
// stop word, the running byte cleared last.
inline int ScriptedSweep(ScanRequest* r)
{
    // An id of 0 means that this notification is not wanted.
    if (r->startId)
        r->window->post(int(r->startId));
    // The bound is inclusive, so 4 steps write five points, 0 to 4.
    for (int i = 0; g_script.untilStopped || i <= r->steps; ++i) {
        if (r->stopWord.load() != kStopRunning)
            break;
        // At a fixed frequency each reading overwrites element 0.
        const int index = r->fixedFrequency ? 0 : i;
        // An endless run counts past the buffer; such points are dropped, yet their notification
        // is still posted.
        if (index < r->destinationCapacity) {
            r->firstDestination[index] = scriptedPoint(i);
            if (r->secondDestination)
                r->secondDestination[index] = scriptedPoint(i) * 2.0;
        }
        if (r->pointId)
            r->window->post(int(r->pointId));
        std::this_thread::sleep_for(std::chrono::milliseconds(g_script.pointDelayMs.load()));
    }
    // The status is stored before the end id is posted, so whoever handles that id finds it in
    // place.
    r->status = g_script.status.load();
    if (r->endId)
        r->window->post(int(r->endId));
    r->stopWord = r->stopWord.load() != kStopRunning ? kStopAfterStop : kStopNormalEnd;
    r->running = 0;
    return 0;
}

class RecordingClient : public AutomationCompletionPort {
public:
    struct Post {
        uint32_t window, message, wParam, lParam;
    };
    std::vector<Post> posts;
    void PostCompletion(uint32_t window, uint32_t message, uint32_t wParam, uint32_t lParam) override
    {
        posts.push_back({window, message, wParam, lParam});
    }
};

class NotifyFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = std::filesystem::temp_directory_path() /
                 ("corvane-notify-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_root);
        ::setenv("XDG_CONFIG_HOME", m_root.c_str(), 1);
        ::setenv("XDG_DATA_HOME", m_root.c_str(), 1);
        g_script.status = kScanOk;
        g_script.untilStopped = false;
        g_script.pointDelayMs = 0;
        std::string error;
        ASSERT_TRUE(sim::SimBus::instance().plug("series-r:25", &error)) << error;
        board = sim::SimBus::instance().boards().back();
        context.applicationName = "CorvaneNotifyTest";
        context.ui = &ui;
        context.mainWindow = &ids;
        doc = std::make_unique<CCorvaneDoc>(context);
        doc->RegisterMainFrame(&frame);
        doc->RegisterView(&graph);
        doc->RegisterAutomationCompletion(&client);
        doc->SetSweepProcedures(SweepProcedures{ScriptedSweep, nullptr, nullptr});
        doc->interfaceTypeId = kDeviceUsb;
        // The mode can be set only with a board present, hence the plug call further up.
        ASSERT_EQ(doc->GetDevice()->SetMode(kDeviceUsb), 1);
        doc->hardwareType = 0;
        doc->instrumentMode = 2;
        // With the range below, four steps put the points 10 MHz apart, at 1, 11, 21, 31 and 41
        // MHz.
        doc->traceSteps = 4;
        doc->scanStart = 1e6;
        doc->scanStop = 41e6;
        doc->dialogScanSound = 0;
    }
    // Ports are unregistered while the document still exists, and the document goes before the
    // board it uses.
    void TearDown() override
    {
        doc->UnregisterAutomationCompletion(&client);
        doc->UnregisterView(&graph);
        doc->UnregisterMainFrame(&frame);
        doc.reset();
        sim::SimBus::instance().unplugAll();
        std::filesystem::remove_all(m_root);
    }

    void idealCalibration(double start = 0.5e6, double stop = 60e6, int steps = 20)
    {
        // The qualifier is needed because the unqualified name would find this member instead of
        // the free function. The default range of 0.5 to 60 MHz covers the fixture's scan.
        test::idealCalibration(*doc, start, stop, steps);
    }

    // The four values differ, so swapped fields in a completion post would show.
    void arm() { doc->automationCompletion = {7, 0x0401, 11, 12}; }

    // Delivers notifications as the UI thread would, until `id` has been handled.
    std::vector<int> pumpUntil(int id, std::chrono::milliseconds timeout = 20s)
    {
        // Collects the delivered ids in order; after a timeout the awaited id is missing from the
        // list.
        std::vector<int> seen;
        ids.pumpUntil(id, timeout, [&](int delivered) {
            seen.push_back(delivered);
            doc->OnNotification(delivered);
        });
        return seen;
    }

    int shown(int messageId) const
    {
        const std::vector<int> all = ui.shownIds();
        return int(std::count(all.begin(), all.end(), messageId));
    }
    // Compares whole entries, so a call logged with its argument must be named with that argument.
    int calls(const CallLog& log, const std::string& name) const
    {
        return int(std::count(log.calls.begin(), log.calls.end(), name));
    }

    std::filesystem::path m_root;
    std::shared_ptr<sim::SimulatedBoard> board;
    HeadlessUi ui;
    HeadlessMainFrame frame;
    HeadlessGraphView graph;
    RecordingClient client;
    NotificationQueue ids;
    ApplicationContext context;
    std::unique_ptr<CCorvaneDoc> doc;
};

} // namespace corvane::test
