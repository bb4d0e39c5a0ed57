#pragma once
// An INI text of sections and "key=value" lines, read and written the way the Windows private-profile
// functions do: names match without regard to ASCII case and surrounding blanks, the first of two
// equal sections or keys wins, a value loses its surrounding blanks and one pair of matching quotes,
// a written key replaces the first one or is appended to its section. Lines it does not understand
// (comments, text before the first section) are kept as they were. One owner; no locking.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

class IniFile {
public:
    // Any line ends; bytes are kept as they are (the texts are 8-bit).
    static IniFile Parse(std::string_view text);
    // CR LF line ends, as the Windows functions write them.
    std::string Serialize() const;

    // A missing file reads as an empty one (true); other failures give false and the system's text.
    bool Load(const std::string& path, std::string* error = nullptr);
    // Written atomically: on failure the earlier file is untouched.
    bool Save(const std::string& path, std::string* error = nullptr) const;

    // The value with blanks and one pair of matching quotes removed; nullopt when the key is missing.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    // The value with blanks removed but quotes kept.
    std::optional<std::string> GetRaw(std::string_view section, std::string_view key) const;
    // Private-profile reading into a buffer of `bufferChars` characters: the value (or the default)
    // cut to bufferChars - 1 characters.
    std::string GetString(std::string_view section, std::string_view key, std::string_view defaultValue,
                          size_t bufferChars) const;

    // Refuses (false, nothing written) names or values holding CR or LF, section names holding ']'
    // and key names holding '=' or empty, which would change the file's structure.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view section, std::string_view key);
    bool DeleteSection(std::string_view section);

    std::vector<std::string> Sections() const;
    std::vector<std::string> Keys(std::string_view section) const;
    bool Empty() const { return m_sections.empty(); }

private:
    struct Line {
        std::string raw;   // the line as read; regenerated for written keys
        std::string key;   // trimmed key; empty for lines that hold no key
        std::string value; // trimmed value
    };
    struct Section {
        std::string name;
        bool headed = true; // false for the lines before the first section header
        std::vector<Line> lines;
    };

    const Section* findSection(std::string_view name) const;
    Section* findSection(std::string_view name);
    static const Line* findKey(const Section& section, std::string_view key);

    std::vector<Section> m_sections;
};

} // namespace corvane
