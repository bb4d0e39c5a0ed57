#pragma once
// The value forms of configuration files: the text escapes, the number forms and the hexadecimal byte
// blocks, with the C library's lenient conversions (atol, atof, strtol base 16) in the C locale.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// '\' -> "\\", LF -> "\n", CR -> "\r", other bytes 0x00-0x1F -> '\' and the byte + 0x20; the rest as is.
std::string EscapeText(std::string_view text);
// A '\' before a character c gives CR for 'r', LF for 'n', '\' for '\', else the byte c - 0x20
// (modulo 256); a '\' as the last character and every other character are copied.
std::string UnescapeText(std::string_view text);

// "%.2f" when the value has no fractional part, else (also NaN and infinities) "%.15g".
std::string FormatIniDouble(double value);

// atol: blanks, a sign and the leading digits; 0 when no digit starts the text; saturates at the
// 32-bit limits (Windows long).
int32_t LenientInt32(std::string_view text);
// atof in the C locale: the longest leading number; 0.0 when none.
double LenientDouble(std::string_view text);

// "\"0a,ff,...\"": two lower-case hexadecimal digits a byte, comma separated, in double quotes.
std::string FormatHexBlock(const uint8_t* bytes, size_t count);
// Items between commas, empty items skipped, each converted by strtol base 16 and cut to its low byte.
std::vector<uint8_t> ParseHexBlock(std::string_view text);

} // namespace corvane
