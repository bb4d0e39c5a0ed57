/*
 * Computes what a test set measures: a device's S-parameters at a frequency, then the reflection
 * and transmission seen through the error terms. parse() turns a text into a device, and
 * DeviceUnderTest::at() evaluates its ideal circuit through the series and shunt helpers.
 * ErrorBox::at() supplies the terms for one direction, which reflection() and transmission()
 * combine with the S-parameters. For the reverse direction the caller has to exchange the device's
 * ports itself, since these two functions take both arguments as given.
 */
#include "sim/rf/RfNetwork.h"

#include "platform/base/Cfmt.h"

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace corvane::sim {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Series impedance between the ports: s11 = Z / (Z + 2 Z0), s21 = 2 Z0 / (Z + 2 Z0).
SParameters series(Complex z)
{
    const double z0 = DeviceUnderTest::kZ0;
    const Complex d = z + 2.0 * z0;
    const Complex s11 = cdiv(z, d), s21 = cdiv(Complex(2.0 * z0, 0), d);
    return {s11, s21, s21, s11};
}

// The limit of series() for infinite Z, given directly because the division cannot take an
// infinite impedance.
SParameters seriesOpen() { return {Complex(1, 0), Complex(0, 0), Complex(0, 0), Complex(1, 0)}; }

// Shunt admittance Y across the line: s11 = -Y Z0 / (Y Z0 + 2), s21 = 2 / (Y Z0 + 2).
SParameters shunt(Complex y)
{
    const Complex yz = y * DeviceUnderTest::kZ0;
    const Complex s11 = cdiv(-yz, yz + 2.0), s21 = cdiv(Complex(2, 0), yz + 2.0);
    return {s11, s21, s21, s11};
}

} // namespace

DeviceUnderTest::DeviceUnderTest(Kind kind, double a, double b, double c, double d)
    : m_kind(kind), m_a(a), m_b(b), m_c(c), m_d(d)
{
}

// Splits at colons, looks the first part up by name and needs exactly the listed number of values.
// On failure `device` keeps its old value; both output pointers may be null.
bool DeviceUnderTest::parse(std::string_view text, DeviceUnderTest* device, std::string* error)
{
    std::vector<std::string_view> parts;
    size_t from = 0;
    for (;;) {
        const size_t colon = text.find(':', from);
        // Empty parts are kept, so "open:" has two parts and is refused for its count.
        parts.push_back(text.substr(from, colon == std::string_view::npos ? colon : colon - from));
        if (colon == std::string_view::npos)
            break;
        from = colon + 1;
    }
    struct Form {
        const char* name;
        Kind kind;
        size_t values;
        const char* usage;
    };
    static const Form kForms[] = {
        {"open", Kind::Open, 0, "open"},
        {"short", Kind::Short, 0, "short"},
        {"load", Kind::Load, 0, "load"},
        {"through", Kind::Through, 0, "through"},
        {"series-r", Kind::SeriesR, 1, "series-r:<ohms>"},
        {"shunt-r", Kind::ShuntR, 1, "shunt-r:<ohms>"},
        {"series-rlc", Kind::SeriesRlc, 3, "series-rlc:<R>:<L>:<C>"},
        {"delay", Kind::Delay, 1, "delay:<seconds>"},
        {"attenuator", Kind::Attenuator, 1, "attenuator:<dB>"},
        {"crystal", Kind::Crystal, 4, "crystal:<Rm>:<Lm>:<Cm>:<C0>"},
        {"crystal-1port", Kind::CrystalOnePort, 4, "crystal-1port:<Rm>:<Lm>:<Cm>:<C0>"},
    };
    for (const Form& form : kForms) {
        if (parts[0] != form.name)
            continue;
        if (parts.size() != form.values + 1) {
            if (error)
                *error = cfmt("device \"%.*s\": expected %s", int(text.size()), text.data(), form.usage);
            return false;
        }
        double v[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < form.values; ++i) {
            const auto value = parseDouble(parts[i + 1]);
            // Zero is accepted in general, but a crystal needs positive Rm, Lm and Cm (the first
            // three values): at() divides by Cm, and Rm keeps the motional arm's impedance from
            // vanishing at resonance. C0 may be zero.
            if (!value || !std::isfinite(*value) || *value < 0
                || ((form.kind == Kind::Crystal || form.kind == Kind::CrystalOnePort) && i < 3 && *value <= 0)) {
                if (error)
                    *error = cfmt("device \"%.*s\": bad value \"%.*s\" (expected %s)", int(text.size()),
                                  text.data(), int(parts[i + 1].size()), parts[i + 1].data(), form.usage);
                return false;
            }
            v[i] = *value;
        }
        if (device)
            *device = DeviceUnderTest(form.kind, v[0], v[1], v[2], v[3]);
        return true;
    }
    if (error)
        *error = cfmt("unknown device \"%.*s\"", int(parts[0].size()), parts[0].data());
    return false;
}

