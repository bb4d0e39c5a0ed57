#pragma once
// The chirp-z transform plan of one data set's time-domain transform: the chirp spectrum, window and
// FFT tables for one input length, output count and time window. Owned by the set (released with its
// points); built and run on the UI thread by the processing kernels.

#include "corvane/document/records/ScanDataSet.h"

#include <cstdint>
#include <memory>

namespace corvane {

struct ChirpZPlan {
    ChirpZPlan() = default;
    ChirpZPlan(const ChirpZPlan&) = delete;   // the arrays point into `storage`
    ChirpZPlan& operator=(const ChirpZPlan&) = delete;

    // Every array below, L doubles each (a cache line apart), in one allocation: a plan built again
    // after one was released reuses the heap's block rather than faulting in fresh pages for each.
    std::unique_ptr<double[]> storage;
    double* chirpRe = nullptr;     // spectrum of the chirp kernel over every lag the output needs, in
                                   // the permuted order the forward FFT leaves it
    double* chirpIm = nullptr;
    double* workRe = nullptr;
    double* workIm = nullptr;
    int32_t n = 0;                 // requested input count
    int32_t M = 0;                 // output count
    int32_t N = 0;                 // transform input length: n band-pass, 2n + 1 low-pass
    int32_t outputCount = 0;       // output count used by the run (M)
    int32_t L = 0;                 // FFT length >= N + M - 1: radix * 2^m
    int32_t chirpStatus = -1;      // 0 when the chirp spectrum is valid
    double* window = nullptr;      // the first N used
    int32_t windowType = 0;
    int32_t mode = 0;              // 0 band-pass, 1 low-pass
    uint8_t windowApplied = 0;
    double a = 0.0;                // pi df dt
    double phaseFcDt = 0.0;        // 2 pi fc dt
    double phaseFcT0 = 0.0;        // 2 pi fc t0
    double phaseDfT0 = 0.0;        // 2 pi df t0
    double fc = 0.0;               // Hz, frequency of loaded sample 0
    double df = 0.0;               // Hz, step of the loaded samples
    double t0 = 0.0;               // s, time of output sample 0
    double dt = 0.0;               // s, output time step
    int32_t m = 0;                 // log2 of L's power-of-two factor
    int32_t radix = 1;             // 1 or 3, L's other factor
    double windowGain = 1.0;
    // FFT tables for L: twiddles e^(-j pi i / h) of the radix-2 stage of half-size h at index h + i;
    // with radix 3, w^j and w^2j (w = e^(-j 2 pi / L), j < L / 3) at L / 3 + j and 2 L / 3 + j.
    double* twiddleRe = nullptr;
    double* twiddleIm = nullptr;
    // The run's factors: the pre-chirp times the window (first N), the post-chirp times the gain and
    // scale (first M).
    double* preRe = nullptr;
    double* preIm = nullptr;
    double* postRe = nullptr;
    double* postIm = nullptr;
};

} // namespace corvane
