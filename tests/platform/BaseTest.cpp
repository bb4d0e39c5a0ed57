/*
 * Checks the small base helpers: formatting and parsing in the C locale, complex division, line
 * splitting, byte-order fields, Windows-1252 text and atomic file writing. The locale and the
 * umask belong to the whole process, so the tests that change them set them again at the end for
 * the tests that follow.
 */
#include "platform/base/AtomicFile.h"
#include "platform/base/ByteOrder.h"
#include "platform/base/Cfmt.h"
#include "platform/base/ComplexMath.h"
#include "platform/base/Cp1252.h"
#include "platform/base/TextLines.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace corvane;

TEST(Cfmt, UsesTheCLocaleUnderADecimalCommaLocale)
{
    const char* previous = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (!previous)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    EXPECT_EQ(cfmt("%+.8e", 0.5), "+5.00000000e-01");
    EXPECT_EQ(cfmt("%.3f|%d", 1234.5678, 7), "1234.568|7");
    EXPECT_DOUBLE_EQ(*parseDouble("2.5e3"), 2500.0);
    EXPECT_FALSE(parseDouble("2,5"));
    std::setlocale(LC_ALL, "C");
}

TEST(Cfmt, LongOutputAndWholeTokenParsing)
{
    std::string big = cfmt("%0600d", 1);
    EXPECT_EQ(big.size(), 600u);
    EXPECT_EQ(big.back(), '1');
    EXPECT_EQ(parseInteger(" 42 "), 42);
    EXPECT_FALSE(parseInteger("42x"));
    EXPECT_FALSE(parseDouble(""));
}

TEST(ComplexMath, DivisionByExactZeroIsNaN)
{
    Complex q = cdiv(Complex(1, 2), Complex(0, 0));
    EXPECT_TRUE(std::isnan(q.real()) && std::isnan(q.imag()));
    // Worked by hand, (1 + 2i) / i is 2 - i.
    Complex r = cdiv(Complex(1, 2), Complex(0, 1));
    EXPECT_DOUBLE_EQ(r.real(), 2.0);
    EXPECT_DOUBLE_EQ(r.imag(), -1.0);
}

TEST(TextLines, EveryLineEndAndAnUnterminatedLastLine)
{
    auto lines = splitLines("a\r\nb\nc\rd");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "a");
    EXPECT_EQ(lines[2], "c");
    EXPECT_EQ(lines[3], "d");
    // The empty line in the middle counts, and the final line end adds none: x, empty, y.
    EXPECT_EQ(splitLines("x\n\ny\n").size(), 3u);
}

TEST(ByteOrder, FieldsRoundTrip)
{
    // The fields follow one another: 2 bytes at 0, 4 at 2 and 8 at 6. -1.25 has an exact binary
    // form, so plain equality holds.
    Bytes b;
    write_u16be(b, 0x1234);
    write_u32le(b, 0xA1B2C3D4);
    write_f64le(b, -1.25);
    EXPECT_EQ(b[0], 0x12);
    EXPECT_EQ(b[2], 0xD4);
    EXPECT_EQ(read_u16be(b, 0), 0x1234);
    EXPECT_EQ(read_u32le(b, 2), 0xA1B2C3D4u);
    EXPECT_EQ(read_f64le(b, 6), -1.25);
}

TEST(Cp1252, RoundTripsTheHighHalf)
{
    // 0x80 is the euro sign, whose code point differs from the byte; 0xE9 and 0xB0 keep theirs.
    std::string raw = "\x80\xe9\xb0";
    std::string utf8 = cp1252ToUtf8(raw);
    EXPECT_EQ(utf8, "\u20ac\u00e9\u00b0");
    EXPECT_EQ(utf8ToCp1252(utf8), raw);
}

TEST(AtomicFile, NewFileTakesTheUmaskAndLeavesNoTemporary)
{
    auto dir = std::filesystem::temp_directory_path() / ("corvane-atomic-mode-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "f.s2p").string();
    const mode_t before = umask(022);
    // A new file should get 0666 without the mask's bits: 027 leaves 0640.
    for (auto [mask, mode] : {std::pair<mode_t, mode_t>{022, 0644}, {077, 0600}, {027, 0640}}) {
        umask(mask);
        // Removed first, so that each write creates the file under the mask of this pass.
        std::filesystem::remove(path);
        ASSERT_TRUE(writeFileAtomically(path, "content"));
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, mode) << std::oct << mask;
    }
    umask(before);
    ASSERT_TRUE(writeFileAtomically(path, "replaced"));   // over an existing file
    std::string back;
    ASSERT_TRUE(readWholeFile(path, back));
    EXPECT_EQ(back, "replaced");
    // The single entry is the target itself; a leftover temporary would be a second.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    std::filesystem::remove_all(dir);
}

TEST(AtomicFile, FailedWriteKeepsTheEarlierFile)
{
    auto dir = std::filesystem::temp_directory_path() / "corvane-atomic";
    std::filesystem::create_directories(dir);
    std::string path = (dir / "f.txt").string();
    ASSERT_TRUE(writeFileAtomically(path, "first"));
    // Without write permission on the directory, no file can be created or renamed in it, except
    // by root. The permission is given back below because remove_all needs it.
    chmod(dir.c_str(), 0500);
    std::string error;
    bool wrote = writeFileAtomically(path, "second", &error);
    chmod(dir.c_str(), 0700);
    std::string back;
    ASSERT_TRUE(readWholeFile(path, back));
    if (!wrote) {
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(back, "first");
    } // root may write anyway; then the new content is whole
    else {
        EXPECT_EQ(back, "second");
    }
    std::filesystem::remove_all(dir);
}
