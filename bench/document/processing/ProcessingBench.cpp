// Point processing of 2001 points into every display quantity but the trace equations and the
// time-domain traces (none compiled, TDR off): quantities 0-46, 55 and 56, the set bench/compare.py
// has numpy compute (41-45 are S21's own forms there). And the chirp-z TDR of 2001 points to
// 1001 samples, with its plan built as a first transform needs it and with the plan reused, against
// the direct sum. bench/compare.py times numpy on the same work.
#include "corvane/document/processing/ChirpZ.h"
#include "corvane/document/processing/PointProcessing.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace corvane;
constexpr int kPoints = 2001;

void fill(ScanDataSet& set)
{
    set.Allocate(kPoints, true, true, false);
    set.start = 1e6;
    set.stop = 2001e6;
    set.pointCount = kPoints;
    set.validity = 15;
    set.tdrEnable = 0;
    for (int i = 0; i < kPoints; ++i) {
        const double ph = -6.283185307179586 * set.FrequencyAt(i) * 3e-9;
        set.S11[i] = std::polar(0.3, ph);
        set.S21[i] = std::polar(0.8, ph * 0.5);
        set.S12[i] = set.S21[i];
        set.S22[i] = std::polar(0.2, ph * 0.7);
    }
}

void BM_ProcessPointsAllQuantities(benchmark::State& state)
{
    ScanDataSet set;
    fill(set);
    std::vector<std::vector<double>> arrays(kDisplayQuantityCount, std::vector<double>(kPoints));
    std::vector<double*> display;
    for (auto& a : arrays)
        display.push_back(a.data());
    ProcessingContext ctx;
    ctx.displaySelection = FlagSet128::fromHalves(~0ull, 0).Or(FlagSet128::bit(55)).Or(FlagSet128::bit(56));
    for (auto _ : state) {
        ProcessPoints(set, 0, kPoints - 1, display.data(), 1, 0, {}, ctx);
        benchmark::ClobberMemory();
    }
}

void BM_ChirpZ2001To1001(benchmark::State& state)
{
    ScanDataSet set;
    fill(set);
    ChirpZPlanPtr plan = CreateChirpZPlan(nullptr, kPoints, kWindowHamming, 0, 1001, 1001e6, 1e6, 0, 1e-10);
    std::vector<Complex> y(1001);
    for (auto _ : state) {
        RunChirpZ(plan.get(), set.S11.data(), y.data());
        benchmark::DoNotOptimize(y.data());
    }
}

void BM_ChirpZPlanAndRun2001To1001(benchmark::State& state)
{
    ScanDataSet set;
    fill(set);
    std::vector<Complex> y(1001);
    for (auto _ : state) {
        ChirpZPlanPtr plan = CreateChirpZPlan(nullptr, kPoints, kWindowHamming, 0, 1001, 1001e6, 1e6, 0, 1e-10);
        RunChirpZ(plan.get(), set.S11.data(), y.data());
        benchmark::DoNotOptimize(y.data());
    }
}

void BM_DirectSum2001To1001(benchmark::State& state)
{
    ScanDataSet set;
    fill(set);
    std::vector<Complex> y(1001);
    for (auto _ : state) {
        for (int k = 0; k < 1001; ++k) {
            Complex acc = 0;
            for (int i = 0; i < kPoints; ++i)
                acc += set.S11[i] * std::polar(1.0, 6.283185307179586 * (1001e6 + i * 1e6) * (k * 1e-10));
            y[k] = acc;
        }
        benchmark::DoNotOptimize(y.data());
    }
}

} // namespace

BENCHMARK(BM_ProcessPointsAllQuantities)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChirpZ2001To1001)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChirpZPlanAndRun2001To1001)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectSum2001To1001)->Unit(benchmark::kMillisecond)->Iterations(3);
