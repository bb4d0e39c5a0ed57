// MsaSweepThreadProc on the simulated analyser: a scan finds the input tone at its frequency and
// level (and phase, through the PDM inversion), the ids and end states, and the statuses of plans
// the hardware cannot make. On failure the analyser's packet log is printed.

#include "corvane/acquisition/msa/CMsaLink.h"
#include "corvane/acquisition/msa/MsaSweepThreadProc.h"
#include "corvane/document/config/MsaHardwareRecord.h"
#include "corvane/document/records/MsaPathDescriptor.h"
#include "corvane/document/records/ScanRequest.h"
#include "platform/notify/NotificationQueue.h"
#include "sim/msa/SimAnalyser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace corvane::testing {
namespace {

constexpr uint32_t kStartId = 32771, kPointId = 32772, kEndId = 32773;
constexpr double kToneHz = 100e6, kToneDbm = -20.0;

// The values of the hardware dialog's "Set Defaults".
MsaHardwareRecord dialogDefaults()
{
    MsaHardwareRecord hw;
    hw.pll1Type = hw.pll2Type = hw.pll3Type = 2;
    hw.pll1Polarity = 0, hw.pll2Polarity = 1, hw.pll3Polarity = 0;
    hw.adcType = 1;
    hw.resolutionFilters[0].delay = 1000;
    return hw;
}

// Level of a voltage against 0.2236 V, which is 1 mW in 50 ohms; a magnitude of 0.02236 is thus
// -20 dBm.
double dbmOf(Complex v) { return 20.0 * std::log10(std::abs(v) / 0.2236067); }

class MsaSweep : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::PlugAnalyser(kToneHz, kToneDbm);
        analyser = sim::PluggedAnalyser();
        link = std::make_unique<CMsaLink>();
    }
    void TearDown() override
    {
        if (HasFailure())
            for (const std::string& line : analyser->packetLog())
                std::printf("%s\n", line.c_str());
        // The link goes before the analyser it talks to is unplugged, the reverse of SetUp.
        link.reset();
        sim::UnplugAnalyser();
    }

    // Runs one scan to its end in the calling thread and collects the ids it posted. The request
    // is reused from scan to scan, so the fields a scan changes, such as stopWord and running,
    // have to be set again each time.
    int run(double startHz, double stopHz, int steps)
    {
        // A scan has one point more than it has steps. The value (99, 99) is far above any level
        // tested here, so a point that was never stored would stand out.
        data.assign(size_t(steps + 1), Complex(99, 99));
        points.assign(size_t(steps + 1), 0);
        r.startFrequency = startHz;
        r.step = (stopHz - startHz) / steps;
        r.steps = steps;
        r.msaLink = link.get();
        r.msaHardware = &hw;
        r.pointBytes = points.data();
        // Tells the scan how long the array of inversion bytes is.
        r.pointByteCount = int32_t(points.size());
        r.msaPath = path;
        r.firstDestination = data.data();
        r.destinationCapacity = steps + 1;
        r.window = &ids;
        r.startId = kStartId, r.pointId = kPointId, r.endId = kEndId;
        r.readingsPerSample = 1;
        r.stopWord = kStopRunning;
        r.running = 1;
        const int code = MsaSweepThreadProc(&r);
        // The ids wait in the queue until it is pumped here, after the scan has returned; those of
        // the run before are dropped first.
        posted.clear();
        ids.pump([this](int id) { posted.push_back(id); });
        return code;
    }
    int count(uint32_t id) const { return int(std::count(posted.begin(), posted.end(), int(id))); }

    std::shared_ptr<sim::SimAnalyser> analyser;
    std::unique_ptr<CMsaLink> link;
    MsaHardwareRecord hw = dialogDefaults();
    // Stays null unless a test supplies a calibration table.
    const MsaPathDescriptor* path = nullptr;
    ScanRequest r;
    NotificationQueue ids;
    std::vector<int> posted;
    std::vector<Complex> data;
    std::vector<uint8_t> points;
};

