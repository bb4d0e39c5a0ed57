#pragma once
// The arithmetic of a refinement: the plan of one re-scan (one point per DDS frequency unit where the
// range allows, else a coarse pass of 50 steps), the search for a record's feature in the processed
// re-scan, and the range of the finer pass around a feature a coarse pass found. Plain functions.

#include <optional>

namespace corvane {

// A refinement scan has at most 50 steps (51 points).
constexpr int kRefineMaxSteps = 50;

struct RefineScanPlan {
    double start = 0.0; // Hz
    double stop = 0.0;  // Hz
    int steps = 0;
    bool coarse = false;
};

// The scan of the range `low` to `high` for search kind `kind`, the range first clipped to the permitted
// band. One DDS unit is clock / 2^32, or clock / 2^48 with 48-bit tuning words. A fixed-frequency
// record (kind 8) reads 51 times at `low`.
RefineScanPlan PlanRefineScan(double low, double high, int kind, double ddsClock, bool word48, double lowestFrequency,
                              double highestFrequency);

struct RefineFind {
    int index = -1; // the point found; -1 for the average of a fixed-frequency scan
    double frequency = 0.0;
    double left = 0.0;
    double right = 0.0;
};

// Looks for the feature of `kind` with level `target` among points 0 to count - 1 of a re-scan from
// `start` to `stop`; nothing when it is not there (or an array it reads is missing).
std::optional<RefineFind> SearchRefineFeature(int kind, double target, const double* left, const double* right,
                                              int count, double start, double stop);

// The range of points i - 2 to i + 2 of a coarse pass, when the feature lies clear of both ends
// (1 < i < count - 2); otherwise the record is finished.
struct FrequencyRange {
    double low;
    double high;
};
std::optional<FrequencyRange> RefineZoomRange(double start, double stop, int count, int index);

} // namespace corvane
