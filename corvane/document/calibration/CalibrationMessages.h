#pragma once
// String-table ids of the messages the calibration code asks its caller to show.

namespace corvane {

enum CalibrationMessage : int {
    kMsgCalibrationNotLoaded = 340,   // "Valid calibration data was not loaded"
    kMsgCalibrationNotRecognised = 341,
    kMsgCalibrationNotOpened = 342,
    kMsgTooManyPoints = 345,
    kMsgReferenceLoadError = 349,
    kMsgReferenceSaveError = 350,
    kMsgNoMemory = 356,
    kMsgOldCalibrationFormat = 674,
    kMsgLlcCorrectionApplied = 955,
    kMsgReferenceAndRfiv = 1123,
};

} // namespace corvane
