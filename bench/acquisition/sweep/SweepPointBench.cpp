// Wall time of a scan point through the route real boards take: the sweep thread's loop, the facade's
// dispatch, the point packets and their replies through platform/usb to the emulated board, which runs
// the firmware image. The emulator runs the 8051 inside each transfer of the calling thread, as fast
// as the host allows, and the converters' time passes in virtual time only: the figure is the host
// software plus the emulated firmware, not what a real board takes (virtual_us_per_point is that).
#include "corvane/acquisition/device/CDevice.h"
#include "corvane/acquisition/sweep/SweepThreadProc.h"
#include "platform/notify/NotificationQueue.h"
#include "sim/board/SimBus.h"
#include "sim/board/SimulatedBoard.h"
#include "sim/rf/Ltc2440.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace corvane;

namespace {

// Arguments: harmonic word, sample word, readings per sample.
void BM_SweepPoint(benchmark::State& state)
{
    constexpr int kSteps = 100;
    std::string error;
    if (!sim::SimBus::instance().plug("through", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const auto board = sim::SimBus::instance().boards().back();
    CDevice device("", 0);
    device.SetMode(kDeviceUsb);
    std::vector<Complex> first(kSteps + 1), second(kSteps + 1);
    NotificationQueue ids;
    ScanRequest request;
    auto scan = [&] {
        request.startFrequency = 1e6;
        request.step = 0.1e6;
        request.ddsClock = sim::SimulatedBoard::kDdsClockHz;
        request.steps = kSteps;
        request.firstDestination = first.data();
        request.secondDestination = second.data();
        request.destinationCapacity = kSteps + 1;
        request.window = &ids;
        request.pointId = 32772;
        request.sampleWord = uint32_t(state.range(1));
        request.readingsPerSample = int32_t(state.range(2));
        request.reflectionAdc = 1;
        request.transmissionAdc = (state.range(1) & VNA_MODE_BOTH) ? 2 : 0;
        request.harmonicWord = uint32_t(state.range(0));
        request.device = &device;
        request.resultScale = 1.0;
        request.stopWord = kStopRunning;
        request.status = kScanOk;
        request.running = 1;
        SweepThreadProc(&request);
        ids.pump([](int id) { benchmark::DoNotOptimize(id); });
        return request.status.load() == kScanOk;
    };
    // The first scan opens the device and waits out the converters' power-on conversion.
    if (!scan()) {
        state.SkipWithError("the scan failed");
        sim::SimBus::instance().unplugAll();
        return;
    }
    uint64_t virtualNs = 0, instructions = 0;
    for (auto _ : state) {
        const uint64_t timeBefore = board->chip()->virtualTimeNs();
        const uint64_t countBefore = board->chip()->instructionCount();
        if (!scan())
            state.SkipWithError("the scan failed");
        virtualNs += board->chip()->virtualTimeNs() - timeBefore;
        instructions += board->chip()->instructionCount() - countBefore;
    }
    // "us_per_point" is the wall time, a rate inverted; "wall_pct_of_conversions" the wall time as a
    // percentage of the fastest conversions the point needs (N samples x readings, each at least
    // 284 us), an upper bound of the host software's share.
    const double points = double(kSteps + 1) * double(state.iterations());
    const int samples = (state.range(0) & 1) ? 4 << ((state.range(0) >> 4) & 7) : 2;
    const double conversionUs = double(sim::Ltc2440::conversionTimeNs(1)) / 1000.0;
    const double conversions = double(kSteps + 1) * samples * double(state.range(2));
    const auto kPerUnit = benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;
    state.counters["us_per_point"] = benchmark::Counter(double(kSteps + 1) * 1e-6, kPerUnit);
    state.counters["wall_pct_of_conversions"] = benchmark::Counter(conversions * conversionUs * 1e-6 / 100.0, kPerUnit);
    state.counters["virtual_us_per_point"] = double(virtualNs) / 1000.0 / points;
    state.counters["firmware_instructions_per_point"] = double(instructions) / points;
    sim::SimBus::instance().unplugAll();
}

} // namespace

BENCHMARK(BM_SweepPoint)
    ->ArgNames({"harmonic_word", "sample_word", "readings"})
    ->Args({0x00, 0x01, 1})   // basic mode, ADC 1
    ->Args({0x00, 0x41, 1})   // basic mode, both ADCs
    ->Args({0x11, 0x41, 1})   // 8 samples, both ADCs
    ->Args({0x31, 0x41, 1})   // 32 samples, both ADCs
    ->Args({0x31, 0x41, 20})  // 32 samples, 20 readings a sample
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
