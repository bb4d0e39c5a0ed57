#pragma once
// The dialogs of the Calibrate command: the prompt before each guided step, the progress dialog of a
// step's scan, and the unguided calibration dialog. Implemented by the Qt UI, or by a scripted
// responder in tests; created and run on the UI thread for one run of the command. Not owned by the
// document, which only borrows the registered factory.

#include "corvane/document/MeasurementDialogPort.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace corvane {

class UnguidedCalibration;

// What the prompt shows; the procedure rewrites it between steps, so one dialog serves every step.
struct CalibrationPromptState {
    int prompt = -1;                     // string id of the instruction
    int title = 0;                       // string id of the caption
    std::string picture;                 // path of the connection picture, empty when missing
    const uint8_t* direction = nullptr;  // the document's scan direction byte: 1 draws the bars red
    uint8_t dualReadings = 0;            // the second pair of readings is live
    uint8_t keepAllowed = 0;             // the standard already holds matching data: Skip keeps it
    std::atomic<uint8_t>* hold = nullptr; // the scan request's hold byte, released when shown
    double readingFrequency = 0.0;       // Hz of the live reading
};

enum CalibrationPromptResult : int { kPromptStart = 1, kPromptCancel = 2, kPromptSkip = 3 };

// The prompt of one guided step, run inside the document's dialog reading.
class CalibrationPromptDialog : public MeasurementDialogPort {
public:
    // Shows the state's step modally: kPromptStart, kPromptCancel or kPromptSkip.
    virtual int RunModal() = 0;
    // Display choices of the live readings ("Mag/Phase", "Peak-Peak").
    virtual bool MagnitudePhase() const = 0;
    virtual bool PeakToPeak() const = 0;
};

// The progress dialog of one step's scan: ends with 1 when the scan's end arrives, 2 on Cancel.
class CalibrationProgressDialog : public MeasurementDialogPort {
public:
    virtual int RunModal() = 0;
};

class CalibrationDialogPort {
public:
    virtual ~CalibrationDialogPort() = default;
    // `state` outlives the dialog and changes between its runs.
    virtual std::unique_ptr<CalibrationPromptDialog> CreatePromptDialog(const CalibrationPromptState& state) = 0;
    virtual std::unique_ptr<CalibrationProgressDialog> CreateProgressDialog(std::atomic<uint8_t>* hold) = 0;
    // Runs the unguided dialog over `model` modally; the dialog ends through model.Close().
    virtual int RunUnguidedDialog(UnguidedCalibration& model) = 0;
};

} // namespace corvane
