#pragma once
// The edition an executable's name selects: 0 for "corvane", 1 for the spectrum-analyser edition
// "ostmere", 2 for "zephon", -1 for any other name. Compared without case and without a ".exe" suffix.

#include <string_view>

namespace corvane {

int EditionFromExecutable(std::string_view executableName);

} // namespace corvane
