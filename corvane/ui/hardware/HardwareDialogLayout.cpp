/*
 * Converts record labels between 8-bit bytes and QString as Latin-1, one byte per character, going
 * by length and not by a terminator.
 */
#include "corvane/ui/hardware/HardwareDialogLayout.h"

#include "corvane/ui/base/ControlIds.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace corvane {

QString labelText(const std::string& label)
{
    return QString::fromLatin1(label.data(), qsizetype(label.size()));
}

std::string labelBytes(const QString& text)
{
    return text.toLatin1().toStdString();
}

} // namespace corvane
