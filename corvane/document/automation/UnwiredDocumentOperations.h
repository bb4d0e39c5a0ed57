#pragma once
// DocumentOperations while the document does not provide them: every call is logged once per
// operation and does nothing; commands and notifications are reported as unhandled. Owned by the
// application; UI thread only.

#include "corvane/document/automation/DocumentOperations.h"

#include <set>
#include <string>

namespace corvane {

class UnwiredDocumentOperations : public DocumentOperations {
public:
    void ApplySettings(bool reprocess, bool recorrect) override;
    void ReadScanBar() override;
    void StopScan() override;
    void OnClearAllScanData() override;
    void SetModeDisplay(int mode, int leftType, int rightType) override;
    void SelectModeDisplayMasks(int mode) override;
    int ReadCalibrationFile(const std::string& path) override;
    void LoadDataSetFile(const std::string& path, int store) override;
    int LoadReferenceFile(const std::string& path) override;
    bool OnCommand(int id) override;
    bool HasCommandHandler(int id) const override;
    bool OnNotification(int id) override;

private:
    void missing(const char* operation);
    std::set<std::string> m_reported;
};

} // namespace corvane
