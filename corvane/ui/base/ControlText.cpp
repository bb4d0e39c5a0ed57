/*
 * Reads and writes control text by testing the widget's type, and drives progress bars. The Dialog
 * functions find the control by id first and pass the result on; a missing id or a wrong type
 * arrives as null, which the functions they call ignore.
 */
#include "corvane/ui/base/ControlText.h"

#include "corvane/document/MainFramePort.h"
#include "corvane/ui/base/ControlIds.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include <algorithm>

namespace corvane {

QString ControlText(const QWidget* w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    return {};
}

// For a combo box, a text that matches no entry gives index -1 from findText, which clears the
// selection.
void SetControlText(QWidget* w, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->setCurrentIndex(c->findText(text));
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
}

void SetProgressBarRange(QProgressBar* bar, int low, int high)
{
    // Qt resets the bar when its value falls outside the new range, so set the range before the
    // position.
    if (bar && low <= high)
        bar->setRange(low, high);
}

void SetProgressBarPosition(QProgressBar* bar, int position)
{
    // With a range of 0 to 100, 120 shows as 100 and -5 as 0.
    if (bar)
        bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
}

void SetProgressBarColour(QProgressBar* bar, uint32_t colour, uint32_t defaultColour)
{
    if (!bar)
        return;
    // Clearing the sheet, rather than colouring the chunk, gives the bar back its style's own
    // look.
    if (colour == defaultColour) {
        bar->setStyleSheet(QString());
        return;
    }
    // The bytes are taken from the lowest up: 0xFF8000 gives rgb(0, 128, 255).
    bar->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: rgb(%1, %2, %3); }")
                           .arg(colour & 0xFF)
                           .arg((colour >> 8) & 0xFF)
                           .arg((colour >> 16) & 0xFF));
}

void SetDialogControlText(QWidget* root, int controlId, const std::string& text)
{
    SetControlText(findControl(root, controlId), QString::fromUtf8(text.c_str()));
}

void SetDialogProgressRange(QWidget* root, int controlId, int low, int high)
{
    SetProgressBarRange(findControlAs<QProgressBar>(root, controlId), low, high);
}

void SetDialogProgressPosition(QWidget* root, int controlId, int position)
{
    SetProgressBarPosition(findControlAs<QProgressBar>(root, controlId), position);
}

void SetDialogProgressColour(QWidget* root, int controlId, uint32_t colour)
{
    SetProgressBarColour(findControlAs<QProgressBar>(root, controlId), colour, MainFramePort::kProgressDefaultColour);
}

} // namespace corvane
