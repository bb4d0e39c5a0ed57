#pragma once
// Devices under test given by their S-parameters (two-port, Z0 = 50 ohm) and the error boxes of
// a test set (12-term model: six terms for each direction). Plain values; any thread.

#include "platform/base/ComplexMath.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::sim {

struct SParameters {
    Complex s11, s21, s12, s22;
};

class DeviceUnderTest {
public:
    enum class Kind { Open, Short, Load, Through, SeriesR, ShuntR, SeriesRlc, Delay, Attenuator, Crystal, CrystalOnePort };

    DeviceUnderTest() = default;
    DeviceUnderTest(Kind kind, double a = 0, double b = 0, double c = 0, double d = 0);

    // `open`, `short`, `load`, `through`, `series-r:<ohms>`, `shunt-r:<ohms>`, `series-rlc:<R>:<L>:<C>`
    // (C = 0: no capacitor), `delay:<seconds>`, `attenuator:<dB>`, `crystal:<Rm>:<Lm>:<Cm>:<C0>` (in series
    // between the ports), `crystal-1port:<Rm>:<Lm>:<Cm>:<C0>` (from port 1 to ground, port 2 open).
    static bool parse(std::string_view text, DeviceUnderTest* device, std::string* error);

    Kind kind() const { return m_kind; }
    SParameters at(double frequencyHz) const;

    static constexpr double kZ0 = 50.0;

private:
    Kind m_kind = Kind::Load;
    double m_a = 0, m_b = 0, m_c = 0, m_d = 0;
};

// Error terms of one direction at one frequency: directivity e00, source match e11, reflection
// tracking e10e01, isolation e30, load match e22, transmission tracking e10e32. For the reverse
// direction the same names stand for the port-2 side (directivity at port 2, its source match, ...).
struct ErrorTerms {
    Complex e00{0, 0}, e11{0, 0}, e10e01{1, 0}, e30{0, 0}, e22{0, 0}, e10e32{1, 0};
};

class ErrorBox {
public:
    ErrorBox() = default; // ideal test set
    // Fixed random terms for both directions: directivity, matches and isolation small, trackings
    // near 1 with a delay of up to 2 ns.
    static ErrorBox random(uint64_t seed);
    // The same box with no leakage between the ports (isolation terms zero).
    ErrorBox withoutIsolation() const;

    ErrorTerms at(double frequencyHz, bool reverse = false) const;
    bool ideal() const { return m_ideal; }
    // The device as the reverse pass sees it: ports exchanged.
    static SParameters reversed(const SParameters& s) { return {s.s22, s.s12, s.s21, s.s11}; }

    // Reflection and transmission as the detectors see them:
    // m11 = e00 + e10e01 (s11 - e22 dS) / D, m21 = e30 + e10e32 s21 / D,
    // D = 1 - e11 s11 - e22 s22 + e11 e22 dS, dS = s11 s22 - s21 s12.
    static Complex reflection(const ErrorTerms& e, const SParameters& s);
    static Complex transmission(const ErrorTerms& e, const SParameters& s);

private:
    struct Direction {
        ErrorTerms base;
        double reflectionDelay = 0, transmissionDelay = 0;
    };
    bool m_ideal = true;
    Direction m_forward, m_reverse;
};

} // namespace corvane::sim
