#pragma once
// "Set Vertical Axes" (template 169): top, bottom, lock and decimals of the left and right axes, or of
// the polar chart's one radial axis. Modal, on the caller's stack; only OK writes through the pointers.

#include "corvane/ui/base/IdDialog.h"

#include <cstdint>

namespace corvane {

class CSetAxesDialog : public IdDialog {
    Q_OBJECT
public:
    CSetAxesDialog(QWidget* parent, double* leftTop, double* leftBottom, double* rightTop, double* rightBottom,
                   int32_t* leftLock, int32_t* rightLock, int32_t* leftDecimals, int32_t* rightDecimals,
                   bool showLeft, bool showRight, bool polar);

    bool OnOK() override;

private:
    void fillSide(int top, int bottom, int lock, int decimals, double t, double b, int32_t l, int32_t d);

    double* m_leftTop;
    double* m_leftBottom;
    double* m_rightTop;
    double* m_rightBottom;
    int32_t* m_leftLock;
    int32_t* m_rightLock;
    int32_t* m_leftDecimals;
    int32_t* m_rightDecimals;
    bool m_showLeft;
    bool m_showRight; // the right axis is never shown on a polar chart
};

} // namespace corvane
