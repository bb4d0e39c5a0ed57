// skelder: loads the VNA interface firmware into FX2 boards that arrive in their boot identity.

#include "platform/base/Log.h"
#include "skelder/daemon/DaemonConfig.h"
#include "skelder/daemon/SkelderDaemon.h"

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// Shared by the signal handler, which sets it, and runDaemon, which polls it through a reference;
// nothing resets it.
std::atomic<bool> g_stop{false};

void onSignal(int) { g_stop = true; }

void usage(FILE* out)
{
    // SKELDER_CONFIG_FILE must be a string literal, since it is joined to its neighbours at
    // compile time.
    std::fputs("usage: skelder [--once] [--config FILE] [--blank-boards]\n"
               "  Loads the VNA firmware into every FX2 board that arrives in a boot identity.\n"
               "  --once          load the boards present, wait for them to come back, and exit\n"
               "  --config FILE   the configuration file (default " SKELDER_CONFIG_FILE ")\n"
               "  --blank-boards  print whether blank FX2 boards are loaded (yes or no) and exit\n"
               "  CORVANE_SIM=<device>,boot selects the simulated bus.\n",
               out);
}

} // namespace

int main(int argc, char** argv)
{
    corvane::skelder::DaemonOptions options;
    options.configPath = SKELDER_CONFIG_FILE;
    bool queryBlankBoards = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--once") == 0) {
            options.once = true;
        } else if (std::strcmp(argv[i], "--config") == 0 && i + 1 < argc) {
            // Steps past the file name so the loop does not take it for an option. A final
            // --config without a name fails the test above and ends as an unknown argument.
            options.configPath = argv[++i];
        } else if (std::strcmp(argv[i], "--blank-boards") == 0) {
            // Only noted here and answered after the loop, so a --config further along still
            // decides which file is read.
            queryBlankBoards = true;
        } else if (std::strcmp(argv[i], "--help") == 0) {
            usage(stdout);
            return 0;
        } else {
            corvane::logMessage("skelder", "unknown argument \"%s\"", argv[i]);
            usage(stderr);
            return 2;
        }
    }
    if (queryBlankBoards) {
        // The udev rule asks before it hands a blank board to the daemon.
        corvane::skelder::DaemonConfig config;
        std::string error;
        if (!corvane::skelder::readDaemonConfig(options.configPath, &config, &error))
            corvane::logMessage("skelder", "%s; the defaults hold", error.c_str());
        std::puts(config.loadBlankBoards ? "yes" : "no");
        // The status is 0 even when the file was rejected, so the caller has to read the printed
        // word.
        return 0;
    }
    // Zeroed flags leave out SA_RESTART, so a signal can interrupt a blocking call. Both handlers
    // go in before runDaemon, so a signal during its start sets the flag instead of killing the
    // process.
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    return corvane::skelder::runDaemon(options, g_stop);
}
