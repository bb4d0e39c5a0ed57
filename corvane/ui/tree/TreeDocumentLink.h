#pragma once
// What the settings tree needs of the measurement document beyond the fields CCorvaneDoc holds:
// the recompute and scan operations, configuration and path-table files, the board's information
// record, the trace equations' compiled state, and a few document state fields the document does not
// hold yet (TreeDocumentState). UI thread only; owned by the application, lent to the tree.

#include <cstdint>
#include <optional>
#include <string>

namespace corvane {

// Document state the tree reads and toggles; the document takes these over when it gains them.
struct TreeDocumentState {
    int32_t storesShown = 0;             // bit n-1: store n is drawn
    int32_t storesToReprocess = 0;       // bit n-1: store n is processed again at the next recompute
    int32_t showScanData = 1;            // "Show Scan Data"
    int32_t showSimulationData = 0;      // "Show Simulation Data"
    int32_t tdrModeOnly = 0;             // every display type against the time axis
    int32_t clearCalibrationRequest = 0; // the next recompute clears the calibration data sets
    int32_t reflectionPlaneOffsetOn = 0; // "Offset Reflection Reference Plane"
    uint8_t logFrequencyPending = 0;     // the graph view takes its scale from "Logarithmic Scan"
    uint8_t hardwareChecked = 0;
    double lowerFrequencyLimit = 50000.0;    // Hz
    double upperFrequencyLimit = 60000000.0; // Hz
    std::string printNotesBody;          // the print notes between header and footer
};

struct TreeEquationInfo {
    bool valid = false;      // the formula compiled
    bool polar = false;      // "Show result as modulus and angle"
    uint32_t storesUsed = 0; // bit s: the formula reads store s + 1
};

class TreeDocumentLink {
public:
    virtual ~TreeDocumentLink() = default;

    virtual TreeDocumentState& State() = 0;

    virtual void ApplySettings(bool reprocess, bool recorrect) = 0;
    virtual bool IsScanRunning() const = 0;
    virtual void StopScan() = 0;
    virtual void OnClearAllScanData() = 0;
    virtual void ShowScanBar() = 0;
    virtual void ReadScanBar() = 0;

    // The user picks the file; each reports its own errors.
    virtual void LoadConfiguration() = 0;
    virtual void WriteConfigurationFile() = 0;
    virtual bool ReadMsaPathFile() = 0;
    // Writes the current analyser path's table when the path names a filter slot 1-10 that has one.
    virtual void ExportMsaPathFile() = 0;

    // Byte 1 of the board's information record (request 1, size 7, count 1); nothing on failure.
    virtual std::optional<int> ReadSwitchLineCount() = 0;

    virtual TreeEquationInfo Equation(int index) const = 0;
};

} // namespace corvane
