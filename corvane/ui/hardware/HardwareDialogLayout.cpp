#include "corvane/ui/hardware/HardwareDialogLayout.h"

#include "corvane/ui/base/ControlIds.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace corvane {

void addOkCancel(QDialog* dialog, QBoxLayout* layout)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    setControlId(buttons->button(QDialogButtonBox::Ok), 1);
    setControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
}

QString labelText(const std::string& label)
{
    return QString::fromLatin1(label.data(), qsizetype(label.size()));
}

std::string labelBytes(const QString& text)
{
    return text.toLatin1().toStdString();
}

} // namespace corvane
