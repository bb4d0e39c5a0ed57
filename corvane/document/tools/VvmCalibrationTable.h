#pragma once
// The VVM calibration table as the calibration dialog edits it and the voltmeter applies it: rows
// kept in ascending frequency with the terminator after the last, the correction factors
// interpolated from three rows, and the levels in the dialog's display units. Plain functions over
// the document's record, UI thread.

#include "corvane/document/config/ConfigRecords.h"

#include <string>

namespace corvane {

// Display units of the calibration dialog: 0 V RMS, 1 V peak-to-peak, 2 mV RMS, 3 mV peak-to-peak,
// 4 dBm.
inline constexpr int kVvmCalUnitCount = 5;

// Rows before the first one whose frequency is not positive (at most 100).
int VvmRowCount(const VvmCalibrationTable& table);
// The first `count` rows with the terminator after them.
void VvmTerminate(VvmCalibrationTable& table, int count);

// Adds `row` in frequency order: a row at the same frequency takes its values. Returns the row's
// index, or -1 (nothing changed) for a frequency that is not positive or a full table.
int VvmInsertRow(VvmCalibrationTable& table, int& count, const VvmCalEntry& row);
void VvmDeleteRow(VvmCalibrationTable& table, int& count, int index);
// Sorts the first `count` rows by ascending frequency; of rows at one frequency the later one stays.
void VvmSortRows(VvmCalibrationTable& table, int& count);

// Factors (ADC reading / actual) at `frequencyHz` from the parabola through three neighbouring rows,
// 1.0 for a channel without three measured rows there or whose rows give no parabola.
struct VvmCorrection {
    double adc1 = 1.0;
    double adc2 = 1.0;
};
VvmCorrection VvmCorrectionFactors(const VvmCalibrationTable& table, double frequencyHz);

// Volts RMS to and from the display units (Z0 for dBm). From display, a level of at most 1e-19 in
// the volt units, and below -390 dBm, is "not measured".
double VvmToDisplay(double volts, int units, double z0);
double VvmFromDisplay(double value, int units, double z0);
// The list text of a level: "Not Measured Yet" for a reading below 1e-19, else the units' format.
std::string VvmLevelText(double volts, bool reading, int units, double z0);

} // namespace corvane
