#pragma once
// The reference file ".Corvane.ref": the standard models in INI form, so that a set of standards
// can move between installations. Plain functions, UI thread.

#include "corvane/document/calibration/CalibrationState.h"

#include <string>
#include <string_view>

namespace corvane {

struct ReferenceFileResult {
    bool ok = false;
    int messageId = 0; // 349 load error, 350 save error, 0 none
};

// Applies the values of a reference text: a missing key sets its model to the load default, except
// "Z0", which only a positive value replaces (and only with `loadZ0`). False when a value is too long
// for the profile buffer; the rows before it are applied. Runs no range check.
bool ApplyReferenceText(std::string_view text, StandardModels& models, bool loadZ0);

// Puts every model outside its kept range back to its default.
void CheckReferenceRanges(StandardModels& models);

// The reference rows of `models` merged into `existing` (the file's former text, or empty).
std::string ReferenceText(const StandardModels& models, std::string_view existing);

// An empty name stands for a cancelled file dialog: only the range check runs. A file that cannot
// be read changes nothing but the range check and reports 349.
ReferenceFileResult LoadReferenceFile(const std::string& fileName, StandardModels& models,
                                      bool loadZ0WithCalibrationData);

// Writes the ten rows, keeping the file's other lines; an empty name (cancelled dialog) reports 350.
ReferenceFileResult SaveReferenceFile(const std::string& fileName, const StandardModels& models);

} // namespace corvane
