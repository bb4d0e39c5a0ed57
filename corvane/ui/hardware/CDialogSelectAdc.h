#pragma once
// "Select ADC" (template 180): which ADC serves the transmission or the reflection path. Modal, on the
// caller's stack; OnOK writes the ADC number (1 or 2).

#include "corvane/ui/base/IdDialog.h"

#include <cstdint>

class QButtonGroup;

namespace corvane {

class CDialogSelectAdc : public IdDialog {
    Q_OBJECT
public:
    // `promptId` is the string text 1105 shows; the radio starts at *adc - 1 (none for other values).
    CDialogSelectAdc(QWidget* parent, int promptId, int32_t* adc);

    // Stores radio + 1; with no radio chosen the setting keeps its value.
    bool OnOK() override;

private:
    int32_t* m_adc;
    QButtonGroup* m_adcs;
};

} // namespace corvane
