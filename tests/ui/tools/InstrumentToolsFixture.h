#pragma once
// The instrument tools offscreen on a real document whose facade reaches one emulated board running
// the real firmware: the sweep thread posts to a queue that the test delivers to the document.

#include "corvane/acquisition/device/CDevice.h"
#include "corvane/acquisition/sweep/SweepThreadProc.h"
#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/headless/HeadlessUi.h"
#include "platform/notify/NotificationQueue.h"
#include "sim/board/SimBus.h"
#include "sim/board/SimulatedBoard.h"
#include "tests/ui/QtTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace corvane::test {

// The emulated detectors read G x 2^28 counts for a unit response: this scale reads |S| in volts.
inline constexpr double kUnitVoltsPerCount = 1.0 / (0.5 * 268435456.0);

class ToolsOnBoard : public ::testing::Test {
protected:
    void plug(const char* description)
    {
        qtApp();
        std::string error;
        ASSERT_TRUE(sim::SimBus::instance().plug(description, &error)) << error;
        board = sim::SimBus::instance().boards().back();
        context.ui = &ui;
        context.mainWindow = &ids;
        doc = std::make_unique<CCorvaneDoc>(context);
        doc->SetSweepProcedures(SweepProcedures{SweepThreadProc, nullptr, nullptr});
        doc->interfaceTypeId = kDeviceUsb;
        ASSERT_EQ(doc->GetDevice()->SetMode(kDeviceUsb), 1);
        doc->adcVoltsPerCount = kUnitVoltsPerCount;
        doc->adcCurrentMode = 10; // the fastest conversions
        doc->scanStart = 10e6;
        doc->scanStop = 20e6;
    }
    void TearDown() override
    {
        doc.reset();
        sim::SimBus::instance().unplugAll();
    }
    // Delivers the thread's notifications to the document until `count` of `id` have come.
    bool deliver(int id, int count)
    {
        for (int n = 0; n < count; ++n)
            if (!ids.pumpUntil(id, std::chrono::seconds(20), [this](int i) { doc->OnForwardedNotification(i); }))
                return false;
        return true;
    }

    TempXdg xdg;
    HeadlessUi ui;
    NotificationQueue ids;
    ApplicationContext context;
    std::unique_ptr<CCorvaneDoc> doc;
    std::shared_ptr<sim::SimulatedBoard> board;
};

} // namespace corvane::test
