#pragma once
// "Searching for Optimised Solution..." (template 189): the modal dialog of a crystal-fit refinement.
// It starts the run when first shown, shows each re-scan's progress and ticks the status box of the
// record being scanned, and closes by itself after the last record (OK) or on a failed or refused
// scan (Cancel). Built on the fit's stack; UI thread; the run inside it joins the sweep thread on
// every way out.

#include "corvane/document/eqcct/EqCctRefinement.h"
#include "corvane/ui/base/IdDialog.h"

#include <span>

namespace corvane {

class CCorvaneDoc;

class CDialogRefineEqCct : public IdDialog, public EqCctRefinementUi {
    Q_OBJECT
public:
    static constexpr int kTemplate = 189;
    enum Control : int {
        kText = 1117,
        kProgress = 1118,
        kFrequency1 = 1119, // to 1122
        kCancel = 2,
    };

    CDialogRefineEqCct(QWidget* parent, CCorvaneDoc& doc, std::span<EqCctRefineRecord> records, int dataSource,
                       int leftType, int rightType);

    EqCctRefinement& Run() { return m_run; }
    void OnCancelRefine();
    void reject() override;

    // EqCctRefinementUi
    void SetProgressRange(int steps) override;
    void SetProgress(int position) override;
    void TickRecord(int box) override;
    void EndRun(bool ok) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    EqCctRefinement m_run;
    int m_recordCount;
};

} // namespace corvane
