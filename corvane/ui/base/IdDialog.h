#pragma once
// Base of the application's dialogs: every control is registered under its numeric control id
// (`item(1002)`), and the OK logic is a function of its own (`OnOK`) that tests call without exec().
// Modal dialogs live on the caller's stack for one run; UI thread only.

#include "corvane/ui/base/ControlIds.h"

#include <QDialog>

class QBoxLayout;

namespace corvane {

class IdDialog : public QDialog {
    Q_OBJECT
public:
    explicit IdDialog(QWidget* parent = nullptr, int templateId = 0);

    int templateId() const { return m_templateId; }
    // The control with id `id`, or null.
    QWidget* item(int id) const { return findControl(this, id); }
    template <class T> T* itemAs(int id) const { return findControlAs<T>(this, id); }

    // Checks and writes back the controls' values; false keeps the dialog open (the dialog has said
    // why). The default accepts.
    virtual bool OnOK();
    // OK pressed: closes with Accepted only when OnOK agrees.
    void accept() override;

protected:
    // Gives `widget` control id `id` and returns it, for building layouts in one expression.
    template <class W> W* addItem(int id, W* widget)
    {
        setControlId(widget, id);
        return widget;
    }

private:
    int m_templateId;
};

// OK and Cancel (control ids 1 and 2) at the foot of `layout`, wired to accept and reject.
void addOkCancel(QDialog* dialog, QBoxLayout* layout);

} // namespace corvane
