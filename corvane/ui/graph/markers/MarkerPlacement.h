#pragma once
// Marker placement and tracking: for each of the nine markers, the trace it sits on, its point
// index, its exact horizontal position (curve-fit or linear interpolation at crossings and linked
// walks) and its value or value pair, then the marker measurements window's cells. Runs inside the
// graph view's paint on the UI thread; borrows everything through MarkerContext.

#include "corvane/document/config/DocumentSettings.h"
#include "corvane/document/records/DisplayQuantities.h"
#include "corvane/document/records/ScanDataSet.h"
#include "corvane/ui/graph/core/GraphViewState.h"
#include "corvane/ui/graph/markers/MarkerPoint.h"
#include "corvane/ui/graph/markers/MarkerServices.h"

#include <optional>
#include <vector>

namespace corvane {

// The document's display arrays of one source: one double a point and display type.
using MarkerDisplayArrays = std::array<std::vector<double>, kDisplayQuantityCount>;

struct MarkerSource {
    const ScanDataSet* set = nullptr;
    bool usable = false;                // the first pass may use it (scan present and shown, ...)
    const MarkerDisplayArrays* displays = nullptr; // its display arrays, read by the measurement refresh
};
constexpr int kMarkerSourceCount = 6; // scan, stores 1-4, simulation

struct MarkerContext {
    DocumentSettings& settings; // marker records (Position and TimeAxis written back), settings read
    const GraphViewState& view;
    int32_t& placementPending;  // the document's MarkerPlacementPending
    bool tdrModeOnly = false;   // the document's TdrModeOnly
    std::array<MarkerSource, kMarkerSourceCount> sources{};
    std::array<int, kMarkerCount> markerUnits{}; // polar read-out units per marker, 0..6
    MarkerMeasurementSink* measurements = nullptr; // the window while it is shown
    MarkerServices* services = nullptr;
};

// Horizontal grid of one trace: n points from a to b, logarithmic for a log frequency plan.
struct MarkerGrid {
    double a = 0.0;
    double b = 0.0;
    int n = 0;
    bool logarithmic = false;
    double At(int k) const;
    // Index of position x, truncated toward zero; nullopt when not a finite index.
    std::optional<int> IndexOf(double x) const;
};

// Index of the N-th upward (up) or downward crossing of `level`, or -1.
int FindCrossing(const std::vector<double>& y, int n, double level, bool up, int nth);

// Position at `level` by inverse quadratic interpolation through points j-1, j, j+1 (j = k clamped
// to 1..n-2), or by the straight line through j, j+1; non-finite when the fit has no solution.
// Positions are log10 on a logarithmic grid and raised back.
double CurveFitAt(const MarkerGrid& g, const std::vector<double>& y, int k, double level);
double LinearFitAt(const MarkerGrid& g, const std::vector<double>& y, int j, double level);

// Converts a placed polar marker's magnitude and angle (degrees) into the pair of `units` (1..6):
// Rs Xs, Rp Xp, Rs Cs (pF), Rs Ls (uH), Rp Cp (pF), Rp Lp (uH), at f = Position, on z0 ohms.
void PolarMarkerToUnits(MarkerPoint& m, int units, double z0);

// -1 when no placement is pending; else both passes, the write-back and the measurement refresh,
// clears the request and returns 1.
int PlaceMarkers(MarkerContext& ctx, MarkerPoints& points);

} // namespace corvane