SParameters DeviceUnderTest::at(double f) const
{
    const double w = kTwoPi * f;
    const Complex zero(0, 0), one(1, 0);
    switch (m_kind) {
    case Kind::Open:
        return {one, zero, zero, one};
    case Kind::Short:
        return {-one, zero, zero, -one};
    case Kind::Load:
        return {zero, zero, zero, zero};
    case Kind::Through:
        return {zero, one, one, zero};
    case Kind::SeriesR:
        return series(Complex(m_a, 0));
    case Kind::ShuntR:
        // Zero ohms would make the admittance infinite; the limit is a short at both ports.
        return m_a == 0 ? SParameters{-one, zero, zero, -one} : shunt(Complex(1.0 / m_a, 0));
    case Kind::SeriesRlc: {
        // A capacitor blocks DC, and its reactance would divide by zero here. With C = 0 there is
        // no capacitor, and DC passes through R alone.
        if (m_c > 0 && w == 0)
            return seriesOpen();
        Complex z(m_a, w * m_b);
        if (m_c > 0)
            z += Complex(0, -1.0 / (w * m_c));
        return series(z);
    }
    case Kind::Delay: {
        // A pure phase lag: 1 ns at 250 MHz is a quarter turn, so t = -j.
        const Complex t = std::polar(1.0, -w * m_a);
        return {zero, t, t, zero};
    }
    case Kind::Attenuator: {
        // The value is in dB of amplitude: 20 dB gives t = 0.1.
        const Complex t(std::pow(10.0, -m_a / 20.0), 0);
        return {zero, t, t, zero};
    }
    case Kind::Crystal:
    case Kind::CrystalOnePort: {
        // At DC both Cm and C0 block. The same matrix suits the one-port form, whose port 1 then
        // sees an open and whose port 2 is open anyway.
        if (w == 0)
            return seriesOpen();
        // motional arm Rm + j w Lm + 1 / (j w Cm) in parallel with C0
        const Complex zm(m_a, w * m_b - 1.0 / (w * m_c));
        const Complex y = cdiv(one, zm) + Complex(0, w * m_d);
        if (m_kind == Kind::Crystal)
            return series(cdiv(one, y));
        // From port 1 to ground: s11 = (Z - Z0) / (Z + Z0) = (1 - Y Z0) / (1 + Y Z0); port 2 open.
        const Complex yz = y * kZ0;
        // Using the admittance form avoids inverting y first.
        return {cdiv(one - yz, one + yz), zero, zero, one};
    }
    }
    return {zero, zero, zero, zero};
}

// The same seed gives the same box within one build. All terms come from one generator in
// sequence, forward before reverse, so adding, removing or reordering a draw changes the terms
// that follow for every seed.
ErrorBox ErrorBox::random(uint64_t seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto phasor = [&](double magnitude) { return std::polar(magnitude * unit(rng), kTwoPi * unit(rng)); };
    ErrorBox box;
    box.m_ideal = false;
    for (Direction* d : {&box.m_forward, &box.m_reverse}) {
        d->base.e00 = phasor(0.05);
        d->base.e11 = phasor(0.08);
        // Tracking magnitudes lie between 0.85 and 1, so the signal path never vanishes, while its
        // phase may be anything.
        d->base.e10e01 = std::polar(0.85 + 0.15 * unit(rng), kTwoPi * unit(rng));
        d->base.e30 = phasor(0.002);
        d->base.e22 = phasor(0.06);
        d->base.e10e32 = std::polar(0.85 + 0.15 * unit(rng), kTwoPi * unit(rng));
        d->reflectionDelay = 2e-9 * unit(rng);
        d->transmissionDelay = 2e-9 * unit(rng);
    }
    return box;
}

ErrorBox ErrorBox::withoutIsolation() const
{
    ErrorBox box = *this;
    box.m_forward.base.e30 = box.m_reverse.base.e30 = Complex(0, 0);
    return box;
}

ErrorTerms ErrorBox::at(double f, bool reverse) const
{
    const Direction& d = reverse ? m_reverse : m_forward;
    ErrorTerms e = d.base;
    // Only the trackings vary with frequency; the other terms stay constant. A 2 ns delay at 100
    // MHz turns the phase by 0.2 turn, or 72 degrees. In an ideal box the delays are zero and the
    // factor is 1.
    e.e10e01 *= std::polar(1.0, -kTwoPi * f * d.reflectionDelay);
    e.e10e32 *= std::polar(1.0, -kTwoPi * f * d.transmissionDelay);
    return e;
}

// Shared by both measurements so that they use the same D; dS is handed back because reflection()
// needs it in its numerator as well.
static Complex denominator(const ErrorTerms& e, const SParameters& s, Complex* ds)
{
    *ds = s.s11 * s.s22 - s.s21 * s.s12;
    return 1.0 - e.e11 * s.s11 - e.e22 * s.s22 + e.e11 * e.e22 * *ds;
}

// With ideal terms this reduces to s11. If only e11 differs, at 0.1, a short reads -1 / 1.1, about
// -0.909.
Complex ErrorBox::reflection(const ErrorTerms& e, const SParameters& s)
{
    Complex ds;
    const Complex d = denominator(e, s, &ds);
    return e.e00 + e.e10e01 * cdiv(s.s11 - e.e22 * ds, d);
}

Complex ErrorBox::transmission(const ErrorTerms& e, const SParameters& s)
{
    Complex ds;
    const Complex d = denominator(e, s, &ds);
    // The leakage e30 is added outside the fraction, so a device with s21 = 0 still reads e30.
    return e.e30 + e.e10e32 * cdiv(s.s21, d);
}

} // namespace corvane::sim
