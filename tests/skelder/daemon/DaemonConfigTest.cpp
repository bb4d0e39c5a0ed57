/*
 * Writes small configuration texts to a temporary file and reads each back with readDaemonConfig,
 * checking the return value, the flag and the error text together. A rejected file must leave the
 * flag false even if an earlier line set it.
 */
#include "platform/base/AtomicFile.h"
#include "skelder/daemon/DaemonConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace corvane;
using namespace corvane::skelder;

TEST(DaemonConfig, BlankBoardsOnlyWhenTheFileSaysSo)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("skelder-config-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "skelder.conf").string();
    const struct {
        const char* text;
        bool ok, blank;
    } cases[] = {
        {"LoadBlankBoards=yes\n", true, true},
        {"# comment\n\n  LoadBlankBoards = true  # trailing\r\n", true, true},
        {"LoadBlankBoards=no\n", true, false},
        {"", true, false},
        {"LoadBlankBoards=maybe\n", false, false},
        {"LoadBlankBoards=yes\nLoadBlankBoards\n", false, false}, // a bad line: the defaults, not half a file
        {"LoadAllBoards=yes\n", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(writeFileAtomically(path, c.text));
        DaemonConfig config;
        // Starts from the opposite of the expected value, so a case passes only if the reader sets
        // the flag itself, also for an empty or rejected file.
        config.loadBlankBoards = !c.blank;
        std::string error;
        EXPECT_EQ(readDaemonConfig(path, &config, &error), c.ok);
        EXPECT_EQ(config.loadBlankBoards, c.blank);
        EXPECT_EQ(error.empty(), c.ok) << error;
    }
    DaemonConfig config;
    std::string error;
    // A file that does not exist is no error: the read succeeds with blank boards off.
    EXPECT_TRUE(readDaemonConfig((dir / "missing.conf").string(), &config, &error));
    EXPECT_FALSE(config.loadBlankBoards);
    std::filesystem::remove_all(dir);
}
