// The document on the parallel-port route: the pre-scan check makes the link with the configured
// driver and address, the scan control hands it to the parallel-port sweep thread, and the raw set
// fills with the closed form of the device on the simulated printer-port VNA.

#include "corvane/acquisition/device/CDevice.h"
#include "corvane/document/CCorvaneDoc.h"
#include "platform/notify/NotificationQueue.h"
#include "platform/parport/PortIo.h"
#include "sim/parport/SimPrinterPortVna.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace corvane {
namespace {

using namespace std::chrono_literals;

class ParallelDocument : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = std::filesystem::temp_directory_path() / ("corvane-parallel-doc-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_root);
        ::setenv("XDG_CONFIG_HOME", m_root.c_str(), 1);
        ::setenv("XDG_DATA_HOME", m_root.c_str(), 1);
        ASSERT_TRUE(sim::PlugPrinterPortVna("series-r:25"));
        parport::SetPortBackend(nullptr);
        context.applicationName = "CorvaneParallelDocTest";
        context.mainWindow = &ids;
        doc = std::make_unique<CCorvaneDoc>(context);
        doc->hardwareType = 0;
        doc->interfaceTypeId = kDeviceParallel;
        doc->parallelPortName = "LPT1";
        doc->parallelPortAddress = int(sim::SimPrinterPortVna::kBaseAddress);
        doc->traceSteps = 4;
        doc->scanStart = 1e6;
        doc->scanStop = 41e6;
        doc->adcCurrentMode = 10; // fastest conversions
        doc->adcTimeout = 500000;
        doc->instrumentMode = 4;  // uncorrected transmission: no calibration needed
        doc->transmissionAdc = 2;
        doc->adcVoltsPerCount = 1.0 / (0.5 * 268435456.0); // the simulated detectors' counts per unit
    }
    void TearDown() override
    {
        doc.reset();
        parport::SetPortBackend(nullptr);
        sim::UnplugPrinterPortVna();
        std::filesystem::remove_all(m_root);
    }

    std::filesystem::path m_root;
    ApplicationContext context;
    NotificationQueue ids;
    std::unique_ptr<CCorvaneDoc> doc;
};

TEST_F(ParallelDocument, PreScanCheckMakesTheLinkAndTheScanMeasuresThroughIt)
{
    for (int driver : {1, 0}) {
        SCOPED_TRACE(driver);
        doc->parallelDriver = driver;
        ASSERT_TRUE(doc->PrepareScan());
        ASSERT_TRUE(doc->StartScan(doc->rawScan, 32771, 32772, 32773, 1, 0, false));
        EXPECT_NE(doc->GetScanRequest().parallelPort, nullptr);
        ASSERT_TRUE(ids.pumpUntil(32773, 20s, [this](int id) { doc->OnNotification(id); }));
        EXPECT_EQ(doc->GetScanRequest().status.load(), kScanOk);
        EXPECT_EQ(doc->pointsReceived, 5);
        for (int i = 0; i <= 4; ++i)
            EXPECT_NEAR(std::abs(doc->rawScan.S21[i] - Complex(0.8, 0.0)), 0.0, 1e-5) << i;
        // The next driver choice takes a new link (as the settings tree does when it changes).
        TearDown();
        SetUp();
    }
}

TEST_F(ParallelDocument, AddressOutOfRangeFailsTheScanAsACommunicationsError)
{
    doc->parallelDriver = 1;
    doc->parallelPortAddress = 0x100;
    ASSERT_TRUE(doc->PrepareScan());
    ASSERT_TRUE(doc->StartScan(doc->rawScan, 32771, 32772, 32773, 1, 0, false));
    ASSERT_TRUE(ids.pumpUntil(32773, 20s, [this](int id) { doc->OnNotification(id); }));
    EXPECT_EQ(doc->GetScanRequest().status.load(), kScanDeviceFailure);
}

} // namespace
} // namespace corvane
