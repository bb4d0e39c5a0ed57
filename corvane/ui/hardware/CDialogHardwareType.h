#pragma once
// "Select Hardware Type" (template 233): the Brek VNA or the MSA. Modal, on the caller's stack; OnOK
// writes "Hardware Type".

#include "corvane/ui/base/IdDialog.h"

#include <cstdint>

class QButtonGroup;

namespace corvane {

class CDialogHardwareType : public IdDialog {
    Q_OBJECT
public:
    // The radio starts at *hardwareType (none chosen for a value other than 0 or 1).
    CDialogHardwareType(QWidget* parent, int32_t* hardwareType);

    // Stores the radio index; with no radio chosen the setting keeps its value.
    bool OnOK() override;

private:
    int32_t* m_hardwareType;
    QButtonGroup* m_types;
};

} // namespace corvane
