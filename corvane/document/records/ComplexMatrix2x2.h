#pragma once
// A 2x2 complex matrix (m00, m01, m10, m11), used as a two-port chain (ABCD) matrix.

#include "platform/base/ComplexMath.h"

namespace corvane {

struct ComplexMatrix2x2 {
    Complex m00{1.0, 0.0};
    Complex m01{0.0, 0.0};
    Complex m10{0.0, 0.0};
    Complex m11{1.0, 0.0};
};

} // namespace corvane
