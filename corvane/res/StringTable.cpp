/*
 * Finds texts by number with a binary search over the sorted table.
 */
#include "corvane/res/StringTable.h"

#include <algorithm>

namespace corvane {

// Defined by the generated table source.
extern const std::span<const StringEntry> kStringTable;

const char* FindText(std::span<const StringEntry> table, int id)
{
    auto it = std::lower_bound(table.begin(), table.end(), id,
                               [](const StringEntry& e, int key) { return e.id < key; });
    // For an absent id the search stops at the next higher one, so the id itself must be compared.
    if (it == table.end() || it->id != id)
        return "";
    return it->text;
}

const char* LoadText(int id)
{
    return FindText(kStringTable, id);
}

} // namespace corvane
