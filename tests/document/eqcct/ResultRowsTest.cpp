// The result rows' texts and the results log: header names, unscaled values, the header written again
// before a line of another fit, CR LF lines, and a log that cannot be written left as it was.
#include "corvane/document/eqcct/EqCctResultRows.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

using namespace corvane;

namespace {

// A set of rows travels as a mask in which each row owns the bit at its own index, so sets combine
// with OR, as kFortyFive and withC0 do.
constexpr uint32_t bit(int row) { return 1u << row; }
// The rows of a 45 degree fit in reflection.
constexpr uint32_t kFortyFive =
    bit(kRowZeroPhase) | bit(kRowPlus45) | bit(kRowMinus45) | bit(kRowRm) | bit(kRowLm) | bit(kRowCm) | bit(kRowQ);

// Binary mode keeps CR LF as written, so the comparisons see the true line ends. A file that
// cannot be opened reads as an empty string.
std::string readAll(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The process id keeps test processes that run side by side in separate folders. Two live objects
// in one process would share a folder, and the first destructor would delete it for both.
class TempDir {
public:
    TempDir() : path(std::filesystem::temp_directory_path() / ("corvane-eqcctlog-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

EqCctResults sampleResults()
{
    // The values agree with each other: Q is 9999950 / (10004950 - 9994950) = 999.995. C0 is
    // filled although kFortyFive omits it, so only the mask decides whether it reaches the log.
    EqCctResults r{};
    r[kRowZeroPhase] = 9999950.0;
    r[kRowPlus45] = 10004950.0;
    r[kRowMinus45] = 9994950.0;
    r[kRowRm] = 10.0;
    r[kRowLm] = 159.15e-6;
    r[kRowCm] = 1.5915e-12;
    r[kRowQ] = 999.995;
    r[kRowC0] = 40e-12;
    return r;
}

} // namespace

TEST(ResultRows, RowTextsScaleToTheirUnits)
{
    // A decimal-comma locale must not reach the texts.
    const char* old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(FormatResultRow(kRowZeroPhase, 9999950.0), "Zero phase: 9.99995000 MHz");
    EXPECT_EQ(FormatResultRow(kRowPlus45, 10004950.0), "Fs+45 degrees: 10.00495000  MHz");
    EXPECT_EQ(FormatResultRow(kRowLm, 159.15e-6), "Lm = 0.159150 mH");
    EXPECT_EQ(FormatResultRow(kRowCm, 1.5915e-12), "Cm = 1.591500 pF");
    EXPECT_EQ(FormatResultRow(kRowJigRl, 12.5), "Rl used in calculations: 12.50 ohms");
    EXPECT_EQ(FormatResultRow(kRowG0, 2.5e-5), "G0 = 2.5e-05");
    EXPECT_EQ(FormatResultRow(20, 1.0), "Spare Row");
    // setlocale returns null when the locale is not installed; nothing was changed then, and
    // nothing needs restoring.
    if (old)
        std::setlocale(LC_NUMERIC, "C");
}

TEST(ResultRows, LogHeaderAndDataLine)
{
    EXPECT_EQ(EqCctLogHeader(kFortyFive), "ident, Zero phase, Fs+45 degrees, Fs-45 degrees, Rm , Lm , Cm , Q");
    // The log keeps base units, unlike the row texts: Lm is +1.59150000e-04 here but "0.159150 mH"
    // above.
    EXPECT_EQ(EqCctLogDataLine("7", sampleResults(), kFortyFive),
              "7, +9.99995000e+06,+1.00049500e+07,+9.99495000e+06,+1.00000000e+01,+1.59150000e-04,"
              "+1.59150000e-12,+9.99995000e+02");
}

TEST(ResultRows, LogAppendsAndRepeatsTheHeaderForAnotherFit)
{
    TempDir dir;
    const std::string path = (dir.path / "log.csv").string();
    std::string error;
    ASSERT_TRUE(AppendEqCctLog(path, "1", sampleResults(), kFortyFive, &error)) << error;
    ASSERT_TRUE(AppendEqCctLog(path, "2", sampleResults(), kFortyFive, &error)) << error;
    const uint32_t withC0 = kFortyFive | bit(kRowC0);
    ASSERT_TRUE(AppendEqCctLog(path, "3", sampleResults(), withC0, &error)) << error;
    const std::string h1 = EqCctLogHeader(kFortyFive), h2 = EqCctLogHeader(withC0);
    // Cutting the one-character ident leaves a tail starting with the comma, which then fits
    // behind both "1" and "2".
    const std::string d = EqCctLogDataLine("1", sampleResults(), kFortyFive).substr(1);
    EXPECT_EQ(readAll(path), h1 + "\r\n1" + d + "\r\n2" + d + "\r\n" + h2 + "\r\n" +
                                 EqCctLogDataLine("3", sampleResults(), withC0) + "\r\n");
    // A file whose first line is foreign keeps its contents and gains the header.
    const std::string foreign = (dir.path / "foreign.csv").string();
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the append reads them.
    std::ofstream(foreign, std::ios::binary) << "x,y\n1,2\n";
    ASSERT_TRUE(AppendEqCctLog(foreign, "a", sampleResults(), kFortyFive, &error)) << error;
    EXPECT_EQ(readAll(foreign), "x,y\n1,2\n" + h1 + "\r\n" + EqCctLogDataLine("a", sampleResults(), kFortyFive) + "\r\n");
}

TEST(ResultRows, UnwritableLogIsReportedAndUnchanged)
{
    // Permission bits do not stop root, so the append would succeed and the test would fail for
    // the wrong reason.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes read-only folders";
    TempDir dir;
    const std::string path = (dir.path / "log.csv").string();
    std::ofstream(path, std::ios::binary) << "kept\r\n";
    ::chmod(dir.path.c_str(), 0555);
    std::string error;
    // EXPECT rather than ASSERT lets a failing check still reach the chmod that makes the folder
    // writable again, which TempDir needs to delete the file.
    EXPECT_FALSE(AppendEqCctLog(path, "1", sampleResults(), kFortyFive, &error));
    EXPECT_FALSE(error.empty());
    ::chmod(dir.path.c_str(), 0755);
    EXPECT_EQ(readAll(path), "kept\r\n");
}
