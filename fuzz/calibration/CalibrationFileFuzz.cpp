// Feeds arbitrary bytes to the calibration-file decoder and applies what it accepts, so that the
// error terms and the mapping run on whatever plans and counts a file can carry.
#include "corvane/document/calibration/CalibrationFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    corvane::CalibrationFileContents contents;
    if (corvane::DecodeCalibrationFile(corvane::ByteView(data, size), contents) != 0)
        return 0;
    corvane::CalibrationState state;
    corvane::CalibrationSettings settings;
    settings.scanStart = 1e6;
    settings.scanStop = 3e6;
    settings.traceSteps = 4;
    settings.loadModeWithCalData = 1;
    corvane::ApplyCalibrationFile(contents, "fuzz.Corvane.cal", state, settings);
    return 0;
}
