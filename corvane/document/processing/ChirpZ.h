#pragma once
// Chirp-z transform (Bluestein) of a data set's frequency samples into an arbitrary time window, and
// the time-domain windows. Plain functions over a set's ChirpZPlan; UI thread.
//
// Result: y(k) = gain / N * sum_i u(i) e^(j 2 pi (fc + i df)(t0 + k dt)), k = 0 .. M - 1, where u is the
// windowed input (band-pass: the n samples; low-pass: the 2n + 1 samples of the input mirrored about
// DC with an extrapolated DC value), computed in O((N + M) log(N + M)).

#include "corvane/document/records/ChirpZPlan.h"

#include <memory>

namespace corvane {

using ChirpZPlanPtr = std::unique_ptr<ChirpZPlan, ChirpZPlanDeleter>;

enum TdrWindowType : int {
    kWindowNotSet = 0,
    kWindowRectangular = 1,
    kWindowHann = 2,
    kWindowHamming = 3,
    kWindowTukey = 4,
    kWindowCosine = 5,
    kWindowTriangular = 6,
    kWindowGaussian = 7,
    kWindowBartlettHann = 8,
    kWindowBlackman = 9,
    kWindowKaiser = 10,
    kWindowLanczos = 11,
};

// Modified Bessel function I0 by its power series, 19 terms after the leading 1.
double BesselI0(double x);

// Writes N window values and the gain that restores the amplitude of a windowed tone. False (gain 1,
// nothing written) for "Not Set", "Rectangular" and unknown types.
bool MakeTdrWindow(double* window, int N, int windowType, double& gain);

// The plan for these parameters: `existing` unchanged when they all match, updated otherwise (the
// chirp spectrum only when its length, N, a = pi df dt or M change). Null for n = 0 and on failure
// (allocation, or N + M - 1 above 2^20).
ChirpZPlanPtr CreateChirpZPlan(ChirpZPlanPtr existing, int n, int windowType, int mode, int M, double fc,
                               double df, double t0, double dt);

// Transforms n input samples (low-pass: n >= 1) into M output samples. 0, the chirp status, or -1
// without a plan (nothing written).
int RunChirpZ(ChirpZPlan* plan, const Complex* input, Complex* output);

} // namespace corvane
