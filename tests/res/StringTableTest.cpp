/*
 * Checks text lookup by id and the path by which tab-separated sources become a compiled table.
 * Lookups run first, on the application's own texts and on a small compiled fixture. The parser is
 * then called directly with malformed and conflicting lines, where a shared map carries ids from
 * one source to the next. Last, the generator runs as a separate process on files in a temporary
 * directory, and its exit code, output file and error text are examined.
 */
#include "corvane/res/StringTable.h"
#include "corvane/res/StringTableSource.h"
#include "platform/base/AtomicFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace corvane {
// Defined in another translation unit. Without extern, a const object at namespace scope would be
// local to this one.
extern const std::span<const StringEntry> kTestStringTable;
}

using namespace corvane;

TEST(StringTable, ApplicationTextsAreExact)
{
    EXPECT_STREQ(LoadText(203), "S&tart Scan");
    EXPECT_STREQ(LoadText(204), "Stop Scan");
    EXPECT_STREQ(LoadText(356), "A terminal internal error has occurred. The Operating System would not let me "
                                "allocate memory buffers for the scan data.");
    EXPECT_STREQ(LoadText(1174), "per div");
    // Ids without a text give an empty string and not null, which EXPECT_STREQ would tell apart.
    EXPECT_STREQ(LoadText(-1), "");
    EXPECT_STREQ(LoadText(65000), "");
}

// The fixture goes through the generator and the compiler, so this checks the whole road.
TEST(StringTable, CompiledFixtureKeepsEscapesAndBytes)
{
    struct Case {
        int id;
        const char* text;
    } cases[] = {
        {7, "Line one\nLine two"},
        {8, "Tab\there"}, // CR LF line end is not part of the text
        {9, "Back\\slash and \"quotes\""},
        {10, "Caf\xC3\xA9 100%"},
        {11, ""},
    };
    ASSERT_EQ(kTestStringTable.size(), 5u); // the repeated id 7 with the same text is merged
    for (const Case& c : cases)
        EXPECT_STREQ(FindText(kTestStringTable, c.id), c.text) << c.id;
    // 6 and 12 lie just outside the fixture's ids 7 to 11, so both ends of the search are tried,
    // and then an empty table.
    EXPECT_STREQ(FindText(kTestStringTable, 6), "");
    EXPECT_STREQ(FindText(kTestStringTable, 12), "");
    EXPECT_STREQ(FindText({}, 7), "");
}

TEST(StringTableSource, RefusesMalformedLines)
{
    const char* bad[] = {
        "12 no tab\n", "x1\ttext\n", "-4\ttext\n", "70000\ttext\n", "5\tbad \\q escape\n", "5\ttrailing \\",
        "\ttext\n",
    };
    for (const char* content : bad) {
        res::TextMap texts;
        std::string error;
        EXPECT_FALSE(res::addSource(content, "a.tsv", texts, error)) << content;
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(error.rfind("a.tsv:1: ", 0), 0u) << error;
    }
}

TEST(StringTableSource, ConflictNamesBothPlaces)
{
    res::TextMap texts;
    std::string error;
    ASSERT_TRUE(res::addSource("# x\n100\tOne\n", "a.tsv", texts, error));
    ASSERT_TRUE(res::addSource("100\tOne\n101\tTwo\n", "b.tsv", texts, error)); // same text: fine
    EXPECT_FALSE(res::addSource("101\tTwo\n100\tOther\n", "c.tsv", texts, error));
    EXPECT_EQ(error, "c.tsv:2: string id 100 has a different text than at a.tsv:2");
}

namespace {

// Returns the exit code, or -1 if the process did not exit normally. The shell splits the command
// at spaces, which is how several files are passed, so the paths themselves must contain none.
int runGenerator(const std::filesystem::path& dir, const std::string& files)
{
    std::string command = std::string(CORVANE_STRINGGEN) + " " + (dir / "out.cpp").string() + " kTable " + files +
                          " 2>" + (dir / "err.txt").string();
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(StringTableGenerator, DuplicateIdWithDifferentTextFailsTheBuildStep)
{
    // The process id keeps test processes that run at the same time out of each other's files.
    auto dir = std::filesystem::temp_directory_path() / ("stringgen-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(writeFileAtomically((dir / "a.tsv").string(), "1\tAlpha\n2\tBeta\n"));
    ASSERT_TRUE(writeFileAtomically((dir / "b.tsv").string(), "2\tGamma\n"));

    EXPECT_EQ(runGenerator(dir, (dir / "a.tsv").string()), 0);
    std::string generated;
    ASSERT_TRUE(readWholeFile((dir / "out.cpp").string(), generated));
    EXPECT_NE(generated.find("{2, \"Beta\"}"), std::string::npos);

    // The output of the successful run must go first, or the later check could not show that the
    // failed run leaves no file.
    std::filesystem::remove(dir / "out.cpp");
    EXPECT_EQ(runGenerator(dir, (dir / "a.tsv").string() + " " + (dir / "b.tsv").string()), 1);
    std::string message;
    ASSERT_TRUE(readWholeFile((dir / "err.txt").string(), message));
    EXPECT_NE(message.find("b.tsv:1: string id 2 has a different text than at"), std::string::npos) << message;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.cpp"));
    std::filesystem::remove_all(dir);
}
