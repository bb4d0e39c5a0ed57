#pragma once
// Calculation slots of the network simulation: up to five two-port sections (R/L/C ladders, the
// processed scan or a store), cascaded into simulated S-parameters. The document owns five slots and
// the network simulation dialog five copies; UI thread only.

#include "corvane/document/processing/PointProcessing.h"
#include "corvane/document/processing/SynthesisParameters.h"
#include "corvane/document/records/ComplexMatrix2x2.h"
#include "corvane/document/records/ScanDataSet.h"

#include <array>
#include <cstdint>

namespace corvane {

constexpr int kCalcSlotCount = 5;
constexpr int kLadderPositions = 8;   // 1, 3, 5, 7 shunt; 2, 4, 6, 8 series

enum CalcSlotType : int32_t {
    kSlotNone = 0,
    kSlotLadder = 1,
    kSlotScan = 2,
    kSlotStore0 = 3,   // 3-6: stores 0-3
};

enum ComponentKind : int32_t {
    kComponentResistor = 1,   // ohms
    kComponentInductor = 2,   // microhenries
    kComponentCapacitor = 3,  // picofarads
};

struct CalcComponent {
    int32_t kind = 0;
    double value = 0.0;
};

// A ladder position's chain matrix at 1 Hz; scale[0-3] mark m00..m11 to be multiplied by the
// frequency, scale[4-7] to be divided by it.
struct ComponentMatrix {
    ComplexMatrix2x2 matrix;
    uint8_t scale[8] = {};
    uint8_t used = 0;
};

struct TraceCalcSlot {
    TraceCalcSlot();
    TraceCalcSlot(const TraceCalcSlot&) = delete;
    TraceCalcSlot& operator=(const TraceCalcSlot&) = delete;
    // The dialog's copy in and out: type, components and design entries (the decoded state is rebuilt
    // by InitCalcSlots).
    void CopySettingsFrom(const TraceCalcSlot& other);

    int32_t type = kSlotNone;
    uint8_t storeSource = 0;
    uint8_t scanSource = 0;
    int32_t storeNumber = 0;
    std::array<CalcComponent, kLadderPositions> components{};
    std::array<ComponentMatrix, kLadderPositions> componentMatrices;
    ScanDataSet section;   // plan and per-point chain matrix of the section
    SynthesisParameters synthesis;
};

using CalcSlots = std::array<TraceCalcSlot, kCalcSlotCount>;

// The measured sets the sections may use and the scan plan for sections without one.
struct SimulationSources {
    ScanDataSet* scan = nullptr;                  // the processed scan (its chain-matrix array)
    std::array<ScanDataSet*, 4> stores{};         // stores 0-3
    int32_t traceSteps = 0;                       // "Trace Steps"
    double scanStart = 0.0;                       // Hz, the scan plan
    double scanStop = 0.0;
    bool logarithmicScan = false;
};

// Decodes every slot: source flags, store number and the ladder's component matrices.
void InitCalcSlots(CalcSlots& slots);

// Fills every section's plan and, for ladders, its chain matrix at each frequency. Returns 0, or 947
// when a store used does not match the source set (all sections are then emptied).
int BuildSectionMatrices(CalcSlots& slots, const SimulationSources& sources);

// Cascades the sections over points 0..last into `dest` (S-parameters referred to simulationZ0,
// ohms) and processes them into `workDisplay`. A section whose source has no chain matrix for a point
// is left out of that point.
void RunSimulation(CalcSlots& slots, int last, ScanDataSet& dest, const SimulationSources& sources,
                   double simulationZ0, double* const* workDisplay, int reflectionPort, ProcessingContext& context);

} // namespace corvane
