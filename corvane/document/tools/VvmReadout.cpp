/*
 * Turns the voltmeter's means into display text. VvmCombine fills in the modulus and vector phase,
 * and must run before VvmVectorText in units 0 to 3, which print them; units 4 to 6 work from the
 * two means and the mean phase instead. Numbers pass through one formatter that replaces
 * non-finite results.
 */
#include "corvane/document/tools/VvmReadout.h"

#include "platform/base/Cfmt.h"

#include <cmath>
#include <complex>

namespace corvane {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr int kTitleDifference = 1353;
constexpr int kTitleRatio = 1354;
constexpr int kTitleVector = 1355;

const double kPeakToPeak = std::sqrt(2.0) * 2.0;

bool validUnits(int units) { return units >= 0 && units < kVvmDisplayUnitCount; }

// "%.*f", or "??" for a value that is not finite.
std::string number(double value, int decimals)
{
    return std::isfinite(value) ? cfmt("%.*f", decimals, value) : std::string("??");
}

// A level in volts RMS in the units' amplitude form (dBm for units 4).
double level(double volts, int units, double z0)
{
    switch (units) {
    // Peak-to-peak is 2 x sqrt(2) times RMS for a sine: 1 V RMS reads 2.828 V.
    case 1: return volts * kPeakToPeak;
    case 2:
    case 5:
    case 6: return volts * 1000.0;
    case 3: return volts * kPeakToPeak * 1000.0;
    case 4: return 10.0 * std::log10(volts * volts / z0) + 30.0;
    default: return volts;
    }
}

} // namespace

void VvmCombine(VvmReadings& r, bool asVector)
{
    if (!asVector) {
        // A signed difference: it is negative when ADC2 is the larger, unlike the vector modulus.
        r.modulus = r.adc1Mean - r.adc2Mean;
        r.vectorPhase = r.meanPhase;
        return;
    }
    // With both means at 1 V and a mean phase of 60 degrees, 1 - (0.5 - 0.866i) = 0.5 + 0.866i, so
    // the modulus is 1 V and the phase 60 degrees.
    const std::complex<double> v = r.adc1Mean - std::polar(r.adc2Mean, -r.meanPhase / kDegreesPerRadian);
    r.modulus = std::abs(v);
    r.vectorPhase = std::arg(v) * kDegreesPerRadian;
}

std::optional<std::string> VvmChannelText(double mean, int decimals, const VvmReadoutSettings& s)
{
    if (!validUnits(s.units))
        return std::nullopt;
    return number(level(mean, s.units, s.z0), decimals);
}

std::string VvmVectorText(const VvmReadings& r, const VvmReadoutSettings& s)
{
    if (!validUnits(s.units))
        return "Internal format error";
    const int m = s.decimals[2], p = s.decimals[3];
    const double ratio = r.adc1Mean / r.adc2Mean * s.ratioReference;
    switch (s.units) {
    case 4: return number(20.0 * std::log10(ratio), m) + ", " + number(r.meanPhase, p);
    case 5: return number(ratio, m) + ", " + number(r.meanPhase, p);
    case 6: return number(ratio * s.z0, m) + ", " + number(r.meanPhase, p);
    // The zero offset is subtracted in volts, before scaling, and applies only to the amplitude
    // units.
    default: return number(level(r.modulus - s.zeroAmplitudeModulus, s.units, s.z0), m) + ", " + number(r.vectorPhase, p);
    }
}

std::string VvmPhaseTestText(const VvmPhaseTest& t, const VvmReadoutSettings& s)
{
    // The test's amplitudes: dB of the value in units 4, else the units' scale.
    auto form = [&s](double v) { return s.units == 4 ? 20.0 * std::log10(v) : level(v, s.units, s.z0); };
    const int m = s.decimals[2];
    return cfmt("count=%d, error count=%d, last error at %d\nlast error value ", t.count, t.errors, t.lastErrorIndex) +
           number(form(t.lastErrorValue), m) + ", current=" + number(form(t.current), m);
}

int VvmGroupTitle(int units, bool asVector)
{
    if (!validUnits(units))
        return 0;
    // The ratio units ignore asVector, just as VvmVectorText does not use the combined reading for
    // them.
    if (units >= 4)
        return kTitleRatio;
    return asVector ? kTitleVector : kTitleDifference;
}

} // namespace corvane
