/*
 * Stacks an up and a down arrow button and passes each click to step(), which emits deltaPos.
 */
#include "corvane/ui/tools/UpDownControl.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace corvane {

UpDownControl::UpDownControl(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const bool up : {true, false}) {
        auto* button = new QToolButton(this);
        button->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        // A held arrow keeps sending clicked, so each repeat is one more step.
        button->setAutoRepeat(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Clicking an arrow leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, up] { step(up); });
        layout->addWidget(button);
    }
}

} // namespace corvane
