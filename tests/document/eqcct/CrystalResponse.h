#pragma once
// Closed-form responses of a quartz crystal (motional Rm, Lm, Cm with C0 across) as the view's display
// quantities: |Zs| and <Zs of the crystal alone (reflection), G(dB) and <G of the crystal in series
// between two terminations Rl (transmission), Gp and Bp of its admittance.

#include "platform/base/ComplexMath.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace corvane::test {

struct Crystal {
    double rm = 10.0;
    double lm = 159.15e-6;
    double cm = 1.5915e-12;
    double c0 = 40e-12;

    Complex impedance(double f) const
    {
        const double w = 2.0 * std::numbers::pi * f;
        const Complex zm(rm, w * lm - 1.0 / (w * cm));
        return cdiv(Complex(1.0, 0.0), cdiv(Complex(1.0, 0.0), zm) + Complex(0.0, w * c0));
    }
};

enum class Quantity { ModZ, AngZ, GainDb, GainAng, Gp, Bp };

inline double quantity(const Crystal& x, Quantity q, double f, double rl)
{
    const Complex z = x.impedance(f);
    const Complex s21 = cdiv(Complex(2.0 * rl, 0.0), Complex(2.0 * rl, 0.0) + z);
    const double deg = 180.0 / std::numbers::pi;
    switch (q) {
    case Quantity::ModZ: return std::abs(z);
    case Quantity::AngZ: return std::arg(z) * deg;
    case Quantity::GainDb: return 20.0 * std::log10(std::abs(s21));
    case Quantity::GainAng: return std::arg(s21) * deg;
    case Quantity::Gp: return cdiv(Complex(1.0, 0.0), z).real();
    case Quantity::Bp: return cdiv(Complex(1.0, 0.0), z).imag();
    }
    return 0.0;
}

inline std::vector<double> trace(const Crystal& x, Quantity q, double start, double stop, int count, double rl)
{
    std::vector<double> v(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        v[size_t(i)] = quantity(x, q, start + i * (stop - start) / (count - 1), rl);
    return v;
}

} // namespace corvane::test
