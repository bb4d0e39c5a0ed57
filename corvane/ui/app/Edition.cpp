/*
 * Reduces a program path to its bare lower-case name and compares that whole name; only '/'
 * separates folders, so "/opt/Ostmere.EXE" becomes "ostmere" and gives 1.
 */
#include "corvane/ui/app/Edition.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace corvane {

int EditionFromExecutable(std::string_view executableName)
{
    const size_t slash = executableName.find_last_of('/');
    std::string name(slash == std::string_view::npos ? executableName : executableName.substr(slash + 1));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // Lower-casing came first, so ".EXE" is cut too; a name that is just ".exe" stays whole.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0)
        name.resize(name.size() - 4);
    if (name == "corvane")
        return 0;
    if (name == "ostmere")
        return 1;
    if (name == "zephon")
        return 2;
    return -1;
}

} // namespace corvane
