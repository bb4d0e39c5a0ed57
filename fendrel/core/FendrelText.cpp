/*
 * Looks up message texts by number in the program's string table.
 */
#include "fendrel/core/FendrelText.h"

#include "corvane/res/StringTable.h"

namespace corvane {
// Without `extern` a namespace-scope const would have internal linkage.
extern const std::span<const StringEntry> kFendrelStrings;
}

namespace corvane::fendrel {

const char* FendrelText(int id) { return FindText(kFendrelStrings, id); }

} // namespace corvane::fendrel
