#pragma once
// The shell command of a start: register or unregister the automation server, run for automation or
// embedding, open a file, or start plainly. Switches are accepted with "--", "-" or "/" and in any case
// ("--regserver", "/RegServer"); the first other argument is the file to open.

#include <span>
#include <string>

namespace corvane {

struct CommandLineInfo {
    enum class Shell { FileNew, FileOpen, AppRegister, AppUnregister };
    Shell shell = Shell::FileNew;
    bool runAutomated = false;
    bool runEmbedded = false;
    std::string fileName;
};

// `args` without the program name.
CommandLineInfo ParseCommandLine(std::span<const std::string> args);

} // namespace corvane
