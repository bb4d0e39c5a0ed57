#pragma once
// Number pairs and network-parameter conversions of Touchstone V1.1 files (Y and Z normalised to the
// reference resistance R). Pure functions.

#include "platform/base/ComplexMath.h"

#include <array>

namespace corvane {

enum class PairFormat {
    MagnitudeAngle, // magnitude, degrees
    DecibelAngle,   // 20 log10 magnitude, degrees
    RealImaginary,
};

struct NumberPair {
    double a = 0.0;
    double b = 0.0;
};

// Two-port values in file order 11, 21, 12, 22.
using FourPort = std::array<Complex, 4>;

NumberPair PairFromComplex(Complex x, PairFormat format);
Complex ComplexFromPair(NumberPair pair, PairFormat format);

// Normalised Z and Y matrices from S-parameters (a singular determinant gives NaN).
FourPort NormalisedZFromS(const FourPort& s);
FourPort NormalisedYFromS(const FourPort& s);

// S-parameters from a Z matrix in ohms, referred to R; an exactly zero determinant is taken as 1e-99.
FourPort SFromZ(const FourPort& z, double r);
// Z matrix from a Y matrix in siemens; an exactly zero determinant is taken as 1e-99.
FourPort ZFromY(const FourPort& y);

} // namespace corvane
