// The data-set reader: round trips through every writer layout, option lines, "ignore zeros",
// frequency scales, line ends, the point limit, and a table of broken files that must be refused
// without touching the target.
#include "FilesTestSupport.h"

#include "corvane/document/files/DataSetLoader.h"
#include "corvane/document/files/DataSetReader.h"
#include "corvane/document/files/DataSetWriter.h"
#include "corvane/document/files/FastNumbers.h"
#include "platform/base/Cfmt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace corvane {
namespace {

using test::MakeThreePointSet;

// Real and imaginary parts are compared separately, each with an absolute tolerance. A tolerance
// of 0.0 demands equal values, and a NaN on either side fails.
void expectNear(Complex a, Complex b, double tolerance, const char* what)
{
    EXPECT_NEAR(a.real(), b.real(), tolerance) << what;
    EXPECT_NEAR(a.imag(), b.imag(), tolerance) << what;
}

// The mask comes from the caller, not from the expected set, so a file that holds S11 alone can be
// checked against a set with all four arrays. Arrays outside the mask are not compared.
void expectSameData(const ScanDataSet& expected, const ScanDataSet& actual, uint32_t validity, double tolerance)
{
    EXPECT_EQ(actual.pointCount, expected.pointCount);
    EXPECT_EQ(actual.validity, validity);
    EXPECT_DOUBLE_EQ(actual.start, expected.start);
    EXPECT_DOUBLE_EQ(actual.stop, expected.stop);
    for (uint32_t bit : {kValidS11, kValidS21, kValidS12, kValidS22}) {
        if (!(validity & bit))
            continue;
        for (int i = 0; i < expected.pointCount; ++i)
            expectNear((*expected.ArrayFor(bit))[i], (*actual.ArrayFor(bit))[i], tolerance, "point");
    }
}

// Takes text through both stages, parse and commit. A refused text never reaches the commit, so
// the target keeps its contents and the caller gets the message in the result.
DataSetReadResult parseInto(const std::string& text, const std::string& name, ScanDataSet& target,
                            DataSetReadSettings settings = {})
{
    ParsedDataSet parsed;
    DataSetReadResult r = ParseDataSetText(text, name, settings, parsed);
    if (r.ok) {
        // Nobody can be asked here, so a spacing that fits both scales is committed as linear.
        // Tests of the question itself go through LoadDataSetFile and its hooks.
        FrequencyScale scale = parsed.scale == FrequencyScale::Unclear ? FrequencyScale::Linear : parsed.scale;
        EXPECT_TRUE(CommitDataSet(parsed, scale, target));
    }
    return r;
}

TEST(DataSetReader, TouchstoneTwoPortRoundTripsInEveryFormAndFormat)
{
    ScanDataSet written;
    MakeThreePointSet(written);
    for (int parameter = 0; parameter < 3; ++parameter) {
        for (int format = 0; format < 3; ++format) {
            DataSetWriteSettings s;
            s.touchstoneFileParameter = parameter;
            s.touchstoneFileFormat = format;
            std::string text = FormatDataSetFile(DataSetLayout::TouchstoneTwoPort, written, nullptr, s);
            ScanDataSet read;
            read.Init();
            SCOPED_TRACE(testing::Message() << "parameter " << parameter << " format " << format);
            // The extension tells the parser how many ports to expect: a line of nine numbers is
            // one point in a ".s2p" file but a bad value count in a ".s1p" file.
            ASSERT_TRUE(parseInto(text, "x.s2p", read).ok);
            // 15 is the mask of all four S-parameters. The tolerance leaves room for the rounding
            // of the printed digits and for the conversion to another parameter and number format
            // and back.
            expectSameData(written, read, 15, 2e-7);
            EXPECT_EQ(read.referenceImpedance, 50.0);
            EXPECT_FALSE(read.IsLogarithmic());
        }
    }
}

TEST(DataSetReader, TouchstoneOnePortRoundTrips)
{
    ScanDataSet written;
    MakeThreePointSet(written, 2);
    // Rs and Xs of S11 at 50 ohms, as point processing gives them.
    std::vector<std::vector<double>> arrays(2, std::vector<double>(3));
    // Entries not set below stay null. The pointers refer into the vectors above, which must
    // outlive every FormatDataSetFile call that uses them.
    const double* display[kFileDisplayQuantityCount] = {};
    for (int i = 0; i < 3; ++i) {
        // The usual conversion from reflection to impedance: S11 = 0.5 gives 50 * 1.5 / 0.5 = 150
        // ohms. It has no finite result at S11 = 1.
        Complex z = 50.0 * (1.0 + written.S11[i]) / (1.0 - written.S11[i]);
        arrays[0][i] = z.real();
        arrays[1][i] = z.imag();
    }
    display[0] = arrays[0].data();
    display[1] = arrays[1].data();
    for (int parameter = 0; parameter < 3; ++parameter) {
        for (int format = 0; format < 3; ++format) {
            DataSetWriteSettings s;
            s.touchstoneFileParameter = parameter;
            s.touchstoneFileFormat = format;
            std::string text = FormatDataSetFile(DataSetLayout::TouchstoneOnePort, written, display, s);
            ScanDataSet read;
            read.Init();
            SCOPED_TRACE(testing::Message() << "parameter " << parameter << " format " << format);
            ASSERT_TRUE(parseInto(text, "x.s1p", read).ok);
            // Mask 2 is S11 alone; the reader must not mark the other three arrays valid for a
            // one-port file.
            expectSameData(written, read, 2, 2e-7);
        }
    }
}

TEST(DataSetReader, PlainCsvRoundTripsWithLabelInEveryMode)
{
    // Each case pairs an instrument mode with the arrays that are valid. Mode 3 appears with all
    // four and with only two, so the reader has to take the mask from the columns present, not
    // from the mode.
    struct Case {
        int32_t mode;
        uint32_t validity;
    } cases[] = {{3, 15}, {3, 12}, {0, 2}, {1, 1}, {2, 3}};
    for (const Case& c : cases) {
        ScanDataSet written;
        MakeThreePointSet(written, c.validity);
        // The two escaped bytes are the UTF-8 form of the micro sign, so the comparison below also
        // shows that text outside ASCII passes through unchanged.
        written.label.text = "DUT \xC2\xB5";
        written.label.x = 2.5;
        written.label.extra2 = -0.75;
        written.label.size = 2;
        written.label.layoutA = 3;
        written.label.layoutB = 41;
        written.label.layoutC = -4;
        written.label.index2 = 2;
        DataSetWriteSettings s;
        s.instrumentMode = c.mode;
        std::string text = FormatDataSetFile(DataSetLayout::Plain, written, nullptr, s);
        ScanDataSet read;
        read.Init();
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " validity " << c.validity);
        ASSERT_TRUE(parseInto(text, "x.csv", read).ok);
        // Plain CSV stores real and imaginary parts directly, with no change of form, so the
        // tolerance is tighter than for Touchstone.
        expectSameData(written, read, c.validity, 1e-8);
        EXPECT_EQ(read.label.text, written.label.text);
        // The test does not set this field itself; a label that was read successfully is expected
        // to be marked as shown.
        EXPECT_EQ(read.label.shown, 1);
        EXPECT_DOUBLE_EQ(read.label.x, 2.5);
        EXPECT_DOUBLE_EQ(read.label.extra2, -0.75);
        EXPECT_EQ(read.label.size, 2);
        EXPECT_EQ(read.label.layoutA, 3);
        EXPECT_EQ(read.label.layoutB, 41);
        EXPECT_EQ(read.label.layoutC, -4);
        EXPECT_EQ(read.label.index2, 2);
    }
}

