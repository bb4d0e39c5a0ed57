#pragma once
// The operations the main frame, the settings tree and the automation table call, carried out by the
// measurement document: its recompute, scan control, file loads, display records and command and
// notification handlers. UI thread only; owned by the application, borrows the document.

#include "corvane/document/automation/DocumentOperations.h"

namespace corvane {

class CCorvaneDoc;

class DocumentOperationsImpl : public DocumentOperations {
public:
    explicit DocumentOperationsImpl(CCorvaneDoc& doc) : m_doc(doc) {}

    void ApplySettings(bool reprocess, bool recorrect) override;
    int ReadScanBar() override;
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
    CCorvaneDoc& m_doc;
};

} // namespace corvane
