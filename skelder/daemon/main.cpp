// skelder: loads the VNA interface firmware into FX2 boards that arrive in their boot identity.

#include "platform/base/Log.h"
#include "skelder/daemon/SkelderDaemon.h"

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

std::atomic<bool> g_stop{false};

void onSignal(int) { g_stop = true; }

void usage(FILE* out)
{
    std::fputs("usage: skelder [--once]\n"
               "  Loads the VNA firmware into every FX2 board that arrives in a boot identity.\n"
               "  --once  load the boards present, wait for them to come back, and exit\n"
               "  CORVANE_SIM=<device>,boot selects the simulated bus.\n",
               out);
}

} // namespace

int main(int argc, char** argv)
{
    corvane::skelder::DaemonOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--once") == 0) {
            options.once = true;
        } else if (std::strcmp(argv[i], "--help") == 0) {
            usage(stdout);
            return 0;
        } else {
            corvane::logMessage("skelder", "unknown argument \"%s\"", argv[i]);
            usage(stderr);
            return 2;
        }
    }
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    return corvane::skelder::runDaemon(options, g_stop);
}
