#pragma once
// Time-domain transform of a data set (band-pass or low-pass) into its TDR arrays and the display
// quantities 57-66, and the low-pass frequency-grid check. Plain functions; UI thread.

#include "corvane/document/processing/ProcessingPrompts.h"
#include "corvane/document/records/FlagSet128.h"
#include "corvane/document/records/ScanDataSet.h"

namespace corvane {

// The document settings the transform reads, named after their configuration keys.
struct TdrSettings {
    int32_t tdrEnableFlags = 0;         // "Tdr Enable Flags": nonzero computes quantities 57-66
    double systemReferenceZ = 50.0;     // "System Reference Z", ohms
    double displayStartFreq = 0.0;      // "Display Start Freq", Hz
    double displayStopFrequency = 0.0;  // "Display Stop Frequency", Hz
    int32_t pointCapacity = 2000;       // the document's point capacity (TDR arrays hold capacity + 1)
    FlagSet128 displaySelection;        // the views' display selection
};

// Transforms the set over points first..last when its TDR enable is set and the range holds more
// than 100 points, then writes quantities 57-66 of first..last into `display` (67 arrays, null
// entries skipped) from the results present. Returns 1.
int TdrTransform(ScanDataSet& set, int first, int last, double* const* display, const TdrSettings& settings);

// True when start, stop and steps suit low-pass processing (start equals the step). Otherwise, when
// `offerFit` and the user agrees (message 1290), refits the plan into [lowest, highest] and returns
// true; false else, leaving the plan unchanged.
bool CheckTdrGrid(double& start, double& stop, int& steps, bool offerFit, double lowest, double highest,
                  ProcessingPrompts* prompts);

} // namespace corvane
