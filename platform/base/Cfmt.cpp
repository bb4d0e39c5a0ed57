/*
 * Keeps '.' as the decimal point by two routes: formatting switches the calling thread to a shared
 * C locale around vsnprintf, while parsing hands the same locale to strtod_l. The whole-token
 * parsers trim the blanks, copy the token to get a terminating NUL, and accept it only if the
 * conversion used every character.
 */
#include "platform/base/Cfmt.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace corvane {

namespace {

locale_t cLocale()
{
    // Created once, at the first use by any thread, and never freed, so later calls can share it
    // without a lock.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

// Switches the calling thread to the C locale for its lifetime.
class CLocaleScope {
public:
    // uselocale affects the calling thread alone and returns its earlier setting, which the
    // destructor puts back on every way out.
    CLocaleScope() : m_previous(uselocale(cLocale())) {}
    ~CLocaleScope() { uselocale(m_previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous;
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace

std::string vcfmt(const char* format, va_list args)
{
    CLocaleScope scope;
    // The first vsnprintf uses up the list it is given, so it gets a copy and args stays fresh for
    // the second pass.
    va_list copy;
    va_copy(copy, args);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        return {};
    // n leaves out the terminating NUL: 255 characters fit the buffer, 256 take the second pass.
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string cfmt(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string out = vcfmt(format, args);
    va_end(args);
    return out;
}

double cstrtod(const char* text, size_t* end)
{
    char* stop = nullptr;
    double v = strtod_l(text, &stop, cLocale());
    if (end)
        *end = static_cast<size_t>(stop - text);
    return v;
}

std::optional<double> parseDouble(std::string_view token)
{
    token = trim(token);
    // The empty case must be refused here: zero characters used out of zero would pass the test
    // below as the number 0.
    if (token.empty() || token.size() > 512)
        return std::nullopt;
    std::string copy(token);
    size_t used = 0;
    double v = cstrtod(copy.c_str(), &used);
    if (used != copy.size())
        return std::nullopt;
    return v;
}

std::optional<long long> parseInteger(std::string_view token)
{
    token = trim(token);
    if (token.empty() || token.size() > 64)
        return std::nullopt;
    std::string copy(token);
    char* stop = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a stale value would make
    // a good number fail.
    errno = 0;
    long long v = std::strtoll(copy.c_str(), &stop, 10);
    if (errno != 0 || stop != copy.c_str() + copy.size())
        return std::nullopt;
    return v;
}

} // namespace corvane
