#pragma once
// The application's string table: texts addressed by number, compiled in from
// corvane/res/strings/*.tsv at build time. Immutable; safe from any thread.

#include <span>

namespace corvane {

struct StringEntry {
    int id;
    const char* text; // UTF-8
};

// The text of string `id`, exactly as the table holds it; "" for an unknown id. Never null.
const char* LoadText(int id);

// Lookup in a table sorted by ascending id (as the generator emits it).
const char* FindText(std::span<const StringEntry> table, int id);

} // namespace corvane
