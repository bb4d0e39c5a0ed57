#pragma once
// The document operations the settings tree calls that do more than set a field: the recompute, scan
// control, the scan bar, configuration and path-table files and the board's information record. The
// tree reads and writes the document's fields directly. UI thread only; owned by the application, lent
// to the tree.

#include <optional>

namespace corvane {

class TreeDocumentLink {
public:
    virtual ~TreeDocumentLink() = default;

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
    // Byte 6 of that record (the largest sample exponent) when the record is longer than 6 bytes.
    virtual std::optional<int> ReadSampleLimit() = 0;
};

} // namespace corvane
