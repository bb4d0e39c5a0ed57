// Reading and writing a 2001-point two-port Touchstone file (S, RI), the size of a full scan.
// bench/compare.py times scikit-rf against these; with CORVANE_BENCH_S2P set, writing leaves its file
// there and reading reads that file, so that both sides read one file.
#include "corvane/document/files/DataSetReader.h"
#include "corvane/document/files/DataSetWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kPoints = 2001;

// Gives each parameter a constant magnitude and a phase linear in the index, so the values vary
// from point to point yet are the same in each run. S11, for example, turns by -0.01 rad a point
// and reaches -20 rad at index 2000. The span of 2000 MHz over 2000 steps makes the spacing 1 MHz.
void fillSet(corvane::ScanDataSet& set)
{
    set.Init();
    set.Allocate(kPoints, true, true, false);
    set.start = 1e6;
    set.stop = 2001e6;
    set.pointCount = kPoints;
    set.validity = 15;
    for (int i = 0; i < kPoints; ++i) {
        double phase = -0.01 * i;
        set.S11[i] = std::polar(0.3, phase);
        set.S21[i] = std::polar(0.9, 2 * phase);
        set.S12[i] = std::polar(0.05, 3 * phase);
        set.S22[i] = std::polar(0.2, phase + 1.0);
    }
}

// Shared by all four benchmarks, so the files and the in-memory text are made with the same
// settings.
corvane::DataSetWriteSettings riSettings()
{
    corvane::DataSetWriteSettings s;
    s.touchstoneFileFormat = 2;
    return s;
}

// With the shared variable set, name is ignored and writer and reader get the same path. Otherwise
// the file goes to TMPDIR, or to /tmp if that is unset, and the differing names keep the two
// benchmarks off each other's file.
std::string benchFile(const char* name)
{
    if (const char* shared = std::getenv("CORVANE_BENCH_S2P"))
        return shared;
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/" + name;
}

void BM_WriteS2p2001(benchmark::State& state)
{
    corvane::ScanDataSet set;
    fillSet(set);
    const corvane::DataSetWriteSettings s = riSettings();
    const std::string path = benchFile("corvane_bench_write.s2p");
    // Each iteration saves to the same path again, so one file at most is left to remove
    // afterwards.
    for (auto _ : state) {
        std::string error;
        bool ok = corvane::SaveDataSetFile(path, corvane::DataSetLayout::TouchstoneTwoPort, set, nullptr, s,
                                           corvane::TollanPart::None, &error);
        benchmark::DoNotOptimize(ok);
    }
    // A shared file has to outlive this benchmark because the reading side depends on it.
    if (!std::getenv("CORVANE_BENCH_S2P"))
        std::remove(path.c_str());
}
BENCHMARK(BM_WriteS2p2001)->Unit(benchmark::kMillisecond);

void BM_ReadS2p2001(benchmark::State& state)
{
    corvane::ScanDataSet set;
    fillSet(set);
    const std::string path = benchFile("corvane_bench_read.s2p");
    const bool shared = std::getenv("CORVANE_BENCH_S2P") != nullptr;
    // In shared mode nothing is written here, so the file must already exist. BM_WriteS2p2001 is
    // registered earlier and leaves it there when it runs first.
    if (!shared)
        corvane::SaveDataSetFile(path, corvane::DataSetLayout::TouchstoneTwoPort, set, nullptr, riSettings(),
                                 corvane::TollanPart::None, nullptr);
    corvane::ScanDataSet target;
    target.Init();
    for (auto _ : state) {
        // A fresh result for each iteration keeps earlier parses out of the timing, while target
        // is reused. The commit is timed too, and the short-circuit skips it after a failed read.
        corvane::ParsedDataSet parsed;
        corvane::DataSetReadResult r = corvane::ReadDataSetFile(path, {}, parsed);
        if (!r.ok || !corvane::CommitDataSet(parsed, parsed.scale, target))
            state.SkipWithError("read failed");
    }
    if (!shared)
        std::remove(path.c_str());
}
BENCHMARK(BM_ReadS2p2001)->Unit(benchmark::kMillisecond);

// The same work without the file system: formatting into memory, and parsing from memory.
void BM_FormatS2p2001(benchmark::State& state)
{
    corvane::ScanDataSet set;
    fillSet(set);
    const corvane::DataSetWriteSettings s = riSettings();
    for (auto _ : state) {
        // The string is created and released inside the loop, so its memory handling is part of
        // the time.
        std::string text = corvane::FormatDataSetFile(corvane::DataSetLayout::TouchstoneTwoPort, set, nullptr, s,
                                                      corvane::TollanPart::None);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_FormatS2p2001)->Unit(benchmark::kMillisecond);

void BM_ParseS2p2001(benchmark::State& state)
{
    corvane::ScanDataSet set;
    fillSet(set);
    // Formatted once outside the loop. Since the settings and data match those of BM_ReadS2p2001
    // when it writes its own file, the difference between the two times is roughly the cost of
    // file access.
    const std::string text = corvane::FormatDataSetFile(corvane::DataSetLayout::TouchstoneTwoPort, set, nullptr,
                                                        riSettings(), corvane::TollanPart::None);
    corvane::ScanDataSet target;
    target.Init();
    for (auto _ : state) {
        corvane::ParsedDataSet parsed;
        corvane::DataSetReadResult r = corvane::ParseDataSetText(text, "bench.s2p", {}, parsed);
        if (!r.ok || !corvane::CommitDataSet(parsed, parsed.scale, target))
            state.SkipWithError("parse failed");
    }
}
BENCHMARK(BM_ParseS2p2001)->Unit(benchmark::kMillisecond);

} // namespace
