#pragma once
// "Configure CDS / Harmonic mode" (template 190): basic or harmonic-suppression sampling, its sample
// count and harmonic. Modal, on the caller's stack; OnOK writes "Choose CDS/Harmonic mode".

#include "corvane/ui/base/IdDialog.h"

#include <cstdint>

class QButtonGroup;

namespace corvane {

class UiServices;

class CDialogSelectCdsHarmMode : public IdDialog {
    Q_OBJECT
public:
    // The word: bit 0 harmonic-suppression mode, bits 1-3 harmonic - 1, bits 4-6 exponent e (4 << e
    // samples). `maxSampleBits` is log2 of the largest sample count the device takes, used within
    // 5..8 (the seven sample radios reach 256; devices that do not say take 32).
    CDialogSelectCdsHarmMode(QWidget* parent, UiServices* ui, int32_t* word, int maxSampleBits);

    // Basic mode stores 0; otherwise mode | harmonic << 1 | exponent << 4, upper bits cleared.
    bool OnOK() override;

private:
    void updateEnabling();
    void OnHarmonic(int index);

    UiServices* m_ui;
    int32_t* m_word;
    int m_maxSampleBits;
    bool m_warned = false;
    QButtonGroup* m_modes;
    QButtonGroup* m_samples;
    QButtonGroup* m_harmonics;
};

} // namespace corvane
