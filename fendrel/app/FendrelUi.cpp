/*
 * Supplies the default desktop actions for the pages and turns program text into Qt text. Pages
 * reach the message box and the file chooser through the one object fendrelUi() returns, while
 * qtext and setBoxText convert strings on their way to the controls.
 */
#include "fendrel/app/FendrelUi.h"

#include "fendrel/core/FendrelText.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>

namespace corvane::fendrel {

FendrelUi& fendrelUi()
{
    // Built on the first call and returned by reference, so a member replaced by the caller takes
    // effect for later calls.
    static FendrelUi ui{
        [](QWidget* parent, int id) { QMessageBox::warning(parent, QStringLiteral("Fendrel"), qtext(id)); },
        [](QWidget* parent, const QString& filter, const QString& suffix) {
            QFileDialog dialog(parent, QString(), QString(), filter);
            dialog.setFileMode(QFileDialog::ExistingFile);
            dialog.setDefaultSuffix(suffix);
            return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                       ? dialog.selectedFiles().front()
                       : QString();
        }};
    return ui;
}

QString qtext(const std::string& text) { return QString::fromStdString(text); }

QString qtext(int textId) { return QString::fromUtf8(FendrelText(textId)); }

void setBoxText(QPlainTextEdit* box, const std::string& text)
{
    QString shown = qtext(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box->setPlainText(shown);
}

} // namespace corvane::fendrel
