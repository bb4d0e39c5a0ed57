#pragma once
// One data-set load in the order the document runs it: read and check the file, settle the
// frequency scale, grow the buffers, commit to the target set. The document wraps it, then
// processes the points and, on request, sets its scan plan with ApplyFileScanPlan. UI thread.

#include "corvane/document/files/DataSetReader.h"

#include <cmath>
#include <functional>
#include <string>

namespace corvane {

enum class LoadStatus {
    Loaded,
    Failed,
    Cancelled,        // the scale question was answered "Neither" or cancelled: nothing changed
};

struct DataSetLoadHooks {
    // Asks which scale an unclear file has (the log/lin question); Unclear means "do not load".
    // Without it an unclear scale reads as linear.
    std::function<FrequencyScale()> chooseScale;
    // Grows every point buffer of the document to hold `points` points (count + 1). Without it
    // only the target set grows.
    std::function<bool(int points)> growBuffers;
};

struct DataSetLoadResult {
    LoadStatus status = LoadStatus::Failed;
    int messageId = 0;          // message to show (0 with systemError)
    bool showWhenQuiet = false; // 345 after a failed growth and 732 are shown also when quiet
    std::string systemError;    // the file could not be read
    int line = 0;               // line of a refused data line
    int32_t pointCount = 0;
    double lowestHz = 0.0;
    double highestHz = 0.0;
    bool grewBuffers = false;   // the document must raise its point capacity to pointCount
};

// Loads `path` into `target`; on any failure the target is unchanged (a buffer growth stays).
DataSetLoadResult LoadDataSetFile(const std::string& path, ScanDataSet& target, const DataSetReadSettings& settings,
                                  bool quiet, const DataSetLoadHooks& hooks = {});

// Sets the scan plan to a loaded file of n points from fmin to fmax (hertz) by "Frequency Scan
// Mode". Works on any settings type with the document's field names.
template <typename Settings>
void ApplyFileScanPlan(Settings& s, int n, double fmin, double fmax)
{
    const double centre = (fmax + fmin) / 2.0;
    const bool perStep = n > 1;
    const bool perDivision = s.horizontalDivisions != 0;
    s.traceSteps = n - 1;
    switch (s.frequencyScanMode) {
    case 0:
        s.spanFrequency = fmax - fmin;
        s.centreFrequency = centre;
        break;
    case 1:
    case 2:
    case 3:
        s.startFrequency = fmin;
        s.stopFrequency = fmax;
        s.frequencyScanMode = 1;
        break;
    case 4:
        s.centreFrequency = centre;
        if (perStep)
            s.freqPerStep = (fmax - fmin) / (n - 1);
        break;
    case 5:
        s.centreFrequency = centre;
        if (perDivision)
            s.freqPerDivision = (fmax - fmin) / s.horizontalDivisions;
        break;
    case 6:
        s.startFrequency = fmin;
        if (perStep)
            s.freqPerStep = (fmax - fmin) / (n - 1);
        break;
    case 7:
        s.startFrequency = fmin;
        if (perDivision)
            s.freqPerDivision = (fmax - fmin) / s.horizontalDivisions;
        break;
    default:
        break;
    }
}

} // namespace corvane
