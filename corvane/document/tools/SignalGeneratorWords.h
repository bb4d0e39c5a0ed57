#pragma once
// The signal generator's DDS words: frequency and step to tuning word and back, the phase word of a
// phase step, and the words' hexadecimal texts. Plain functions, any thread.

#include "corvane/acquisition/device/UsbPackets.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// Widths the board reports in its DDS information record (32-bit words and 5 phase bits without one).
struct DdsWordWidths {
    int wordBits = 32;
    int phaseBits = 5;
    bool millidegrees = false; // the phase word is degrees x 1000, not a fraction of a turn
};

// Phase steps of the phase combo: 32 steps of 11.25 degrees.
inline constexpr int kPhaseSteps = 32;
inline constexpr double kPhaseStepDegrees = 11.25;

// The widths of a full record (its length byte at least 7): word bits, phase bits, and millidegrees
// when the phase-kind bit is clear. Widths no word can hold (outside 1-63 and 0-31 bits) keep the
// defaults.
DdsWordWidths DdsWordWidthsFrom(const DdsInformation& info);

// trunc(|f - LO| x 2^bits / clock), at most 2^bits - 1; 0 for a value that is not finite.
uint64_t FrequencyToWord(double frequencyHz, double loHz, double clockHz, int bits);
// word x clock / 2^bits + LO
double WordToFrequency(uint64_t word, double loHz, double clockHz, int bits);
// trunc(|step| x 2^bits / clock), at most 2^bits - 1.
uint64_t StepToWord(double stepHz, double clockHz, int bits);
double WordToStep(uint64_t word, double clockHz, int bits);
// Upper-case hexadecimal, eight digits up to 32-bit words, twelve above.
std::string FormatWord(uint64_t word, int bits);
// The leading hexadecimal number of `text` (an optional 0x prefix, spaces around); 0 when none.
uint64_t ParseWord(std::string_view text);
// Phase step 0-31: trunc(step x 11.25 x 1000) in millidegrees, else trunc(2^phaseBits x degrees / 360).
int PhaseWord(int phaseStep, const DdsWordWidths& widths);

} // namespace corvane
