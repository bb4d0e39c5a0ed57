#pragma once
// The end of every sweep thread's point: the summed readings of each sample averaged, reduced by the
// single-bin DFT, combined into the values of the instrument mode and stored at the point's index.
// Called on the sweep thread only.

#include "corvane/document/records/ScanRequest.h"
#include "platform/base/ComplexMath.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace corvane {

// Samples a point can have (the harmonic modes' N).
constexpr int kMaxPointSamples = 256;

// The sums of one point by sample: ADC1 and ADC2 of the first reading (p1, p2) and, with two
// reference-switch banks, of the second (q1, q2).
struct PointSums {
    using Sums = std::array<int64_t, kMaxPointSamples>;
    Sums p1{}, p2{}, q1{}, q2{};

    void Clear(int samples)
    {
        for (Sums* s : {&p1, &p2, &q1, &q2})
            std::fill_n(s->begin(), samples, 0);
    }
};

using SingleBinDftProcedure = Complex (*)(int N, int k, const double* table, const int32_t* samples);

struct PointReduction {
    int samples = 2;  // N
    int harmonic = 1; // k
    int readings = 1; // readings summed into each sample
    SingleBinDftProcedure dft = nullptr;
    const double* table = nullptr;
    bool dual = false;
    bool twoBank = false;
    // Reference modes: swap ADC1 and ADC2 after the DFT (the route that did not swap its sums),
    // and divide the transmission value by this.
    bool swapReferenceChannels = false;
    double referenceTransmissionDivisor = 1.0;
};

// Stores nothing for a point outside the destinations' capacity.
void ReduceAndStore(ScanRequest& request, const PointSums& sums, const PointReduction& how, int point);

} // namespace corvane
