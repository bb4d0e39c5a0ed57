#include "corvane/res/StringTableSource.h"

#include "platform/base/Cfmt.h"
#include "platform/base/TextLines.h"

namespace corvane::res {

namespace {

// Windows string-table ids are 16-bit.
constexpr long long kMaxId = 65535;

// Every byte that is not plain printable ASCII becomes a three-digit octal escape, which cannot run
// into the character after it.
std::string cLiteral(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += cfmt("\\%03o", c);
        }
    }
    out += '"';
    return out;
}

} // namespace

bool unescapeText(std::string_view escaped, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < escaped.size(); ++i) {
        char c = escaped[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == escaped.size())
            return false;
        switch (escaped[i]) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        default: return false;
        }
    }
    return true;
}

bool addSource(std::string_view content, const std::string& name, TextMap& texts, std::string& error)
{
    int lineNumber = 0;
    for (std::string_view line : splitLines(content)) {
        ++lineNumber;
        const std::string where = name + ":" + std::to_string(lineNumber);
        if (line.empty() || line.front() == '#')
            continue;
        size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            error = where + ": expected <id><TAB><text>";
            return false;
        }
        std::optional<long long> id = parseInteger(line.substr(0, tab));
        if (!id || *id < 0 || *id > kMaxId || line.substr(0, tab).find_first_of(" +-") != std::string_view::npos) {
            error = where + ": bad string id \"" + std::string(line.substr(0, tab)) + "\"";
            return false;
        }
        std::string text;
        if (!unescapeText(line.substr(tab + 1), text)) {
            error = where + ": bad escape (only \\n \\t \\r \\\\ \\\" are known)";
            return false;
        }
        auto [it, inserted] = texts.try_emplace(static_cast<int>(*id), SourceText{text, where});
        if (!inserted && it->second.text != text) {
            error = where + ": string id " + std::to_string(*id) + " has a different text than at " +
                    it->second.where;
            return false;
        }
    }
    return true;
}

std::string emitTable(const TextMap& texts, const std::string& symbol)
{
    std::string out = "// Generated from corvane/res/strings/*.tsv; do not edit.\n"
                      "#include \"corvane/res/StringTable.h\"\n\n"
                      "namespace corvane {\n\nnamespace {\n"
                      "const StringEntry kEntries[] = {\n";
    for (const auto& [id, source] : texts)
        out += "    {" + std::to_string(id) + ", " + cLiteral(source.text) + "},\n";
    if (texts.empty())
        out += "    {0, \"\"},\n";
    out += "};\n} // namespace\n\n";
    out += "extern const std::span<const StringEntry> " + symbol + ";\n";
    out += "const std::span<const StringEntry> " + symbol + "(kEntries, " + std::to_string(texts.size()) +
           ");\n\n} // namespace corvane\n";
    return out;
}

} // namespace corvane::res
