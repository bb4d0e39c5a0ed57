// The one-port terms and the 12-term correction against scikit-rf, on non-ideal standards behind a
// random error box. Skips when python3 with the skrf module is missing.
#include "corvane/document/calibration/ErrorCorrection.h"
#include "corvane/document/calibration/ErrorTerms.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/Cfmt.h"
#include "tests/document/calibration/CalibrationFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace corvane {
namespace {

using namespace corvane::test;

// Returns the first interpreter that can import skrf, judged by the exit status of a one-line
// probe. An empty string tells the caller to skip the test.
std::string pythonWithSkrf()
{
    for (const char* python : {"/usr/bin/python3", "python3"}) {
        std::string probe = std::string(python) + " -c 'import skrf' > /dev/null 2>&1";
        if (std::system(probe.c_str()) == 0)
            return python;
    }
    return {};
}

void appendComplex(std::string& line, Complex v)
{
    // Seventeen significant digits bring a double back unchanged, so the text file adds no
    // rounding of its own to the comparison.
    line += cfmt(" %.17g %.17g", v.real(), v.imag());
}

void appendTwoPort(std::string& line, const ScanDataSet& s, size_t i)
{
    for (Complex v : {s.S11[i], s.S21[i], s.S12[i], s.S22[i]})
        appendComplex(line, v);
}

// Runs the whole chain on simulated data, then passes both its inputs and its results to a Python
// script. The verdict is the script's exit status, with its output shown as the failure message.
TEST(SkrfCrossCheck, OnePortTermsAndTwelveTermCorrectionAgree)
{
    std::string python = pythonWithSkrf();
    if (python.empty())
        GTEST_SKIP() << "python3 with scikit-rf not found";

    constexpr int n = 51;
    constexpr double start = 1e6, stop = 500e6;
    std::mt19937 rng(42);
    CalibrationState st;
    st.models.copPf = 0.08;
    st.models.lshNh = 0.5;
    st.models.rshOhms = 0.1;
    st.models.rldOhms = 50.5;
    ErrorBox box = randomErrorBox(n, rng);
    // scikit-rf's SOLT assumes no leakage between the ports.
    std::fill(box.exf.begin(), box.exf.end(), Complex());
    std::fill(box.exr.begin(), box.exr.end(), Complex());
    measureStandards(st, box, start, stop, n);
    st.calibrationModeWord = kTwelveTermModeWord;
    ComputeErrorTerms(st);
    CalibrationSettings cfg = planSettings(start, stop, n);
    MapCalibrationToScan(st, cfg);

    ScanDataSet raw, corrected;
    preparePlan(raw, start, stop, n, 15, 0);
    corrected.Allocate(n, true, true, false);
    for (size_t i = 0; i < n; ++i)
        store(raw, i, measure(box, i, randomDevice(rng)));
    CorrectPoints(0, n - 1, corrected, raw, st, cfg);

    std::string table;
    std::vector<double> f = PlanFrequencies(start, stop, n, false);
    // Each row holds 61 numbers: the frequency, three modelled reflections, five two-port
    // readings, three error terms and the corrected device, with a complex value taking two. The
    // script reads by position, so the order here and in appendTwoPort must not change on one side
    // alone.
    for (size_t i = 0; i < n; ++i) {
        ModelReflections g = modelReflections(st.models, f[i]);
        std::string line = cfmt("%.17g", f[i]);
        for (Complex v : {g.open, g.shortCircuit, g.load})
            appendComplex(line, v);
        for (const ScanDataSet* s : {&st.openStandard, &st.shortStandard, &st.loadStandard, &st.throughStandard, &raw})
            appendTwoPort(line, *s, i);
        for (Complex v : {st.termSets[0].S11[i], st.termSets[3].S11[i], st.termSets[2].S11[i]})
            appendComplex(line, v);
        appendTwoPort(line, corrected, i);
        table += line + "\n";
    }
    std::string file = (std::filesystem::temp_directory_path() / ("skrf-" + std::to_string(::getpid()) + ".txt")).string();
    ASSERT_TRUE(writeFileAtomically(file, table));
    // Error output is merged into the pipe so that a Python traceback appears in the failure
    // message.
    std::string command = python + " " + CALIBRATION_SKRF_SCRIPT + " " + file + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    // The pipe is read to its end first, so the script cannot block on a full pipe. pclose then
    // waits for it to finish, and only after that is its input file removed.
    int status = ::pclose(pipe);
    std::filesystem::remove(file);
    EXPECT_EQ(status, 0) << output;
    std::printf("%s", output.c_str());
}

} // namespace
} // namespace corvane
