#pragma once
// Test support for the Qt tests: one QApplication for the test program (offscreen, C numeric
// locale), and private XDG folders so that profiles and registrations stay in a temporary place.

#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace corvane::test {

inline QApplication& qtApp()
{
    static int argc = 1;
    static char name[] = "corvane-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        return a;
    }();
    return *app;
}

// Points XDG_CONFIG_HOME and XDG_DATA_HOME at fresh folders for its lifetime.
class TempXdg {
public:
    TempXdg()
    {
        char pattern[] = "/tmp/corvane-ui-XXXXXX";
        root = ::mkdtemp(pattern);
        config = root + "/config";
        data = root + "/data";
        std::filesystem::create_directories(config);
        std::filesystem::create_directories(data);
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    }
    ~TempXdg()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::string root, config, data;
};

} // namespace corvane::test
