/*
 * Judges plug-in library and parallel port names by their text alone, without looking for the file
 * or the port.
 */
#include "corvane/acquisition/device/DeviceNames.h"

#include <cctype>

namespace corvane {

namespace {

constexpr size_t kLongestFileName = 255;

// One to three decimal digits, at least `least`.
bool smallNumber(std::string_view digits, int least)
{
    // Leading zeros count towards the three digits, so "001" passes and "0001" does not.
    if (digits.empty() || digits.size() > 3)
        return false;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    return n >= least;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    // Only `text` is lowered, so `prefix` must be given in lower case.
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

} // namespace

bool IsBarePluginName(std::string_view name)
{
    if (name.empty() || name.size() > kLongestFileName || name == "." || name == "..")
        return false;
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

bool IsParallelPortName(std::string_view name)
{
    // "LPT1" and "lpt1" both pass, but "lpt0" fails because numbering starts at 1.
    if (startsWithNoCase(name, "lpt"))
        return smallNumber(name.substr(3), 1);
    // Case matters here and 0 is allowed: "parport0" passes, "Parport0" does not.
    if (name.substr(0, 7) == "parport")
        return smallNumber(name.substr(7), 0);
    return false;
}

} // namespace corvane
