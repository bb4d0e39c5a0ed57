#pragma once
// The number of per-point display quantities (impedance, reflection, S-parameter forms, gain, group
// delay, equation and time-domain traces) every display table of the document holds. Plain constant.

namespace corvane {

inline constexpr int kDisplayQuantityCount = 67;

} // namespace corvane
