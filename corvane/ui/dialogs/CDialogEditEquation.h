#pragma once
// "Edit Trace Equation" (dialog 214): the name, formula and display flags of one of the document's
// four trace equations, with the ten most recently used formulas. The formula is checked with the
// dialog's own parser before OK accepts it. Modal, on the caller's stack, UI thread.

#include "corvane/document/processing/CEquationParser.h"
#include "corvane/ui/base/IdDialog.h"

#include <string>

namespace corvane {

class CCorvaneDoc;

class CDialogEditEquation : public IdDialog {
    Q_OBJECT
public:
    // doc may be null, and index outside 0-3: the members then start empty and OK stores nothing.
    CDialogEditEquation(QWidget* parent, CCorvaneDoc* doc, int index);

    void OnShowWindow();
    void OnCheck();
    void OnHelp();
    void OnRecentSelected();
    // Compiles the formula member; the status line shows the parser's error text, empty on success.
    bool CheckFormula();
    bool OnOK() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void readControls();
    void writeControls();
    bool storesIntoDocument() const;

    CCorvaneDoc* m_doc;
    int m_index;
    CEquationParser m_parser;
    std::string m_formula;
    std::string m_name;
    int m_recentIndex = -1;
    bool m_polarForm = false;
    bool m_smithChart = false;
};

} // namespace corvane
