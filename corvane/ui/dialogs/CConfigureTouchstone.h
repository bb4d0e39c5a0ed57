#pragma once
// "Touchstone File Details" (template 198): the parameter type and number format of saved Touchstone
// files, and whether zeros count as absent on load. Modal, on the caller's stack; OnOK writes the
// three settings (any pointer may be null).

#include "corvane/ui/base/IdDialog.h"

#include <cstdint>

class QButtonGroup;

namespace corvane {

class CConfigureTouchstone : public IdDialog {
    Q_OBJECT
public:
    static constexpr int kTemplate = 198;
    static constexpr int kIgnoreZeros = 1023;

    CConfigureTouchstone(QWidget* parent, int32_t* parameter, int32_t* format, int32_t* ignoreZeros);
    bool OnOK() override;

private:
    int32_t* m_parameterSetting;
    int32_t* m_formatSetting;
    int32_t* m_ignoreZerosSetting;
    QButtonGroup* m_parameter;
    QButtonGroup* m_format;
};

} // namespace corvane
