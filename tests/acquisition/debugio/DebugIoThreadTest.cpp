// The I/O debug toggle thread on the emulated USB board (real firmware) and on the simulated
// printer-port VNA: the chosen lines' levels, the inputs, the notifications, the stop and the end
// on a device error.
#include "corvane/acquisition/debugio/DebugIoThread.h"
#include "corvane/acquisition/device/CDevice.h"
#include "corvane/acquisition/parallel/CParallelPort.h"
#include "platform/notify/NotificationQueue.h"
#include "platform/parport/PortIo.h"
#include "platform/parport/SimPortBackend.h"
#include "sim/board/SimBus.h"
#include "sim/board/SimulatedBoard.h"
#include "sim/parport/SimPrinterPortVna.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <thread>

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr int kDdsReset = 3, kAdcSclk = 7, kAtten1 = 9, kSwitch0 = 11;

std::array<int, kDebugIoLineCount> allLow() { return {}; }

// Runs the thread in fast mode until `periods` notifications have arrived, stops it and returns
// how many it posted in all (one per period that drove the lines).
int runFor(DebugIoBlock& block, NotificationQueue& window, int periods)
{
    DebugIoThread thread;
    block.fast = true;
    block.window = &window;
    EXPECT_TRUE(thread.Start(&block));
    int posted = 0;
    const auto count = [&posted](int id) { posted += id == kDebugIoNotification; };
    for (int i = 0; i < periods; ++i)
        EXPECT_TRUE(window.pumpUntil(kDebugIoNotification, 5s, count));
    EXPECT_TRUE(thread.Stop());
    EXPECT_EQ(block.running.load(), 0);
    window.pump(count);
    return posted;
}

class OnUsbBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(sim::SimBus::instance().plug("load", &error)) << error;
        board = sim::SimBus::instance().boards().back();
        device = std::make_unique<CDevice>("", 0);
        ASSERT_TRUE(device->UsbPresent());
        ASSERT_EQ(device->SetMode(kDeviceUsb), 1);
        block.usb = true;
        block.device = device.get();
    }
    void TearDown() override { sim::SimBus::instance().unplugAll(); }

    std::shared_ptr<sim::SimulatedBoard> board;
    std::unique_ptr<CDevice> device;
    DebugIoBlock block;
    NotificationQueue window;
};

TEST_F(OnUsbBoard, DrivesTheChosenLinesAndReadsThePowerDetect)
{
    board->setStatusInput(true);
    auto choices = allLow();
    choices[kDdsReset] = kLineHigh;  // PA4
    choices[kAdcSclk] = kLineToggle; // PB0
    choices[kAtten1] = kLineHigh;    // PB3
    BuildDebugIoMasks(block, choices);
    EXPECT_EQ(block.valueMask[kTargetUsbPortA].load(), 0x10u);
    EXPECT_EQ(block.valueMask[kTargetUsbPortB].load(), 0x08u);
    EXPECT_EQ(block.toggleMask[kTargetUsbPortB].load(), 0x01u);

    const int posted = runFor(block, window, 5);
    ASSERT_GE(posted, 5);
    EXPECT_EQ(block.error.load(), 0);
    // The toggled line was flipped once per period, starting from low.
    EXPECT_EQ(board->portLevels(1) & 0x01, posted % 2);
    EXPECT_EQ(board->portLevels(1) & 0x08, 0x08);
    EXPECT_EQ(board->portLevels(0) & 0x10, 0x10);
    EXPECT_EQ(board->portLevels(0) & 0x6F, 0x00); // the other port A lines stay low
    EXPECT_EQ(block.power.load(), 1);
}

TEST_F(OnUsbBoard, ADeviceErrorEndsTheThreadAfterOneMoreNotification)
{
    DebugIoThread thread;
    block.fast = true;
    block.window = &window;
    ASSERT_TRUE(thread.Start(&block));
    ASSERT_TRUE(window.pumpUntil(kDebugIoNotification, 5s, [](int) {}));
    sim::SimBus::instance().unplug(board->chip());
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (block.running.load() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(block.running.load(), 0);
    EXPECT_NE(block.error.load(), 0);
    EXPECT_EQ(block.power.load(), 0);
    EXPECT_TRUE(window.pumpUntil(kDebugIoNotification, 1s, [](int) {}));
    EXPECT_TRUE(thread.Stop());
    EXPECT_FALSE(thread.Active());
}

TEST_F(OnUsbBoard, StopWakesASlowThreadAtOnce)
{
    // A period that cannot run out: the thread ends within Stop's wait only when Stop wakes it.
    DebugIoThread thread(std::chrono::hours(1));
    block.window = &window;
    ASSERT_TRUE(thread.Start(&block));
    EXPECT_FALSE(thread.Start(&block)); // one thread at a time
    EXPECT_TRUE(thread.Stop());
    EXPECT_EQ(block.stopWord.load(), 1);
    EXPECT_EQ(window.pending(), 0u); // stopped inside its first period: nothing driven, nothing posted
}

class OnPrinterPort : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(sim::PlugPrinterPortVna("load", &error)) << error;
        vna = sim::PluggedPrinterPortVna();
        parport::SetPortBackend(std::make_unique<parport::SimPortBackend>());
        port = std::make_unique<CParallelPort>(1);
        ASSERT_EQ(port->ConstructionMessage(), 0);
        ASSERT_TRUE(port->SetPort("LPT1", int(sim::SimPrinterPortVna::kBaseAddress)));
        block.parallel = true;
        block.parallelPort = port.get();
    }
    void TearDown() override
    {
        port.reset();
        parport::SetPortBackend(nullptr);
        sim::UnplugPrinterPortVna();
    }

    std::shared_ptr<sim::SimPrinterPortVna> vna;
    std::unique_ptr<CParallelPort> port;
    DebugIoBlock block;
    NotificationQueue window;
};

TEST_F(OnPrinterPort, AllLowWritesZeroDataAndTheInvertedControlLines)
{
    BuildDebugIoMasks(block, allLow());
    ASSERT_GE(runFor(block, window, 3), 3);
    EXPECT_EQ(vna->dataRegister(), 0x00);
    EXPECT_EQ(vna->controlRegister() & 0x0F, 0x0B);
}

TEST_F(OnPrinterPort, ToggledClockAndHighLinesReachTheRegisters)
{
    auto choices = allLow();
    choices[kAdcSclk] = kLineToggle; // data bit 5
    choices[kSwitch0] = kLineHigh;   // control bit 0, inverted by the port
    choices[kAtten1] = kLineHigh;    // control bit 2, not inverted
    BuildDebugIoMasks(block, choices);
    const int posted = runFor(block, window, 4);
    ASSERT_GE(posted, 4);
    EXPECT_EQ(vna->dataRegister(), posted % 2 ? 0x20 : 0x00);
    EXPECT_EQ(vna->controlRegister() & 0x0F, (0x01 | 0x04) ^ 0x0B);
}

TEST_F(OnPrinterPort, WithoutABaseAddressNothingIsWrittenAndTheLampsShowLow)
{
    ASSERT_FALSE(port->SetPort("LPT1", 0));
    auto choices = allLow();
    choices[kDdsReset] = kLineHigh;
    BuildDebugIoMasks(block, choices);
    vna->clearHistories();
    ASSERT_GE(runFor(block, window, 2), 2);
    EXPECT_EQ(vna->dataWrites(), 0);
    EXPECT_EQ(vna->controlWrites(), 0);
    EXPECT_EQ(block.input1.load(), 0);
    EXPECT_EQ(block.input2.load(), 0);
}

} // namespace
} // namespace corvane
