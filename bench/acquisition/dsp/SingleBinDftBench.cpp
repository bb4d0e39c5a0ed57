// SingleBinDft against a plain DFT loop over precomputed cosines and sines of the same record.
#include "corvane/acquisition/dsp/SingleBinDft.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Fills s with exactly three cycles of a cosine over N samples, so the tone falls in bin 3, the
// bin both benchmarks evaluate. Sample 0 is 1e8 * cos(-0.4), truncated to 92106099.
void record(int N, std::vector<int32_t>& s)
{
    s.resize(N);
    for (int n = 0; n < N; ++n)
        s[n] = static_cast<int32_t>(1e8 * std::cos(6.283185307179586 * 3 * n / N - 0.4));
}

void BM_SingleBinDft(benchmark::State& state)
{
    const int N = static_cast<int>(state.range(0));
    std::vector<int32_t> s;
    record(N, s);
    // Built once before the timed loop, as c and sn are in the plain loop, so neither figure
    // includes computing cosines and sines.
    double table[corvane::kSingleBinDftTableSize];
    corvane::SingleBinDftTable(N, table);
    for (auto _ : state)
        benchmark::DoNotOptimize(corvane::SingleBinDft(N, 3, table, s.data()));
}

void BM_PlainDftLoop(benchmark::State& state)
{
    const int N = static_cast<int>(state.range(0));
    std::vector<int32_t> s;
    record(N, s);
    std::vector<double> c(N), sn(N);
    for (int n = 0; n < N; ++n) {
        c[n] = std::cos(6.283185307179586 * 3 * n / N);
        sn[n] = std::sin(6.283185307179586 * 3 * n / N);
    }
    for (auto _ : state) {
        double re = 0, im = 0;
        for (int n = 0; n < N; ++n) {
            re += s[n] * c[n];
            im += s[n] * sn[n];
        }
        // Both sums must be consumed, or the optimiser could drop the loop that forms them.
        benchmark::DoNotOptimize(re * 2.0 / N);
        benchmark::DoNotOptimize(im * 2.0 / N);
    }
}

} // namespace

BENCHMARK(BM_SingleBinDft)->RangeMultiplier(2)->Range(8, 256);
BENCHMARK(BM_PlainDftLoop)->RangeMultiplier(2)->Range(8, 256);
