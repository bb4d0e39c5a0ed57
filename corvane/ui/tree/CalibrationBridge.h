#pragma once
// The tree's calibration and reference-file actions over the calibration library: the document's
// settings are copied into the library's models and settings before a call and back after it, the
// user picks the file, and the library's messages are shown. UI thread only.

#include <string>

namespace corvane {

class CCorvaneDoc;

// Reads a calibration file; an empty path lets the user pick one. True on success.
bool LoadCalibrationFile(CCorvaneDoc& doc, const std::string& path);
// Writes the calibration to a file the user picks.
void SaveCalibrationFile(CCorvaneDoc& doc);
// True when values were loaded.
bool LoadReferenceStandards(CCorvaneDoc& doc);
void SaveReferenceStandards(CCorvaneDoc& doc);
// Error terms from the measured standards and the present reference-standard settings.
void RecomputeErrorTerms(CCorvaneDoc& doc);
// The measured through, open, short and load carry the same scale, RF-IV and reference flags.
bool StandardsConsistent(const CCorvaneDoc& doc);

} // namespace corvane
