#pragma once
// "Select LTC2440 Conversion Speed" (template 165): the ADC's oversampling ratio, mode 10 (fastest)
// down to 1 (slowest). Modal, on the caller's stack; OnOK writes "ADC Current Mode".

#include "corvane/ui/base/IdDialog.h"

#include <cstdint>

class QButtonGroup;

namespace corvane {

class CADCmode : public IdDialog {
    Q_OBJECT
public:
    // The radio starts at *adcMode (control 1029 for mode 10); the technical labels show while
    // *showDetails is non-zero, and check box 1097 writes *showDetails at once.
    CADCmode(QWidget* parent, int32_t* adcMode, int32_t* showDetails);

    // Stores 10 - radio index; with no radio chosen the mode keeps its value.
    bool OnOK() override;

private:
    void OnShowDetails(bool checked);

    int32_t* m_adcMode;
    int32_t* m_showDetails;
    QButtonGroup* m_modes;
};

} // namespace corvane
