/*
 * Builds a document in a temporary directory, attaches it to a simulated device and replaces its
 * sweep with a function that produces numbers without measuring. The sweep writes into the
 * request's destination and posts its progress to the shared queue, through which the scripted
 * dialogs also work. Setup has to plug in the device before the document selects USB, and teardown
 * detaches the dialogs before the document goes.
 */
#pragma once
// A document on an emulated board (so that the hardware checks pass) with scripted message boxes and
// calibration dialogs. The sweep thread is scripted: every point of a run reads a value that differs
// from run to run, so a calibration computed from a run that should not count shows.

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/headless/HeadlessUi.h"
#include "corvane/document/headless/ScriptedCalibrationDialogs.h"
#include "corvane/acquisition/device/CDevice.h"
#include "platform/notify/NotificationQueue.h"
#include "sim/board/SimBus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace corvane::test {

// Never reset, so tests in one process must compare runs and not expect absolute values.
inline std::atomic<int> g_scriptedRuns{0};

// Ends by itself after steps + 1 points; at a fixed frequency it rewrites element 0 until the stop
// word changes.
inline int ScriptedSweep(ScanRequest* r)
{
    // Run 1 gives a real part of 0.51, run 2 gives 0.52.
    const int run = ++g_scriptedRuns;
    auto post = [r](uint32_t id) {
        if (id && r->window)
            r->window->post(int(id));
    };
    post(r->startId);
    for (int i = 0; r->fixedFrequency || i <= r->steps; ++i) {
        if (r->stopWord.load() != kStopRunning)
            break;
        const int index = r->fixedFrequency ? 0 : i;
        if (index < r->destinationCapacity) {
            r->firstDestination[index] = Complex(0.5 + 0.01 * run, 0.001 * i);
            if (r->secondDestination)
                r->secondDestination[index] = Complex(0.25, 0.01 * run);
        }
        post(r->pointId);
        // Keeps an endless run from flooding the queue with point messages.
        if (r->fixedFrequency)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    post(r->endId);
    // Tells a requested stop from a run that reached its end.
    r->stopWord = r->stopWord.load() != kStopRunning ? kStopAfterStop : kStopNormalEnd;
    r->running = 0;
    return 0;
}

class CalibrateFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name keep parallel runs apart.
        m_root = std::filesystem::temp_directory_path() /
                 ("corvane-calibrate-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_root);
        ::setenv("XDG_CONFIG_HOME", m_root.c_str(), 1);
        ::setenv("XDG_DATA_HOME", m_root.c_str(), 1);
        std::string error;
        ASSERT_TRUE(sim::SimBus::instance().plug(DeviceDescription(), &error)) << error;
        context.applicationName = "CorvaneCalibrateTest";
        context.mainWindow = &queue;
        context.ui = &ui;
        doc = std::make_unique<CCorvaneDoc>(context);
        dialogs = std::make_unique<ScriptedCalibrationDialogs>(*doc, queue);
        doc->RegisterCalibrationDialogs(dialogs.get());
        doc->SetSweepProcedures(SweepProcedures{ScriptedSweep, nullptr, nullptr});
        doc->interfaceTypeId = kDeviceUsb;
        ASSERT_EQ(doc->GetDevice()->SetMode(kDeviceUsb), 1);
        doc->twoPortBuffers = 1;
        ASSERT_TRUE(doc->AllocateBuffers(doc->pointCapacity + 1));
        // Four steps make five points, 10 MHz apart from 1 to 41 MHz.
        doc->traceSteps = 4;
        doc->scanStart = 1e6;
        doc->scanStop = 41e6;
        doc->adcCurrentMode = 10;
    }
    void TearDown() override
    {
        doc->UnregisterCalibrationDialogs(dialogs.get());
        doc.reset();
        sim::SimBus::instance().unplugAll();
        std::filesystem::remove_all(m_root);
    }
    // Called from SetUp, when overrides already take effect.
    virtual std::string DeviceDescription() const { return "open"; }

    std::filesystem::path m_root;
    ApplicationContext context;
    NotificationQueue queue;
    HeadlessUi ui;
    std::unique_ptr<CCorvaneDoc> doc;
    std::unique_ptr<ScriptedCalibrationDialogs> dialogs;
};

} // namespace corvane::test
