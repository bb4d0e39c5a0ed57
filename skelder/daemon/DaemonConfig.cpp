/*
 * Turns the daemon's configuration text into a DaemonConfig. The file is read whole and split, and
 * each line loses its comment and outer blanks before its key and value are checked. Values
 * collect in a local struct that is copied out after the last line passes, so one bad line leaves
 * the caller with the defaults.
 */
#include "skelder/daemon/DaemonConfig.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/Cfmt.h"
#include "platform/base/TextLines.h"

#include <cerrno>
#include <string_view>
#include <sys/stat.h>

namespace corvane::skelder {

namespace {

constexpr size_t kMaxConfigBytes = 64 * 1024;

std::string_view trimmed(std::string_view s)
{
    const size_t first = s.find_first_not_of(" \t\r");
    // Without this exit, a blank line would pass npos to substr, which throws.
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

bool parseYesNo(std::string_view value, bool* out)
{
    if (value == "yes" || value == "true" || value == "1") {
        *out = true;
        return true;
    }
    if (value == "no" || value == "false" || value == "0") {
        *out = false;
        return true;
    }
    return false;
}

} // namespace

bool readDaemonConfig(const std::string& path, DaemonConfig* config, std::string* error)
{
    *config = DaemonConfig{};
    struct stat st {};
    // Only ENOENT counts as absent; after other stat failures the read below is still tried.
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT)
        return true;
    std::string text, readError;
    if (!readWholeFile(path, text, &readError, kMaxConfigBytes)) {
        *error = cfmt("%s: %s", path.c_str(), readError.c_str());
        return false;
    }
    DaemonConfig read;
    int number = 0;
    for (std::string_view line : splitLines(text)) {
        ++number;
        line = trimmed(line.substr(0, line.find('#')));
        if (line.empty())
            continue;
        const size_t eq = line.find('=');
        const std::string_view key = trimmed(line.substr(0, eq));
        const std::string_view value = eq == std::string_view::npos ? std::string_view() : trimmed(line.substr(eq + 1));
        // parseYesNo runs last, so it writes only under the right key; when the key repeats, the
        // last line wins.
        if (eq == std::string_view::npos || key != "LoadBlankBoards" || !parseYesNo(value, &read.loadBlankBoards)) {
            *error = cfmt("%s, line %d: \"%.*s\" is not LoadBlankBoards=yes or no", path.c_str(), number,
                          int(line.size()), line.data());
            return false;
        }
    }
    *config = read;
    return true;
}

} // namespace corvane::skelder
