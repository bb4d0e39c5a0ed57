#pragma once
// Point processing: corrected S-parameters of a data set into the 67 display quantities (impedance,
// admittance, reflection, S-parameter forms, gain, group delay, trace equations, time-domain traces),
// and the data side of the memory-store operations. Plain functions; UI thread. The document wraps
// them one to one (CCorvaneDoc::ProcessPoints, CopyToStore, AverageIntoStore).

#include "corvane/document/processing/CEquationParser.h"
#include "corvane/document/processing/ProcessingPrompts.h"
#include "corvane/document/processing/TdrTransform.h"
#include "corvane/document/records/FlagSet128.h"
#include "corvane/document/records/ScanDataSet.h"

#include <array>

namespace corvane {

// Unit string ids of the display quantities, in quantity order (301 "Ohms" ... 1197 "Volts").
extern const std::array<int, kDisplayQuantityCount> kDisplayQuantityUnitIds;
// Names of the display quantities as the views caption them, in quantity order.
extern const std::array<const char*, kDisplayQuantityCount> kDisplayQuantityNames;

// Document settings read by point processing, named after their configuration keys.
struct ProcessingSettings {
    double systemReferenceZ = 50.0;                   // "System Reference Z", ohms
    int32_t invertRlDisplay = 0;                      // "Invert RL display"
    bool offsetReflectionReferencePlane = false;      // settings-tree option "Offset Reflection Reference Plane"
    double reflectionModeReferencePlaneCableLoss = 0.0;            // "... Cable Loss", dB per metre
    double reflectionModeReferencePlaneCableLength = 0.0;          // "... Cable Length", metres
    double reflectionModeReferencePlaneCableVelocityFactor = 1.0;  // "... Cable Velocity Factor"
    bool tdrModeOnly = false;                         // settings-tree option "TDR mode only"
    double minimumFrequency = 0.0;                    // "Minimum Frequency", Hz
    double maximumFrequency = 0.0;                    // "Maximum Frequency", Hz
    TdrSettings tdr;                                  // "Tdr Enable Flags", display span, capacity, selection
};

// Document state one call reads (and, for the low-pass check, may change).
struct ProcessingContext {
    ProcessingSettings settings;
    FlagSet128 displaySelection;                      // the views' display selection
    std::array<CEquationParser*, 4> equations{};      // trace equations 1-4 (null: none)
    const double* const* storeDisplays = nullptr;     // 4 x 67 store display arrays, store k at 67 k
    const ScanDataSet* rawScan = nullptr;             // raw scan, read by rawscan()
    uint8_t* scanPresent = nullptr;                   // the document's scan-present byte
    ProcessingPrompts* prompts = nullptr;             // messages 1269, 1291, 1348
};

// Processes points first..last (inclusive) of `set` into `display` (67 arrays of at least the set's
// point count; null entries are skipped). reflectionPort 2 takes reflections from S22, else S11.
// selector: < 0 adds every compiled equation's scan dependencies to the request set, 0-3 its
// dependencies on that store, larger none; `extra` is OR-ed in as well.
void ProcessPoints(ScanDataSet& set, int first, int last, double* const* display, int reflectionPort,
                   int selector, FlagSet128 extra, ProcessingContext& context);

// Copies the four arrays and the plan of `source` into `store`; the averaged-scan count becomes 1
// (0 when the source holds no points). False when an array cannot grow.
bool CopyToStore(const ScanDataSet& source, ScanDataSet& store);

// Averages `source` into `store`: store = (store n + source) / (n + 1) with n the averaged-scan
// count, or copies when the store is empty. 0 done; 1-5 when start, stop, validity, point count or
// axis flags differ (nothing changed).
int AverageIntoStore(const ScanDataSet& source, ScanDataSet& store);

} // namespace corvane
