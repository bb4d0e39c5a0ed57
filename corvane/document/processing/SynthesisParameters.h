#pragma once
// The design entries of a network synthesis, kept with the calculation slot it was designed for and
// copied with it. Plain data; UI thread.

#include <cstdint>

namespace corvane {

enum ReactanceKind : int32_t {
    kReactanceNone = 0,
    kReactanceInductive = 1,   // value in microhenries
    kReactanceCapacitive = 2,  // value in picofarads
    kReactanceOhms = 3,        // value in ohms
};

struct SynthesisParameters {
    int32_t NetworkType = 0;             // 0 to 9
    double InputResistance = -1.0;       // ohms; -1 unset
    double OutputResistance = -1.0;      // ohms; -1 unset
    double MatchQ = 0.0;
    double SynthesisFrequency = -1.0;    // Hz; -1 unset
    int32_t InputReactanceKind = kReactanceNone;
    int32_t OutputReactanceKind = kReactanceNone;
    double InputReactanceValue = 0.0;
    double OutputReactanceValue = 0.0;
    int32_t InputSeries = 0;             // 1: the reactance is in series with R, 0: in parallel
    int32_t OutputSeries = 0;
};

} // namespace corvane
