#pragma once
// "Configure Switch and Attenuator Outputs" (template 191): names and shows the eight attenuator
// steps and the device's switch outputs, the attenuator line inversion and the forward and reverse
// steps. Modal, on the caller's stack; OnOK writes the records and the three settings.

#include "corvane/document/config/ConfigRecords.h"
#include "corvane/ui/base/IdDialog.h"

#include <cstdint>

class QButtonGroup;

namespace corvane {

class UiServices;

class DialogSwitchAttenSettings : public IdDialog {
    Q_OBJECT
public:
    // `switchCount` is the number of switch outputs the device has (used within 0..5); the rows of
    // the others are disabled and their records left alone.
    DialogSwitchAttenSettings(QWidget* parent, UiServices* ui, SwitchArray* switches, AttenuatorArray* attenuators,
                              int32_t* invertAttenuatorLines, int32_t* forwardAttenuator,
                              int32_t* reverseAttenuator, int switchCount);

    // Every label must have 1 to 19 characters (an empty one only on a hidden row); otherwise message
    // 571 and nothing is written.
    bool OnOK() override;

private:
    UiServices* m_ui;
    SwitchArray* m_switches;
    AttenuatorArray* m_attenuators;
    int32_t* m_invert;
    int32_t* m_forward;
    int32_t* m_reverse;
    int m_switchCount;
    QButtonGroup* m_forwardSteps;
    QButtonGroup* m_reverseSteps;
};

} // namespace corvane
