// The settings application on a real document: plan, masks, buffers, panes, title and the hand-over
// of the lines to a running sweep thread.

#include "DocumentTestSupport.h"

#include "corvane/document/records/ScanRequest.h"
#include "platform/base/Cfmt.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace corvane;
using namespace corvane::test;

namespace {

class ApplySettings : public DocumentFolders {
protected:
    void SetUp() override
    {
        DocumentFolders::SetUp();
        m_doc = std::make_unique<CCorvaneDoc>(m_context);
        m_doc->interfaceTypeId = 2; // no device calls, but a title
        m_doc->RegisterMainFrame(&m_frame);
        m_doc->RegisterView(&m_graph);
    }
    void TearDown() override
    {
        m_doc->UnregisterView(&m_graph);
        m_doc->UnregisterMainFrame(&m_frame);
        m_doc.reset();
        DocumentFolders::TearDown();
    }

    FakeMainFrame m_frame;
    FakeGraphView m_graph;
    std::unique_ptr<CCorvaneDoc> m_doc;
};

} // namespace

TEST_F(ApplySettings, ScanPlanFollowsTheEntryMode)
{
    CCorvaneDoc& d = *m_doc;
    struct {
        int mode;
        int cdsWord;
        double wantStart, wantStop;
    } cases[] = {
        {0, 1, 29e6, 31e6},        // centre 30 MHz, span 2 MHz
        {1, 1, 50e3, 60e6},
        {2, 1 | (1 << 1), 2 * 100e3, 2 * 60e6},   // harmonic 2
        {3, 1 | (2 << 1), 3 * 100e3, 60e6},       // harmonic 3, stop entry
        {4, 1, 30e6 - 500e3, 30e6 + 500e3},       // 100 steps of 10 kHz
        {5, 1, 25e6, 35e6},                       // 10 divisions of 1 MHz
        {6, 1, 50e3, 50e3 + 1e6},
        {7, 1, 50e3, 50e3 + 10e6},
        {1, 1 | (7 << 1), 50e3, 60e6},            // harmonic 8 is out of range: 1
    };
    d.minimumFrequency = 100e3;
    d.traceSteps = 100;
    for (const auto& c : cases) {
        d.frequencyScanMode = c.mode;
        d.cdsHarmonicMode = c.cdsWord;
        EXPECT_EQ(d.ApplySettings(false, false), 1);
        EXPECT_DOUBLE_EQ(d.scanStart, c.wantStart) << "mode " << c.mode;
        EXPECT_DOUBLE_EQ(d.scanStop, c.wantStop) << "mode " << c.mode;
        EXPECT_EQ(d.fromZero, c.mode == 3 ? 1 : 0);
    }
    EXPECT_EQ(d.harmonicNumber, 1);
    EXPECT_EQ(m_frame.panes[354], "Harm=8, 4 samples");
}

// Steps enter the per-step plans, and a reverse-capable calibration mode reallocates every buffer with
// the reverse arrays of the standards and term sets.
TEST_F(ApplySettings, StepsChangeReallocatesAndRederivesThePlan)
{
    CCorvaneDoc& d = *m_doc;
    d.frequencyScanMode = 4;
    d.centreFrequency = 10e6;
    d.freqPerStep = 10e3;
    d.traceSteps = 100;
    d.ApplySettings(false, false);
    EXPECT_DOUBLE_EQ(d.scanStop - d.scanStart, 1e6);
    ASSERT_TRUE(d.calibration.termSets[0].S22.empty());

    d.traceSteps = 300;
    d.sParamCalibrationMode = 2;
    d.ApplySettings(false, false);
    EXPECT_DOUBLE_EQ(d.scanStop - d.scanStart, 3e6);
    EXPECT_EQ(d.twoPortBuffers, 1);
    EXPECT_EQ(d.calibration.termSets[0].S22.size(), size_t(d.pointCapacity + 1));
    EXPECT_EQ(d.calibration.openStandard.S12.size(), size_t(d.pointCapacity + 1));
}

TEST_F(ApplySettings, MasksDropTdrTypesAndPickTheAxes)
{
    CCorvaneDoc& d = *m_doc;
    d.instrumentMode = 0;
    d.viewData[0].leftSelection = FlagSet128::bit(0).Or(FlagSet128::bit(7)).Or(FlagSet128::bit(57));
    d.viewData[0].rightSelection = FlagSet128::bit(9).Or(FlagSet128::bit(58));
    d.tdrEnableFlags = 0;
    d.ApplySettings(false, false);
    EXPECT_FALSE(d.displayedTypes.TestBit(57));
    EXPECT_FALSE(d.displayedTypes.TestBit(58));
    EXPECT_TRUE(d.displayedTypes.TestBit(7));
    EXPECT_TRUE(d.displayedTypes.TestBit(9));
    // The first call picks the highest type of each side; later calls keep it.
    EXPECT_EQ(d.leftAxisType, 57);
    EXPECT_EQ(d.rightAxisType, 58);
    d.viewData[0].leftSelection = FlagSet128::bit(3);
    d.ApplySettings(false, false);
    EXPECT_EQ(d.leftAxisType, 57);
    EXPECT_EQ(m_graph.updates, 2);
    EXPECT_EQ(d.graphFullRedraw, 1);
}

