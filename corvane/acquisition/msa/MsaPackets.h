#pragma once
// The spectrum analyser's packets and divider arithmetic as pure functions: packet bytes for the
// serial loads, latches and ADC reads, the PLL programming words, and the counter splits. No I/O;
// any thread.

#include "platform/spanlink/msa_protocol.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace corvane {

struct MsaPacket {
    std::array<uint8_t, MSA_TX_MAX> bytes{};
    int length = 0;
};

// Converter constants by the hardware record's ADC type.
struct MsaAdcDescriptor {
    uint32_t lowLimit = 0;  // 20 % of full scale: a phase reading below it is switched
    uint32_t highLimit = 0; // 80 %
    std::array<uint8_t, 4> command{}; // the ADC read's command bytes, readings last
    double offset = 0.0;     // counts at 0 dBm
    double dbPerCount = 0.0;
    double fullScale = 0.0;  // counts of one phase turn
};

// ADC type 1 ("16 bit") or 2 ("10 bit"), with the low byte of the readings per sample; nullopt for
// another type.
std::optional<MsaAdcDescriptor> MsaAdcConstants(uint32_t adcType, int readings);

MsaPacket MsaIdlePacket();
// Filter path select: F = (index & 7) << 5, sent as F, F with bit 7 toggled, F.
MsaPacket MsaFilterSelectPacket(int filterIndex);
MsaPacket MsaStreamBytesPacket(std::initializer_list<uint8_t> bytes);
// The 40-clock load: A (PLL1) and B (PLL3) most significant bit first, C (DDS1) and D (DDS3) least
// significant bit first, each byte carrying the base byte.
MsaPacket MsaDdsLoadPacket(uint64_t a, uint64_t b, uint64_t c, uint64_t d, uint8_t base);
// The 24-clock load of one PLL word, most significant bit first, on `dataBit`.
MsaPacket MsaPllLoadPacket(uint32_t word, uint8_t base, uint8_t dataBit);
// Latch + strobe, then latch: the strobed chips load on the rising edge.
MsaPacket MsaStrobePacket(uint8_t latch, uint8_t strobe);
MsaPacket MsaTripleLatchPacket(uint8_t first, uint8_t second, uint8_t third);
// ADC read of mode 0-2 with a settle delay in microseconds, sent in milliseconds (rounded, at most
// 255).
MsaPacket MsaAdcReadPacket(const MsaAdcDescriptor& adc, int mode, uint32_t delayUs);

// The words that program a PLL's reference counter and function, in load order; empty for an
// unknown type (nothing to send); nullopt when R is out of the type's range.
std::optional<std::vector<uint32_t>> MsaPllProgramWords(int prescaler, bool polarity, int mode, int type, uint32_t r);

// Splits N (with sixteenths for types 3 and 4) into the B and A counters and the N word of the PLL
// type; false when the counters are out of range or the type is unknown.
bool MsaSplitPllDivider(uint32_t n, uint32_t sixteenths, int type, uint32_t prescaler, uint32_t* b, uint32_t* a,
                        uint64_t* word);

// N (and sixteenths in mode 1) for a target frequency from reference / R; the phase-detector
// frequency becomes the one that makes the division exact. False for another mode or R = 0.
bool MsaFracDivider(int mode, uint32_t r, uint32_t* n, uint32_t* sixteenths, double* phaseDetector, double target,
                    double reference);

// Moves the fraction one sixteenth away from a spur of the DDS step near the IF, then recomputes the
// phase-detector and DDS frequencies for the target.
void MsaSpurAdjust(uint32_t r, uint32_t* n, uint32_t* sixteenths, double* phaseDetector, double* ddsFrequency,
                   double target, double lo2, double filterCentre, double ddsCentre, double filterBandwidth);

// One sixteenth down (borrowing from N) or up (carrying into N).
void MsaStepSixteenths(uint32_t* n, uint32_t* sixteenths, bool up);
// The phase-detector frequency that gives `target` with N and the sixteenths.
double MsaExactPhaseDetector(double target, uint32_t n, uint32_t sixteenths);

} // namespace corvane
