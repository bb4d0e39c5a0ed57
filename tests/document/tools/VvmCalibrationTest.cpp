// The VVM calibration table: row editing, the interpolated correction factors, display units, and
// the ".CorvaneVVM.cal" file both ways.
#include "corvane/document/tools/VvmCalibrationFile.h"
#include "corvane/document/tools/VvmCalibrationTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace corvane;

namespace {

// Copies the rows in the order given, with no sorting or merging, so a test can set up tables that
// VvmInsertRow would not produce, such as two rows at one frequency. VvmTerminate then closes the
// table after the last row, which the lookups depend on to find its end.
VvmCalibrationTable tableOf(std::initializer_list<VvmCalEntry> rows)
{
    VvmCalibrationTable t{};
    int n = 0;
    for (const VvmCalEntry& r : rows)
        t[size_t(n++)] = r;
    VvmTerminate(t, n);
    return t;
}

// Takes the first count rows without the end marker, so one comparison checks both the order and
// the number of rows.
std::vector<double> frequencies(const VvmCalibrationTable& t, int count)
{
    std::vector<double> out;
    for (int i = 0; i < count; ++i)
        out.push_back(t[size_t(i)].frequency);
    return out;
}

// Gives each file test a folder that exists before the body runs and goes away with everything in
// it afterwards.
class VvmFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folder.
        dir = std::filesystem::temp_directory_path() / ("corvane-vvm-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string write(const std::string& name, const std::string& text)
    {
        const std::string path = (dir / name).string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before the path is returned. Binary mode leaves "\r\n" and NUL
        // bytes as the test wrote them.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::filesystem::path dir;
};

} // namespace

TEST(VvmCalibrationTable, DefaultTableEndsAfterTwelveRows)
{
    const VvmCalibrationTable t = DefaultVvmCalibrationTable();
    EXPECT_EQ(VvmRowCount(t), 12);
    // Rows 0 to 11 hold data, so the marker that ends the table, a frequency of -1, sits at index
    // 12.
    EXPECT_EQ(t[12].frequency, -1.0);
    EXPECT_EQ(t[0].frequency, 60e3);
    EXPECT_EQ(t[11].actual, 0.07071067811865475);
}

// VvmInsertRow returns the index where the row landed, or -1 when it refuses it. The count is
// updated in place and grows for a new frequency but not for a replaced one: two rows plus four
// valid or refused edits and one replacement end at four.
TEST(VvmCalibrationTable, InsertKeepsOrderAndReplacesEqualFrequencies)
{
    VvmCalibrationTable t = tableOf({{2e6, 0.1, 0.1, 0.1}, {4e6, 0.1, 0.1, 0.1}});
    int n = 2;
    EXPECT_EQ(VvmInsertRow(t, n, {1e6, 0.2, 0.2, 0.2}), 0); // below every row: the top
    EXPECT_EQ(VvmInsertRow(t, n, {3e6, 0.3, 0.3, 0.3}), 2);
    EXPECT_EQ(VvmInsertRow(t, n, {4e6, 0.4, 0.5, 0.6}), 3); // the same frequency: its values
    EXPECT_EQ(VvmInsertRow(t, n, {0.0, 0.4, 0.5, 0.6}), -1);
    EXPECT_EQ(VvmInsertRow(t, n, {-5.0, 0.4, 0.5, 0.6}), -1);
    EXPECT_EQ(frequencies(t, n), (std::vector<double>{1e6, 2e6, 3e6, 4e6}));
    EXPECT_EQ(t[3].adc2, 0.6);
    // The end marker moved from index 2 to 4 as the two new rows went in. A stale or missing
    // marker would give VvmRowCount the wrong length.
    EXPECT_EQ(t[4].frequency, -1.0);

    // Deleting the top row moves the later rows up by one and takes the marker along, from index 4
    // to 3.
    VvmDeleteRow(t, n, 0);
    EXPECT_EQ(frequencies(t, n), (std::vector<double>{2e6, 3e6, 4e6}));
    EXPECT_EQ(t[3].frequency, -1.0);

    VvmCalibrationTable full{};
    int count = 0;
    for (int i = 1; i <= 100; ++i)
        VvmInsertRow(full, count, {i * 1e6, 0.1, 0.1, 0.1});
    EXPECT_EQ(count, 100);
    // 0.5 MHz would sort to the top, but it is a new frequency and would need a 101st row, so it
    // is refused and no existing row is pushed out.
    EXPECT_EQ(VvmInsertRow(full, count, {0.5e6, 0.1, 0.1, 0.1}), -1);
    EXPECT_EQ(VvmRowCount(full), 100);
}

// The samples come from a quadratic, and a parabola through three points of a quadratic is that
// quadratic, so the factors must match y(f) between the rows and below them as well, up to
// rounding.
TEST(VvmCalibrationTable, CorrectionIsTheParabolaThroughThreeRows)
{
    // y(f) = ADC / actual follows 1 + 2e-8 f - 3e-16 f^2 exactly at the rows.
    auto y = [](double f) { return 1.0 + 2e-8 * f - 3e-16 * f * f; };
    const double fs[] = {1e6, 10e6, 30e6, 50e6};
    VvmCalibrationTable t{};
    // At 10 MHz, y = 1 + 0.2 - 0.03 = 1.17, so ADC1 reads 0.117 and ADC2 0.234 for an actual 0.1.
    // ADC2's factor is therefore 2y, and its tolerance below is doubled to match.
    for (int i = 0; i < 4; ++i)
        t[size_t(i)] = {fs[i], 0.1, 0.1 * y(fs[i]), 0.2 * y(fs[i])};
    VvmTerminate(t, 4);
    // Rows 0-2 around 5 MHz (and below the table), rows 1-3 around 40 MHz and at the last row.
    for (double f : {5e6, 20e6, 40e6, 0.5e6, 50e6}) {
        const VvmCorrection c = VvmCorrectionFactors(t, f);
        EXPECT_NEAR(c.adc1, y(f), 1e-9) << f;
        EXPECT_NEAR(c.adc2, 2.0 * y(f), 2e-9) << f;
    }

    // Above the last row there is no row after it: no correction.
    EXPECT_DOUBLE_EQ(VvmCorrectionFactors(t, 70e6).adc1, 1.0);

    // One channel not measured in the three rows keeps 1.0; the other is still corrected.
    VvmCalibrationTable half = t;
    // Row 1 is among the three rows used at 5 MHz, so one unmeasured reading there is enough to
    // switch off the ADC2 correction.
    half[1].adc2 = kVvmNotMeasured;
    EXPECT_DOUBLE_EQ(VvmCorrectionFactors(half, 5e6).adc2, 1.0);
    EXPECT_NEAR(VvmCorrectionFactors(half, 5e6).adc1, y(5e6), 1e-9);

    // Two rows, and the default table with nothing measured, give no correction.
    EXPECT_DOUBLE_EQ(VvmCorrectionFactors(tableOf({{1e6, 0.1, 0.1, 0.1}, {2e6, 0.1, 0.1, 0.1}}), 1.5e6).adc1, 1.0);
    EXPECT_DOUBLE_EQ(VvmCorrectionFactors(DefaultVvmCalibrationTable(), 5e6).adc1, 1.0);

    // A degenerate triple (two rows at one frequency, as a hand-made table may hold) is no correction.
    const VvmCalibrationTable same = tableOf({{1e6, 0.1, 0.2, 0.2}, {1e6, 0.1, 0.3, 0.3}, {2e6, 0.1, 0.2, 0.2}});
    // 1.5 MHz lies inside the table, so the 1.0 comes from the repeated frequency and not from
    // running past the end. The fit divides by frequency differences, and 1e6 - 1e6 is zero.
    const VvmCorrection c = VvmCorrectionFactors(same, 1.5e6);
    EXPECT_DOUBLE_EQ(c.adc1, 1.0);
    EXPECT_DOUBLE_EQ(c.adc2, 1.0);
}

// Units 0 to 4 are volts, volts peak to peak, millivolts, millivolts peak to peak and dBm. Peak to
// peak is 2 * sqrt(2) times the stored value, as for a sine given in RMS. For dBm, 0.1 V into 50
// ohms is 0.0002 W, or -6.990 dBm.
TEST(VvmCalibrationTable, DisplayUnits)
{
    const double v = 0.1;
    struct Case {
        int units;
        double display;
        const char* text;
    } cases[] = {
        {0, 0.1, "0.100000 V"},
        {1, 0.1 * 2.0 * std::sqrt(2.0), "0.282843 V"},
        {2, 100.0, "100.000 mV"},
        {3, 200.0 * std::sqrt(2.0), "282.843 mV"},
        {4, 10.0 * std::log10(0.01 / 50.0) + 30.0, "-6.990 dBm"},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(VvmToDisplay(v, c.units, 50.0), c.display, 1e-12) << c.units;
        EXPECT_NEAR(VvmFromDisplay(c.display, c.units, 50.0), v, 1e-12) << c.units;
        EXPECT_EQ(VvmLevelText(v, true, c.units, 50.0), c.text);
    }
    // 0 dBm is 1 mW, which across 50 ohms is sqrt(0.05), about 0.2236 V.
    EXPECT_NEAR(VvmFromDisplay(0.0, 4, 50.0), std::sqrt(0.001 * 50.0), 1e-15);
    // The formula would give about 2.2e-21 V here. The result is kVvmNotMeasured instead, the
    // value that the file text shows as 1.000000e-20.
    EXPECT_EQ(VvmFromDisplay(-400.0, 4, 50.0), kVvmNotMeasured);
    // Scaled from millivolts this would be 1e-23 V, yet 1e-20 comes back.
    EXPECT_EQ(VvmFromDisplay(1e-20, 2, 50.0), 1e-20);
    EXPECT_EQ(VvmLevelText(kVvmNotMeasured, true, 4, 50.0), "Not Measured Yet");
    EXPECT_EQ(VvmLevelText(0.0, false, 4, 50.0), "??"); // the log of zero
    EXPECT_EQ(VvmLevelText(0.1, false, 9, 50.0), "Internal Pgm Error");
}

// The file keeps seven significant digits, so 0.10234567 returns as 0.1023457 and a table is not
// restored bit for bit. The header starts with '#', which lets the reader pass over it as a
// comment.
TEST_F(VvmFile, RoundTripInTheWritersFormat)
{
    VvmCalibrationTable t = tableOf({{1e6, 0.07071067811865475, kVvmNotMeasured, kVvmNotMeasured},
                                     {12.5e6, 0.1, 0.0951, 0.10234567}});
    const std::string text = VvmCalibrationFileText(t, 2);
    EXPECT_EQ(text, "#Frequency,    Actual (V),    ADC1 (V),      ADC2 (V)\n"
                    "1.000000e+06, 7.071068e-02, 1.000000e-20, 1.000000e-20\n"
                    "1.250000e+07, 1.000000e-01, 9.510000e-02, 1.023457e-01\n");
    const std::string path = (dir / "a.CorvaneVVM.cal").string();
    ASSERT_TRUE(WriteVvmCalibrationFile(path, t, 2));
    // Starting from the twelve default rows shows that a read replaces the table: the marker at
    // index 2 proves that no old row follows the two that were read.
    VvmCalibrationTable back = DefaultVvmCalibrationTable();
    int n = 0;
    ASSERT_EQ(ReadVvmCalibrationFile(path, back, n), VvmFileResult::kOk);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(back[1].frequency, 12.5e6);
    EXPECT_EQ(back[1].adc2, 1.023457e-01); // read in double precision
    EXPECT_EQ(back[2].frequency, -1.0);
}

// A bad line is dropped by itself and the read still returns kOk. Words after the fourth number do
// not spoil a line, which is how 1 MHz gets its ADC2 value of 0.06.
TEST_F(VvmFile, ReaderSkipsBadLinesSortsAndMerges)
{
    const std::string path = write("b.CorvaneVVM.cal",
                                   "  # comment\r\n; another\n"
                                   "3e6, 0.1, 0.09, 0.08\n"
                                   "2e6,0.1,0.05\n"              // three numbers
                                   "0, 0.1, 0.1, 0.1\n"          // frequency 0
                                   "1e6 , 0.1, 0.1, 0.1\n"       // a space before the comma
                                   "nan, 0.1, 0.1, 0.1\n"
                                   "4e6, inf, 0.1, 0.1\n"
                                   "5e6, 0.1, -0.1, 0.1\n"
                                   "1e6, 0.1, 0.07, 0.06 trailing\n"
                                   "3e6, 0.2, 0.19, 0.18"); // later row at 3 MHz wins; no last newline
    VvmCalibrationTable t{};
    int n = 0;
    ASSERT_EQ(ReadVvmCalibrationFile(path, t, n), VvmFileResult::kOk);
    EXPECT_EQ(frequencies(t, n), (std::vector<double>{1e6, 3e6}));
    EXPECT_EQ(t[1].actual, 0.2);
    EXPECT_EQ(t[0].adc2, 0.06);

    std::string many;
    // The lines run downwards so that the order of steps shows: the limit applies to lines as read
    // and sorting follows. Sorting first would have kept 1 to 100 MHz.
    for (int i = 150; i >= 1; --i)
        many += std::to_string(i) + "e6, 0.1, 0.1, 0.1\n";
    ASSERT_EQ(ReadVvmCalibrationFile(write("c.cal", many), t, n), VvmFileResult::kOk);
    EXPECT_EQ(n, 100); // the first hundred lines: 150 MHz down to 51 MHz
    EXPECT_EQ(t[0].frequency, 51e6);
    // A file with nothing but comments is valid and empties the table, which still held a hundred
    // rows from the read before.
    ASSERT_EQ(ReadVvmCalibrationFile(write("d.cal", "# only\n#comments\n"), t, n), VvmFileResult::kOk);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(t[0].frequency, -1.0);
}

// A failed read must leave both the table and the count alone, whether it fails on the contents,
// the size or the opening of the path.
TEST_F(VvmFile, HostileFilesChangeNothing)
{
    const VvmCalibrationTable before = DefaultVvmCalibrationTable();
    // The first line is a valid row, so a reader that stored rows while still parsing would be
    // caught changing the table.
    std::string binary = "1e6, 0.1, 0.1, 0.1\n";
    // The NUL is added by count because a string literal appended as a C string would end at it
    // and add nothing.
    binary += std::string(1, '\0') + "\x7f\x45\x4c\x46";
    const std::string cases[] = {write("e.cal", binary), write("f.cal", std::string(2 << 20, '1')),
                                 (dir / "missing.cal").string(), dir.string()};
    for (const std::string& path : cases) {
        VvmCalibrationTable t = before;
        int n = 12;
        EXPECT_NE(ReadVvmCalibrationFile(path, t, n), VvmFileResult::kOk) << path;
        EXPECT_EQ(n, 12);
        // Compares the whole array, including the slots after the end marker.
        EXPECT_EQ(std::memcmp(t.data(), before.data(), sizeof t), 0);
    }
}
