#pragma once
// Hexadecimal digits of either case: one digit's value, and the byte two digits spell. Pure
// functions; any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace corvane {

// 0-15, or -1 for a character that is not a hexadecimal digit.
constexpr int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The byte of the two digits at `at`; none when they are missing or not digits.
constexpr std::optional<uint8_t> hexByteAt(std::string_view text, size_t at)
{
    if (at + 2 > text.size())
        return std::nullopt;
    const int hi = hexDigitValue(text[at]);
    const int lo = hexDigitValue(text[at + 1]);
    if (hi < 0 || lo < 0)
        return std::nullopt;
    return uint8_t(hi << 4 | lo);
}

} // namespace corvane