TEST_F(MsaSweep, FindsTheToneAtItsFrequencyLevelAndPhase)
{
    const int steps = 40;
    // 80 kHz in 40 steps is 2 kHz a step, so the tone falls exactly on point 20 and the peak can
    // be expected at steps / 2.
    ASSERT_EQ(run(kToneHz - 40e3, kToneHz + 40e3, steps), 0);
    ASSERT_EQ(r.status.load(), kScanOk);
    EXPECT_EQ(r.stopWord.load(), kStopNormalEnd);
    EXPECT_EQ(r.running.load(), 0);
    EXPECT_EQ(count(kStartId), 1);
    EXPECT_EQ(count(kPointId), steps + 1);
    EXPECT_EQ(posted.back(), int(kEndId));

    // The chips as the packets left them: PLL2 at 64 MHz / 16 x 256, PLL1's reference counter 11.
    EXPECT_EQ(analyser->pll(2).rCounter, 16u);
    EXPECT_EQ(analyser->pll(2).nCounter, 256u);
    EXPECT_DOUBLE_EQ(analyser->lo2Hz(), 1024e6);
    EXPECT_EQ(analyser->pll(1).rCounter, 11u);

    const auto peak = std::max_element(data.begin(), data.end(), [](Complex a, Complex b) { return std::abs(a) < std::abs(b); });
    EXPECT_EQ(peak - data.begin(), steps / 2);
    EXPECT_NEAR(dbmOf(*peak), kToneDbm, 0.01);
    EXPECT_LT(dbmOf(data.front()), kToneDbm - 40); // 40 kHz off through 15 kHz
    // The tone's 30 degrees read 30/360 of full scale, below the 20 % limit: the PDM is inverted for
    // the whole scan and 180 "Deg Inv." degrees come off again.
    EXPECT_EQ(points, std::vector<uint8_t>(size_t(steps + 1), 1));
    EXPECT_NEAR(std::arg(*peak) * 180 / std::numbers::pi, 30.0, 0.01);
    EXPECT_TRUE(analyser->pdmInverted());
}

TEST_F(MsaSweep, APathTableTurnsReadingsIntoLevels)
{
    // A straight line 1 dB per 100 counts through the tone's reading, shifted by +3 dB, and 10 degrees.
    MsaPathDescriptor table;
    // The reading the tone gives without a table, at 0.0038 dB per count: 31437 - 5263.16 rounds
    // to 26174.
    const int32_t tone = int32_t(std::lround(31437 + kToneDbm / 0.0038));
    // The ends are -27 and -7 dBm, so the middle of the line is -17 dBm, the tone plus 3 dB. The
    // 2000 counts between them need 2001 dense entries, both ends included.
    table.raw = {{tone - 1000, kToneDbm + 3 - 10, 10.0}, {tone + 1000, kToneDbm + 3 + 10, 10.0}};
    // Builds the dense table from the raw points, so it has to run before the scan is given the
    // path.
    NormaliseMsaPathTable(table);
    ASSERT_EQ(table.dense.size(), 2001u);
    path = &table;
    // Two steps make three points, with the tone on the middle one.
    ASSERT_EQ(run(kToneHz - 10e3, kToneHz + 10e3, 2), 0);
    EXPECT_NEAR(dbmOf(data[1]), kToneDbm + 3, 0.01);
    // The table's 10 degrees are taken off the tone's 30.
    EXPECT_NEAR(std::arg(data[1]) * 180 / std::numbers::pi, 20.0, 0.01);
}

