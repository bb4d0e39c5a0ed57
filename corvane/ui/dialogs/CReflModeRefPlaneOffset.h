#pragma once
// "Reflection Mode Reference Plane Offset" (dialog 248): loss, velocity factor, length and impedance
// of the cable the reflection-mode reference plane is moved through. Modal, on the caller's stack, UI
// thread; OK writes the four settings, no range is tested.

#include "corvane/ui/base/IdDialog.h"

namespace corvane {

class CCorvaneDoc;

class CReflModeRefPlaneOffset : public IdDialog {
    Q_OBJECT
public:
    // doc may be null: the values then start at 0 and OK writes nothing.
    CReflModeRefPlaneOffset(QWidget* parent, CCorvaneDoc* doc);

    bool OnOK() override;

private:
    CCorvaneDoc* m_doc;
    double m_loss = 0.0;           // dB / m
    double m_velocityFactor = 0.0;
    double m_length = 0.0;         // metres
    double m_impedance = 0.0;      // ohms
};

} // namespace corvane
