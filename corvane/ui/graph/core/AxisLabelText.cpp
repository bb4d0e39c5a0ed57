/*
 * Formats axis labels and finds the decimals they need by comparing the texts of neighbouring
 * division values.
 */
#include "corvane/ui/graph/core/AxisLabelText.h"

#include "platform/base/Cfmt.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {
constexpr int kLargestSetting = 6;
constexpr int kDoubleDigits = 15; // decimal digits a double holds for certain
} // namespace

std::string AxisValueText(int decimals, double value)
{
    std::string text = cfmt("%0.*f", decimals, value);
    // At 2 decimals -0.001 formats as "-0.00", which has no digit but 0, so the sign goes.
    if (!text.empty() && text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}

int AxisLabelDecimals(int setting, double bottom, double top, int divisions)
{
    if (setting >= 0 && setting <= kLargestSetting)
        return setting;
    const double span = top - bottom;
    int decimals = span >= 1e6 ? 0 : span < 1.0 ? 4 : 2;
    const double largest = std::max(std::fabs(top), std::fabs(bottom));
    if (!std::isfinite(span) || !std::isfinite(largest) || divisions < 1)
        return decimals;
    // A largest value of 1000 has 4 integer digits, which caps the search at 11 decimals.
    const int integerDigits = largest >= 1.0 ? int(std::floor(std::log10(largest))) + 1 : 1;
    const int most = std::max(decimals, kDoubleDigits - integerDigits);
    auto neighboursDiffer = [&](int d) {
        for (int j = 0; j < divisions; ++j)
            if (AxisValueText(d, top + j * (bottom - top) / divisions) ==
                AxisValueText(d, top + (j + 1) * (bottom - top) / divisions))
                return false;
        return true;
    };
    // From 0 to 0.0001 in 10 divisions, 0.0001 and 0.00009 read alike at 4 decimals, so 5 are
    // used.
    while (decimals < most && !neighboursDiffer(decimals))
        ++decimals;
    return decimals;
}

} // namespace corvane
