#pragma once
// Calibration error terms: the one-port terms of both directions solved point by point from the
// open, short and load measurements and the standard models, optionally with the load model refined
// from a low-loss capacitor (LLC); the through and isolation measurements copied for transmission.
// Plain functions, UI thread.

#include "corvane/document/calibration/CalibrationState.h"

namespace corvane {

// The one-port error model m = ED + ER * G / (1 - ES * G).
struct OnePortTerms {
    Complex directivity;        // ED
    Complex reflectionTracking; // ER
    Complex sourceMatch;        // ES
};

// Reflection coefficients of the three standards, already rotated by the plane offset.
struct StandardReflections {
    Complex open;  // Go
    Complex shortCircuit; // Gs
    Complex load;  // Gl
};

// Fits the one-port model to the measured open, short and load (o, s, l). Exact coincidences
// (Gs == Go, s == o) are guarded with 1e-99 so that the terms stay finite.
OnePortTerms SolveOnePortTerms(Complex o, Complex s, Complex l, const StandardReflections& g);

// Rewrites the four calibration term sets and the LLC correction flag from the five measured
// standards and the standard models. Inconsistent standards only clear validity flags; returns 1.
int ComputeErrorTerms(CalibrationState& state);

} // namespace corvane