TEST_F(ApplySettings, PanesAndTitle)
{
    CCorvaneDoc& d = *m_doc;
    d.instrumentMode = 1;
    d.useRefMode = 1;
    d.cdsHarmonicMode = 0;
    d.ApplySettings(false, false);
    EXPECT_EQ(m_frame.panes[354], "Basic");
    // Defaults: ADC mode 10 (300 us) + 310 us parallel-port overhead, 200 steps, 2 samples a point.
    const double t = 300 + 310;
    const double want = (500 + t) * 200 * 1 * 1 + (2000 + t) * 200 + 10000 + 1000;
    EXPECT_DOUBLE_EQ(d.ExpectedScanTimeMicroseconds(), want);
    EXPECT_EQ(m_frame.panes[390], cfmt("%.3f secs", want / 1e6));
    EXPECT_EQ(d.title, "Transmission mode (REFMODE) \"CorvaneApplyTest\", Brek (Parallel)");

    d.cdsHarmonicMode = 1;
    d.ApplySettings(false, false);
    EXPECT_EQ(m_frame.panes[354], "CDS mode");

    // Without an interface the lines, the title and the marked traces are left alone.
    d.interfaceTypeId = 0;
    d.instrumentMode = 0;
    EXPECT_EQ(d.ApplySettings(false, false), 0);
    EXPECT_EQ(d.title, "Transmission mode (REFMODE) \"CorvaneApplyTest\", Brek (Parallel)");
}

// New settings can move every marker: the flag is up before the view refreshes, and also on the
// path that ends early without an interface.
TEST_F(ApplySettings, MarkersArePlacedAgainBeforeTheViewRefreshes)
{
    struct PendingAtUpdate : FakeGraphView {
        const CCorvaneDoc* doc = nullptr;
        std::vector<int> seen;
        void UpdateFromDocument() override { seen.push_back(doc->markerPlacementPending); }
    } graph;
    CCorvaneDoc& d = *m_doc;
    graph.doc = &d;
    d.UnregisterView(&m_graph);
    d.RegisterView(&graph);
    d.markerPlacementPending = 0;
    d.ApplySettings(false, false);
    EXPECT_EQ(d.markerPlacementPending, 1);
    EXPECT_EQ(graph.seen, std::vector<int>{1});

    d.interfaceTypeId = 0;
    d.markerPlacementPending = 0;
    EXPECT_EQ(d.ApplySettings(true, true), 0);
    EXPECT_EQ(d.markerPlacementPending, 1);
    d.UnregisterView(&graph);
    d.RegisterView(&m_graph);
}

// A running sweep thread owns the lines: the new attenuator and switches arrive through the
// handshake, and the buffers the thread writes into stay where they are.
TEST_F(ApplySettings, DuringARunTheLinesTravelThroughTheHandshake)
{
    CCorvaneDoc& d = *m_doc;
    ScanRequest* request = &d.GetScanRequest();
    d.ApplySettings(false, false);
    const Complex* rawS11 = d.rawScan.S11.data();
    const size_t rawSize = d.rawScan.S11.size();

    d.singleScanRunning = 1;
    request->running = 1;
    request->sampleWord = 0x40 | 1;
    request->threadApplying = 1; // the thread is busy applying an earlier change
    d.currentAttenuator = 5;
    d.invertAttenuatorLines = 1;
    d.switches[1].state = 1;
    d.switch1InvertedDuringScan = 1;
    d.adcCurrentMode = 1;
    d.sParamCalibrationMode = 2; // asks for a reallocation

    std::atomic<bool> sawWriting{false};
    std::thread sweep([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!request->uiWriting && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        sawWriting = request->uiWriting.load() != 0;
        EXPECT_EQ(request->pendingChanges.load(), 0u) << "nothing written while the thread applies";
        request->threadApplying = 0;
    });
    EXPECT_EQ(d.ApplySettings(false, false), 1);
    sweep.join();

    EXPECT_TRUE(sawWriting);
    EXPECT_EQ(request->uiWriting.load(), 0);
    EXPECT_EQ(request->pendingChanges.load(), uint32_t(kPendingAttenuator | kPendingSwitchLines | kPendingSampleWord));
    EXPECT_EQ(request->attenuatorValue.load(), 5u ^ 7u);
    EXPECT_EQ(request->switchLineValue.load(), 2u);
    EXPECT_EQ(request->sampleWord.load(), 0x40u | 15u);
    EXPECT_EQ(request->switchInversionMask, 2u);
    EXPECT_EQ(d.rawScan.S11.data(), rawS11);
    EXPECT_EQ(d.rawScan.S11.size(), rawSize);
    request->running = 0;
    d.singleScanRunning = 0;
}
