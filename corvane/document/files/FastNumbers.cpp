#include "corvane/document/files/FastNumbers.h"

#include "platform/base/Cfmt.h"

#include <charconv>
#include <cstdint>
#include <cmath>

namespace corvane {

namespace {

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
    while (p < end && *p >= '0' && *p <= '9') {
        mantissa = mantissa * 10 + static_cast<uint64_t>(*p++ - '0');
        ++digits;
    }
    const bool integerDigits = p > start;
    bool fractionDigits = false;
    if (p < end && *p == '.') {
        ++p;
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

} // namespace

void AppendScientific8(std::string& out, double v)
{
    if (!std::isfinite(v)) {
        out += cfmt("%#+012.8e", v);
        return;
    }
    char buffer[40];
    char* p = buffer;
    if (!std::signbit(v))
        *p++ = '+';
    // Precision 8 always gives the point, so "#" adds nothing; the result is 15 characters or more,
    // so the width of 12 never pads.
    std::to_chars_result r = std::to_chars(p, buffer + sizeof buffer, v, std::chars_format::scientific, 8);
    out.append(buffer, static_cast<size_t>(r.ptr - buffer));
}

void AppendFixed2(std::string& out, double v, int width)
{
    if (!std::isfinite(v) || std::signbit(v) || std::fabs(v) >= 1e300) {
        out += cfmt("%0*.2f", width, v);
        return;
    }
    char buffer[400];
    std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 2);
    const size_t length = static_cast<size_t>(r.ptr - buffer);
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