TEST_F(MsaSweep, ImpossiblePlansEndWithTheirStatus)
{
    struct Case {
        const char* what;
        void (*change)(MsaHardwareRecord&);
        double startHz;
        int32_t status;
    };
    // Each change spoils one condition of otherwise good defaults. In the last row the divisions
    // come out whole: 32 MHz over the reference of 32/3 MHz is 3, and 1056 MHz over the same
    // reference is 99, which puts DDS1 at 1056 / 99 * 3 = 32 MHz.
    const Case cases[] = {
        {"ADC type 3", [](MsaHardwareRecord& h) { h.adcType = 3; }, kToneHz, kScanMsaAdcType},
        {"unknown PLL2", [](MsaHardwareRecord& h) { h.pll2Type = 0; }, kToneHz, kScanMsaPll2Counters},
        {"R2 of 0", [](MsaHardwareRecord& h) { h.pll2Reference = 1e12; }, kToneHz, kScanMsaPll2Counters},
        {"PLL1 B below 3", [](MsaHardwareRecord& h) { h.frequencyBand = 1; }, 20e6, kScanMsaPll1Counters},
        {"PLL1 target below 0", [](MsaHardwareRecord& h) { h.frequencyBand = 1; }, 1e6, kScanMsaPll1N},
        {"DDS1 bandwidth", [](MsaHardwareRecord& h) { h.dds1Bandwidth = 10; }, kToneHz + 123456, kScanMsaDds1Bandwidth},
        // R1 = 3 and N1 = 99: DDS1 at exactly half the master clock.
        {"DDS1 at half the clock",
         [](MsaHardwareRecord& h) {
             h.frequencyBand = 1, h.dds1Centre = 32e6, h.pll1Reference = 32e6 / 3, h.dds1Bandwidth = 1e9;
             h.resolutionFilters[0].centre = 0.0;
         },
         1.056e9, kScanMsaDds1Clock},
    };
    for (const Case& c : cases) {
        // The request holds a pointer to hw, so assigning to it is enough for the next scan to see
        // the new values and undoes the change of the previous case.
        hw = dialogDefaults();
        c.change(hw);
        // The log keeps growing over the cases, so only the difference tells whether this one sent
        // a packet.
        const size_t before = analyser->packetLog().size();
        run(c.startHz, c.startHz + 1e5, 4);
        EXPECT_EQ(r.status.load(), c.status) << c.what;
        EXPECT_EQ(count(kPointId), 0) << c.what;
        // A refused plan still posts the end id and clears running, so whoever waits for the scan
        // is released.
        EXPECT_EQ(posted.back(), int(kEndId)) << c.what;
        EXPECT_EQ(r.running.load(), 0);
        if (c.status == kScanMsaAdcType) {
            EXPECT_EQ(analyser->packetLog().size(), before) << "no packet after the hold wait";
        }
    }
}

TEST_F(MsaSweep, NoLinkAFailedWriteAndAStop)
{
    r.msaLink = nullptr;
    // run() takes the pointer for the request from this member, so this is what makes the scan
    // start without a link.
    link.reset();
    ASSERT_EQ(run(kToneHz, kToneHz + 1e5, 4), 0);
    EXPECT_EQ(r.status.load(), kScanDeviceFailure);
    EXPECT_EQ(posted, (std::vector<int>{int(kStartId), int(kEndId)}));

    link = std::make_unique<CMsaLink>();
    analyser->failWritesAfter(30);
    run(kToneHz, kToneHz + 1e5, 4);
    EXPECT_EQ(r.status.load(), kScanMsaWriteFailed);

    // Moves the failure far beyond the number of writes this scan makes.
    analyser->failWritesAfter(1 << 30);
    hw.adcType = 1;
    r.fixedFrequency = 1; // runs until stopped; the stop is asked at the fifth point
    // Acts inside post() because the queue is pumped only after a scan has returned, which would
    // be too late for one that runs until it is stopped.
    struct StopAt : NotificationQueue {
        ScanRequest* r = nullptr;
        int points = 0;
        void post(int id) override
        {
            if (id == int(kPointId) && ++points == 5)
                r->stopWord = kStopRequested;
            // Still queues the id, so the hook changes nothing but the stop word.
            NotificationQueue::post(id);
        }
    } stopper;
    stopper.r = &r;
    // One frequency needs one slot, which is written again at each pass. The request is filled by
    // hand since run() would divide by zero steps and put its own queue in as the window.
    data.assign(1, Complex());
    points.assign(1, 0);
    r.startFrequency = kToneHz, r.step = 0, r.steps = 0;
    r.msaLink = link.get();
    r.pointBytes = points.data(), r.pointByteCount = 1;
    r.firstDestination = data.data(), r.destinationCapacity = 1;
    r.window = &stopper;
    r.stopWord = kStopRunning;
    // Clears the write failure left by the scan before.
    r.status = kScanOk;
    MsaSweepThreadProc(&r);
    EXPECT_EQ(stopper.points, 5);
    // An end on request is told apart from kStopNormalEnd, the mark of a scan that reached its
    // last point.
    EXPECT_EQ(r.stopWord.load(), kStopAfterStop);
    EXPECT_NEAR(dbmOf(data[0]), kToneDbm, 0.01);
}

} // namespace
} // namespace corvane::testing