TEST(DataSetReader, LabelFieldsAreLimitedAndBadLabelsIgnored)
{
    const std::string head = "\"Corvane data file\"\r\n";
    const std::string body = " Freq. (Hz), S11 Real, S11 Imag\r\n1, 0.1, 0.2\r\n2, 0.1, 0.2\r\n3, 0.1, 0.2\r\n";
    ScanDataSet read;
    read.Init();
    // Positions are clamped to the nearest limit: 12.0 becomes 10, -1 becomes 0, and 3 and -3
    // become 1 and -1. The size is not clamped: 7 falls back to 1, although the round trip above
    // shows that 2 is accepted. layoutC takes 9 as it stands.
    ASSERT_TRUE(parseInto(head + "\"Label 'x', 12.0, -1, 3, -3, 7, 9, 4, 67, 3\"\r\n" + body, "a.csv", read).ok);
    EXPECT_EQ(read.label.text, "x");
    EXPECT_EQ(read.label.x, 10.0);
    EXPECT_EQ(read.label.y, 0.0);
    EXPECT_EQ(read.label.extra1, 1.0);
    EXPECT_EQ(read.label.extra2, -1.0);
    EXPECT_EQ(read.label.size, 1);
    EXPECT_EQ(read.label.layoutC, 9);
    EXPECT_EQ(read.label.layoutA, 0);
    EXPECT_EQ(read.label.layoutB, 0);
    EXPECT_EQ(read.label.index2, 1);

    // The three bad labels hold a comma in the text, an apostrophe in the text, and too few
    // fields. Each costs only the label: the file still loads and the label stays empty and
    // hidden.
    for (const char* bad : {"\"Label 'a,b', 1, 1, 0, 0, 1, 0, 0, 0, 0\"", "\"Label 'it's', 1, 1, 0, 0, 1, 0, 0, 0, 0\"",
                            "\"Label 'short', 1, 1, 0, 0, 1\""}) {
        ScanDataSet other;
        other.Init();
        ASSERT_TRUE(parseInto(head + bad + "\r\n" + body, "a.csv", other).ok);
        EXPECT_TRUE(other.label.text.empty()) << bad;
        EXPECT_EQ(other.label.shown, 0) << bad;
    }
}

