// The per-user profile: typed values, its file place and its atomic persistence.
#include "platform/profile/Profile.h"

#include "platform/base/AtomicFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>

using namespace corvane;
namespace fs = std::filesystem;

namespace {

// Each test works in an empty folder of its own, named after the process id, and the folder is
// removed afterwards with whatever was saved in it.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("profile-test-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
};

// Counts the entries directly inside the folder, so a forgotten temporary file shows up as one too
// many.
size_t filesIn(const fs::path& dir)
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir))
        ++n;
    return n;
}

} // namespace

TEST_F(ProfileTest, DefaultPathFollowsXdgConfigHome)
{
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    // The value is copied because the pointer from getenv may no longer hold it once setenv
    // changes the variable.
    const std::string saved = oldXdg ? oldXdg : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(Profile::DefaultPath("/usr/bin/corvane"), "/tmp/xdg/Kelsworth/corvane.ini");
    ::setenv("XDG_CONFIG_HOME", "relative", 1); // not absolute: ignored, as the XDG rules say
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    EXPECT_EQ(Profile::DefaultPath("corvane"), home + "/.config/Kelsworth/corvane.ini");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Profile::DefaultPath("fendrel"), home + "/.config/Kelsworth/fendrel.ini");
    // If the variable was not set at the start, the unsetenv above has already restored that
    // state.
    if (oldXdg)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

TEST_F(ProfileTest, ValuesKeepTheirKindAcrossSaveAndLoad)
{
    // The test doesn't create the Kelsworth folder, so Save has to make it.
    const std::string path = (m_dir / "Kelsworth" / "app.ini").string();
    Profile p(path);
    ASSERT_TRUE(p.Load()); // missing: empty
    // The blanks at both ends, the quotes and the line break are what a line-based file would lose
    // if they were stored as they are.
    const std::string text = " lead\tand\r\nlines\\ \"quoted\" caf\xC3\xA9 ";
    const std::vector<uint8_t> block = {0, 1, 0x7f, 0x80, 0xff};
    p.WriteInt("Setup", "Count", -42);
    p.WriteString("Setup", "Text", text);
    p.WriteString("Setup", "Empty", "");
    p.WriteBinary("Setup", "Block", block.data(), block.size());
    p.WriteBinary("Setup", "None", nullptr, 0);
    std::string error;
    ASSERT_TRUE(p.Save(&error)) << error;

    Profile q(path);
    ASSERT_TRUE(q.Load());
    EXPECT_EQ(q.GetInt("setup", "count", 7), -42);
    EXPECT_EQ(q.GetString("Setup", "Text", "d"), text);
    EXPECT_EQ(q.GetString("Setup", "Empty", "d"), "");
    EXPECT_EQ(q.GetBinary("Setup", "Block"), block);
    // An empty block is a value of its own: the result holds an empty vector, whereas the missing
    // key below gives no value at all.
    EXPECT_EQ(q.GetBinary("Setup", "None"), std::vector<uint8_t>{});
    // A value of another kind, or none, gives the default.
    EXPECT_EQ(q.GetInt("Setup", "Text", 7), 7);
    EXPECT_EQ(q.GetString("Setup", "Count", "d"), "d");
    EXPECT_FALSE(q.GetBinary("Setup", "Count").has_value());
    EXPECT_FALSE(q.GetBinary("Setup", "Missing").has_value());
    EXPECT_EQ(q.GetInt("Other", "Count", 9), 9);
    // Count, Text, Empty, Block and None: the empty values count as keys too.
    EXPECT_EQ(q.Keys("Setup").size(), 5u);
}

TEST_F(ProfileTest, FailedSaveLeavesTheEarlierFile)
{
    const std::string path = (m_dir / "app.ini").string();
    Profile first(path);
    first.WriteInt("Setup", "Value", 1);
    ASSERT_TRUE(first.Save());
    std::string before;
    ASSERT_TRUE(readWholeFile(path, before));

    // A file-size limit makes the write of a large profile fail, even for root.
    Profile big(path);
    big.WriteInt("Setup", "Value", 2);
    std::vector<uint8_t> block(100000, 0xAB);
    big.WriteBinary("Setup", "Big", block.data(), block.size());
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered, so an unprivileged process can raise it again. The 100000
    // byte block is far larger than the 4096 bytes allowed.
    small.rlim_cur = 4096;
    // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write return an error that Save can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    // The result is kept and checked after limit and handler are restored, so the test's own
    // output isn't written under the limit.
    const bool saved = big.Save(&error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.empty());
    std::string after;
    ASSERT_TRUE(readWholeFile(path, after));
    EXPECT_EQ(after, before);
    EXPECT_EQ(filesIn(m_dir), 1u); // no temporary file left behind
    Profile reread(path);
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.GetInt("Setup", "Value", 0), 1);
}

TEST_F(ProfileTest, UnreadableProfileIsReported)
{
    const fs::path folder = m_dir / "isafolder.ini";
    // A folder in the file's place exists but can't be read as a file. That must be an error,
    // unlike a missing file, which loads as an empty profile.
    fs::create_directories(folder);
    Profile p(folder.string());
    std::string error;
    EXPECT_FALSE(p.Load(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(p.Sections().empty());
}
