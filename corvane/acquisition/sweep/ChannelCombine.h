#pragma once
// How the sweep thread turns the reduced channels of one point into the values it stores: plain
// functions, any thread. r1/r2 are ADC1/ADC2 of the first reading of a sample, r3/r4 of the second
// (the other reference-switch bank).

#include "platform/base/ComplexMath.h"

#include <cstdint>

namespace corvane {

// a / b, NaN in both parts for a zero or non-finite divisor.
Complex SweepQuotient(Complex a, Complex b);

struct ReducedChannels {
    Complex r1, r2, r3, r4;
};

struct CombineSettings {
    bool referenceValid = false;
    uint32_t referenceWord = 0; // low byte: mode 1-3
    bool twoBank = false;
    bool dual = false;
    bool rfIv = false;
    int reflectionAdc = 0;
    int transmissionAdc = 0;
};

struct CombinedPoint {
    bool writeFirst = false;
    bool writeSecond = false;
    Complex first, second;
};

CombinedPoint CombineChannels(const ReducedChannels& r, const CombineSettings& settings);

} // namespace corvane