TEST(DataSetReader, OptionLines)
{
    // Every case reads the same pair "0.5 90". By default it is magnitude and angle; RI makes it
    // 0.5 + 90i, and dB makes the magnitude 10^(0.5/20), about 1.059. Keywords match in either
    // letter case. A bare "# " means GHz, Touchstone's default unit, while a file with no option
    // line is read in Hz.
    struct Case {
        const char* optionLine;
        double multiplier;
        double r;
        Complex s11;
    } cases[] = {
        {"", 1.0, 50.0, std::polar(0.5, M_PI / 2)},
        {"# GHz S RI R 75", 1e9, 75.0, {0.5, 90.0}},
        {"# khz", 1e3, 50.0, std::polar(0.5, M_PI / 2)},
        {"#MHZ db", 1e6, 50.0, std::polar(std::pow(10.0, 0.5 / 20.0), M_PI / 2)},
        {"# ", 1e9, 50.0, std::polar(0.5, M_PI / 2)},
        {"# hz s ma r 50.0 ! trailing comment", 1.0, 50.0, std::polar(0.5, M_PI / 2)},
    };
    for (const Case& c : cases) {
        // The empty option leaves a blank line in the text, which the reader has to skip.
        std::string text = std::string("! c\n") + c.optionLine + "\n1 0.5 90\n2 0.5 90\n4 0.5 90\n";
        ScanDataSet read;
        read.Init();
        SCOPED_TRACE(c.optionLine);
        ASSERT_TRUE(parseInto(text, "x.s1p", read).ok);
        EXPECT_DOUBLE_EQ(read.start, c.multiplier);
        EXPECT_DOUBLE_EQ(read.stop, 4 * c.multiplier);
        EXPECT_EQ(read.referenceImpedance, c.r);
        expectNear(read.S11[0], c.s11, 1e-12, "S11");
    }
}

TEST(DataSetReader, IgnoreZerosAppliesToSDataOnly)
{
    const std::string zeroS12 = "# HZ S MA R 50\n1 0.5 10 0.9 0 0 0 0.4 5\n2 0.5 10 0.9 0 0 0 0.4 5\n";
    const std::string zeroDb = "# HZ S DB R 50\n1 0 0 -1 0 -40 0 -6 5\n2 0 0 -1 0 -40 0 -6 5\n";
    const std::string zeroZ = "# HZ Z RI R 50\n1 1 0 0 0 0 0 1 0\n2 1 0 0 0 0 0 1 0\n";
    // Dropping S12 turns 15 into 11. In the dB file S11 is "0 0", a magnitude of 1, yet it is
    // dropped and leaves 13: the rule looks at the numbers as written, not at the converted value.
    // Zeros in Z data are real values, so that file keeps 15 even with the setting on.
    struct Case {
        const std::string* text;
        int ignore;
        uint32_t validity;
    } cases[] = {{&zeroS12, 1, 11}, {&zeroS12, 0, 15}, {&zeroDb, 1, 13}, {&zeroZ, 1, 15}};
    for (const Case& c : cases) {
        ScanDataSet read;
        read.Init();
        DataSetReadSettings settings;
        settings.touchstoneFileIgnoreZeros = c.ignore;
        ASSERT_TRUE(parseInto(*c.text, "x.s2p", read, settings).ok);
        EXPECT_EQ(read.validity, c.validity) << *c.text;
    }
    // A Z matrix of R on the diagonal and nothing between the ports: matched, no transmission.
    ScanDataSet read;
    read.Init();
    // The diagonal is written as 1 because Z entries are relative to the reference resistance.
    // Taken as plain ohms, it would give S11 = (1 - 50) / (1 + 50), about -0.96, instead of 0.
    ASSERT_TRUE(parseInto(zeroZ, "x.s2p", read).ok);
    expectNear(read.S11[0], {0.0, 0.0}, 1e-12, "S11");
    expectNear(read.S21[0], {0.0, 0.0}, 1e-12, "S21");
}

