#pragma once
// The document's operations as the frame, the tree and the automation table call them, keeping the
// state the graph view shares (GraphDocState) in step afterwards: the tree's display switches are the
// one copy of "Show Scan Data", "Show Simulation Data" and "TDR mode only" (the document's processing
// takes the last), the document's flag is the one copy of hide-markers. UI thread; owned by the
// application, borrows the operations, the document, the tree's state and the graph state; without a
// tree the graph state keeps its own switches.

#include "corvane/document/automation/DocumentOperations.h"

namespace corvane {

class CCorvaneDoc;
struct GraphDocState;
struct TreeDocumentState;

class ViewStateOperations : public DocumentOperations {
public:
    ViewStateOperations(DocumentOperations& inner, CCorvaneDoc& doc, GraphDocState& graph);

    // The tree's state once the tree's link exists (it is made over these operations); null: none.
    void setTreeState(TreeDocumentState* tree);
    // Copies the owners' values into the document and the graph state.
    void Synchronise();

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
    DocumentOperations& m_inner;
    CCorvaneDoc& m_doc;
    TreeDocumentState* m_tree = nullptr;
    GraphDocState& m_graph;
};

} // namespace corvane
