#pragma once
// Texts in files are 8-bit Windows-1252; in memory they are UTF-8.

#include <string>
#include <string_view>

namespace corvane {

std::string cp1252ToUtf8(std::string_view text);
// Characters without a Windows-1252 form become '?'.
std::string utf8ToCp1252(std::string_view text);

} // namespace corvane
