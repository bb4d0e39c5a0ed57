/*
 * Holds an INI text as sections of lines, where each line keeps its raw text beside the key and
 * value parsed from it. Lookups compare the parsed names, while serializing writes the raw text,
 * so lines that aren't edited keep their spacing. A write must therefore update both forms
 * together. Loading and saving wrap parsing and serializing, and edits stay in memory until a
 * save.
 */
#include "platform/profile/IniFile.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/TextLines.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace corvane {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Folds A to Z only, whatever the locale, so bytes above 0x7F must match exactly.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b)
{
    a = trim(a);
    b = trim(b);
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// A line end inside a name or value would split it into two lines at the next parse.
bool holdsLineEnd(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

std::string keyLine(std::string_view key, std::string_view value)
{
    std::string line(key);
    line += '=';
    line += value;
    return line;
}

} // namespace

IniFile IniFile::Parse(std::string_view text)
{
    IniFile ini;
    for (std::string_view raw : splitLines(text)) {
        std::string_view body = trim(raw);
        // A line that starts with '[' but has no ']' isn't a header; it falls through and is kept
        // as an ordinary line of the current section.
        if (!body.empty() && body.front() == '[') {
            size_t close = body.find(']');
            if (close != std::string_view::npos) {
                Section section;
                section.name = std::string(trim(body.substr(1, close - 1)));
                ini.m_sections.push_back(std::move(section));
                continue;
            }
        }
        // Lines ahead of any header need a section to live in. This one is unheaded, so name
        // lookups pass over it and serializing writes no brackets for it.
        if (ini.m_sections.empty()) {
            Section lead;
            lead.headed = false;
            ini.m_sections.push_back(std::move(lead));
        }
        Line line;
        line.raw = std::string(raw);
        // Only the first '=' splits the line: "a = b = c" gives key "a" and value "b = c". Lines
        // starting with ';' keep an empty key, which hides them from lookups even when they
        // contain '='.
        size_t eq = body.find('=');
        if (eq != std::string_view::npos && body.front() != ';') {
            line.key = std::string(trim(body.substr(0, eq)));
            line.value = std::string(trim(body.substr(eq + 1)));
        }
        ini.m_sections.back().lines.push_back(std::move(line));
    }
    return ini;
}

std::string IniFile::Serialize() const
{
    std::string out;
    for (const Section& section : m_sections) {
        if (section.headed) {
            out += '[';
            out += section.name;
            out += "]\r\n";
        }
        for (const Line& line : section.lines) {
            out += line.raw;
            out += "\r\n";
        }
    }
    return out;
}

bool IniFile::Load(const std::string& path, std::string* error)
{
    std::string bytes;
    std::string readError;
    if (!readWholeFile(path, bytes, &readError)) {
        struct stat st;
        // The second look at the path separates a missing file from an unreadable one. A missing
        // file clears what was held before, while any other failure leaves the current contents as
        // they were.
        if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) {
            m_sections.clear();
            return true;
        }
        if (error)
            *error = readError;
        return false;
    }
    *this = Parse(bytes);
    return true;
}

bool IniFile::Save(const std::string& path, std::string* error) const
{
    return writeFileAtomically(path, Serialize(), error);
}

const IniFile::Section* IniFile::findSection(std::string_view name) const
{
    for (const Section& section : m_sections)
        if (section.headed && sameName(section.name, name))
            return &section;
    return nullptr;
}

IniFile::Section* IniFile::findSection(std::string_view name)
{
    // Reuses the const search; dropping const is sound because this overload is called on a
    // non-const object.
    return const_cast<Section*>(static_cast<const IniFile*>(this)->findSection(name));
}

const IniFile::Line* IniFile::findKey(const Section& section, std::string_view key)
{
    // An empty key marks a line without a key, so asking for one must not match such a line.
    if (trim(key).empty())
        return nullptr;
    for (const Line& line : section.lines)
        if (!line.key.empty() && sameName(line.key, key))
            return &line;
    return nullptr;
}

