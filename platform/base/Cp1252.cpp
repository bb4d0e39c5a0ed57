/*
 * Converts text between Windows-1252 and UTF-8 with one table, kHigh, read by index in one
 * direction and searched in the other. Outside 0x80..0x9F a byte and its code point have the same
 * number, so only that range needs the table. Bytes the code page leaves undefined become the code
 * point of the same number and come back as the same byte.
 */
#include "platform/base/Cp1252.h"

#include <cstdint>

namespace corvane {

namespace {

// Code points of 0x80..0x9F; 0 where the code page leaves the byte undefined (kept as U+0080+n).
constexpr uint16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Three bytes are the longest form needed, as kHigh holds 16-bit values: 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

std::string cp1252ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // char may be signed; without the cast, bytes from 0x80 up would compare as negative.
        auto b = static_cast<uint8_t>(ch);
        // Byte 0x80 takes entry 0 and becomes U+20AC; 0x81 finds a 0 and keeps its number, as does
        // 0xE9, which is written as C3 A9.
        if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0)
            appendUtf8(out, kHigh[b - 0x80]);
        else
            appendUtf8(out, b);
    }
    return out;
}

std::string utf8ToCp1252(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<uint8_t>(text[i]);
        uint32_t cp;
        size_t len;
        if (b < 0x80) {
            cp = b;
            len = 1;
        } else if ((b & 0xE0) == 0xC0 && i + 1 < text.size()) {
            // The lead byte gives five bits and the next one six: C3 A9 gives 3 << 6 | 0x29, which
            // is 0xE9.
            cp = ((b & 0x1Fu) << 6) | (static_cast<uint8_t>(text[i + 1]) & 0x3Fu);
            len = 2;
        } else if ((b & 0xF0) == 0xE0 && i + 2 < text.size()) {
            cp = ((b & 0x0Fu) << 12) | ((static_cast<uint8_t>(text[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<uint8_t>(text[i + 2]) & 0x3Fu);
            len = 3;
        } else if ((b & 0xF8) == 0xF0 && i + 3 < text.size()) {
            // No four-byte character is in the table, so a value that matches no entry stands for
            // them all, and each gives a single '?'.
            cp = 0x10000;
            len = 4;
        } else {
            // A stray or cut-off sequence costs one byte and gives one '?'; the next byte is then
            // tried as a fresh start.
            cp = '?';
            len = 1;
        }
        i += len;
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        char mapped = '?';
        for (int k = 0; k < 32; ++k) {
            // The second test reverses the undefined bytes: U+0081 meets the 0 at k = 1 and gives
            // 0x81. A 0 entry cannot match by the first test, since cp is at least 0x80 here.
            if (kHigh[k] == cp || (kHigh[k] == 0 && cp == 0x80u + k)) {
                mapped = static_cast<char>(0x80 + k);
                break;
            }
        }
        out.push_back(mapped);
    }
    return out;
}

} // namespace corvane
