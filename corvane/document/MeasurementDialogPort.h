#pragma once
// The modal measurement dialog that runs a dialog scan or reading (calibration steps, vector
// voltmeter, VVM calibration, equivalent-circuit refinement); the document forwards the sweep
// thread's notifications to it and drives its controls by id. A dialog overrides what it has; the
// rest do nothing, so no notification reaches the wrong kind.

#include <cstdint>
#include <string>

namespace corvane {

class MeasurementDialogPort {
public:
    virtual ~MeasurementDialogPort() = default;

    // Controls by id: caption 1013 and progress 1012 of a dialog scan; progress 1026, 1027, 1029,
    // 1030 and edits 1055, 1056, 1057, 1018 of a live reading. Colours as MainFramePort's.
    virtual void SetControlText(int /*controlId*/, const std::string& /*text*/) {}
    virtual void SetProgressRange(int /*controlId*/, int /*low*/, int /*high*/) {}
    virtual void SetProgressPosition(int /*controlId*/, int /*position*/) {}
    virtual void SetProgressColour(int /*controlId*/, uint32_t /*colour*/) {}
    // Display choices of a live reading: magnitude and angle (else real and imaginary parts), and
    // peak-to-peak volts.
    virtual bool MagnitudePhase() const { return false; }
    virtual bool PeakToPeak() const { return false; }

    virtual void OnScanData() {}                 // ID_VVM_DATA, ID_VVMCAL_DATA: one block of readings
    virtual void OnScanStarted() {}              // ID_VVM_STARTED: the started flag
    virtual void OnRefineStarted() {}            // ID_REFINE_STARTED: count 0, progress 1118 at 0
    virtual void OnRefinePoint() {}              // ID_REFINE_POINT: count + 1, progress to the count
    // The end of the dialog's scan (the dialog then closes with OK, 1) or of one refinement scan.
    virtual void OnScanComplete() {}
};

} // namespace corvane
