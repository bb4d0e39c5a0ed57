#pragma once
// Text and progress of a control found by its id, as the document's ports address them: the main
// frame's bars and progress pane, and the measurement dialogs' captions, readings and bars. UI thread.

#include "corvane/document/MeasurementDialogPort.h"

#include <QString>
#include <cstdint>
#include <string>

class QProgressBar;
class QWidget;

namespace corvane {

// The text of an edit, label, list (its current entry) or button; empty for other widgets.
QString ControlText(const QWidget* w);
// Sets that text (a list selects the entry of that text); other widgets are left alone.
void SetControlText(QWidget* w, const QString& text);

// QProgressBar ignores a value outside its range, so positions are clamped; an inverted range is
// ignored. Colours are Windows colour values (red in the low byte); `defaultColour` restores the style's.
void SetProgressBarRange(QProgressBar* bar, int low, int high);
void SetProgressBarPosition(QProgressBar* bar, int position);
void SetProgressBarColour(QProgressBar* bar, uint32_t colour, uint32_t defaultColour);

// The control operations of a measurement dialog over the dialog's own controls; missing ids do nothing.
template <class Port> class DialogMeasurementControls : public Port {
public:
    void SetControlText(int controlId, const std::string& text) override;
    void SetProgressRange(int controlId, int low, int high) override;
    void SetProgressPosition(int controlId, int position) override;
    void SetProgressColour(int controlId, uint32_t colour) override;

protected:
    // The dialog whose controls these are.
    virtual QWidget* controlRoot() = 0;
};

// The four operations on the controls below `root`.
void SetDialogControlText(QWidget* root, int controlId, const std::string& text);
void SetDialogProgressRange(QWidget* root, int controlId, int low, int high);
void SetDialogProgressPosition(QWidget* root, int controlId, int position);
void SetDialogProgressColour(QWidget* root, int controlId, uint32_t colour);

template <class Port> void DialogMeasurementControls<Port>::SetControlText(int controlId, const std::string& text)
{
    SetDialogControlText(controlRoot(), controlId, text);
}
template <class Port> void DialogMeasurementControls<Port>::SetProgressRange(int controlId, int low, int high)
{
    SetDialogProgressRange(controlRoot(), controlId, low, high);
}
template <class Port> void DialogMeasurementControls<Port>::SetProgressPosition(int controlId, int position)
{
    SetDialogProgressPosition(controlRoot(), controlId, position);
}
template <class Port> void DialogMeasurementControls<Port>::SetProgressColour(int controlId, uint32_t colour)
{
    SetDialogProgressColour(controlRoot(), controlId, colour);
}

} // namespace corvane
