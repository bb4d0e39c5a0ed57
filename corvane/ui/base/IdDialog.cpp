#include "corvane/ui/base/IdDialog.h"

namespace corvane {

IdDialog::IdDialog(QWidget* parent, int templateId) : QDialog(parent), m_templateId(templateId)
{
    if (templateId)
        setControlId(this, templateId);
}

bool IdDialog::OnOK() { return true; }

void IdDialog::accept()
{
    if (OnOK())
        QDialog::accept();
}

} // namespace corvane