TEST(DataSetReader, FrequencyScaleAndTheQuestion)
{
    test::TempDir dir;
    const std::string logFile = dir.File("log.s1p");
    const std::string twoPoints = dir.File("two.s1p");
    // Four points with a constant ratio of 10 can only be logarithmic. Two points fit either
    // scale, which is what raises the question.
    ASSERT_TRUE(test::WriteBytes(logFile, "# HZ\n10 1 0\n100 1 0\n1000 1 0\n10000 1 0\n"));
    ASSERT_TRUE(test::WriteBytes(twoPoints, "# HZ\n10 1 0\n100 1 0\n"));

    ScanDataSet target;
    MakeThreePointSet(target);
    DataSetLoadResult r = LoadDataSetFile(logFile, target, {}, false);
    ASSERT_EQ(r.status, LoadStatus::Loaded);
    EXPECT_TRUE(target.IsLogarithmic());
    EXPECT_EQ(target.pointCount, 4);

    int asked = 0;
    DataSetLoadHooks hooks;
    // Answering Unclear stands for cancelling the question. The counter shows whether the hook was
    // called at all.
    hooks.chooseScale = [&] { ++asked; return FrequencyScale::Unclear; };
    r = LoadDataSetFile(twoPoints, target, {}, false, hooks);
    EXPECT_EQ(r.status, LoadStatus::Cancelled);
    EXPECT_EQ(asked, 1);
    // Four points are still there from the first load: a cancelled load must leave the target
    // alone.
    EXPECT_EQ(target.pointCount, 4);

    // With the fourth argument true the hook is not called, so the count stays at 1, and the two
    // points are taken as linear.
    r = LoadDataSetFile(twoPoints, target, {}, true, hooks);
    EXPECT_EQ(r.status, LoadStatus::Loaded);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(target.IsLogarithmic());
    EXPECT_EQ(target.pointCount, 2);

    // An explicit answer decides the scale; the same two points now commit as logarithmic.
    hooks.chooseScale = [] { return FrequencyScale::Logarithmic; };
    r = LoadDataSetFile(twoPoints, target, {}, false, hooks);
    EXPECT_TRUE(target.IsLogarithmic());

    r = LoadDataSetFile(dir.File("absent.s2p"), target, {}, false);
    EXPECT_EQ(r.status, LoadStatus::Failed);
    // A file that cannot be opened is reported with the system's own error text, apart from the
    // reader's message ids.
    EXPECT_EQ(r.systemError, "No such file or directory");
}

TEST(DataSetReader, EveryLineEndAndAnUnterminatedLastLine)
{
    const std::string lines[] = {"! c", "# MHZ S RI", "1 0.1 0.2", "2 0.3 0.4", "3 0.5 0.6"};
    for (const char* end : {"\r\n", "\n", "\r"}) {
        for (bool terminated : {true, false}) {
            std::string text;
            for (const std::string& l : lines)
                text += l + end;
            // Removing the last line end, two characters for CR LF and one otherwise, leaves the
            // final point without a terminator. It must still count, or the file would come back
            // with two points.
            if (!terminated)
                text.resize(text.size() - std::string(end).size());
            ScanDataSet read;
            read.Init();
            ASSERT_TRUE(parseInto(text, "x.s1p", read).ok);
            EXPECT_EQ(read.pointCount, 3);
            // Zero tolerance works because the parsed decimals must be the same doubles as the
            // compiler's literals.
            expectNear(read.S11[2], {0.5, 0.6}, 0.0, "last point");
        }
    }
}

