#pragma once
// The text of the "Calibration Data Summary" message: one row per measured and mapped standard,
// the calibration file, the sample mode, the correction model and the notes. Plain function.

#include "corvane/document/calibration/CalibrationState.h"

#include <array>
#include <cstdint>
#include <string>

namespace corvane {

struct CalibrationSummaryInfo {
    std::string fileName;
    int32_t sampleWord = kNoCalibration; // bit 0 sample mode, bits 2-3 harmonic, 4-5 count, 8-9 model
    bool llcApplied = false;
    bool sParameterCalibration = false;
    std::string notes;
};

constexpr size_t kSummaryRows = 12;
using CalibrationSummaryRows = std::array<const ScanDataSet*, kSummaryRows>;

// Rows 0-5: the measured through, open (isolation row), open, short, load and LLC; rows 6-10 the
// same on the scan grid without the LLC; row 11 is never shown.
CalibrationSummaryRows SummaryRowsOf(const CalibrationState& calibration);

std::string CalibrationSummaryText(const CalibrationSummaryRows& rows, const CalibrationSummaryInfo& info);

} // namespace corvane
