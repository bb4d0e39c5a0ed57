#pragma once
// TreeDocumentLink over the document and its operations table: the recompute, scan and scan-bar
// operations go to DocumentOperations, the configuration files, the analyser's path-table files and the
// board's record to the document. Owned by the application; UI thread only.

#include "corvane/ui/tree/TreeDocumentLink.h"


namespace corvane {

class CCorvaneDoc;
class DocumentOperations;

class DocumentTreeLink : public TreeDocumentLink {
public:
    DocumentTreeLink(CCorvaneDoc& doc, DocumentOperations& ops);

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
    std::optional<int> ReadSampleLimit() override;

private:
    CCorvaneDoc& m_doc;
    DocumentOperations& m_ops;
};

} // namespace corvane