std::optional<std::string> IniFile::GetRaw(std::string_view section, std::string_view key) const
{
    const Section* s = findSection(section);
    if (!s)
        return std::nullopt;
    const Line* line = findKey(*s, key);
    if (!line)
        return std::nullopt;
    return line->value;
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const
{
    std::optional<std::string> value = GetRaw(section, key);
    // The length test stops a lone quote from serving as both opening and closing mark. A pair of
    // quotes gives an empty value, and mismatched marks are kept.
    if (value && value->size() >= 2) {
        char q = value->front();
        if ((q == '"' || q == '\'') && value->back() == q)
            *value = value->substr(1, value->size() - 2);
    }
    return value;
}

std::string IniFile::GetString(std::string_view section, std::string_view key, std::string_view defaultValue,
                               size_t bufferChars) const
{
    std::optional<std::string> value = Get(section, key);
    std::string result = value ? std::move(*value) : std::string(defaultValue);
    // One character is reserved for the terminator of a C buffer: size 4 cuts "abcdef" to "abc",
    // and sizes 0 and 1 both give an empty string.
    const size_t limit = bufferChars > 0 ? bufferChars - 1 : 0;
    if (result.size() > limit)
        result.resize(limit);
    return result;
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    // All checks come before the first change, so a refused write doesn't leave a new empty
    // section behind.
    if (holdsLineEnd(section) || holdsLineEnd(key) || holdsLineEnd(value) ||
        section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos || trim(key).empty())
        return false;
    Section* s = findSection(section);
    if (!s) {
        Section added;
        added.name = std::string(trim(section));
        m_sections.push_back(std::move(added));
        // The pointer is taken after push_back, which may move the sections to new storage.
        s = &m_sections.back();
    }
    Line* line = const_cast<Line*>(findKey(*s, key));
    if (line) {
        // The raw line takes the key and value as given, blanks included, while the parsed fields
        // are trimmed, just as a later parse would produce them.
        line->raw = keyLine(key, value);
        line->key = std::string(trim(key));
        line->value = std::string(trim(value));
        return true;
    }
    // Appended after the section's last key, before trailing blank or comment lines.
    size_t at = s->lines.size();
    // For the lines "a=1", "b=2", a blank and a comment, the index falls from 4 to 2 and the new
    // key lands after "b=2". In a section without keys it reaches 0, directly under the header.
    while (at > 0 && s->lines[at - 1].key.empty())
        --at;
    Line added;
    added.raw = keyLine(key, value);
    added.key = std::string(trim(key));
    added.value = std::string(trim(value));
    s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(added));
    return true;
}

bool IniFile::DeleteKey(std::string_view section, std::string_view key)
{
    Section* s = findSection(section);
    if (!s)
        return false;
    for (auto it = s->lines.begin(); it != s->lines.end(); ++it) {
        // Only the first match goes. A later line with the same key then becomes the one that
        // lookups find.
        if (!it->key.empty() && sameName(it->key, key)) {
            s->lines.erase(it);
            return true;
        }
    }
    return false;
}

bool IniFile::DeleteSection(std::string_view section)
{
    for (auto it = m_sections.begin(); it != m_sections.end(); ++it) {
        // Removes one section only; a second one of equal name takes its place in lookups.
        if (it->headed && sameName(it->name, section)) {
            m_sections.erase(it);
            return true;
        }
    }
    return false;
}

std::vector<std::string> IniFile::Sections() const
{
    std::vector<std::string> names;
    for (const Section& section : m_sections) {
        if (!section.headed)
            continue;
        // Equal names are listed once, in the spelling and position of the first, which is also
        // the one lookups use.
        bool seen = false;
        for (const std::string& n : names)
            seen = seen || sameName(n, section.name);
        if (!seen)
            names.push_back(section.name);
    }
    return names;
}

std::vector<std::string> IniFile::Keys(std::string_view section) const
{
    std::vector<std::string> names;
    // Keys of a later section with the same name are left out, in step with what Get can reach.
    const Section* s = findSection(section);
    if (!s)
        return names;
    for (const Line& line : s->lines) {
        if (line.key.empty())
            continue;
        bool seen = false;
        for (const std::string& n : names)
            seen = seen || sameName(n, line.key);
        if (!seen)
            names.push_back(line.key);
    }
    return names;
}

} // namespace corvane
