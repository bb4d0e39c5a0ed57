#pragma once
// The loader daemon: the Plug and Play thread of the firmware loader. It builds a device stack for
// every board that arrives in a boot identity the loader is installed for, so that the loader
// downloads the VNA firmware, and takes the stack down when the board leaves the bus to come back
// as the VNA interface. Runs on the calling thread until stopped (or, once, for the boards present).

#include <atomic>
#include <string>

namespace corvane::skelder {

struct DaemonOptions {
    bool once = false; // load the boards present, wait for them to come back, and return
    std::string configPath; // the configuration file (DaemonConfig.h)
};

// 0 when every download that was started succeeded; 1 otherwise. `stop` ends the loop.
int runDaemon(const DaemonOptions& options, const std::atomic<bool>& stop);

} // namespace corvane::skelder
