/*
 * Makes OK pass a virtual check before a dialog may close, and builds a standard button row whose
 * signals lead into that path.
 */
#include "corvane/ui/base/IdDialog.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QPushButton>

namespace corvane {

IdDialog::IdDialog(QWidget* parent, int templateId) : QDialog(parent), m_templateId(templateId)
{
    // Zero means no template, and the dialog itself then gets no control id.
    if (templateId)
        setControlId(this, templateId);
}

bool IdDialog::OnOK() { return true; }

void IdDialog::accept()
{
    // A false result skips the base accept, so the dialog stays open.
    if (OnOK())
        QDialog::accept();
}

void addOkCancel(QDialog* dialog, QBoxLayout* layout)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    setControlId(buttons->button(QDialogButtonBox::Ok), 1);
    setControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
}

} // namespace corvane
