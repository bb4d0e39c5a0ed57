#pragma once
// VVM calibration files (".CorvaneVVM.cal"): a comment line, then one text line per row of
// frequency (Hz), actual level, ADC1 and ADC2 readings (volts RMS) in "%e, %e, %e, %e" form.
// Plain functions, UI thread.

#include "corvane/document/config/ConfigRecords.h"

#include <string>
#include <string_view>

namespace corvane {

// The file's text of the first `count` rows.
std::string VvmCalibrationFileText(const VvmCalibrationTable& table, int count);
// Writes it atomically: a failed write leaves the earlier file. `error` receives the system's text.
bool WriteVvmCalibrationFile(const std::string& path, const VvmCalibrationTable& table, int count,
                             std::string* error = nullptr);

// The rows of a file's text, in file order, at most 100: lines whose first character after spaces
// is '#' or ';' are comments; a data line needs four comma-separated finite numbers (spaces after
// the commas) with a positive frequency and levels of at least 0, else it is skipped. Returns the
// row count; the terminator follows the last row.
int ParseVvmCalibrationText(std::string_view text, VvmCalibrationTable& rows);

enum class VvmFileResult { kOk, kCannotOpen, kNotText };
// Reads a file into `rows` (sorted, equal frequencies merged, the later line winning) and `count`.
// A file that cannot be read, is larger than a calibration file can sensibly be, or holds binary
// bytes changes nothing.
VvmFileResult ReadVvmCalibrationFile(const std::string& path, VvmCalibrationTable& rows, int& count);

} // namespace corvane
