#pragma once
// The modal measurement dialog that runs a dialog scan or reading (vector voltmeter, VVM calibration,
// equivalent-circuit refinement); the document forwards the sweep thread's notifications to it. A
// dialog overrides what it handles; the rest do nothing, so no notification reaches the wrong kind.

namespace corvane {

class MeasurementDialogPort {
public:
    virtual ~MeasurementDialogPort() = default;
    virtual void OnScanData() {}                 // ID_VVM_DATA, ID_VVMCAL_DATA: one block of readings
    virtual void OnScanStarted() {}              // ID_VVM_STARTED: the started flag
    virtual void OnRefineStarted() {}            // ID_REFINE_STARTED: count 0, progress 1118 at 0
    virtual void OnRefinePoint() {}              // ID_REFINE_POINT: count + 1, progress to the count
    virtual void OnScanComplete() {}             // end of one refinement scan
};

} // namespace corvane
