#pragma once
// Unscaled DFTs of length L = R 2^m (R = 1 or 3) on split real and imaginary arrays, and the circular
// convolution built from them, over tables the caller owns (a ChirpZPlan's). Any thread.

#include <cstdint>

namespace corvane {

// X(f) = sum x(t) e^(-j 2 pi f t / L). The forward transform leaves the spectrum permuted: with
// P = 2^m, X(R r + s) at s P + bitreverse_m(r); the natural-order transform takes that order. Called
// with the real and imaginary arrays swapped, either computes the unscaled inverse.
struct MixedRadixFft {
    int32_t L = 0;
    int32_t radix = 1;              // R
    int32_t m = 0;                  // log2 P
    double* twiddleRe = nullptr;    // L doubles each, filled by BuildTables
    double* twiddleIm = nullptr;
    // The kernels run on four doubles at a time where the processor has AVX, else on two: the same
    // operations in the same order, the same bits. True: two even with AVX (tests).
    bool pairsOnly = false;

    // The shortest length >= `atLeast` with 3 * 2^m only for m >= 2; false above 2^maxLog2 points.
    bool ChooseLength(long atLeast, int maxLog2);
    void BuildTables() const;
    // `nonZero`: inputs from this index on are zero.
    void NaturalToPermuted(double* re, double* im, int nonZero) const;
    // Only outputs 0 .. wanted - 1 are needed.
    void PermutedToNatural(double* re, double* im, int wanted) const;
    // (re, im) <- unscaled inverse DFT of DFT(re, im) times the spectrum (in the permuted order): L
    // times the circular convolution of the input with the spectrum's sequence, outputs below `wanted`.
    void Convolve(double* re, double* im, int nonZero, const double* spectrumRe, const double* spectrumIm,
                  int wanted) const;
};

} // namespace corvane
