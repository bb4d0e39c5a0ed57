/*
 * Turns a configured plug-in name into a file path and keeps a text list of the files the user has
 * confirmed. PluginConfirmed and ConfirmPlugin both resolve the name through PluginFile, build a
 * one-line identity from the file's current stat data and compare it with whole lines of the list.
 * The list is read from disk again when it is needed, so no state is held in memory.
 */
#include "corvane/acquisition/device/PluginApproval.h"

#include "corvane/acquisition/device/DeviceNames.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Cfmt.h"

#include <cerrno>
#include <cstring>
#include <strings.h>
#include <sstream>
#include <sys/stat.h>

namespace corvane {

namespace {

constexpr size_t kMaxListBytes = 1 << 20;

std::string listPath(const std::string& folder) { return folder + "/confirmed"; }

// "<file name>\t<size>\t<modification time in ns>": what a confirmation holds of the file.
std::optional<std::string> identity(const std::string& path, std::string* error)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error)
            *error = std::strerror(errno != 0 ? errno : ENOENT);
        return std::nullopt;
    }
    const std::string file = path.substr(path.rfind('/') + 1);
    // A 4096-byte libX.so modified at 5 s and 7 ns gives "libX.so", "4096" and "5000000007",
    // joined by tabs.
    return cfmt("%s\t%lld\t%lld", file.c_str(), static_cast<long long>(st.st_size),
                static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec);
}

std::string readList(const std::string& folder)
{
    std::string text;
    if (!readWholeFile(listPath(folder), text, nullptr, kMaxListBytes))
        return {};
    return text;
}

bool listHolds(const std::string& text, const std::string& line)
{
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l == line)
            return true;
    return false;
}

} // namespace

std::optional<std::string> PluginFile(const std::string& folder, const std::string& name)
{
    if (!IsBarePluginName(name) || folder.empty())
        return std::nullopt;
    std::string file = name;
    // The suffix matches in any letter case, so "Foo.DLL" becomes "libFoo.so"; a bare ".dll" has
    // no stem and keeps its name.
    if (name.size() > 4 && strncasecmp(name.c_str() + name.size() - 4, ".dll", 4) == 0)
        file = "lib" + name.substr(0, name.size() - 4) + ".so";
    return folder + "/" + file;
}

bool PluginConfirmed(const std::string& folder, const std::string& name)
{
    const auto path = PluginFile(folder, name);
    if (!path)
        return false;
    const auto id = identity(*path, nullptr);
    return id && listHolds(readList(folder), *id);
}

bool ConfirmPlugin(const std::string& folder, const std::string& name, std::string* error)
{
    const auto path = PluginFile(folder, name);
    if (!path) {
        if (error)
            *error = std::strerror(EINVAL);
        return false;
    }
    const auto id = identity(*path, error);
    if (!id)
        return false;
    std::string list = readList(folder);
    if (listHolds(list, *id))
        return true;
    // Without this newline, an unfinished last line would run into the new entry and neither would
    // match again.
    if (!list.empty() && list.back() != '\n')
        list += '\n';
    list += *id + "\n";
    return writeFileAtomically(listPath(folder), list, error);
}

} // namespace corvane
