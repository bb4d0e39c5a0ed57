/*
 * Converts text, numbers and byte blocks to and from the forms stored in configuration values. The
 * conversions share no state, and the readers accept malformed input by using its leading part or
 * zero instead of reporting an error. Decimal and hexadecimal integers go through one saturating
 * parser.
 */
#include "platform/profile/IniText.h"

#include "platform/base/Cfmt.h"
#include "platform/base/HexDigits.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvane {

namespace {

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// strtol/atol over a view with 32-bit saturation, as the Windows C library (32-bit long) gives.
int32_t leadingInteger(std::string_view s, int base)
{
    size_t i = 0;
    while (i < s.size() && isSpace(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    // The prefix is skipped only when a hex digit follows it. Otherwise "0xg" is read as the digit
    // 0 and stops at the 'x'.
    if (base == 16 && i + 2 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X') && hexDigitValue(s[i + 2]) >= 0)
        i += 2;
    int64_t magnitude = 0;
    // One above the positive limit, so that -2147483648 can still be formed before the sign is
    // applied.
    constexpr int64_t kCap = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    for (; i < s.size(); ++i) {
        int d = base == 16 ? hexDigitValue(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
        if (d < 0)
            break;
        // Capping at each step keeps the 64-bit product from overflowing on long digit runs.
        // "99999999999" ends as 2147483647, and with a minus sign as -2147483648.
        magnitude = std::min<int64_t>(magnitude * base + d, kCap);
    }
    if (negative)
        return static_cast<int32_t>(std::max<int64_t>(-magnitude, std::numeric_limits<int32_t>::min()));
    return static_cast<int32_t>(std::min<int64_t>(magnitude, std::numeric_limits<int32_t>::max()));
}

} // namespace

std::string EscapeText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Unsigned, so that bytes from 0x80 up aren't taken for control codes where char is
        // signed.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20) {
            out += '\\';
            // A tab (0x09) becomes '\' and ')' (0x29). The shifted codes lie between 0x20 and
            // 0x3F, so they can't collide with the 'n', 'r' or '\' escapes.
            out += static_cast<char>(c + 0x20);
        } else {
            out += ch;
        }
    }
    return out;
}

std::string UnescapeText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const auto c = static_cast<unsigned char>(text[++i]);
        if (c == 'r')
            out += '\r';
        else if (c == 'n')
            out += '\n';
        else if (c == '\\')
            out += '\\';
        else
            out += static_cast<char>(static_cast<unsigned char>(c - 0x20));
    }
    return out;
}

std::string FormatIniDouble(double value)
{
    double whole;
    // A zero fraction selects two fixed decimals: 2.0 gives "2.00", while 0.1 gives "0.1".
    if (std::modf(value, &whole) == 0.0)
        return cfmt("%.2f", value);
    return cfmt("%.15g", value);
}

int32_t LenientInt32(std::string_view text) { return leadingInteger(text, 10); }

double LenientDouble(std::string_view text)
{
    // The view may lack a terminator, so it is copied; cutting at the first NUL gives the text a C
    // string reader would see.
    const std::string terminated(text.substr(0, text.find('\0')));
    return cstrtod(terminated.c_str());
}

std::string FormatHexBlock(const uint8_t* bytes, size_t count)
{
    std::string out;
    out.reserve(count * 3 + 2);
    out += '"';
    for (size_t i = 0; i < count; ++i)
        out += i == 0 ? cfmt("%02x", bytes[i]) : cfmt(",%02x", bytes[i]);
    out += '"';
    return out;
}

std::vector<uint8_t> ParseHexBlock(std::string_view text)
{
    std::vector<uint8_t> bytes;
    size_t start = 0;
    // The loop also runs with start at the end of the text, where the last item is empty and gets
    // skipped. Surrounding quotes must already be gone, or the first item starts with a non-digit
    // and becomes 0.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos)
            comma = text.size();
        std::string_view item = text.substr(start, comma - start);
        // Oversized items keep their low byte, so "1ff" gives 0xFF; an item without digits gives
        // 0.
        if (!item.empty())
            bytes.push_back(static_cast<uint8_t>(leadingInteger(item, 16) & 0xFF));
        start = comma + 1;
    }
    return bytes;
}

} // namespace corvane
