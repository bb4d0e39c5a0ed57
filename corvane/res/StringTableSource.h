#pragma once
// Reads the string-table sources (one text a line: `<id><TAB><text with C escapes>`, '#' comments)
// and emits the compiled-in table. Used by the build-time generator; plain functions, no state.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::res {

struct SourceText {
    std::string text;  // unescaped
    std::string where; // "file:line" of its first definition
};

// Texts by id, merged over all sources read so far.
using TextMap = std::map<int, SourceText>;

// Decodes \n \t \r \\ \" ; false on any other escape or a trailing backslash.
bool unescapeText(std::string_view escaped, std::string& out);

// Adds the lines of one source (`name` is used in messages) to `texts`. A repeated id with the same
// text is accepted; a repeated id with a different text, a malformed line or a bad escape gives false
// with `error` naming the file and line (and the first definition for a conflict).
bool addSource(std::string_view content, const std::string& name, TextMap& texts, std::string& error);

// C++ source defining `std::span<const StringEntry> corvane::<symbol>` over the texts, sorted by id.
std::string emitTable(const TextMap& texts, const std::string& symbol);

} // namespace corvane::res
