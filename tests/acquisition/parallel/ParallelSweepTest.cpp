// ParallelSweepThreadProc on the simulated printer-port VNA: scans of known devices against their
// closed forms, the posted ids, the end states, stop during a run, and port faults mid-run.

#include "tests/acquisition/parallel/ParallelPortFixture.h"

#include "corvane/acquisition/parallel/ParallelSweepThreadProc.h"
#include "platform/notify/NotificationQueue.h"
#include "sim/rf/RfNetwork.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <vector>

namespace corvane::testing {
namespace {

constexpr uint32_t kStartId = 32771, kPointId = 32772, kEndId = 32773;
constexpr double kClock = sim::SimPrinterPortVna::kDdsClockHz;

// A notification queue that first runs a hook in the posting thread: a fault armed there lands at
// a known place in the sweep, however fast the sweep runs beside the test thread.
class HookedQueue : public NotificationQueue {
public:
    void post(int id) override
    {
        if (onPost)
            onPost(id);
        NotificationQueue::post(id);
    }

    // Set while no sweep thread runs.
    std::function<void(int id)> onPost;
};

class ParallelSweep : public OnPrinterPort {
protected:
    void prepare(const char* description, int steps, double startHz = 1e6, double stopHz = 50e6)
    {
        plug(description);
        first.assign(steps + 1, Complex(99, 99));
        second.assign(steps + 1, Complex(99, 99));
        request.startTuningWord = startHz * 4294967296.0 / kClock;
        request.wordStep = (stopHz - startHz) * 4294967296.0 / kClock / steps;
        request.ddsClock = kClock;
        request.steps = steps;
        request.firstDestination = first.data();
        request.secondDestination = second.data();
        request.destinationCapacity = steps + 1;
        request.window = &ids;
        request.startId = kStartId;
        request.pointId = kPointId;
        request.endId = kEndId;
        request.phaseChangeDelay = 20;
        request.sweepCurrentStartDelay = 50;
        request.adcCurrentStepDelay = 50;
        request.sampleWord = 0x40 | 1; // both ADCs, fastest speed
        request.readingsPerSample = 1;
        request.reflectionAdc = 1;
        request.transmissionAdc = 2;
        request.adcTimeout = 500000; // the setting's default: the power-on conversion takes 145 ms
        request.parallelPort = port.get();
        request.resultScale = kUnitScale;
    }

    void start()
    {
        request.stopWord = kStopRunning;
        request.status = kScanOk;
        request.running = 1;
        done = std::async(std::launch::async, ParallelSweepThreadProc, &request);
    }

    // Runs the thread to its end (bounded) and collects what it posted.
    void run()
    {
        start();
        finish();
    }

