#pragma once
// "Change VNA Parameter" (template 146): one integer or decimal value within limits. Modal, on the
// caller's stack; OnOK writes the target only when the entry lies within the limits.

#include "corvane/ui/base/IdDialog.h"

#include <cstdint>
#include <string>

namespace corvane {

class UiServices;

class CDialogVariablePrompt : public IdDialog {
    Q_OBJECT
public:
    enum Kind { kInteger = 0, kDecimal = 1 };

    // The prompt is the text the caller shows; the limits are read once, when the dialog is built.
    CDialogVariablePrompt(QWidget* parent, UiServices* ui, const std::string& prompt, const int32_t* minimum,
                          const int32_t* maximum, int32_t* target);
    // With `megahertz` the limits and the current value are shown in MHz and the entry is stored in Hz.
    CDialogVariablePrompt(QWidget* parent, UiServices* ui, const std::string& prompt, const double* minimum,
                          const double* maximum, double* target, bool megahertz);

    bool OnOK() override;

private:
    void build(const std::string& prompt);
    QString limitsText() const;

    UiServices* m_ui;
    Kind m_kind;
    int32_t m_intMin = 0;
    int32_t m_intMax = 0;
    double m_min = 0.0;
    double m_max = 0.0;
    double m_current = 0.0;
    int32_t* m_intTarget = nullptr;
    double* m_doubleTarget = nullptr;
    bool m_megahertz = false;
};

} // namespace corvane
