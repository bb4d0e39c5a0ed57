#pragma once
// Fixtures of the core tests: a temporary folder for files, and an emulated boot-identity board.

#include "platform/base/AtomicFile.h"
#include "sim/board/SimBus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace corvane::fendrel::test {

class TempDir {
public:
    TempDir()
    {
        char pattern[] = "/tmp/fendrel-test-XXXXXX";
        m_path = ::mkdtemp(pattern);
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string file(const std::string& name, const std::string& content) const
    {
        const std::string path = m_path + "/" + name;
        EXPECT_TRUE(writeFileAtomically(path, content));
        return path;
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Plugs one emulated board in its boot identity (no firmware, CPU held) for the test's lifetime.
class BootBoard {
public:
    explicit BootBoard(const char* description = "load,boot")
    {
        sim::SimBus::instance().unplugAll();
        EXPECT_TRUE(sim::SimBus::instance().plug(description));
    }
    ~BootBoard() { sim::SimBus::instance().unplugAll(); }
    std::shared_ptr<sim::Fx2Chip> chip(size_t n = 0) const { return sim::SimBus::instance().chips().at(n); }
};

} // namespace corvane::fendrel::test
