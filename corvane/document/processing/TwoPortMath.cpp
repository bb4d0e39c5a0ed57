#include "corvane/document/processing/TwoPortMath.h"

namespace corvane {

void SetIdentityMatrix2x2(ComplexMatrix2x2& m)
{
    m.m00 = m.m11 = Complex(1.0, 0.0);
    m.m01 = m.m10 = Complex(0.0, 0.0);
}

void ClearComplexMatrix2x2(ComplexMatrix2x2& m)
{
    m.m00 = m.m01 = m.m10 = m.m11 = Complex(0.0, 0.0);
}

ComplexMatrix2x2 SParamsToAbcd(Complex S11, Complex S21, Complex S12, Complex S22, double z0)
{
    const Complex one(1.0, 0.0);
    const Complex twoS21 = 2.0 * S21;
    const Complex s12s21 = S12 * S21;
    ComplexMatrix2x2 m;
    m.m00 = cdiv((one + S11) * (one - S22) + s12s21, twoS21);
    m.m01 = z0 * cdiv((one + S11) * (one + S22) - s12s21, twoS21);
    m.m10 = cdiv(cdiv((one - S11) * (one - S22) - s12s21, twoS21), Complex(z0, 0.0));
    m.m11 = cdiv((one - S11) * (one + S22) + s12s21, twoS21);
    return m;
}

SParams AbcdToSParams(const ComplexMatrix2x2& m, double z0)
{
    const Complex A = m.m00, B = m.m01, C = m.m10, D = m.m11;
    const Complex bOverZ0 = cdiv(B, Complex(z0, 0.0));
    const Complex cZ0 = C * z0;
    const Complex d = A + bOverZ0 + cZ0 + D;
    SParams s;
    s.S11 = cdiv(A + bOverZ0 - cZ0 - D, d);
    s.S22 = cdiv(-A + bOverZ0 - cZ0 + D, d);
    s.S21 = cdiv(2.0, d);
    s.S12 = cdiv(2.0 * (A * D - B * C), d);
    return s;
}

ComplexMatrix2x2 MultiplyMatrix2x2(const ComplexMatrix2x2& a, const ComplexMatrix2x2& b)
{
    ComplexMatrix2x2 m;
    m.m00 = a.m00 * b.m00 + a.m01 * b.m10;
    m.m01 = a.m00 * b.m01 + a.m01 * b.m11;
    m.m10 = a.m10 * b.m00 + a.m11 * b.m10;
    m.m11 = a.m10 * b.m01 + a.m11 * b.m11;
    return m;
}

namespace {

// Admittance to ground of a network whose two ports are tied together: Y11 + Y12 + Y21 + Y22. A
// network without series impedance (B = 0) already ties them: its admittance is C.
Complex tiedAdmittance(const ComplexMatrix2x2& m)
{
    if (m.m01 == 0.0)
        return m.m10;
    return cdiv(m.m00 + m.m11 - (m.m00 * m.m11 - m.m01 * m.m10) - 1.0, m.m01);
}

} // namespace

ComplexMatrix2x2 ParallelAbcd(const ComplexMatrix2x2& m1, const ComplexMatrix2x2& m2)
{
    // A direct connection (B = 0, as any ladder without series impedance) shorts the other network's
    // ports together: what is left is a shunt admittance at the joined node.
    if (m1.m01 == 0.0 || m2.m01 == 0.0) {
        ComplexMatrix2x2 m;
        SetIdentityMatrix2x2(m);
        m.m10 = tiedAdmittance(m1) + tiedAdmittance(m2);
        return m;
    }
    // Y11 = D/B, Y12 = -(AD - BC)/B, Y21 = -1/B, Y22 = A/B.
    auto admittance = [](const ComplexMatrix2x2& m, Complex y[4]) {
        y[0] = cdiv(m.m11, m.m01);
        y[1] = -cdiv(m.m00 * m.m11 - m.m01 * m.m10, m.m01);
        y[2] = -cdiv(1.0, m.m01);
        y[3] = cdiv(m.m00, m.m01);
    };
    Complex y1[4], y2[4];
    admittance(m1, y1);
    admittance(m2, y2);
    const Complex Y11 = y1[0] + y2[0], Y12 = y1[1] + y2[1], Y21 = y1[2] + y2[2], Y22 = y1[3] + y2[3];
    ComplexMatrix2x2 m;
    m.m00 = -cdiv(Y22, Y21);
    m.m01 = -cdiv(1.0, Y21);
    m.m10 = -cdiv(Y11 * Y22 - Y12 * Y21, Y21);
    m.m11 = -cdiv(Y11, Y21);
    return m;
}

} // namespace corvane
