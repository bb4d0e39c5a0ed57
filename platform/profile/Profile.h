#pragma once
// The per-user profile of an application: sections of named integer, text and byte-block values,
// kept in memory and persisted as the INI file $XDG_CONFIG_HOME/Kelsworth/<app>.ini (~/.config when
// XDG_CONFIG_HOME is unset). Values keep their kind: an integer is decimal text, a text is quoted and
// escaped, a block is "hex:" and its bytes. Owned by its user; UI thread only.

#include "platform/profile/IniFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

class Profile {
public:
    Profile() = default;
    explicit Profile(std::string path) : m_path(std::move(path)) {}

    // The profile file of an application; only the last path component of `appName` is used.
    static std::string DefaultPath(std::string_view appName);

    const std::string& Path() const { return m_path; }
    // A missing file gives an empty profile (true); an unreadable one false with the system's text,
    // the profile then being empty.
    bool Load(std::string* error = nullptr);
    // Creates the folder and writes the file atomically; on failure the earlier file is untouched.
    bool Save(std::string* error = nullptr) const;

    // The stored integer, or the default when the value is missing or not an integer.
    int32_t GetInt(std::string_view section, std::string_view key, int32_t defaultValue) const;
    // The stored text, or the default when the value is missing or not a text.
    std::string GetString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // The stored block; nullopt when the value is missing or not a block.
    std::optional<std::vector<uint8_t>> GetBinary(std::string_view section, std::string_view key) const;
    bool Has(std::string_view section, std::string_view key) const;

    // The write functions return false only for names that an INI line cannot hold.
    bool WriteInt(std::string_view section, std::string_view key, int32_t value);
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteBinary(std::string_view section, std::string_view key, const uint8_t* bytes, size_t count);
    bool DeleteKey(std::string_view section, std::string_view key) { return m_ini.DeleteKey(section, key); }
    bool DeleteSection(std::string_view section) { return m_ini.DeleteSection(section); }

    std::vector<std::string> Sections() const { return m_ini.Sections(); }
    std::vector<std::string> Keys(std::string_view section) const { return m_ini.Keys(section); }

private:
    std::string m_path;
    IniFile m_ini;
};

} // namespace corvane
