#pragma once
// A small INI ("private profile") text of sections and key=value lines, read and updated the way the
// Windows profile functions do: section and key names compare case-insensitively, values are trimmed
// and lose one pair of enclosing quotes, the first occurrence wins, an update keeps every other line.
// Plain value type; used by the reference file.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

class ProfileText {
public:
    ProfileText() = default;
    explicit ProfileText(std::string_view text);

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // Replaces the key's value, or adds the key at the end of its section, or adds the section.
    void setValue(std::string_view section, std::string_view key, std::string_view value);
    // The text with CR LF line ends.
    std::string text() const;

private:
    // Index of the section's header line, or npos.
    size_t findSection(std::string_view section) const;
    std::vector<std::string> m_lines;
};

} // namespace corvane
