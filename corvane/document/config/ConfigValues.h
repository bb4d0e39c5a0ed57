#pragma once
// The value functions of the configuration store over one place: a configuration file (INI form,
// texts escaped and 8-bit) or the per-user profile (typed values, texts as they are). Reads follow
// the private-profile conventions of the file form; the caller owns the file or profile.

#include "platform/profile/IniFile.h"
#include "platform/profile/Profile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Asked for as a text default when reading a file: a result equal to it means the value is missing.
inline constexpr std::string_view kMissingTextSentinel = "$$-$$No Load$$-$$";

class ConfigValues {
public:
    explicit ConfigValues(IniFile& file) : m_file(&file) {}
    explicit ConfigValues(Profile& profile) : m_profile(&profile) {}

    bool FromFile() const { return m_file != nullptr; }

    // File: 1 to 125 characters convert as atol does, otherwise the default. Profile: the integer.
    int32_t ReadInt(std::string_view section, std::string_view key, int32_t defaultValue) const;
    // File: the value (cut to 65532 characters), unescaped, as UTF-8. Profile: the text.
    std::string ReadText(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // nullopt when the value is missing or empty; else atof of it.
    std::optional<double> ReadDouble(std::string_view section, std::string_view key) const;
    // File: the hexadecimal items. Profile: the block. Empty when missing.
    std::vector<uint8_t> ReadBlock(std::string_view section, std::string_view key) const;
    // Whether a value is stored under the key.
    bool Has(std::string_view section, std::string_view key) const;

    void WriteInt(std::string_view section, std::string_view key, int32_t value);
    void WriteText(std::string_view section, std::string_view key, std::string_view text);
    void WriteDouble(std::string_view section, std::string_view key, double value);
    void WriteBlock(std::string_view section, std::string_view key, const std::vector<uint8_t>& bytes);

private:
    IniFile* m_file = nullptr;
    Profile* m_profile = nullptr;
};

} // namespace corvane
