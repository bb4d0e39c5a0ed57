#pragma once
// The binary calibration file ".Corvane.cal": the five measured standards, the calibration mode word,
// optionally the hardware settings, the standard models and notes. Version 11 is written; versions
// 7 to 11 are read. A file is decoded whole into CalibrationFileContents first and applied only when
// it decoded cleanly, so a bad file leaves the calibration in force. Plain functions, UI thread.

#include "corvane/document/calibration/CalibrationState.h"
#include "platform/base/ByteOrder.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

constexpr uint32_t kCalibrationSignature0 = 0x28A46E23;
constexpr uint32_t kCalibrationSignature1 = 0x7F2E39B8;
constexpr uint32_t kCalibrationFileVersion = 11;
constexpr int32_t kMaxCalibrationPoints = 50001;

struct CalibrationFileResult {
    bool ok = false;
    std::vector<int> messages;  // string ids to show, in order (CalibrationMessages.h)
    std::string errorText;      // a write failure, already formatted with the system's error text
    int32_t largestStandard = 0; // point count of the largest standard read (for the point capacity)
    bool reverseArrays = false;  // a standard read carries S22 or S12 data
};

// One standard as stored: start, stop, validity, count, then the arrays.
struct StandardRecord {
    double start = 0.0;
    double stop = 0.0;
    uint32_t validity = 0;
    int32_t pointCount = 0;
    std::vector<Complex> S11, S21, S22, S12;
};

// The standard models as stored (the model block without "System Reference Z").
struct StoredModels {
    std::array<double, 8> values{}; // Cop, Rsh, Lsh, Rld, Lld, Cld, QLLC, Freq Q LLC
    int32_t llcQMode = 0;
};

struct CalibrationFileContents {
    uint32_t version = 0;
    int32_t modeWord = kNoCalibration;
    bool modeSettings = false;                   // versions 8, 10, 11 derive the mode settings
    std::optional<std::array<int32_t, 6>> hardware;
    std::optional<StoredModels> models;
    std::optional<double> referenceZ;
    std::vector<StandardRecord> standards;       // none, or through, load, short, open, LLC
    std::optional<std::string> notes;            // version 11 only; Windows-1252 as stored
};

// Decodes a whole file. Returns 0, or the id of the message that refuses it (341 format, 345 too
// many points, 356 no memory, 674 version, 340 a block shorter than its header says).
int DecodeCalibrationFile(ByteView bytes, CalibrationFileContents& out);

// The version 11 image of the calibration; notes only when `withNotes`.
Bytes EncodeCalibrationFile(const CalibrationState& state, const CalibrationSettings& settings, bool withNotes);

// Applies decoded contents: standards, models, hardware and mode settings, notes; recomputes the
// error terms and maps them onto the scan grid. `fileName` becomes "Current Calib File".
CalibrationFileResult ApplyCalibrationFile(CalibrationFileContents& contents, const std::string& fileName,
                                           CalibrationState& state, CalibrationSettings& settings);

// Reads a calibration file. An empty name stands for a cancelled file dialog. A file that cannot be
// opened reports message 342 only with `reportMissing`; every failed load also reports 340.
CalibrationFileResult ReadCalibrationFile(const std::string& fileName, bool reportMissing,
                                          CalibrationState& state, CalibrationSettings& settings);

// Writes the version 11 file atomically (an earlier file survives a failed write). An empty name
// writes nothing.
CalibrationFileResult WriteCalibrationFile(const std::string& fileName, bool withNotes, CalibrationState& state,
                                           CalibrationSettings& settings);

} // namespace corvane
