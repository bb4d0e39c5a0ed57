#pragma once
// "Set Internal Program Limits and Options" (dialog 196): the limits that bound other prompts (MHz
// on screen, hertz in the document), the settings-tree hide options and the calibration and display
// options. Modal, on the caller's stack, UI thread; the members are loaded when the window is shown
// and OK writes them back only when every limit test passes.

#include "corvane/ui/base/IdDialog.h"

#include <array>

namespace corvane {

class CCorvaneDoc;

class CDialogOptions : public IdDialog {
    Q_OBJECT
public:
    // doc may be null: OK then checks and closes without writing.
    CDialogOptions(QWidget* parent, CCorvaneDoc* doc);

    // Loads every member from the document and fills the controls.
    void OnShowWindow();
    bool OnOK() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    static constexpr size_t kNumberCount = 14;
    static constexpr size_t kCheckCount = 13;

    bool readControls();
    void fillControls();

    CCorvaneDoc* m_doc;
    std::array<double, kNumberCount> m_numbers{}; // frequencies in MHz
    std::array<bool, kCheckCount> m_checks{};
    bool m_ioRetry = false;              // bit 0 of "IO Error Retry"
    bool m_resetWarnings = false;
};

} // namespace corvane
