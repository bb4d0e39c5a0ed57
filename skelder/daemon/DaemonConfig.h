#pragma once
// The loader daemon's configuration file: `Key=value` lines, `#` comments. Read once at start (and
// by the udev rule's query); any thread.

#include <string>

namespace corvane::skelder {

struct DaemonConfig {
    // Blank FX2 boards (04b4:8613, no boot EEPROM) are loaded too. Off by default: every FX2 device
    // without an EEPROM has that identity, not only this system's boards.
    bool loadBlankBoards = false;
};

// Reads `path` into `config`. A file that does not exist leaves the defaults. A line that does not
// parse, or a file that cannot be read, gives false with a message, and the defaults.
bool readDaemonConfig(const std::string& path, DaemonConfig* config, std::string* error);

} // namespace corvane::skelder
