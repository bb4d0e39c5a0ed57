#pragma once
// The instrument modes ("Instrument Mode") and hardware types ("Hardware Type") by name. Plain
// constants.

#include <cstdint>

namespace corvane {

// What a scan measures ("Instrument Mode").
enum InstrumentMode : int32_t {
    kModeReflection = 0,
    kModeTransmission = 1,
    kModeDualDetector = 2,
    kModeSParameters = 3,
    kModeSpectrumAnalyser = 4,
};
// The modes whose scans read both detectors (a dual scan can also be asked for in any mode).
constexpr bool IsDualDetectorMode(int32_t mode) { return mode == kModeDualDetector || mode == kModeSParameters; }

// The instrument the program drives ("Hardware Type").
enum HardwareType : int32_t {
    kHardwareVna = 0,
    kHardwareAnalyser = 1,
};

} // namespace corvane
