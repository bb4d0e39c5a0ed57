#pragma once
// One data set: S-parameter points over a frequency plan, with its trace label and time-domain
// results. Embedded in the document and the calculation slots; written by a sweep thread only between
// the start and the end of a run, otherwise UI thread only. The set owns its arrays and TDR plan.

#include "corvane/document/records/ComplexMatrix2x2.h"
#include "corvane/document/records/TraceLabelRecord.h"
#include "platform/base/ComplexMath.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace corvane {

struct ChirpZPlan;
struct ChirpZPlanDeleter {
    void operator()(ChirpZPlan* plan) const;
};

enum ValidityFlag : uint32_t {
    kValidS21 = 1,
    kValidS11 = 2,
    kValidS12 = 4,
    kValidS22 = 8,
};

enum TdrResultFlag : uint32_t {
    kTdrPlanValid = 1,
    kTdrS11 = 2,
    kTdrS21 = 4,
    kTdrS22 = 8,
    kTdrS12 = 16,
};

constexpr uint32_t kAxisLogarithmic = 2;

struct ScanDataSet {
    std::vector<Complex> S21;
    std::vector<Complex> S11;
    std::vector<Complex> S12;
    std::vector<Complex> S22;
    std::vector<ComplexMatrix2x2> matrix;
    double start = 0.0;            // Hz
    double stop = 0.0;             // Hz
    int32_t pointCount = 0;
    uint32_t validity = 0;         // ValidityFlag bits
    uint32_t axisFlags = 0;        // kAxisLogarithmic marks a logarithmic plan
    TraceLabelRecord label;
    double referenceImpedance = 50.0;
    std::unique_ptr<ChirpZPlan, ChirpZPlanDeleter> tdrPlan;
    int32_t reserved = 0;
    uint32_t tdrResultFlags = 0;   // TdrResultFlag bits
    int32_t tdrEnable = 0;
    std::vector<Complex> tdrS11;
    std::vector<Complex> tdrS21;
    std::vector<Complex> tdrS22;
    std::vector<Complex> tdrS12;
    int32_t tdrWindow = 3;         // "Hamming"
    double tdrStartTime = 0.0;     // ps
    double tdrEndTime = 3e6;       // ps
    int32_t tdrMode = 0;           // 0 band-pass, 1 low-pass
    int32_t tdrOnDisplayedSpan = 0;
    int32_t averagedScanCount = 0;

    ScanDataSet() = default;
    ScanDataSet(const ScanDataSet&) = delete;
    ScanDataSet& operator=(const ScanDataSet&) = delete;

    void Init();
    // Resizes the wanted arrays (and every TDR array that exists) to `count` points, keeping their
    // contents; count 0 releases every array and the TDR plan. False when a wanted array cannot grow.
    bool Allocate(int count, bool forwardPair, bool reversePair, bool matrixArray);

    // Number of points the arrays can hold (the smallest existing S array; 0 without arrays).
    int Capacity() const;
    bool HasData() const { return pointCount > 0 && validity != 0; }
    bool IsLogarithmic() const { return axisFlags == kAxisLogarithmic; }
    // Frequency of point i from start, stop and the point count (a one-point set uses step 0).
    double FrequencyAt(int i) const;
    // All point frequencies, accumulated point by point.
    std::vector<double> Frequencies() const;
    // The array of one S-parameter by validity bit (kValidS21 ...), or null for other values.
    std::vector<Complex>* ArrayFor(uint32_t validityBit);
    const std::vector<Complex>* ArrayFor(uint32_t validityBit) const;
    // Copies plan, points, flags, label and impedance of `other` (not the TDR results or plan).
    bool CopyDataFrom(const ScanDataSet& other);
};

// Point frequencies of a plan, accumulated point by point (linear step or logarithmic ratio).
std::vector<double> PlanFrequencies(double start, double stop, int count, bool logarithmic);

} // namespace corvane
