/*
 * Keeps a text as a list of lines and interprets them afresh on each call, so comments, blank
 * lines and unknown keys survive an edit. Reading and updating both find the section's header line
 * first and then walk forward to the next header. Joining the lines again gives the text to store.
 */
#include "corvane/document/calibration/ProfileText.h"

#include "platform/base/TextLines.h"

#include <algorithm>
#include <cctype>

namespace corvane {

namespace {

constexpr size_t npos = std::string::npos;

std::string_view trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// The section name of a "[name]" line.
std::optional<std::string_view> sectionName(std::string_view line)
{
    line = trim(line);
    if (line.size() < 2 || line.front() != '[')
        return std::nullopt;
    // A line such as "[Data" without a closing bracket is no header, so it does not end the
    // section before it; keyValue() refuses it as well. Text after the bracket is ignored.
    size_t close = line.find(']');
    if (close == npos)
        return std::nullopt;
    return trim(line.substr(1, close - 1));
}

// Key and value of a "key=value" line; comments and lines without '=' have no key.
std::optional<std::pair<std::string_view, std::string_view>> keyValue(std::string_view line)
{
    std::string_view t = trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '[')
        return std::nullopt;
    // Splits at the first '=', so "a=b=c" gives the key "a" and the value "b=c".
    size_t eq = t.find('=');
    if (eq == npos)
        return std::nullopt;
    return std::make_pair(trim(t.substr(0, eq)), trim(t.substr(eq + 1)));
}

} // namespace

ProfileText::ProfileText(std::string_view text)
{
    for (std::string_view line : splitLines(text))
        m_lines.emplace_back(line);
}

size_t ProfileText::findSection(std::string_view section) const
{
    for (size_t i = 0; i < m_lines.size(); ++i) {
        auto name = sectionName(m_lines[i]);
        if (name && sameName(*name, section))
            return i;
    }
    return npos;
}

std::optional<std::string> ProfileText::value(std::string_view section, std::string_view key) const
{
    size_t at = findSection(section);
    if (at == npos)
        return std::nullopt;
    for (size_t i = at + 1; i < m_lines.size() && !sectionName(m_lines[i]); ++i) {
        auto kv = keyValue(m_lines[i]);
        if (!kv || !sameName(kv->first, key))
            continue;
        std::string_view v = kv->second;
        // The size test keeps a lone quote character as a value; without it the one character
        // would match itself as both ends.
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        return std::string(v);
    }
    return std::nullopt;
}

void ProfileText::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    std::string line = std::string(key) + "=" + std::string(value);
    size_t at = findSection(section);
    if (at == npos) {
        m_lines.push_back("[" + std::string(section) + "]");
        m_lines.push_back(line);
        return;
    }
    size_t end = at + 1;
    for (; end < m_lines.size() && !sectionName(m_lines[end]); ++end) {
        auto kv = keyValue(m_lines[end]);
        if (kv && sameName(kv->first, key)) {
            m_lines[end] = line;
            return;
        }
    }
    // After the section's last non-blank line.
    while (end > at + 1 && trim(m_lines[end - 1]).empty())
        --end;
    // With the header at 0, "a=1" at 1, a blank line at 2 and the next header at 3, end backs up
    // from 3 to 2, so the new key lands before the blank line.
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(end), line);
}

std::string ProfileText::text() const
{
    std::string out;
    for (const std::string& line : m_lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

} // namespace corvane