TEST(DataSetReader, PointLimit)
{
    std::string text = "# HZ S RI\n";
    // Builds a file of exactly the limit, which must be accepted; the limit is inclusive. One line
    // more, added below, must be refused with its own message.
    for (int i = 1; i <= kMaxFilePoints; ++i)
        text += std::to_string(i) + " 0.5 0\n";
    ScanDataSet read;
    read.Init();
    ASSERT_TRUE(parseInto(text, "x.s1p", read).ok);
    EXPECT_EQ(read.pointCount, kMaxFilePoints);
    EXPECT_GE(read.Capacity(), kMaxFilePoints);
    text += "999999 0.5 0\n";
    EXPECT_EQ(parseInto(text, "x.s1p", read).messageId, kMsgTooManyPoints);
}

TEST(DataSetReader, NoiseParametersEndTheTwoPortData)
{
    const std::string text = "# GHZ S MA R 50\n"
                             "1 0.5 0 0.9 0 0.01 0 0.4 0\n"
                             "2 0.5 0 0.9 0 0.01 0 0.4 0\n"
                             "! noise\n"
                             "1 2.5 0.3 20 0.2\n"
                             "2 2.7 0.3 25 0.2\n";
    ScanDataSet read;
    read.Init();
    // The line after the comment goes back from 2 to 1 GHz and has five values instead of nine,
    // the Touchstone form of noise parameters. Reading ends there without an error, so the file
    // has two points and stops at 2 GHz.
    ASSERT_TRUE(parseInto(text, "amp.s2p", read).ok);
    EXPECT_EQ(read.pointCount, 2);
    EXPECT_DOUBLE_EQ(read.stop, 2e9);
}

TEST(DataSetReader, CsvColumnsComeFromTheHeaderNames)
{
    // An extended file that holds S21 among other quantities, with an out-of-range zero.
    const std::string extended = "\"Corvane extended data file\"\r\n"
                                 " Freq. (Hz), Rs, S21 (dB), S21 Real, S21 Imag, |S12|\r\n"
                                 "01000000.00, +1.0e+00, \"out of range  \", +5.0e-01, \"out of range  \", +1.0e+00\r\n"
                                 "02000000.00, +1.0e+00, -6.0e+00, +4.0e-01, +1.0e-01, +1.0e+00\r\n";
    ScanDataSet read;
    read.Init();
    ASSERT_TRUE(parseInto(extended, "e.csv", read).ok);
    // Only the pair "S21 Real" and "S21 Imag" makes an array valid. Neither "S21 (dB)" nor "|S12|"
    // does, though both name an S-parameter.
    EXPECT_EQ(read.validity, kValidS21);
    // The quoted "out of range" text in the imaginary column reads as 0. Other text in a value
    // column is refused, as the broken files below show.
    expectNear(read.S21[0], {0.5, 0.0}, 0.0, "S21 0");
    expectNear(read.S21[1], {0.4, 0.1}, 0.0, "S21 1");

    // Tollan and raw files name no S-parameter: message 732, but the plan is the file's.
    for (const char* name : {"tollan_reflection.csv", "raw.csv"}) {
        test::TempDir dir;
        ScanDataSet target;
        MakeThreePointSet(target);
        // The load counts as done although no array is valid afterwards: point count and stop
        // frequency are the file's. showWhenQuiet marks the message as one to show even though
        // this load was asked to be quiet.
        DataSetLoadResult r = LoadDataSetFile(test::DataPath(name), target, {}, true);
        EXPECT_EQ(r.status, LoadStatus::Loaded) << name;
        EXPECT_EQ(r.messageId, kMsgUnknownDataType) << name;
        EXPECT_TRUE(r.showWhenQuiet);
        EXPECT_EQ(target.validity, 0u);
        EXPECT_EQ(target.pointCount, 3);
        EXPECT_DOUBLE_EQ(target.stop, 3e6);
    }

    // A ".s1p" name whose first line is quoted is read as CSV.
    ScanDataSet csv;
    csv.Init();
    // The content outranks the extension here; the quoted first line sends the text to the CSV
    // parser, and all four parameters arrive.
    ASSERT_TRUE(parseInto(test::ReadBytes(test::DataPath("plain_mode3.csv")), "renamed.s1p", csv).ok);
    EXPECT_EQ(csv.validity, 15u);
}

