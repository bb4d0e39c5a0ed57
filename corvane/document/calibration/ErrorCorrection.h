#pragma once
// Error correction of measured points: the calibration terms are mapped from the calibration grid
// onto the scan grid, then each raw point is corrected with the 12-term two-port model, or with the
// one-port and response terms. Plain functions, UI thread.

#include "corvane/document/calibration/CalibrationState.h"

namespace corvane {

// Rewrites the four mapped term sets for the scan plan of `settings` and the two-port correction
// flag. A group of terms whose calibration does not cover the plan stays unmapped. Returns 1.
int MapCalibrationToScan(CalibrationState& state, const CalibrationSettings& settings);

// Corrects the points first..last (inclusive) of `source` into `destination`, then copies the scan
// plan into both sets. Points outside either set's arrays are skipped. Returns 0.
int CorrectPoints(int first, int last, ScanDataSet& destination, ScanDataSet& source,
                  const CalibrationState& state, const CalibrationSettings& settings);

// The parabola through points k, k + 1, k + 2 of `values` at the fractional index x, real and
// imaginary parts apart; with `logAxis` (and k > 0) the abscissae are the log10 of the indexes.
// The caller guarantees k + 2 < values.size().
Complex InterpolateQuadratic(int k, const std::vector<Complex>& values, bool logAxis, double x);

} // namespace corvane
