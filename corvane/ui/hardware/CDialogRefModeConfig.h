#pragma once
// "Reference Mode Configuration" (template 222): which channel pair shares one ADC, which switch line
// selects between the pair and how. Kind 0 edits "RF IV mode" (V, I, Through), kind 1 "Reference Mode
// Config" (A, B, R). Modal, on the caller's stack; OnOK writes the detector-configuration word.

#include "corvane/ui/base/IdDialog.h"

#include <cstdint>

class QButtonGroup;
class QComboBox;

namespace corvane {

class CDialogRefModeConfig : public IdDialog {
    Q_OBJECT
public:
    enum Kind { kRfIv = 0, kReference = 1 };

    // Word: bits 0-7 pair 1-3 (0 none), bits 8-14 switch line, bit 15 line low while the pair's
    // first channel is read, bit 16 ADC 2 serves the pair.
    CDialogRefModeConfig(QWidget* parent, int32_t* word, int kind);

    // Rebuilds the word from the controls.
    bool OnOK() override;

private:
    void updateTexts();

    int32_t* m_word;
    int m_kind;
    QButtonGroup* m_adcs;
    QComboBox* m_pairs;
    QComboBox* m_lines;
    QComboBox* m_levels;
};

} // namespace corvane
