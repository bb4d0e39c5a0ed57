/*
 * Converts frequencies, steps and phases to DDS tuning words and back, and words to hexadecimal
 * text and back. A word is the frequency times 2^bits over the clock, cut to a whole number. The
 * sign is dropped on the way to a word, so a frequency below the local oscillator comes back
 * mirrored above it.
 */
#include "corvane/document/tools/SignalGeneratorWords.h"

#include "platform/base/Cfmt.h"

#include <cctype>
#include <cmath>

namespace corvane {

namespace {

double twoToThe(int bits) { return double(uint64_t(1) << bits); }

uint64_t clampedWord(double value, int bits)
{
    // Also catches the infinity or NaN that a zero clock produces.
    if (!std::isfinite(value) || value < 0.0)
        return 0;
    const uint64_t top = (uint64_t(1) << bits) - 1;
    // Doubles at or above 2^bits would not convert; the top word is the nearest.
    return value >= twoToThe(bits) ? top : std::min<uint64_t>(uint64_t(value), top);
}

} // namespace

DdsWordWidths DdsWordWidthsFrom(const DdsInformation& info)
{
    DdsWordWidths w;
    const auto& record = info.bytes;
    // A record too short to hold these fields leaves the defaults in place.
    if (record[VNA_DDSINFO_LENGTH] < VNA_DDSINFO_MIN_FULL_LEN)
        return w;
    const int wordBits = record[VNA_DDSINFO_WORD_BITS];
    const int phaseBits = record[VNA_DDSINFO_PHASE_BITS];
    // The shifts by this width are defined up to 63 only.
    if (wordBits >= 1 && wordBits <= 63)
        w.wordBits = wordBits;
    if (phaseBits <= 31)
        w.phaseBits = phaseBits;
    w.millidegrees = (record[VNA_DDSINFO_PHASE_KIND] & 1) == 0;
    return w;
}

uint64_t FrequencyToWord(double frequencyHz, double loHz, double clockHz, int bits)
{
    return clampedWord(std::abs(frequencyHz - loHz) * twoToThe(bits) / clockHz, bits);
}

double WordToFrequency(uint64_t word, double loHz, double clockHz, int bits)
{
    return double(word) * clockHz / twoToThe(bits) + loHz;
}

uint64_t StepToWord(double stepHz, double clockHz, int bits)
{
    return clampedWord(std::abs(stepHz) * twoToThe(bits) / clockHz, bits);
}

double WordToStep(uint64_t word, double clockHz, int bits) { return double(word) * clockHz / twoToThe(bits); }

std::string FormatWord(uint64_t word, int bits)
{
    return bits <= 32 ? cfmt("%08llX", static_cast<unsigned long long>(word))
                      : cfmt("%012llX", static_cast<unsigned long long>(word));
}

uint64_t ParseWord(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        i += 2;
    uint64_t word = 0;
    // Stops at the first character that is not a hexadecimal digit; no digits give 0, and beyond
    // 16 digits only the last 16 count.
    for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
        const char c = char(std::toupper(static_cast<unsigned char>(text[i])));
        word = (word << 4) | uint64_t(c <= '9' ? c - '0' : c - 'A' + 10);
    }
    return word;
}

int PhaseWord(int phaseStep, const DdsWordWidths& widths)
{
    const double degrees = phaseStep * kPhaseStepDegrees;
    if (widths.millidegrees)
        return int(degrees * 1000.0);
    // With 5 phase bits, 90 degrees gives 32 * 90 / 360 = 8; the millidegree form gives 90000.
    return int(twoToThe(widths.phaseBits) * degrees / 360.0);
}

} // namespace corvane
