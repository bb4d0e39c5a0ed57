#pragma once
// Two-port chain (ABCD) matrix operations: S-parameters to and from chain matrices, cascade and
// parallel connection. Plain functions; complex division by exactly zero gives NaN (cdiv).

#include "corvane/document/records/ComplexMatrix2x2.h"

namespace corvane {

struct SParams {
    Complex S11;
    Complex S21;
    Complex S12;
    Complex S22;
};

void SetIdentityMatrix2x2(ComplexMatrix2x2& m);
void ClearComplexMatrix2x2(ComplexMatrix2x2& m);

// Chain matrix of a two-port from its S-parameters referred to the real impedance z0 (ohms).
ComplexMatrix2x2 SParamsToAbcd(Complex S11, Complex S21, Complex S12, Complex S22, double z0);
SParams AbcdToSParams(const ComplexMatrix2x2& m, double z0);

// Cascade: m1 followed by m2 (the product m1 m2).
ComplexMatrix2x2 MultiplyMatrix2x2(const ComplexMatrix2x2& m1, const ComplexMatrix2x2& m2);

// The two networks connected in parallel: admittance matrices added. A network without series
// impedance (B = 0, A = D = 1, as a ladder of shunt elements) is a direct connection of its ports.
ComplexMatrix2x2 ParallelAbcd(const ComplexMatrix2x2& m1, const ComplexMatrix2x2& m2);

} // namespace corvane
