/*
 * Stores typed settings in an INI file, with the type visible in the stored form: integers are
 * bare, strings are quoted and escaped, and byte blocks carry a prefix. The getters read the raw
 * value, quotes included, because the form decides whether it fits the type asked for. A value of
 * another form counts as absent. Writes change only the text in memory, so Save must follow to
 * keep them.
 */
#include "platform/profile/Profile.h"

#include "platform/base/Cfmt.h"
#include "platform/profile/IniText.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace corvane {

namespace {

constexpr std::string_view kBinaryPrefix = "hex:";

std::string homeFolder()
{
    // An empty HOME counts as unset. The password database comes next, and the current folder is
    // the last resort.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return ".";
}

bool isQuoted(const std::string& raw) { return raw.size() >= 2 && raw.front() == '"' && raw.back() == '"'; }

} // namespace

std::string Profile::DefaultPath(std::string_view appName)
{
    std::string base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute path is accepted; a relative or empty one falls back to .config in the home
    // folder.
    if (xdg && xdg[0] == '/')
        base = xdg;
    else
        base = homeFolder() + "/.config";
    // Keeps what follows the last '/', so "/usr/bin/tool" gives "tool". Names that are empty or
    // mean a folder get the fixed one below.
    std::string name(appName.substr(appName.find_last_of('/') == std::string_view::npos
                                        ? 0
                                        : appName.find_last_of('/') + 1));
    if (name.empty() || name == "." || name == "..")
        name = "corvane";
    return base + "/Kelsworth/" + name + ".ini";
}

bool Profile::Load(std::string* error)
{
    if (m_ini.Load(m_path, error))
        return true;
    // Drops earlier settings, so after a failed load the getters return their defaults instead of
    // stale values.
    m_ini = IniFile();
    return false;
}

bool Profile::Save(std::string* error) const
{
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(m_path).parent_path();
    // A path without a folder part needs none created. A folder that already exists isn't an
    // error.
    if (!folder.empty())
        std::filesystem::create_directories(folder, ec);
    if (ec) {
        if (error)
            *error = ec.message();
        return false;
    }
    return m_ini.Save(m_path, error);
}

int32_t Profile::GetInt(std::string_view section, std::string_view key, int32_t defaultValue) const
{
    std::optional<std::string> raw = m_ini.GetRaw(section, key);
    if (!raw)
        return defaultValue;
    std::optional<long long> value = parseInteger(*raw);
    // Values outside 32 bits give the default instead of saturating as LenientInt32 does.
    if (!value || *value < INT32_MIN || *value > INT32_MAX)
        return defaultValue;
    return static_cast<int32_t>(*value);
}

std::string Profile::GetString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    std::optional<std::string> raw = m_ini.GetRaw(section, key);
    if (!raw || !isQuoted(*raw))
        return std::string(defaultValue);
    // Only the outer quotes are cut off, so quotes inside the text need no escape.
    return UnescapeText(std::string_view(*raw).substr(1, raw->size() - 2));
}

std::optional<std::vector<uint8_t>> Profile::GetBinary(std::string_view section, std::string_view key) const
{
    std::optional<std::string> raw = m_ini.GetRaw(section, key);
    // compare() clamps to the length of the text, so values shorter than the prefix simply fail to
    // match.
    if (!raw || raw->compare(0, kBinaryPrefix.size(), kBinaryPrefix) != 0)
        return std::nullopt;
    return ParseHexBlock(std::string_view(*raw).substr(kBinaryPrefix.size()));
}

bool Profile::Has(std::string_view section, std::string_view key) const { return m_ini.GetRaw(section, key).has_value(); }

bool Profile::WriteInt(std::string_view section, std::string_view key, int32_t value)
{
    return m_ini.WriteString(section, key, cfmt("%d", value));
}

bool Profile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    // Escaping turns CR and LF into printable pairs, which the INI layer would otherwise refuse.
    // The quotes protect leading and trailing blanks from trimming.
    return m_ini.WriteString(section, key, "\"" + EscapeText(value) + "\"");
}

bool Profile::WriteBinary(std::string_view section, std::string_view key, const uint8_t* bytes, size_t count)
{
    // Bytes 0x01 and 0xAB are stored as "hex:01,ab". A count of 0 leaves the bare prefix, which
    // reads back as an empty block and not as a missing key.
    std::string text(kBinaryPrefix);
    for (size_t i = 0; i < count; ++i)
        text += i == 0 ? cfmt("%02x", bytes[i]) : cfmt(",%02x", bytes[i]);
    return m_ini.WriteString(section, key, text);
}

} // namespace corvane
