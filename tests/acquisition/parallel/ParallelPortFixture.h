#pragma once
// The parallel-port link on the simulated printer-port VNA: the plugged board, the port layer
// pointed at it (optionally through the fault-injecting back end) and a link with its base set.

#include "corvane/acquisition/parallel/CParallelPort.h"
#include "platform/parport/PortIo.h"
#include "platform/parport/SimPortBackend.h"
#include "sim/parport/SimPrinterPortVna.h"
#include "tests/platform/parport/FaultPortBackend.h"

#include <gtest/gtest.h>

#include <memory>

namespace corvane::testing {

// The emulated detectors read G x 2^28 counts for a unit response: this scale gives S-parameters.
inline constexpr double kUnitScale = 1.0 / (sim::VnaFrontEnd::kDetectorGain * 268435456.0);
inline constexpr int kBase = int(sim::SimPrinterPortVna::kBaseAddress);

class OnPrinterPort : public ::testing::Test {
protected:
    void TearDown() override
    {
        port.reset();
        parport::SetPortBackend(nullptr);
        sim::UnplugPrinterPortVna();
    }

    // Plugs `description` and makes a link on driver road `driver` with the board's base address.
    void plug(const char* description, int driver = 1)
    {
        std::string error;
        ASSERT_TRUE(sim::PlugPrinterPortVna(description, &error)) << error;
        vna = sim::PluggedPrinterPortVna();
        auto wrapper = std::make_unique<FaultPortBackend>(std::make_unique<parport::SimPortBackend>());
        fault = wrapper.get();
        parport::SetPortBackend(std::move(wrapper));
        port = std::make_unique<CParallelPort>(driver);
        ASSERT_EQ(port->ConstructionMessage(), 0);
        ASSERT_TRUE(port->SetPort("LPT1", kBase));
    }

    std::shared_ptr<sim::SimPrinterPortVna> vna;
    FaultPortBackend* fault = nullptr;
    std::unique_ptr<CParallelPort> port;
};

} // namespace corvane::testing
