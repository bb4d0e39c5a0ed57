#include "corvane/document/files/FastNumbers.h"

#include "platform/base/Cfmt.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstring>

namespace corvane {

namespace {

// When the eight characters at p are all decimal digits, their value (the eight bytes taken as one
// word, converted in its lanes).
[[gnu::always_inline]] inline bool eightDigitsAt(const char* p, uint32_t& value)
{
    uint64_t word;
    std::memcpy(&word, p, 8);
    if constexpr (std::endian::native != std::endian::little)
        word = __builtin_bswap64(word);
    if ((((word & 0xF0F0F0F0F0F0F0F0ull) | (((word + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull) >> 4))) !=
        0x3333333333333333ull)
        return false;
    word -= 0x3030303030303030ull;
    word = (word * 10) + (word >> 8); // pairs of digits in alternate bytes
    word = (((word & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
            (((word >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
           32;
    value = static_cast<uint32_t>(word);
    return true;
}

// Clinger's fast path: a decimal of at most 2^53 in its digits and a power of ten of at most 22 is
// one correctly rounded multiplication or division of two exact doubles, so it equals strtod.
// Returns the end of the number, or null when the text needs the full conversion.
const char* parseSimpleDecimal(const char* p, const char* end, double& value)
{
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    bool negative = false;
    if (p < end && *p == '-') {
        negative = true;
        ++p;
    }
    uint64_t mantissa = 0;
    int digits = 0;
    int exponent = 0;
    const char* start = p;
    // Eight digits at a time while they last (more than 15 digits are refused below, so a wrapped
    // mantissa is never used).
    uint32_t eight = 0;
    while (end - p >= 8 && eightDigitsAt(p, eight)) {
        mantissa = mantissa * 100000000 + eight;
        digits += 8;
        p += 8;
    }
    while (p < end && *p >= '0' && *p <= '9') {
        mantissa = mantissa * 10 + static_cast<uint64_t>(*p++ - '0');
        ++digits;
    }
    const bool integerDigits = p > start;
    bool fractionDigits = false;
    if (p < end && *p == '.') {
        ++p;
        while (end - p >= 8 && eightDigitsAt(p, eight)) {
            mantissa = mantissa * 100000000 + eight;
            digits += 8;
            exponent -= 8;
            fractionDigits = true;
            p += 8;
        }
        while (p < end && *p >= '0' && *p <= '9') {
            mantissa = mantissa * 10 + static_cast<uint64_t>(*p++ - '0');
            ++digits;
            --exponent;
            fractionDigits = true;
        }
    }
    if ((!integerDigits && !fractionDigits) || digits > 15)
        return nullptr;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (p < end && (*p == '+' || *p == '-'))
            negativeExponent = *p++ == '-';
        int e = 0;
        const char* exponentStart = p;
        while (p < end && *p >= '0' && *p <= '9' && e < 1000)
            e = e * 10 + (*p++ - '0');
        if (p == exponentStart || (p < end && *p >= '0' && *p <= '9'))
            return nullptr;
        exponent += negativeExponent ? -e : e;
    }
    if (exponent < -22 || exponent > 22)
        return nullptr;
    double v = static_cast<double>(mantissa);
    v = exponent < 0 ? v / kPowers[-exponent] : v * kPowers[exponent];
    value = negative ? -v : v;
    return p;
}

// A number as written by FormatScientific8 for a finite value from 1e-14 to below 1e15: a sign,
// "d.dddddddd", 'e' and a signed two-digit exponent, 15 characters, then a blank or the end. Its
// nine digits and a power of ten of at most 22 make Clinger's fast path exact, as above.
bool parseScientific8(const char* p, const char* end, double& value)
{
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (end - p < 15 || (end - p > 15 && p[15] != ' ' && p[15] != '\t'))
        return false;
    const char sign = p[0];
    const char exponentSign = p[12];
    if ((sign != '+' && sign != '-') || p[2] != '.' || (p[11] != 'e' && p[11] != 'E') ||
        (exponentSign != '+' && exponentSign != '-'))
        return false;
    const unsigned lead = static_cast<unsigned>(p[1] - '0');
    const unsigned tens = static_cast<unsigned>(p[13] - '0');
    const unsigned units = static_cast<unsigned>(p[14] - '0');
    uint32_t eight = 0;
    if (lead > 9 || tens > 9 || units > 9 || !eightDigitsAt(p + 3, eight))
        return false;
    const int written = static_cast<int>(tens * 10 + units);
    const int exponent = (exponentSign == '-' ? -written : written) - 8;
    if (exponent < -22 || exponent > 22)
        return false;
    const double v = static_cast<double>(lead * 100000000ull + eight);
    const double a = exponent < 0 ? v / kPowers[-exponent] : v * kPowers[exponent];
    value = sign == '-' ? -a : a;
    return true;
}

uint64_t doubleBits(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// m / 2^s rounded to the nearest integer, ties to even: the rounding of printf and to_chars.
template <typename T> T shiftRounded(T m, int s)
{
    const T q = m >> s;
    const T rest = m - (q << s);
    const T half = T(1) << (s - 1);
    return (rest > half || (rest == half && (q & 1))) ? q + 1 : q;
}

// Two decimal digits of n < 100.
char* twoDigits(char* p, unsigned n)
{
    p[0] = static_cast<char>('0' + n / 10);
    p[1] = static_cast<char>('0' + n % 10);
    return p + 2;
}

// The eight decimal digits of n < 10^8, computed side by side in the lanes of one 64-bit word.
char* eightDigits(char* p, uint32_t n)
{
    const uint64_t halves = (n / 10000) | (static_cast<uint64_t>(n % 10000) << 32);
    const uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007Full;
    const uint64_t pairs = hundreds | ((halves - hundreds * 100) << 16);
    const uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000Full;
    const uint64_t digits = (tens | ((pairs - tens * 10) << 8)) + 0x3030303030303030ull;
    // The lowest byte holds the first digit.
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &digits, 8);
    } else {
        for (int i = 0; i < 8; ++i)
            p[i] = static_cast<char>(digits >> (8 * i));
    }
    return p + 8;
}

// a (finite, at least zero) as "d.dddddddde+XX" with the digits rounded exactly, when a is zero or
// a normal number from 1e-14 to below 1e15; null otherwise. a = m 2^e is an integer times a power of
// two, so a 10^k is m 10^k / 2^-e, exact in 128 bits for 10^k up to 10^22.
char* scientific8Exact(char* p, double a)
{
    if (a == 0.0) {
        std::memcpy(p, "0.00000000e+00", 14);
        return p + 14;
    }
    static constexpr uint64_t kPowers[] = {1ull,
                                           10ull,
                                           100ull,
                                           1000ull,
                                           10000ull,
                                           100000ull,
                                           1000000ull,
                                           10000000ull,
                                           100000000ull,
                                           1000000000ull,
                                           10000000000ull,
                                           100000000000ull,
                                           1000000000000ull,
                                           10000000000000ull,
                                           100000000000000ull,
                                           1000000000000000ull,
                                           10000000000000000ull,
                                           100000000000000000ull,
                                           1000000000000000000ull,
                                           10000000000000000000ull};
    const uint64_t bits = doubleBits(a);
    const int biased = static_cast<int>(bits >> 52);
    if (biased == 0)
        return nullptr; // subnormal
    const uint64_t m = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
    const int s = 1075 - biased; // a = m / 2^s
    // floor(log10 a) is floor(e2 log10 2) or one more.
    int e10 = ((biased - 1023) * 78913) >> 18;
    if (e10 < -14 || e10 > 7)
        return nullptr;
    static constexpr double kDoublePowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // k = 8 - e10 scales a to nine digits before the point; with the estimate one low the product
    // is 10^9 or more, and the next lower power is taken (both products are made, then one chosen).
    int k = 8 - e10; // 1 to 22
    const double low = a * kDoublePowers[k];
    const double high = a * kDoublePowers[k - 1];
    const bool oneMore = low >= 1e9;
    const double y = oneMore ? high : low;
    k -= oneMore;
    e10 += oneMore;
    // 10^k is exact and the product, below 10^9, is within 2e-7 of a 10^k, so when its fraction is
    // clearly away from one half, it rounds as the exact value does.
    const uint64_t truncated = static_cast<uint64_t>(y);
    const double fraction = y - static_cast<double>(truncated);
    uint64_t q = truncated + (fraction > 0.5);
    if (fraction > 0.4999 && fraction < 0.5001) {
        unsigned __int128 scaled = static_cast<unsigned __int128>(m);
        if (k > 19)
            scaled *= kPowers[19], scaled *= kPowers[k - 19];
        else
            scaled *= kPowers[k];
        q = static_cast<uint64_t>(shiftRounded<unsigned __int128>(scaled, s));
    }
    if (q == 1000000000ull) {
        q = 100000000ull; // rounded up to the next power of ten
        ++e10;
    }
    const unsigned lead = static_cast<unsigned>(q / 100000000ull);
    const uint64_t rest = q % 100000000ull;
    p[0] = static_cast<char>('0' + lead);
    p[1] = '.';
    char* d = eightDigits(p + 2, static_cast<uint32_t>(rest));
    *d++ = 'e';
    *d++ = e10 < 0 ? '-' : '+';
    return twoDigits(d, static_cast<unsigned>(e10 < 0 ? -e10 : e10));
}

// v (finite, at least zero) as "%.2f" with the digits rounded exactly, when v is below 2^53; null
// otherwise.
char* fixed2Exact(char* p, double v)
{
    if (!(v < 9007199254740992.0))
        return nullptr;
    uint64_t hundredths = 0;
    if (v != 0.0) {
        const uint64_t bits = doubleBits(v);
        const int biased = static_cast<int>(bits >> 52);
        if (biased == 0)
            return nullptr;
        const uint64_t m = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
        const int s = 1075 - biased; // v = m / 2^s, s >= 0 below 2^53
        const uint64_t scaled = m * 100; // below 2^60
        if (s == 0)
            hundredths = scaled;
        else if (s < 62)
            hundredths = shiftRounded<uint64_t>(scaled, s);
        // else below 2^60 / 2^62: rounds to 0
    }
    char digits[24];
    char* end = digits + sizeof digits;
    char* d = end;
    uint64_t whole = hundredths / 100;
    d -= 2;
    twoDigits(d, static_cast<unsigned>(hundredths % 100));
    *--d = '.';
    do {
        *--d = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole);
    const size_t length = static_cast<size_t>(end - d);
    std::memcpy(p, d, length);
    return p + length;
}
} // namespace

char* FormatScientific8(char* p, double v)
{
    if (!std::isfinite(v)) {
        const std::string text = cfmt("%#+012.8e", v);
        std::memcpy(p, text.data(), text.size());
        return p + text.size();
    }
    *p++ = std::signbit(v) ? '-' : '+';
    if (char* q = scientific8Exact(p, std::fabs(v)))
        return q;
    // Precision 8 always gives the point, so "#" adds nothing; the result is 15 characters or more,
    // so the width of 12 never pads.
    return std::to_chars(p, p + 40, std::fabs(v), std::chars_format::scientific, 8).ptr;
}

void AppendScientific8(std::string& out, double v)
{
    char buffer[kScientific8Room];
    out.append(buffer, static_cast<size_t>(FormatScientific8(buffer, v) - buffer));
}

void AppendFixed2(std::string& out, double v, int width)
{
    if (!std::isfinite(v) || std::signbit(v) || std::fabs(v) >= 1e300) {
        out += cfmt("%0*.2f", width, v);
        return;
    }
    char buffer[400];
    char* end = fixed2Exact(buffer, v);
    if (!end)
        end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 2).ptr;
    const size_t length = static_cast<size_t>(end - buffer);
    if (length < static_cast<size_t>(width))
        out.append(static_cast<size_t>(width) - length, '0');
    out.append(buffer, length);
}

std::optional<double> ParseNumber(std::string_view token)
{
    // from_chars takes a leading minus but no plus; "-+1" and "++1" stay refused.
    if (!token.empty() && token.front() == '+')
        token.remove_prefix(1);
    if (token.empty() || token.front() == '+')
        return std::nullopt;
    double v = 0.0;
    std::from_chars_result r = std::from_chars(token.data(), token.data() + token.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // strtod gives an infinity for an overflow and zero for an underflow; both are kept so.
        return parseDouble(token);
    }
    if (r.ec != std::errc() || r.ptr != token.data() + token.size())
        return std::nullopt;
    return v;
}

int ParseNumberFields(std::string_view text, double* numbers, int capacity)
{
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const char* p = text.data();
    const char* const end = p + text.size();
    int count = 0;
    while (true) {
        while (p < end && blank(*p))
            ++p;
        if (p == end)
            return count;
        if (count == capacity)
            return capacity + 1;
        if (double v = 0.0; parseScientific8(p, end, v)) {
            numbers[count++] = v;
            p += 15;
            continue;
        }
        const char* start = p;
        if (*p == '+')
            ++p;
        double v = 0.0;
        if (p < end && *p == '+')
            return -1;
        if (const char* stop = parseSimpleDecimal(p, end, v); stop && (stop == end || blank(*stop))) {
            numbers[count++] = v;
            p = stop;
            continue;
        }
        std::from_chars_result r = std::from_chars(p, end, v);
        if (r.ec == std::errc::result_out_of_range) {
            while (r.ptr < end && !blank(*r.ptr))
                ++r.ptr;
            std::optional<double> slow = parseDouble(std::string_view(start, static_cast<size_t>(r.ptr - start)));
            if (!slow)
                return -1;
            v = *slow;
        } else if (r.ec != std::errc() || (r.ptr < end && !blank(*r.ptr))) {
            return -1;
        }
        numbers[count++] = v;
        p = r.ptr;
    }
}

} // namespace corvane
