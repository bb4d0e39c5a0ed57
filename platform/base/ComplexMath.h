#pragma once
// Complex numbers are pairs of doubles. Division by exactly zero gives NaN in both parts (not the
// infinities of std::complex's operator/); every complex division of the system goes through cdiv.

#include <cmath>
#include <complex>
#include <limits>

namespace corvane {

using Complex = std::complex<double>;

inline Complex cdiv(Complex a, Complex b)
{
    if (b.real() == 0.0 && b.imag() == 0.0) {
        constexpr double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan};
    }
    return a / b;
}

inline Complex cdiv(double a, Complex b) { return cdiv(Complex(a, 0.0), b); }

} // namespace corvane
