/*
 * Helpers for dialogs that edit numbers: a lenient and a strict way to read a text, and two
 * builders for combo boxes.
 */
#include "corvane/ui/dialogs/DialogFields.h"

#include "platform/base/Cfmt.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>

namespace corvane {

double textToDouble(const QString& text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    return cstrtod(bytes.constData());
}

bool readNumberField(QWidget* dialog, QLineEdit* edit, double& value)
{
    const std::optional<double> v = parseDouble(edit->text().trimmed().toStdString());
    if (v) {
        value = *v;
        return true;
    }
    if (dialog->isVisible())
        QMessageBox::warning(dialog, dialog->windowTitle(), QStringLiteral("Please enter a number."));
    // Focus moves here even when no box was shown; the refused text is selected so that typing
    // replaces it.
    edit->setFocus();
    edit->selectAll();
    return false;
}

QComboBox* makeList(const char* const* items)
{
    // Created without a parent, so the caller has to put it into a layout or delete it.
    auto* list = new QComboBox;
    for (; *items; ++items)
        list->addItem(QString::fromUtf8(*items));
    return list;
}

QComboBox* makeDigitList(int first, int last, bool withAuto)
{
    auto* list = new QComboBox;
    if (withAuto)
        list->addItem(QStringLiteral("Auto"));
    // Item positions shift with Auto: digit d sits at index d - first without it and at d - first
    // + 1 with it.
    for (int d = first; d <= last; ++d)
        list->addItem(QString::number(d));
    return list;
}

} // namespace corvane
