#pragma once
// The texts of the vertical axes' scale: how many decimals, and a value never shown as "-0". Pure
// functions; any thread.

#include <string>

namespace corvane {

// Decimals of the labels of an axis from `bottom` to `top` in `divisions` divisions. A setting of 0 to
// 6 is taken as it is; otherwise 0, 2 or 4 by the span (at least 1e6, below 1, else), raised until
// labels one division apart differ, up to the digits a double of the axis's size holds.
int AxisLabelDecimals(int setting, double bottom, double top, int divisions);

// `value` with `decimals` decimals in the C locale; a value that rounds to zero has no minus sign.
std::string AxisValueText(int decimals, double value);

} // namespace corvane
