#pragma once
// Splits text read in binary into lines: CR LF, LF and a lone CR each end a line, and a last line
// without a line end is kept.

#include <string_view>
#include <vector>

namespace corvane {

std::vector<std::string_view> splitLines(std::string_view text);

} // namespace corvane
