#pragma once
// The measurement document's operations as the automation members, the main frame and the settings
// tree call them (settings application, scan-bar reading, file loads, display records, the command
// and notification maps), so that those callers need no document of their own in their tests.
// Implemented by DocumentOperationsImpl over CCorvaneDoc and its scan control; UI thread only.

#include <string>

namespace corvane {

class DocumentOperations {
public:
    virtual ~DocumentOperations() = default;

    // Recompute after a settings change: re-correct and/or reprocess, then update every view.
    virtual void ApplySettings(bool reprocess, bool recorrect) = 0;
    // Read the scan bar's entries back, check them, show and apply the plan.
    // The message id that refused the entry, 0 when it was taken.
    virtual int ReadScanBar() = 0;
    virtual void StopScan() = 0;
    virtual void OnClearAllScanData() = 0;
    // Instrument mode `mode`'s display record: left and right display types, masks holding exactly
    // those types.
    virtual void SetModeDisplay(int mode, int leftType, int rightType) = 0;
    // Copy mode `mode`'s display record's masks into the current left and right display masks.
    virtual void SelectModeDisplayMasks(int mode) = 0;

    // File loads as a drop or the command line asks for them; each reports its own errors.
    virtual int ReadCalibrationFile(const std::string& path) = 0;    // nonzero on success
    virtual void LoadDataSetFile(const std::string& path, int store) = 0; // store 0-3
    virtual int LoadReferenceFile(const std::string& path) = 0;      // nonzero when values loaded

    // The document's command and notification handlers; false when the id has none.
    virtual bool OnCommand(int id) = 0;
    virtual bool HasCommandHandler(int id) const = 0;
    virtual bool OnNotification(int id) = 0;
};

} // namespace corvane
