#pragma once
// TreeDocumentLink over the document and its operations table: the recompute, scan and scan-bar
// operations go to DocumentOperations, the equations are compiled from the document's texts, and
// what neither offers yet is logged once and does nothing. Owned by the application; UI thread only.

#include "corvane/ui/tree/TreeDocumentLink.h"

#include <set>

namespace corvane {

class CCorvaneDoc;
class DocumentOperations;

class DocumentTreeLink : public TreeDocumentLink {
public:
    DocumentTreeLink(CCorvaneDoc& doc, DocumentOperations& ops);

    TreeDocumentState& State() override { return m_state; }
    void ApplySettings(bool reprocess, bool recorrect) override;
    bool IsScanRunning() const override;
    void StopScan() override;
    void OnClearAllScanData() override;
    void ShowScanBar() override;
    void ReadScanBar() override;
    void LoadConfiguration() override;
    void WriteConfigurationFile() override;
    bool ReadMsaPathFile() override;
    void ExportMsaPathFile() override;
    std::optional<int> ReadSwitchLineCount() override;
    TreeEquationInfo Equation(int index) const override;

private:
    void missing(const char* operation);

    CCorvaneDoc& m_doc;
    DocumentOperations& m_ops;
    TreeDocumentState m_state;
    std::set<std::string> m_reported;
};

} // namespace corvane
