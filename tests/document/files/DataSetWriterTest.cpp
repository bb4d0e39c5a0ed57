// Golden outputs of every data-set layout and of the TDR export, the number formats under a
// decimal-comma locale, and the save decisions (layout, Tollan checks, Touchstone warnings).
#include "FilesTestSupport.h"

#include "corvane/document/files/DataSetReader.h"
#include "corvane/document/files/DataSetSavePlan.h"
#include "corvane/document/files/DataSetWriter.h"
#include "corvane/document/files/TdrExport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

namespace corvane {
namespace {

using test::DataPath;
using test::DisplayTable;
using test::MakeThreePointSet;

// A constant instead of the clock, so that text derived from saveTime is the same on each run and
// can match a stored file.
constexpr std::time_t kSaveTime = 1700000000; // 11/14/23 22:13:20 UTC

// One row drives one golden file: validity chooses the S arrays kept in the set, mode, parameter
// and format go into the write settings, and layout and part go straight to FormatDataSetFile. In
// validity, 2 stands for S11 and 15 for all four arrays.
struct GoldenCase {
    const char* file;
    DataSetLayout layout;
    uint32_t validity;
    int32_t mode;
    int32_t parameter;
    int32_t format;
    TollanPart part;
    bool label;
};

// Parameter 0, 1, 2 means S, Y, Z and format 0, 1, 2 means MA, DB, RI. The mode 3 rows with
// validity 3 pin what a layout for four parameters writes when some of the arrays are not valid.
const GoldenCase kGoldenCases[] = {
    {"plain_mode3.csv", DataSetLayout::Plain, 15, 3, 0, 0, TollanPart::None, true},
    {"plain_mode0.csv", DataSetLayout::Plain, 3, 0, 0, 0, TollanPart::None, false},
    {"plain_mode4.csv", DataSetLayout::Plain, 1, 4, 0, 0, TollanPart::None, false},
    {"extended.csv", DataSetLayout::Extended, 15, 3, 0, 0, TollanPart::None, true},
    {"raw.csv", DataSetLayout::Raw, 15, 3, 0, 0, TollanPart::None, false},
    {"raw_forward.csv", DataSetLayout::Raw, 3, 3, 0, 0, TollanPart::None, false},
    {"tollan_reflection.csv", DataSetLayout::Tollan, 3, 0, 0, 0, TollanPart::Reflection, false},
    {"tollan_transmission.csv", DataSetLayout::Tollan, 1, 1, 0, 0, TollanPart::Transmission, false},
    {"s_ma.s2p", DataSetLayout::TouchstoneTwoPort, 15, 3, 0, 0, TollanPart::None, false},
    {"z_ri.s2p", DataSetLayout::TouchstoneTwoPort, 15, 3, 2, 2, TollanPart::None, false},
    {"y_db_forward.s2p", DataSetLayout::TouchstoneTwoPort, 3, 3, 1, 1, TollanPart::None, false},
    {"s_ma.s1p", DataSetLayout::TouchstoneOnePort, 2, 0, 0, 0, TollanPart::None, false},
    {"z_ri.s1p", DataSetLayout::TouchstoneOnePort, 2, 0, 2, 2, TollanPart::None, false},
};

DataSetWriteSettings settingsFor(const GoldenCase& c)
{
    DataSetWriteSettings s;
    s.instrumentMode = c.mode;
    s.touchstoneFileParameter = c.parameter;
    s.touchstoneFileFormat = c.format;
    s.systemReferenceZ = 50.0;
    s.traceAverage = 4;
    s.adcCurrentStepDelay = 2999;
    s.headerText = "\r\nBench 1: filter \xC2\xB5 test\r\nsecond line";
    // DisplayTable holds 0 in quantity 7 at point 0 and 1e20 throughout quantity 8, so selecting
    // both covers the out-of-range cells. The rest are ordinary numbers: quantity 46 at point 2 is
    // 47 * 3 / 8 = 17.625.
    for (int q : {0, 7, 8, 21, 22, 46})
        s.extendedSelection.SetBit(q);
    s.saveTime = kSaveTime;
    return s;
}

// The golden test and the locale test both get their text here from the same inputs, so a
// difference between them can come from the locale alone.
std::string formatCase(const GoldenCase& c)
{
    ScanDataSet set;
    MakeThreePointSet(set, c.validity);
    if (c.label) {
        set.label.text = "Filter \xC2\xB5";
        set.label.x = 2.5;
        set.label.y = 7.25;
        set.label.extra1 = -0.5;
        set.label.extra2 = 0.25;
        set.label.size = 2;
        set.label.layoutC = 3;
        set.label.layoutA = 1;
        set.label.layoutB = 41;
        set.label.index2 = 1;
    }
    DisplayTable display(3);
    return FormatDataSetFile(c.layout, set, display.data(), settingsFor(c), c.part);
}

// Set CORVANE_WRITE_GOLDEN=1 to rewrite the golden files after a deliberate change of a layout.
void expectGolden(const std::string& name, const std::string& text)
{
    // Only the presence of the variable is tested, so even the value 0 rewrites the files. The
    // comparison still follows and reads back what was stored.
    if (std::getenv("CORVANE_WRITE_GOLDEN"))
        test::WriteBytes(DataPath(name), text);
    EXPECT_EQ(test::ReadBytes(DataPath(name)), text) << name;
}

TEST(DataSetWriter, LayoutsMatchGoldenFiles)
{
    for (const GoldenCase& c : kGoldenCases)
        expectGolden(c.file, formatCase(c));
}

// Compares directly and not through expectGolden, so that CORVANE_WRITE_GOLDEN cannot store files
// produced under the comma locale.
TEST(DataSetWriter, NumberFormatsIgnoreADecimalCommaLocale)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // setlocale returns a pointer to storage that a later setlocale call may overwrite, so the
    // name is copied before the locale changes.
    std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    // EXPECT_EQ lets the loop run on after a mismatch, so the restore below is still reached.
    for (const GoldenCase& c : kGoldenCases)
        EXPECT_EQ(test::ReadBytes(DataPath(c.file)), formatCase(c)) << c.file;
    // The locale belongs to the whole process and would otherwise carry over into later tests.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(DataSetWriter, FrequencyFieldFollowsStopFrequency)
{
    // The width counts the digits of the stop frequency plus a point and two decimals: 60000000.00
    // has 11 characters and 99000.00 has 8. Zero and negative stops also give 8.
    EXPECT_EQ(FrequencyFieldWidth(60e6), 11);
    EXPECT_EQ(FrequencyFieldWidth(9.9e4), 8);
    EXPECT_EQ(FrequencyFieldWidth(0.0), 8);
    EXPECT_EQ(FrequencyFieldWidth(-5.0), 8);
    EXPECT_EQ(FrequencyFieldWidth(3e9), 13);

    ScanDataSet set;
    MakeThreePointSet(set, 2);
    set.start = 50e3;
    set.stop = 60e6;
    set.axisFlags = kAxisLogarithmic;
    DataSetWriteSettings s;
    std::string text = FormatDataSetFile(DataSetLayout::Plain, set, nullptr, s);
    // Point 1 of a logarithmic plan is the geometric mean of start and stop.
    EXPECT_NE(text.find("\r\n00050000.00, "), std::string::npos);
    // sqrt(50e3 * 60e6) = 1732050.8076, rounded to two decimals and zero-padded to the 11
    // characters that the stop frequency sets.
    EXPECT_NE(text.find("\r\n01732050.81, "), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n60000000.00, "), std::string::npos);
}

TEST(DataSetWriter, OnePointSetWritesOneRowAtStart)
{
    ScanDataSet set;
    MakeThreePointSet(set, 15);
    // The arrays still hold three points, so pointCount alone has to end the rows.
    set.pointCount = 1;
    set.stop = set.start;
    std::string text = FormatDataSetFile(DataSetLayout::TouchstoneTwoPort, set, nullptr, DataSetWriteSettings{});
    // S11 at point 0 is 0.5 - 0.25i, whose magnitude is sqrt(0.3125) = 0.559016994.
    EXPECT_NE(text.find("\r\n1000000.00 +5.59016994e-01  "), std::string::npos) << text;
    EXPECT_EQ(text.find("\r\n0", text.find("\r\n1000000.00") + 2), std::string::npos);
}

TEST(DataSetWriter, ExtendedWithEmptySelectionWritesFrequenciesOnly)
{
    ScanDataSet set;
    MakeThreePointSet(set);
    DataSetWriteSettings s;
    // The settings select no quantity, so the null display pointer is acceptable here and the
    // valid S arrays leave no trace in the text.
    std::string text = FormatDataSetFile(DataSetLayout::Extended, set, nullptr, s);
    EXPECT_EQ(text, "\"Corvane extended data file\"\r\n Freq. (Hz)\r\n1000000.00\r\n2000000.00\r\n3000000.00\r\n");
}

TEST(DataSetWriter, OutOfRangeTouchstoneChoicesWriteWhatTheOptionLineSays)
{
    ScanDataSet set;
    MakeThreePointSet(set);
    DataSetWriteSettings s;
    s.touchstoneFileParameter = 3; // H: written as S
    s.touchstoneFileFormat = 7;    // written as MA
    std::string odd = FormatDataSetFile(DataSetLayout::TouchstoneTwoPort, set, nullptr, s);
    s.touchstoneFileParameter = 0;
    s.touchstoneFileFormat = 0;
    // Comparing whole texts ties the option line to the data rows: both must fall back together,
    // or the file would announce one form and hold another.
    EXPECT_EQ(odd, FormatDataSetFile(DataSetLayout::TouchstoneTwoPort, set, nullptr, s));
}

TEST(DataSetWriter, OptionLineReferenceImpedanceReadsBackExactly)
{
    // A fractional reference impedance rounded in the option line shifted a Y or Z file's S11 on reading.
    struct Case {
        double z0;
        const char* optionTail;
    } cases[] = {{50.0, " R 50\r\n"}, {50.4, " R 50.4\r\n"}, {75.123456789012, " R 75.123456789012\r\n"}};
    for (const Case& c : cases) {
        for (int parameter : {1, 2}) {
            ScanDataSet set;
            MakeThreePointSet(set, 2);
            DataSetWriteSettings s;
            s.touchstoneFileParameter = parameter;
            s.touchstoneFileFormat = 2;
            s.systemReferenceZ = c.z0;
            // The one-port writer takes R and X (quantities 0 and 1) from the display arrays.
            std::vector<double> r(3), x(3);
            for (int i = 0; i < 3; ++i) {
                // Inverts S = (z - z0) / (z + z0). For z0 = 50 and S11 = 0.5 - 0.25i it gives 50 *
                // (2.2 - 1.6i), so R = 110 and X = -80. The divisor cannot be zero, as the real
                // parts of S11 are 0.5, 0.4 and 0.3.
                const Complex z = c.z0 * (1.0 + set.S11[size_t(i)]) / (1.0 - set.S11[size_t(i)]);
                r[size_t(i)] = z.real();
                x[size_t(i)] = z.imag();
            }
            // Entries after the first two are null, so this call relies on the writer reading no
            // other quantity.
            const double* display[kFileDisplayQuantityCount] = {r.data(), x.data()};
            const std::string text = FormatDataSetFile(DataSetLayout::TouchstoneOnePort, set, display, s);
            EXPECT_NE(text.find(c.optionTail), std::string::npos) << c.z0;
            ParsedDataSet parsed;
            DataSetReadSettings read;
            read.systemReferenceZ = c.z0;
            ASSERT_TRUE(ParseDataSetText(text, "x.s1p", read, parsed).ok);
            // Exact equality needs an option line with enough digits to give the same double
            // again; 75.123456789012 needs all 14.
            EXPECT_EQ(parsed.referenceR, c.z0);
            for (int i = 0; i < 3; ++i)
                EXPECT_LT(std::abs(parsed.S11[size_t(i)] - set.S11[size_t(i)]), 1e-6) << c.z0 << " point " << i;
        }
    }
}

TEST(DataSetWriter, FailedWriteReportsSystemErrorAndKeepsEarlierFile)
{
    test::TempDir dir;
    ScanDataSet set;
    MakeThreePointSet(set);
    std::string error;
    EXPECT_FALSE(SaveDataSetFile(dir.File("missing/x.s2p"), DataSetLayout::TouchstoneTwoPort, set, nullptr,
                                 DataSetWriteSettings{}, TollanPart::None, &error));
    EXPECT_EQ(error, "No such file or directory");

    const std::string path = dir.File("old.csv");
    ASSERT_TRUE(test::WriteBytes(path, "earlier"));
    // A folder in the file's place cannot be replaced by the rename.
    const std::string blocked = dir.File("blocked");
    std::filesystem::create_directory(blocked);
    std::filesystem::create_directory(blocked + "/inside");
    EXPECT_FALSE(SaveDataSetFile(blocked, DataSetLayout::Plain, set, nullptr, DataSetWriteSettings{},
                                 TollanPart::None, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(std::filesystem::is_directory(blocked + "/inside"));

    // Saving over an existing file must succeed and replace "earlier" from its first byte. The 19
    // characters compared are the quoted title.
    EXPECT_TRUE(SaveDataSetFile(path, DataSetLayout::Plain, set, nullptr, DataSetWriteSettings{},
                                TollanPart::None, &error));
    EXPECT_EQ(test::ReadBytes(path).substr(0, 19), "\"Corvane data file\"");
}

TEST(TdrExport, MatchesGoldenFile)
{
    ScanDataSet set;
    MakeThreePointSet(set);
    set.tdrStartTime = 0.0;
    // Times are held in millionths of a microsecond, so 2.5e6 is 2.5 us and the three points fall
    // at 0, 1.25 and 2.5.
    set.tdrEndTime = 2.5e6;
    DisplayTable display(3);
    display.arrays[57][1] = 0.0;
    FlagSet128 compute;
    for (int q : {0, 57, 58, 62, 65, 66})
        compute.SetBit(q);
    expectGolden("tdr.csv", FormatTdrFile(set, display.data(), compute));
}

TEST(TdrExport, TimesAndEmptySelection)
{
    ScanDataSet set;
    // No arrays are allocated: with nothing selected, the time column needs just the point count
    // and the two end times.
    set.Init();
    set.pointCount = 201;
    set.tdrStartTime = 0.0;
    set.tdrEndTime = 3e6;
    std::string text = FormatTdrFile(set, nullptr, FlagSet128{});
    EXPECT_EQ(text.substr(0, 37), "\"Corvane TDR data file\"\r\n Time (us)\r\n");
    // The step is 3 us / (201 - 1) = 0.015 us.
    EXPECT_NE(text.find("\r\n0.000000\r\n0.015000\r\n0.030000\r\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 12), "\r\n3.000000\r\n");

    // A single point sits at the start time. The end of 3 us plays no part, and a step over
    // pointCount - 1 would divide by zero.
    set.pointCount = 1;
    set.tdrStartTime = 1.5e6;
    EXPECT_EQ(FormatTdrFile(set, nullptr, FlagSet128{}),
              "\"Corvane TDR data file\"\r\n Time (us)\r\n1.500000\r\n");
    EXPECT_FALSE(IsTdrExportSource(5));
    EXPECT_FALSE(IsTdrExportSource(-1));
    EXPECT_TRUE(IsTdrExportSource(4));
}

// The first four fields become the DataSetSaveChoice, the next three are the other inputs, and the
// last four are the expected plan. A 0 in refusal or warning means no message.
struct PlanCase {
    const char* name;
    bool given;
    int filter;
    bool raw;
    int32_t mode;
    uint32_t validity;
    int32_t warningFlags;
    DataSetLayout layout;
    int refusal;
    bool askTollan;
    int warning;
};

TEST(DataSetSavePlan, LayoutChecksAndWarnings)
{
    // The extension store.S2P is matched whatever its letter case. With given set, trace.csv
    // becomes a two-port file without the warning that fwd.s2p gets for the same validity. Filter
    // 2 asks for a part in mode 2, refuses in mode 3 and does neither in mode 0. In the last row
    // raw wins over the .s2p name.
    const PlanCase cases[] = {
        {"store.csv", false, 5, false, 3, 15, 0, DataSetLayout::Plain, 0, false, 0},
        {"store.S2P", false, 1, false, 3, 15, 0, DataSetLayout::TouchstoneTwoPort, 0, false, 0},
        {"trace.csv", true, 1, false, 3, 3, 0, DataSetLayout::TouchstoneTwoPort, 0, false, 0},
        {"fwd.s2p", false, 5, false, 3, 3, 0, DataSetLayout::TouchstoneTwoPort, 0, false, 1221},
        {"fwd.s2p", false, 5, false, 3, 3, kWarnSuppressS2p, DataSetLayout::TouchstoneTwoPort, 0, false, 0},
        {"refl.s1p", false, 4, false, 0, 2, 0, DataSetLayout::TouchstoneOnePort, 0, false, 1222},
        {"dual.s1p", false, 4, false, 2, 3, 0, DataSetLayout::TouchstoneOnePort, 0, false, 0},
        {"refl.s1p", false, 4, false, 0, 2, kWarnSuppressS1p, DataSetLayout::TouchstoneOnePort, 0, false, 0},
        {"t.csv", false, 2, false, 2, 3, 0, DataSetLayout::Tollan, 0, true, 0},
        {"t.csv", false, 2, false, 3, 3, 0, DataSetLayout::Tollan, 679, false, 0},
        {"t.csv", false, 2, false, 0, 2, 0, DataSetLayout::Tollan, 0, false, 0},
        {"e.csv", false, 3, false, 3, 15, 0, DataSetLayout::Extended, 0, false, 0},
        {"dump.s2p", false, 1, true, 3, 15, 0, DataSetLayout::Raw, 0, false, 0},
    };
    std::array<FlagSet128, 5> selections{};
    for (const PlanCase& c : cases) {
        ScanDataSet set;
        MakeThreePointSet(set, c.validity);
        DataSetSaveChoice choice{c.name, c.given, c.filter, c.raw};
        DataSetSavePlan plan = PlanDataSetSave(choice, set, c.mode, c.warningFlags, selections);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plan.layout, c.layout);
        EXPECT_EQ(plan.refusalMessageId, c.refusal);
        EXPECT_EQ(plan.askTollanPart, c.askTollan);
        EXPECT_EQ(plan.warningMessageId, c.warning);
    }
}

TEST(DataSetSavePlan, ComputeSetsAndExtendedSelection)
{
    std::array<FlagSet128, 5> selections{};
    selections[0].SetBit(3);
    selections[1].SetBit(40);
    selections[1].SetBit(42);
    selections[1].SetBit(46);
    selections[1].SetBit(47);
    // Argument 2 merges the first two selections: 3 comes from selections[0], 42 and 46 from
    // selections[1], while 40 and 47 are left out.
    FlagSet128 dual = ExtendedSelectionFor(selections, 2);
    FlagSet128 expected;
    for (int q : {3, 42, 46})
        expected.SetBit(q);
    EXPECT_EQ(dual, expected);
    EXPECT_TRUE(ExtendedSelectionFor(selections, 7).IsEmpty());

    ScanDataSet set;
    MakeThreePointSet(set, 2);
    DataSetSavePlan tollan = PlanDataSetSave({"t.csv", false, 2, false}, set, 0, 0, selections);
    EXPECT_EQ(tollan.tollanPart, TollanPart::Reflection);
    EXPECT_TRUE(tollan.process);
    EXPECT_EQ(tollan.computeSet, FlagSet128::fromHalves((1ull << 0) | (1ull << 1) | (1ull << 41) | (1ull << 43), 0));
    DataSetSavePlan plain = PlanDataSetSave({"p.csv", false, 1, false}, set, 0, 0, selections);
    EXPECT_FALSE(plain.process);
    EXPECT_EQ(std::string(DataSetSaveFilter(0, false).defaultExtension), "s1p");
    EXPECT_EQ(std::string(DataSetSaveFilter(1, false).defaultExtension), "s2p");
    EXPECT_EQ(std::string(DataSetSaveFilter(4, false).defaultExtension), "csv");
    EXPECT_EQ(std::string(DataSetSaveFilter(3, true).filter), "CSV Data Set (*.csv)|*.csv||");
}

} // namespace
} // namespace corvane
