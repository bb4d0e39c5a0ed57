// Virtual time a scan point takes on the emulated board running the real firmware, through the
// facade's USB route as a scan runs it, beside what the converters allow: a basic point reads two
// LO phases, so two LTC2440 conversions at the fastest rate (OSR 64: 284 us each) plus the
// configured delays. The figure includes the scan's start (DDS reset, the first commands, the
// sweep's discarded first pass). One command of a point spends (virtual-time trace, no delays):
// - overlapped: 284 us converting; 1 us from the ready lines to the strobe of the next point,
//   preloaded meanwhile; 22 us reading both converters; under 1 us to the next point's conversion,
//   during which the reply, taking the next command and preloading the one after run;
// - not overlapped: 284 us converting, 23 us reading, then the samples sorted, the reply, taking
//   the next command, loading its DDS words, the strobe, copying the packet and the minimum settle
//   (40 us) in turn before the next conversion starts.
#include "corvane/acquisition/device/CDevice.h"
#include "corvane/acquisition/sweep/SweepThreadProc.h"
#include "platform/notify/NotificationQueue.h"
#include "sim/board/SimBus.h"
#include "sim/board/SimulatedBoard.h"
#include "sim/rf/Ltc2440.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <thread>
#include <vector>

using namespace corvane;

namespace {

constexpr int kSteps = 200;

// Arguments: phase-change delay, start delay, step delay (us), overlap DDS loading with the conversion.
void BM_VirtualTimePerPoint(benchmark::State& state)
{
    std::string error;
    if (!sim::SimBus::instance().plug("series-r:25", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto board = sim::SimBus::instance().boards().back();
    CDevice device("", 0);
    device.SetMode(kDeviceUsb);
    NotificationQueue ids;
    std::vector<Complex> first(kSteps + 1), second(kSteps + 1);
    ScanRequest r;
    r.startFrequency = 1e6;
    r.step = 59e6 / kSteps;
    r.ddsClock = sim::SimulatedBoard::kDdsClockHz;
    r.steps = kSteps;
    r.firstDestination = first.data();
    r.secondDestination = second.data();
    r.destinationCapacity = kSteps + 1;
    r.window = &ids;
    r.phaseChangeDelay = int32_t(state.range(0));
    r.sweepCurrentStartDelay = int32_t(state.range(1));
    r.adcCurrentStepDelay = int32_t(state.range(2));
    r.sampleWord = VNA_MODE_BOTH | 1; // both converters, fastest rate
    r.readingsPerSample = 1;
    r.reflectionAdc = 1;
    r.transmissionAdc = 2;
    r.device = &device;
    r.resultScale = 1.0;
    r.overlapDdsAndAdc = uint8_t(state.range(3));
    auto run = [&] {
        r.stopWord = kStopRunning;
        r.status = kScanOk;
        r.running = 1;
        const uint64_t before = board->chip()->virtualTimeNs();
        std::thread thread(SweepThreadProc, &r);
        thread.join();
        ids.pump([](int) {});
        return double(board->chip()->virtualTimeNs() - before);
    };
    run(); // the converters' power-on conversion (slowest rate) is not a point's
    double virtualNs = 0;
    for (auto _ : state)
        virtualNs += run();
    const double conversionUs = double(sim::Ltc2440::conversionTimeNs(1)) / 1000.0;
    state.counters["virtual_us_per_point"] = virtualNs / 1000.0 / double(state.iterations()) / (kSteps + 1);
    // Two phases a point, each one conversion after the phase step's settle.
    state.counters["converter_limit_us"] = 2 * conversionUs + double(state.range(0) + state.range(2));
    sim::SimBus::instance().unplugAll();
}
BENCHMARK(BM_VirtualTimePerPoint)
    ->Args({0, 0, 0, 0})
    ->Args({40, 100, 100, 0})
    ->Args({0, 0, 0, 1})
    ->Args({40, 100, 100, 1})
   ->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
