#pragma once
// The calibration standards by their bits, and the guided step sequences of each calibration kind.
// Constant tables; any thread.

#include "corvane/document/calibration/CalibrationState.h"

#include <span>

namespace corvane {

enum StandardBit : int {
    kStandardOpen = 1,
    kStandardShort = 2,
    kStandardLoad = 4,
    kStandardThrough = 8,
    kStandardLlc = 16,
};
constexpr int kStandardCount = 5;

enum class CalibrationSequence : int {
    TransmissionResponse,
    TransmissionNoIsolation,
    DualResponseOsl,
    DualNoIsolation,
    ReflectionOsl,
    FiveTerm,
    SixTerm,
    TenTermManual,
    TenTermSwitched,
    TwelveTermManual,
    TwelveTermSwitched,
};

// 0 open, 1 short, 2 load, 3 through, 4 LLC.
int StandardIndex(int standardBit);
ScanDataSet& StandardSet(CalibrationState& calibration, int standardBit);
// The step numbers of `sequence`, with the low-loss capacitor steps when `withLlc`.
std::span<const int> CalibrationStepNumbers(CalibrationSequence sequence, bool withLlc);

} // namespace corvane