// Reads stored files instead of text produced moments before. A round trip cannot reveal a mistake
// that writer and reader share, but a fixed file can.
TEST(DataSetReader, GoldenFilesReadBack)
{
    struct Case {
        const char* file;
        uint32_t validity;
    } cases[] = {{"s_ma.s2p", 15}, {"z_ri.s2p", 15}, {"s_ma.s1p", 2},
                 {"plain_mode3.csv", 15}, {"plain_mode0.csv", 3}};
    ScanDataSet expected;
    MakeThreePointSet(expected);
    for (const Case& c : cases) {
        ScanDataSet read;
        read.Init();
        DataSetLoadResult r = LoadDataSetFile(test::DataPath(c.file), read, {}, true);
        ASSERT_EQ(r.status, LoadStatus::Loaded) << c.file;
        SCOPED_TRACE(c.file);
        // The expected set always holds all four arrays; the mask of each case limits the
        // comparison to those its file carries.
        expectSameData(expected, read, c.validity, 2e-7);
    }
}

TEST(DataSetReader, CommitGrowsWithoutShrinking)
{
    ScanDataSet target;
    target.Init();
    // Room for ten points, more than the first file's three. The sizes must still be ten after
    // that commit, so a short file does not take storage away.
    target.Allocate(10, true, true, true);
    ParsedDataSet parsed;
    ASSERT_TRUE(ParseDataSetText("# HZ S RI\n1 0 1\n2 0 1\n3 0 1\n", "a.s1p", {}, parsed).ok);
    ASSERT_TRUE(CommitDataSet(parsed, FrequencyScale::Linear, target));
    EXPECT_EQ(target.S12.size(), 10u);
    EXPECT_EQ(target.matrix.size(), 10u);

    std::string text = "# HZ S RI\n";
    for (int i = 1; i <= 20; ++i)
        text += std::to_string(i) + " 0 1\n";
    ASSERT_TRUE(ParseDataSetText(text, "a.s1p", {}, parsed).ok);
    // The second parse reuses the same object and must replace the three earlier points. Its 20
    // points exceed the room for ten, so the commit has to grow the target.
    EXPECT_TRUE(NeedsGrowth(parsed, target));
    ASSERT_TRUE(CommitDataSet(parsed, FrequencyScale::Linear, target));
    // All four arrays and the matrix grow together, although a one-port file fills only S11. The
    // new size is 21 for 20 points, one element more than the count.
    for (auto* a : {&target.S11, &target.S21, &target.S12, &target.S22})
        EXPECT_EQ(a->size(), 21u);
    EXPECT_EQ(target.matrix.size(), 21u);
}

// One row of the table below. The file name matters because its extension selects the format and
// port count, so the same text can be valid under another name.
struct BrokenCase {
    const char* name;
    const char* file;
    std::string text;
    int message;
};

