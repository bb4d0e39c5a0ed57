#pragma once
// The vector voltmeter's read-out texts in the display units the user picks: each channel's mean
// amplitude and the combined reading (difference, vector or ratio) with the phase, or the phase
// initialisation test's counts. A value that cannot be shown (the log of zero, a ratio to zero)
// reads "??". Plain functions, UI thread.

#include <array>
#include <optional>
#include <string>

namespace corvane {

// Display units 0-6: volts RMS, volts peak-to-peak, millivolts RMS, millivolts peak-to-peak,
// dBm and dB, mV RMS and a volt ratio, mV RMS and the ratio times Z0.
inline constexpr int kVvmDisplayUnitCount = 7;

struct VvmReadings {
    double adc1Mean = 0.0;    // V RMS, after the calibration factors
    double adc2Mean = 0.0;
    double meanPhase = 0.0;   // degrees, after the antiphase and zero-phase corrections
    double modulus = 0.0;     // V: the combined reading
    double vectorPhase = 0.0; // degrees
};

struct VvmReadoutSettings {
    int units = 0;
    std::array<int, 4> decimals{3, 3, 3, 3}; // ADC1, ADC2, modulus, phase
    double z0 = 50.0;
    double zeroAmplitudeModulus = 0.0;
    double ratioReference = 1.0;
};

// The combined reading: the difference of the means, or with `asVector` ADC1 - ADC2 as phasors
// with ADC2 at -meanPhase from ADC1 (modulus, and its phase from ADC1).
void VvmCombine(VvmReadings& readings, bool asVector);

// A channel's text; nothing for units outside 0-6 (the text stays as it was).
std::optional<std::string> VvmChannelText(double mean, int decimals, const VvmReadoutSettings& settings);
// "modulus, phase"; "Internal format error" for units outside 0-6.
std::string VvmVectorText(const VvmReadings& readings, const VvmReadoutSettings& settings);

struct VvmPhaseTest {
    int count = 0;
    int errors = 0;
    int lastErrorIndex = 0;
    double lastErrorValue = 0.0;
    double current = 0.0; // ADC1 mean less the test reference
};
std::string VvmPhaseTestText(const VvmPhaseTest& test, const VvmReadoutSettings& settings);

// String id of the group title for the units and the combine choice; 0 (no title) outside 0-6.
int VvmGroupTitle(int units, bool asVector);

} // namespace corvane
