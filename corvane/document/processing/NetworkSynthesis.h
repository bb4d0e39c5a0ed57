#pragma once
// Impedance-matching networks of ten lumped topologies designed into the eight positions of a
// simulation ladder (1, 3, 5, 7 shunt; 2, 4, 6 series). Plain functions; UI thread.
//
// A design presents the requested input impedance at Port 1 when Port 2 is loaded by the conjugate
// of the requested output impedance (and so, being lossless, the conjugate match at both ports).

#include "corvane/document/processing/SynthesisParameters.h"
#include "corvane/document/processing/TraceCalcSlot.h"

#include <array>

namespace corvane {

constexpr int kSynthesisTypeCount = 10;
constexpr int kMsgUnknownNetworkType = 941;
constexpr int kMsgNoMatchPossible = 942;

struct SynthesisResult {
    bool ok = false;
    int messageId = 0;   // 941 or 942 when not ok
};

// Reactance in ohms of one port's entry at angular frequency w (rad/s).
double PortReactance(int kind, double value, double w);

// Designs `p` into `elements`: every kind is cleared first; the values of positions the design does
// not use stay as they were. Types 0 and 1 write the Q they chose into MatchQ. Resistances and the
// frequency must be positive and every value finite, else 942.
SynthesisResult SynthesizeNetwork(SynthesisParameters& p, std::array<CalcComponent, kLadderPositions>& elements);

} // namespace corvane