TEST(DataSetReader, BrokenFilesAreRefusedAndChangeNothing)
{
    const std::string good = "1 0.5 0\n2 0.5 0\n3 0.5 0\n";
    // Frequencies must rise strictly, so a duplicate is refused like a descent. In the overflow
    // case each number is finite as written, but 1e300 times the GHz factor 1e9 exceeds the
    // largest double, about 1.8e308. The line with two million commas must be refused for its
    // length, not for its value count.
    const BrokenCase cases[] = {
        {"second option line", "a.s1p", "# HZ\n# MHZ\n" + good, kMsgTwoOptionLines},
        {"resistance zero", "a.s1p", "# HZ R 0\n" + good, kMsgReferenceOutOfRange},
        {"resistance missing", "a.s1p", "# HZ R\n" + good, kMsgReferenceOutOfRange},
        {"resistance text", "a.s1p", "# HZ R fifty\n" + good, kMsgReferenceOutOfRange},
        {"unknown option", "a.s1p", "# HZ S MA R 50 X\n" + good, kMsgUnknownOption},
        {"H parameters", "a.s2p", "# HZ H MA\n1 1 0 1 0 1 0 1 0\n", kMsgParameterNotSupported},
        {"G parameters", "a.s1p", "# HZ G\n" + good, kMsgParameterNotSupported},
        {"odd count", "a.s1p", "# HZ\n1 0.5 0\n2 0.5\n", kMsgBadValueCount},
        {"nine on one port", "a.s1p", "# HZ\n1 1 0 1 0 1 0 1 0\n", kMsgBadValueCount},
        {"short two-port", "a.s2p", "# HZ\n1 1 0 1 0 1 0 1\n", kMsgBadValueCount},
        {"text token", "a.s1p", "# HZ\n1 0.5 0\n2 0,5 0\n", kMsgNotANumber},
        {"infinite frequency", "a.s1p", "# HZ\n1 0.5 0\ninf 0.5 0\n", kMsgNotANumber},
        {"descending", "a.s1p", "# HZ\n2 0.5 0\n1 0.5 0\n", kMsgFrequencyOrder},
        {"duplicate", "a.s1p", "# HZ\n1 0.5 0\n1 0.5 0\n", kMsgFrequencyOrder},
        {"no data", "a.s2p", "! only a comment\n# HZ\n", kMsgNoDataPoints},
        {"empty", "a.csv", "", kMsgNoDataPoints},
        {"csv missing column", "a.csv", " Freq, S11 Real, S11 Imag\n1, 0.5, 0\n2, 0.5\n", kMsgBadValueCount},
        {"csv text value", "a.csv", " Freq, S11 Real, S11 Imag\n1, 0.5, x\n", kMsgNotANumber},
        {"csv descending", "a.csv", " Freq, S11 Real, S11 Imag\n2, 0.5, 0\n1, 0.5, 0\n", kMsgFrequencyOrder},
        {"million columns", "a.csv", " Freq, S11 Real, S11 Imag\n1" + std::string(2000000, ',') + "\n",
         kMsgLineTooLong},
        {"frequency overflow", "a.s1p", "# GHZ\n1e300 0.5 0\n2e300 0.5 0\n", kMsgNotANumber},
    };
    for (const BrokenCase& c : cases) {
        ScanDataSet target;
        MakeThreePointSet(target);
        // A value that differs from the usual 50 ohms, so that any write to this field by a failed
        // load would show.
        target.referenceImpedance = 42.0;
        ParsedDataSet parsed;
        DataSetReadResult r = ParseDataSetText(c.text, c.file, {}, parsed);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.messageId, c.message) << c.name;
        // A refusal must not leave the points read before the bad line in the result; "text
        // token", for example, has one good point first.
        EXPECT_EQ(parsed.pointCount, 0) << c.name;

        test::TempDir dir;
        ASSERT_TRUE(test::WriteBytes(dir.File(c.file), c.text));
        // The same text goes once more through the whole load path, this time with a filled
        // target, which must come out exactly as it went in.
        DataSetLoadResult load = LoadDataSetFile(dir.File(c.file), target, {}, true);
        EXPECT_EQ(load.status, LoadStatus::Failed) << c.name;
        ScanDataSet untouched;
        MakeThreePointSet(untouched);
        expectSameData(untouched, target, 15, 0.0);
        EXPECT_EQ(target.referenceImpedance, 42.0) << c.name;
    }
}

TEST(DataSetReader, ScanPlanFollowsTheFile)
{
    // ApplyFileScanPlan accepts this local struct, so it is a template that needs only members
    // with these names and not the document class.
    struct Settings {
        int32_t traceSteps = 200;
        int32_t frequencyScanMode = 0;
        int32_t horizontalDivisions = 10;
        double startFrequency = 0, stopFrequency = 0, centreFrequency = 0, spanFrequency = 0;
        double freqPerStep = 0, freqPerDivision = 0;
    };
    Settings s;
    // 101 points make 100 steps. From 1 to 11 MHz the span is 10 MHz and the centre 6 MHz.
    ApplyFileScanPlan(s, 101, 1e6, 11e6);
    EXPECT_EQ(s.traceSteps, 100);
    EXPECT_EQ(s.spanFrequency, 10e6);
    EXPECT_EQ(s.centreFrequency, 6e6);
    // The same struct is reused, so each call starts from the values the previous one left. Mode 2
    // does not survive the call: it becomes mode 1, with the file's start and stop.
    s.frequencyScanMode = 2;
    ApplyFileScanPlan(s, 101, 1e6, 11e6);
    EXPECT_EQ(s.frequencyScanMode, 1);
    EXPECT_EQ(s.startFrequency, 1e6);
    EXPECT_EQ(s.stopFrequency, 11e6);
    s.frequencyScanMode = 6;
    ApplyFileScanPlan(s, 101, 2e6, 12e6);
    EXPECT_EQ(s.startFrequency, 2e6);
    // 10 MHz over 100 steps is 100 kHz per step.
    EXPECT_EQ(s.freqPerStep, 1e5);
    s.frequencyScanMode = 5;
    ApplyFileScanPlan(s, 101, 2e6, 12e6);
    // 10 MHz over the 10 horizontal divisions is 1 MHz per division.
    EXPECT_EQ(s.freqPerDivision, 1e6);
    EXPECT_EQ(s.centreFrequency, 7e6);
}

} // namespace
} // namespace corvane

