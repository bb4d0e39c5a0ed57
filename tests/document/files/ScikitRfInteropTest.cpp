// Touchstone files exchanged with scikit-rf: files it writes read here to the same values, and files
// written here load there to the same values; the Y and Z conversions match its s2y and s2z.
// Skipped when no python3 with the skrf module is installed.
#include "FilesTestSupport.h"

#include "corvane/document/files/DataSetReader.h"
#include "corvane/document/files/DataSetWriter.h"
#include "corvane/document/files/TouchstoneMath.h"
#include "platform/base/Cfmt.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace corvane {
namespace {

// One line of the helper's output: a tag ("s", "z", "y"), the frequency and complex values.
struct ReferencePoint {
    char tag = 0;
    double frequency = 0.0;
    // Two-port points hold four values in the order S11, S21, S12, S22. For one-port files the
    // tests read just the first.
    std::vector<Complex> values;
};

// Tries each interpreter by importing the module and returns the first that exits with 0. An
// absent interpreter also gives a non-zero status through the shell, so it is passed over without
// a special case. An empty result makes the fixture skip.
std::string pythonWithSkrf()
{
    for (const char* candidate : {"/usr/bin/python3", "python3"}) {
        std::string command = std::string(candidate) + " -c 'import skrf' >/dev/null 2>&1";
        if (std::system(command.c_str()) == 0)
            return candidate;
    }
    return {};
}

// Turns each tagged output line into a point, in output order. Errors do not surface here: a pipe
// that fails to open or a script that stops early just gives fewer points, so callers must check
// the count before indexing.
std::vector<ReferencePoint> runHelper(const std::string& python, const std::string& arguments)
{
    const std::string script = std::string(CORVANE_TEST_DATA) + "/../document/files/skrf_interop.py";
    const std::string command = python + " " + script + " " + arguments + " 2>/dev/null";
    std::vector<ReferencePoint> points;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return points;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream in(line);
        std::string tag;
        in >> tag;
        if (tag != "s" && tag != "z" && tag != "y")
            continue; // the module's own notices
        ReferencePoint p;
        p.tag = tag[0];
        std::string token;
        in >> token;
        p.frequency = cstrtod(token.c_str());
        std::string re, im;
        // Values are taken in pairs, so a lone number at the end of a line is dropped.
        while (in >> re >> im)
            p.values.emplace_back(cstrtod(re.c_str()), cstrtod(im.c_str()));
        points.push_back(p);
    }
    pclose(pipe);
    return points;
}

class ScikitRfInterop : public testing::Test {
protected:
    void SetUp() override
    {
        m_python = pythonWithSkrf();
        // GTEST_SKIP in SetUp keeps the test body from running, so the tests can rely on m_python
        // naming a working interpreter.
        if (m_python.empty())
            GTEST_SKIP() << "python3 with scikit-rf is not installed";
    }
    std::string m_python;
};

TEST_F(ScikitRfInterop, FilesWrittenByScikitRfReadToTheSameValues)
{
    test::TempDir dir;
    // The helper both writes the files and prints the points it put in them. That printout is the
    // expected data for all three files.
    std::vector<ReferencePoint> written = runHelper(m_python, "write " + dir.Path());
    ASSERT_EQ(written.size(), 5u);
    for (const char* name : {"skrf_ri.s2p", "skrf_ma.s2p", "skrf_db.s1p"}) {
        SCOPED_TRACE(name);
        ParsedDataSet parsed;
        DataSetReadResult r = ReadDataSetFile(dir.File(name), {}, parsed);
        ASSERT_TRUE(r.ok) << r.messageId << " line " << r.line;
        const bool twoPort = std::string(name).find("s2p") != std::string::npos;
        EXPECT_EQ(parsed.pointCount, 5);
        EXPECT_EQ(parsed.scale, FrequencyScale::Linear);
        EXPECT_DOUBLE_EQ(parsed.StartHz(), written.front().frequency);
        EXPECT_DOUBLE_EQ(parsed.StopHz(), written.back().frequency);
        EXPECT_EQ(parsed.referenceR, 50.0);
        EXPECT_EQ(parsed.validity, twoPort ? 15u : 2u);
        // The order matches that of ReferencePoint values. For the one-port file the loop below
        // stops after S11, the array that validity 2 stands for.
        const std::vector<Complex>* arrays[4] = {&parsed.S11, &parsed.S21, &parsed.S12, &parsed.S22};
        for (int i = 0; i < 5; ++i) {
            for (int p = 0; p < (twoPort ? 4 : 1); ++p) {
                Complex expected = written[i].values[p];
                EXPECT_NEAR(std::abs((*arrays[p])[i] - expected), 0.0, 1e-12) << "point " << i << " p " << p;
            }
        }
    }
}

TEST_F(ScikitRfInterop, FilesWrittenHereLoadThereToTheSameValues)
{
    test::TempDir dir;
    ScanDataSet set;
    test::MakeThreePointSet(set);
    set.start = 1e9;
    set.stop = 3e9;
    for (int format = 0; format < 3; ++format) {
        for (DataSetLayout layout : {DataSetLayout::TouchstoneTwoPort, DataSetLayout::TouchstoneOnePort}) {
            const bool twoPort = layout == DataSetLayout::TouchstoneTwoPort;
            DataSetWriteSettings s;
            s.touchstoneFileFormat = format;
            const std::string path = dir.File(cfmt("f%d.s%dp", format, twoPort ? 2 : 1));
            std::string error;
            ASSERT_TRUE(SaveDataSetFile(path, layout, set, nullptr, s, TollanPart::None, &error)) << error;
            SCOPED_TRACE(path);
            std::vector<ReferencePoint> read = runHelper(m_python, "read " + path);
            std::vector<ReferencePoint> sPoints, zPoints, yPoints;
            for (const ReferencePoint& p : read)
                (p.tag == 's' ? sPoints : p.tag == 'z' ? zPoints : yPoints).push_back(p);
            ASSERT_EQ(sPoints.size(), 3u);
            const std::vector<double> f = set.Frequencies();
            for (int i = 0; i < 3; ++i) {
                EXPECT_DOUBLE_EQ(sPoints[i].frequency, f[i]);
                FourPort s4 = {set.S11[i], set.S21[i], set.S12[i], set.S22[i]};
                // The 2e-8 leaves room for the rounding of numbers to the digits written in the
                // file, unlike the 1e-12 used for files that come from scikit-rf.
                for (int p = 0; p < (twoPort ? 4 : 1); ++p)
                    EXPECT_NEAR(std::abs(sPoints[i].values[p] - s4[p]), 0.0, 2e-8) << "point " << i << " p " << p;
                if (!twoPort)
                    continue;
                ASSERT_EQ(zPoints.size(), 3u);
                ASSERT_EQ(yPoints.size(), 3u);
                // Both results are relative to the reference impedance, so the helper's z and y
                // have to be in the same normalised form to be compared without scaling.
                FourPort z = NormalisedZFromS(s4);
                FourPort y = NormalisedYFromS(s4);
                for (int p = 0; p < 4; ++p) {
                    // The limit grows with the value, because the conversion can magnify the
                    // rounding of S: for |z| = 100 it is 1.01e-4, and for tiny values it stays
                    // near 1e-6.
                    EXPECT_NEAR(std::abs(z[p] - zPoints[i].values[p]), 0.0, 1e-6 * (1 + std::abs(z[p])));
                    EXPECT_NEAR(std::abs(y[p] - yPoints[i].values[p]), 0.0, 1e-6 * (1 + std::abs(y[p])));
                }
            }
        }
    }
}

} // namespace
} // namespace corvane
