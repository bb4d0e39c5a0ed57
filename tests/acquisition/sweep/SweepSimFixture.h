#pragma once
// A sweep run against one emulated board running the real firmware, through the facade's USB
// route: the request, its destination arrays and the ids the thread posts.

#include "corvane/acquisition/device/CDevice.h"
#include "corvane/acquisition/sweep/SweepThreadProc.h"
#include "platform/notify/NotificationQueue.h"
#include "sim/board/SimBus.h"
#include "sim/board/SimulatedBoard.h"
#include "sim/rf/VnaFrontEnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace corvane::testing {

inline constexpr uint32_t kStartId = 32771, kPointId = 32772, kEndId = 32773;
// The emulated detectors read G x 2^28 counts for a unit response: this scale gives S-parameters.
inline constexpr double kUnitScale = 1.0 / (sim::VnaFrontEnd::kDetectorGain * 268435456.0);
// Speed code 1: the LTC2440's fastest rate (OSR 64).
inline constexpr uint32_t kFastestAdc = 1;

class SweepOnBoard : public ::testing::Test {
protected:
    void TearDown() override { sim::SimBus::instance().unplugAll(); }

    // Plugs `description`, opens the facade on the USB route and prepares a linear scan.
    void plug(const char* description, int steps = 4, double startHz = 1e6, double stopHz = 60e6)
    {
        std::string error;
        ASSERT_TRUE(sim::SimBus::instance().plug(description, &error)) << error;
        board = sim::SimBus::instance().boards().back();
        prepare(steps, startHz, stopHz);
    }

    // Opens the facade on the USB route (whichever back end the layer uses) and prepares the scan.
    void prepare(int steps, double startHz, double stopHz)
    {
        device = std::make_unique<CDevice>("", 0);
        ASSERT_TRUE(device->UsbPresent());
        ASSERT_EQ(device->SetMode(kDeviceUsb), 1);
        first.assign(steps + 1, Complex(99, 99));
        second.assign(steps + 1, Complex(99, 99));
        request.startFrequency = startHz;
        request.step = (stopHz - startHz) / steps;
        request.ddsClock = sim::SimulatedBoard::kDdsClockHz;
        request.steps = steps;
        request.firstDestination = first.data();
        request.secondDestination = second.data();
        request.destinationCapacity = steps + 1;
        request.window = &ids;
        request.startId = kStartId;
        request.pointId = kPointId;
        request.endId = kEndId;
        request.phaseChangeDelay = 40;
        request.sweepCurrentStartDelay = 100;
        request.adcCurrentStepDelay = 100;
        request.sampleWord = VNA_MODE_BOTH | kFastestAdc;
        request.readingsPerSample = 1;
        request.reflectionAdc = 1;
        request.transmissionAdc = 2;
        request.device = device.get();
        request.resultScale = kUnitScale;
    }

    // Runs the thread to its end and collects what it posted.
    void run()
    {
        request.stopWord = kStopRunning;
        request.status = kScanOk;
        request.running = 1;
        std::thread thread(SweepThreadProc, &request);
        thread.join();
        ids.pump([this](int id) { posted.push_back(id); });
    }

    // The frequency the device under test sees at point i: the RF DDS's quantised output, times k.
    double pointFrequency(int i, int harmonic = 1) const
    {
        const double f = request.startFrequency + i * request.step;
        const double word = std::trunc(f / harmonic / request.ddsClock * 4294967296.0);
        return harmonic * word * request.ddsClock / 4294967296.0;
    }

    int count(int id) const { return int(std::count(posted.begin(), posted.end(), id)); }

    std::shared_ptr<sim::SimulatedBoard> board;
    std::unique_ptr<CDevice> device;
    ScanRequest request;
    NotificationQueue ids;
    std::vector<int> posted;
    std::vector<Complex> first, second;
};

} // namespace corvane::testing
