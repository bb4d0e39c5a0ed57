/*
 * Converts complex values to and from file number pairs, and two-port matrices between S, Z and Y
 * in closed form. Each matrix function computes one determinant and divides all four terms by it.
 * Arguments and results are in the order 11, 21, 12, 22, so the second element is the forward
 * term; reading them row by row would swap the transfer terms.
 */
#include "corvane/document/files/TouchstoneMath.h"

#include <cmath>

namespace corvane {

namespace {

constexpr double kDegreesPerRadian = 180.0 / M_PI;

Complex guardZero(Complex d)
{
    // Only an exact zero is replaced; a determinant that is merely tiny passes unchanged.
    return (d.real() == 0.0 && d.imag() == 0.0) ? Complex(1e-99, 0.0) : d;
}

} // namespace

NumberPair PairFromComplex(Complex x, PairFormat format)
{
    switch (format) {
    case PairFormat::MagnitudeAngle:
        return {std::abs(x), std::atan2(x.imag(), x.real()) * kDegreesPerRadian};
    case PairFormat::DecibelAngle:
        // A magnitude of 0.1 gives -20 dB; zero gives minus infinity. The angle lies within -180
        // to 180 degrees.
        return {20.0 * std::log10(std::abs(x)), std::atan2(x.imag(), x.real()) * kDegreesPerRadian};
    case PairFormat::RealImaginary:
        break;
    }
    return {x.real(), x.imag()};
}

Complex ComplexFromPair(NumberPair pair, PairFormat format)
{
    double magnitude = pair.a;
    switch (format) {
    case PairFormat::DecibelAngle:
        // -20 dB becomes 0.1, then shares the polar conversion below with the magnitude format.
        magnitude = std::pow(10.0, pair.a / 20.0);
        break;
    case PairFormat::MagnitudeAngle:
        break;
    case PairFormat::RealImaginary:
        return {pair.a, pair.b};
    }
    double theta = pair.b / kDegreesPerRadian;
    return {magnitude * std::cos(theta), magnitude * std::sin(theta)};
}

FourPort NormalisedZFromS(const FourPort& s)
{
    const Complex one(1.0, 0.0);
    const Complex &s11 = s[0], &s21 = s[1], &s12 = s[2], &s22 = s[3];
    // With s11 = 0.5 and the other terms 0, d is 0.5 and z11 is 1.5 / 0.5 = 3.
    Complex d = (one - s11) * (one - s22) - s21 * s12;
    return {cdiv((one + s11) * (one - s22) + s21 * s12, d), cdiv(2.0 * s21, d), cdiv(2.0 * s12, d),
            cdiv((one - s11) * (one + s22) + s21 * s12, d)};
}

FourPort NormalisedYFromS(const FourPort& s)
{
    const Complex one(1.0, 0.0);
    const Complex &s11 = s[0], &s21 = s[1], &s12 = s[2], &s22 = s[3];
    // The same input gives d = 1.5 and y11 = 0.5 / 1.5, the reciprocal of that 3.
    Complex d = (one + s11) * (one + s22) - s21 * s12;
    return {cdiv((one - s11) * (one + s22) + s21 * s12, d), cdiv(-2.0 * s21, d), cdiv(-2.0 * s12, d),
            cdiv((one + s11) * (one - s22) + s21 * s12, d)};
}

FourPort SFromZ(const FourPort& z, double r)
{
    const Complex &z11 = z[0], &z21 = z[1], &z12 = z[2], &z22 = z[3];
    // For z11 = 100, z22 = 50, no transfer terms and r = 50, d is 15000 and s11 is 5000 / 15000,
    // one third.
    Complex d = guardZero((z11 + r) * (z22 + r) - z12 * z21);
    return {cdiv((z11 - r) * (z22 + r) - z12 * z21, d), cdiv(2.0 * r * z21, d), cdiv(2.0 * r * z12, d),
            cdiv((z11 + r) * (z22 - r) - z12 * z21, d)};
}

FourPort ZFromY(const FourPort& y)
{
    const Complex &y11 = y[0], &y21 = y[1], &y12 = y[2], &y22 = y[3];
    Complex d = guardZero(y11 * y22 - y12 * y21);
    // This is the 2 by 2 inverse: the diagonal terms change places and the transfer terms change
    // sign.
    return {cdiv(y22, d), cdiv(-y21, d), cdiv(-y12, d), cdiv(y11, d)};
}

} // namespace corvane
