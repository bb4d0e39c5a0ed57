#pragma once
// The marker services over the measurement document: one point of a source processed into its display
// arrays, status pane 0 of the main frame, the marked-trace refresh, the view updates and the
// measurement-type chooser its owner supplies. UI thread; owned by the graph view, borrows the document.

#include "corvane/ui/graph/markers/MarkerServices.h"

#include <functional>

namespace corvane {

class CCorvaneDoc;

class DocumentMarkerServices : public MarkerServices {
public:
    // The selection chooser (dialog 195): the five sets and the title's string id; true on OK.
    using TypeChooser = std::function<bool(std::array<FlagSet128, 5>& sets, int titleId)>;

    explicit DocumentMarkerServices(CCorvaneDoc& doc) : m_doc(doc) {}

    // Without a chooser, ChooseMeasurementTypes answers as a cancelled dialog.
    void SetTypeChooser(TypeChooser chooser) { m_chooser = std::move(chooser); }

    void ProcessMarkerPoint(int source, int point, const FlagSet128& types) override;
    void SetStatusText(const std::string& text) override;
    void UpdateMarkedTraces() override;
    void UpdateAllViews() override;
    bool ChooseMeasurementTypes(std::array<FlagSet128, 5>& sets, int titleId) override;

private:
    CCorvaneDoc& m_doc;
    TypeChooser m_chooser;
};

} // namespace corvane
