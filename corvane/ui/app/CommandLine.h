#pragma once
// The shell command of a start: register or unregister the automation server, run for automation or
// embedding, open a file, or start plainly. Switches are accepted with "--", "-" or "/" and in any case
// ("--regserver", "/RegServer"); every other argument is a file to open, in the order given.

#include <span>
#include <string>
#include <vector>

namespace corvane {

struct CommandLineInfo {
    enum class Shell { FileNew, FileOpen, AppRegister, AppUnregister };
    Shell shell = Shell::FileNew;
    bool runAutomated = false;
    bool runEmbedded = false;
    std::vector<std::string> fileNames;
};

// `args` without the program name.
CommandLineInfo ParseCommandLine(std::span<const std::string> args);

} // namespace corvane