    void finish()
    {
        ASSERT_EQ(done.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        EXPECT_EQ(done.get(), 0);
        ids.pump([this](int id) { posted.push_back(id); });
    }

    // What the device under test sees at point i: k times the first DDS's quantised output.
    double pointFrequency(int i, int harmonic = 1) const
    {
        const double start = request.startTuningWord + i * request.wordStep;
        return harmonic * std::trunc(start / harmonic) * kClock / 4294967296.0;
    }

    int count(int id) const { return int(std::count(posted.begin(), posted.end(), id)); }

    ScanRequest request;
    HookedQueue ids;
    std::vector<int> posted;
    std::vector<Complex> first, second;
    std::future<int> done;
};

void expectNear(Complex measured, Complex expected, double tolerance, const char* what, int point)
{
    EXPECT_NEAR(measured.real(), expected.real(), tolerance) << what << " point " << point;
    EXPECT_NEAR(measured.imag(), expected.imag(), tolerance) << what << " point " << point;
}

TEST_F(ParallelSweep, ScansOfKnownDevicesGiveTheirClosedForms)
{
    struct Case {
        const char* device;
        uint32_t harmonicWord; // bit 0 sample mode, bits 1-3 harmonic - 1, bits 4-6 exponent
        int harmonic;
        int readings;
        uint8_t overlap;
    } cases[] = {
        {"delay:7e-9", 0, 1, 1, 0},                         // two samples, a quarter turn apart
        {"series-rlc:20:1e-7:1e-10", 1 | (1 << 4), 1, 2, 1}, // eight samples, overlapped loads
        {"delay:3e-9,harmonic=3", 1 | (2 << 1) | (1 << 4), 3, 1, 0}, // eight samples, third harmonic
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        constexpr int kSteps = 4;
        prepare(c.device, kSteps);
        request.harmonicWord = c.harmonicWord;
        request.readingsPerSample = c.readings;
        request.overlapDdsAndAdc = c.overlap;
        run();
        ASSERT_EQ(request.status.load(), kScanOk);
        EXPECT_EQ(request.stopWord.load(), kStopNormalEnd);
        EXPECT_EQ(request.running.load(), 0);
        EXPECT_EQ(count(kStartId), 1);
        EXPECT_EQ(count(kPointId), kSteps + 1); // the warm-up pass posts nothing
        ASSERT_FALSE(posted.empty());
        EXPECT_EQ(posted.back(), kEndId);
        sim::DeviceUnderTest dut;
        std::string error;
        ASSERT_TRUE(sim::DeviceUnderTest::parse(std::string(c.device).substr(0, std::string(c.device).find(',')),
                                                &dut, &error));
        for (int i = 0; i <= kSteps; ++i) {
            const sim::SParameters s = dut.at(pointFrequency(i, c.harmonic));
            expectNear(first[i], s.s11, 1e-6, "S11", i);
            expectNear(second[i], s.s21, 1e-6, "S21", i);
        }
        for (int n = 0; n < 2; ++n)
            EXPECT_EQ(vna->dds(n).badUpdates(), 0) << vna->checkerReport();
        EXPECT_EQ(vna->adc(0).readsDuringConversion(), 0) << vna->checkerReport();
        port.reset();
        posted.clear();
    }
}

TEST_F(ParallelSweep, OneAdcAloneFillsTheFirstDestination)
{
    prepare("series-r:50", 2);
    request.sampleWord = 0x80 | 1; // ADC2 alone: transmission
    request.reflectionAdc = 0;
    request.transmissionAdc = 2;
    run();
    ASSERT_EQ(request.status.load(), kScanOk);
    for (int i = 0; i <= 2; ++i) {
        expectNear(first[i], Complex(2.0 / 3.0, 0), 1e-6, "S21", i);
        EXPECT_EQ(second[i], Complex(99, 99));
    }
}

TEST_F(ParallelSweep, EqualAdcsMeasureNothingAndPostTheEnd)
{
    prepare("load", 3);
    request.transmissionAdc = 1;
    run();
    EXPECT_EQ(request.status.load(), kScanSameAdcs);
    EXPECT_EQ(count(kPointId), 0);
    EXPECT_EQ(count(kEndId), 1);
    EXPECT_EQ(request.stopWord.load(), kStopNormalEnd);
    EXPECT_EQ(first[0], Complex(99, 99));
}

TEST_F(ParallelSweep, NoLinkIsACommunicationsFailureWithoutPortTraffic)
{
    prepare("load", 3);
    request.parallelPort = nullptr;
    request.autoPowerdownDds = 1;
    run();
    EXPECT_EQ(request.status.load(), kScanDeviceFailure);
    EXPECT_EQ(fault->accesses(), 0);
    EXPECT_EQ(count(kEndId), 1);
    EXPECT_EQ(request.running.load(), 0);
}

TEST_F(ParallelSweep, StopDuringAFixedFrequencyRunEndsAndJoins)
{
    prepare("through", 0);
    request.fixedFrequency = 1;
    request.startId = 0;
    request.autoPowerdownDds = 1;
    start();
    int readings = 0;
    ASSERT_TRUE(ids.pumpUntil(kPointId, std::chrono::seconds(20), [&](int id) { readings += id == int(kPointId); }));
    ids.pumpUntil(kPointId, std::chrono::seconds(20), [&](int id) { readings += id == int(kPointId); });
    request.stopWord = kStopRequested;
    finish();
    EXPECT_GE(readings, 2);
    EXPECT_EQ(request.stopWord.load(), kStopAfterStop);
    EXPECT_EQ(request.status.load(), kScanOk);
    EXPECT_EQ(request.running.load(), 0);
    expectNear(second[0], Complex(1, 0), 1e-6, "S21", 0);
    EXPECT_TRUE(vna->dds(0).poweredDown());
    EXPECT_TRUE(vna->dds(1).poweredDown());
}

TEST_F(ParallelSweep, PortFaultsEndTheRunWithTheirStatus)
{
    struct Case {
        const char* what;
        bool goneMidScan; // the port goes in the first wait on it once the first point is in
        bool stuckAtStart;
        ScanStatus status;
    } cases[] = {
        {"port gone mid-scan: ADC never ready", true, false, kScanAdcNotResponding},
        {"converter stuck before the start", false, true, kScanSwitchedOff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prepare("load", 50);
        if (c.stuckAtStart)
            vna->setAdcStuckBusy(1, true);
        if (c.goneMidScan)
            ids.onPost = [this](int id) {
                if (id == int(kPointId))
                    fault->goneAtNextPause();
            };
        start();
        if (c.goneMidScan) {
            EXPECT_TRUE(ids.pumpUntil(kPointId, std::chrono::seconds(20), [&](int id) { posted.push_back(id); }));
        }
        finish();
        ids.onPost = nullptr;
        EXPECT_EQ(request.status.load(), c.status);
        EXPECT_LT(count(kPointId), 51);
        EXPECT_EQ(count(kEndId), 1);
        EXPECT_EQ(request.stopWord.load(), kStopNormalEnd);
        EXPECT_EQ(request.running.load(), 0);
        port.reset();
        posted.clear();
    }
}

// The 3rd harmonic of 4 samples: no kernel resolves it, so the run fails instead of reading zeros.
TEST_F(ParallelSweep, AHarmonicTheSampleCountCannotResolveEndsTheRunWithStatusOne)
{
    prepare("delay:3e-9,harmonic=3", 4);
    request.harmonicWord = 1 | (2 << 1);
    run();
    EXPECT_EQ(request.status.load(), kScanDeviceFailure);
    EXPECT_EQ(request.running.load(), 0);
    EXPECT_EQ(count(kPointId), 0);
}

} // namespace
} // namespace corvane::testing
