#include "corvane/ui/app/CommandLine.h"

#include <algorithm>
#include <cctype>

namespace corvane {

namespace {

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The switch name of an argument ("regserver" of "--RegServer", "/regserver" or "-regserver"); a
// path that starts with "/" is a switch only when the rest is a known switch name.
std::string switchName(const std::string& arg)
{
    if (arg.size() > 2 && arg.compare(0, 2, "--") == 0)
        return lower(arg.substr(2));
    if (arg.size() > 1 && (arg[0] == '-' || arg[0] == '/') && arg.find('/', 1) == std::string::npos)
        return lower(arg.substr(1));
    return {};
}

} // namespace

CommandLineInfo ParseCommandLine(std::span<const std::string> args)
{
    CommandLineInfo info;
    for (const std::string& arg : args) {
        const std::string name = switchName(arg);
        if (name == "regserver" || name == "register")
            info.shell = CommandLineInfo::Shell::AppRegister;
        else if (name == "unregserver" || name == "unregister")
            info.shell = CommandLineInfo::Shell::AppUnregister;
        else if (name == "automation")
            info.runAutomated = true;
        else if (name == "embedding")
            info.runEmbedded = true;
        else if (arg.empty() || arg[0] == '-')
            continue;
        else {
            info.fileNames.push_back(arg);
            if (info.shell == CommandLineInfo::Shell::FileNew)
                info.shell = CommandLineInfo::Shell::FileOpen;
        }
    }
    return info;
}

} // namespace corvane