namespace corvane {
namespace {

TEST(FastNumbers, AgreeWithTheCLibrary)
{
    // The list includes edge cases: the smallest subnormal, the largest double, an overflow to
    // infinity, an integer beyond 2^53, and 7e22 and 7e23, on both sides of 10^22, the last power
    // of ten a double holds exactly.
    const char* texts[] = {"+5.59016994e-01", "-2.65650512e+01", "1000000.00", "0.1", "1.", ".5", "-0",
                           "123456789012345678", "1e-300", "4.9e-324", "1.7976931348623157e308", "1e400",
                           "0.30000000000000004", "7e22", "7e23", "nan", "-inf", "-0.00000000e+00",
                           "+9.99999999e-15", "+1.23456789e+14", "+1.00000000e+100", "-1.23456789E-05",
                           "+1.23456789e-99"};
    for (const char* t : texts) {
        double field = 0.0;
        ASSERT_EQ(ParseNumberFields(t, &field, 1), 1) << t;
        std::optional<double> whole = ParseNumber(t);
        ASSERT_TRUE(whole) << t;
        const double expected = cstrtod(t);
        // NaN compares unequal even to itself, so it needs its own check before the equality
        // tests.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(field) && std::isnan(*whole)) << t;
            continue;
        }
        EXPECT_EQ(field, expected) << t;
        EXPECT_EQ(*whole, expected) << t;
        // -0 equals +0 in a comparison; only the sign bit tells them apart.
        EXPECT_EQ(std::signbit(field), std::signbit(expected)) << t;
    }
    double numbers[3];
    // One bad field makes the whole line fail, as in "1 2 x". "0x10" is refused although strtod
    // would read it as hexadecimal.
    for (const char* bad : {"1,5", "++1", "-+1", "0x10", "1e", "e5", "1 2 x", "."})
        EXPECT_EQ(ParseNumberFields(bad, numbers, 3), -1) << bad;
    // The result is the number of fields on the line, here 4 with room for 3, so a caller has to
    // compare it with its array size.
    EXPECT_EQ(ParseNumberFields("1 2 3 4", numbers, 3), 4);
    EXPECT_EQ(ParseNumberFields("+1.23456789e-05x", numbers, 3), -1);
    ASSERT_EQ(ParseNumberFields("+1.23456789e-05\t-2.5e+00", numbers, 3), 2);
    EXPECT_EQ(numbers[1], -2.5);
    // Every value as the writer spells it reads back as strtod reads it.
    uint64_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        // A fixed seed and a generator that wraps modulo 2^64, which is defined for unsigned
        // arithmetic, give the same 20000 values on every run.
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        // The upper 53 bits fit a double exactly. Scaling by 2^-53 puts the value in [0, 1), and
        // the remainder of 80 lowers the exponent by up to 79 more, so many magnitudes are
        // covered.
        double v = std::ldexp(static_cast<double>(seed >> 11), -53 - static_cast<int>(seed % 80));
        // Bit 10 is the highest bit that the shift by 11 discards, so the sign does not repeat a
        // bit of the fraction.
        v = (seed & 1024) ? -v : v;
        const std::string text = cfmt("%#+012.8e", v);
        ASSERT_EQ(ParseNumberFields(text, numbers, 1), 1) << text;
        ASSERT_EQ(numbers[0], cstrtod(text.c_str())) << text;
    }
    // The fast writer must match the printf format character for character, including the sign of
    // -0.0 and a three-digit exponent.
    for (double v : {0.5, -2.65650512e+01, 1e-300, -0.0, 123456.789})
        EXPECT_EQ([&] { std::string s; AppendScientific8(s, v); return s; }(), cfmt("%#+012.8e", v)) << v;
    std::string fixed;
    // 11 is the total width: "50000.00" has eight characters and gets three leading zeros.
    AppendFixed2(fixed, 50000.0, 11);
    EXPECT_EQ(fixed, "00050000.00");
}

} // namespace
} // namespace corvane
