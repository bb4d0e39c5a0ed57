// Error terms and 12-term correction of 2001 points, the sizes of a full scan.
#include "corvane/document/calibration/ErrorCorrection.h"
#include "corvane/document/calibration/ErrorTerms.h"

#include "tests/document/calibration/CalibrationFixture.h"

#include <benchmark/benchmark.h>

namespace {

using namespace corvane;
using namespace corvane::test;

constexpr int kPoints = 2001;
constexpr double kStart = 1e6, kStop = 180e6;

// The common starting state, built outside the timed loops. The order matters: the standards are
// measured into st before the error terms are computed from it, and the terms exist before they
// are mapped to the scan. The fixed seed repeats the same random sequence on each construction.
struct Setup {
    CalibrationState st;
    CalibrationSettings cfg = planSettings(kStart, kStop, kPoints);
    ScanDataSet raw, corrected;

    Setup()
    {
        std::mt19937 rng(1);
        ErrorBox box = randomErrorBox(kPoints, rng);
        measureStandards(st, box, kStart, kStop, kPoints);
        st.calibrationModeWord = kTwelveTermModeWord;
        ComputeErrorTerms(st);
        MapCalibrationToScan(st, cfg);
        preparePlan(raw, kStart, kStop, kPoints, 15, 0);
        corrected.Allocate(kPoints, true, true, false);
        // Each point gets its own random device, seen through the same error box.
        for (size_t i = 0; i < kPoints; ++i)
            store(raw, i, measure(box, i, randomDevice(rng)));
    }
};

void BM_ComputeErrorTerms(benchmark::State& state)
{
    Setup s;
    for (auto _ : state) {
        ComputeErrorTerms(s.st);
        benchmark::DoNotOptimize(s.st.termSets[0].S11.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ComputeErrorTerms);

void BM_MapCalibrationToScan(benchmark::State& state)
{
    Setup s;
    // Setup has already mapped once with the unchanged plan. Over 179 MHz, 1999 steps are about
    // 89.545 kHz each, against 89.5 kHz for 2001 evenly spaced points, so the two grids drift
    // apart between the ends.
    s.cfg.traceSteps = 1999; // a plan that interpolates
    for (auto _ : state) {
        MapCalibrationToScan(s.st, s.cfg);
        benchmark::DoNotOptimize(s.st.mappedTermSets[0].S11.data());
    }
}
BENCHMARK(BM_MapCalibrationToScan);

void BM_CorrectPointsTwelveTerm(benchmark::State& state)
{
    Setup s;
    for (auto _ : state) {
        // The last index is inclusive: 0 to 2000 is 2001 points, the count given to
        // SetItemsProcessed. Results go to a separate set, so each iteration starts from the same
        // raw data.
        CorrectPoints(0, kPoints - 1, s.corrected, s.raw, s.st, s.cfg);
        benchmark::DoNotOptimize(s.corrected.S11.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_CorrectPointsTwelveTerm);

} // namespace
