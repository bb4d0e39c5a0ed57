// The document's first real scan: started by the scan control, measured by the USB sweep thread on
// the emulated board, followed by the document's handlers; the switch and attenuator lines it sets.
#include "corvane/acquisition/device/CDevice.h"
#include "corvane/acquisition/sweep/SweepThreadProc.h"
#include "corvane/document/CCorvaneDoc.h"
#include "platform/notify/NotificationQueue.h"
#include "sim/board/SimBus.h"
#include "sim/board/SimulatedBoard.h"
#include "tests/acquisition/remote/RemoteTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace corvane;
using namespace std::chrono_literals;

namespace {

class ScanRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = std::filesystem::temp_directory_path() / ("corvane-scanrun-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_root);
        ::setenv("XDG_CONFIG_HOME", m_root.c_str(), 1);
        ::setenv("XDG_DATA_HOME", m_root.c_str(), 1);
        std::string error;
        ASSERT_TRUE(sim::SimBus::instance().plug("series-r:25", &error)) << error;
        board = sim::SimBus::instance().boards().back();
        context.applicationName = "CorvaneScanRunTest";
        context.mainWindow = &ids;
        doc = std::make_unique<CCorvaneDoc>(context);
        doc->SetSweepProcedures(SweepProcedures{SweepThreadProc, nullptr, nullptr});
        doc->interfaceTypeId = kDeviceUsb;
        ASSERT_EQ(doc->GetDevice()->SetMode(kDeviceUsb), 1);
        doc->traceSteps = 4;
        doc->scanStart = 1e6;
        doc->scanStop = 41e6;
        doc->adcCurrentMode = 10; // fastest conversions
    }
    void TearDown() override
    {
        doc.reset();
        sim::SimBus::instance().unplugAll();
        std::filesystem::remove_all(m_root);
    }

    // Delivers the thread's ids to the document until the end id has been handled.
    bool pumpUntilEnd(int endId)
    {
        return ids.pumpUntil(endId, 20s, [this](int id) { doc->OnNotification(id); });
    }

    std::filesystem::path m_root;
    ApplicationContext context;
    NotificationQueue ids;
    std::shared_ptr<sim::SimulatedBoard> board;
    std::unique_ptr<CCorvaneDoc> doc;
};

} // namespace

TEST_F(ScanRun, DualScanFillsTheRawSetPointByPoint)
{
    doc->instrumentMode = 2;
    doc->adcVoltsPerCount = 1.0 / (0.5 * 268435456.0); // the emulated detectors' counts per unit
    ASSERT_TRUE(doc->StartScan(doc->rawScan, 32771, 32772, 32773, 1, 0, false));
    ASSERT_TRUE(pumpUntilEnd(32773));
    EXPECT_EQ(doc->GetScanRequest().status.load(), kScanOk);
    EXPECT_EQ(doc->pointsReceived, 5);
    for (int i = 0; i <= 4; ++i) {
        EXPECT_NEAR(std::abs(doc->rawScan.S11[i] - Complex(0.2, 0.0)), 0.0, 1e-5) << i;
        EXPECT_NEAR(std::abs(doc->rawScan.S21[i] - Complex(0.8, 0.0)), 0.0, 1e-5) << i;
    }
}

// Switch 0 follows the scan direction; the attenuator takes the direction's setting, inverted.
TEST_F(ScanRun, ScanStartSetsTheSwitchAndAttenuatorLines)
{
    doc->switchS0 = 1;
    doc->switches[2].invert = 1;
    doc->autoAttenuator = 1;
    doc->invertAttenuatorLines = 1;
    doc->forwardAttenuatorSetting = 5;
    doc->reverseAttenuatorSetting = 1;
    for (uint8_t direction : {0, 1}) {
        SCOPED_TRACE(int(direction));
        doc->scanDirection = direction;
        ASSERT_TRUE(doc->StartScan(doc->rawScan, 32771, 32772, 32773, 1, 0, false));
        EXPECT_EQ(doc->switchLineValue, direction ? 5u : 4u); // bit 2 inverted in both directions
        // The board handles its packets in order: once a point has been read, the lines are set.
        ASSERT_TRUE(ids.pumpUntil(32772, 20s, [this](int id) { doc->OnNotification(id); }));
        EXPECT_EQ(board->portLevels(0) & 3, direction ? 1 : 0);  // PA0-PA1 carry switch bits 0-1
        EXPECT_EQ((board->portLevels(1) >> 2) & 7, direction ? 6 : 2); // 5 ^ 7, 1 ^ 7 on PB2-PB4
        ASSERT_TRUE(pumpUntilEnd(32773));
    }
}

// A new server address asked for while a TCP client run measures waits for the run's end: the
// passes keep the client they started with, and the next operation after the run uses the new one.
TEST_F(ScanRun, TcpAddressChangedDuringARunTakesEffectWhenTheRunEnds)
{
    CDevice serving{"", 0};
    ASSERT_EQ(serving.SetMode(kDeviceUsb), 1);
    test::LoopbackServer server{serving, test::freeLoopbackPort()};
    ASSERT_TRUE(server.listening);
    doc->interfaceTypeId = kDeviceTcpClient;
    doc->remoteSystemIpAddress = int32_t(kServeLoopback);
    doc->serverPortNumber = server.port();
    doc->ApplySettings(false, false);
    ASSERT_EQ(doc->GetDevice()->CheckHardware(), 1);

    doc->repetitiveScanRunning = 1;
    ASSERT_TRUE(doc->StartScan(doc->rawScan, 32771, 32772, 32773, 1, 0, false));
    ASSERT_TRUE(ids.pumpUntil(32772, 20s, [this](int id) { doc->OnNotification(id); }));
    doc->serverPortNumber = test::freeLoopbackPort(); // nobody listens there
    doc->ApplySettings(false, false);
    // This pass and the next end normally on the first server.
    const uint32_t firstThread = doc->sweepThreadId;
    ASSERT_TRUE(pumpUntilEnd(32773));
    EXPECT_EQ(doc->GetScanRequest().status.load(), kScanOk);
    ASSERT_TRUE(pumpUntilEnd(32773));
    EXPECT_EQ(doc->GetScanRequest().status.load(), kScanOk);
    EXPECT_GT(doc->sweepThreadId, firstThread);

    doc->StopScan();
    EXPECT_FALSE(doc->SweepThreadHeld());
    EXPECT_EQ(doc->GetDevice()->CheckHardware(), 0);
}
