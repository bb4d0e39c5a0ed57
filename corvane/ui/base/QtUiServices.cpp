/*
 * Puts the document's questions to the user as Qt dialogs and turns the answers back into plain
 * values: message-box ids, UTF-8 paths, or an empty optional on cancel. ShowMessage and
 * ShowMessageText share one helper that decodes the style bits, and both file choosers pass their
 * filters through QtFileFilter. The markers, options and notes dialogs run through callbacks that
 * have to be set beforehand; without one the call is logged and gives up. Modal dialogs run their
 * own event loop, so other queued work can run before the call returns.
 */
#include "corvane/ui/base/QtUiServices.h"

#include "corvane/ui/base/ControlIds.h"
#include "platform/base/Log.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace corvane {

namespace {

constexpr int kFileSaveWarningTitle = 1223;

QString boxTitle() { return QApplication::applicationName(); }

// Windows message-box style bits: buttons in bits 0-3, icon in bits 4-7.
QMessageBox::Icon boxIcon(unsigned style)
{
    switch (style & 0xF0) {
    case kMbIconError: return QMessageBox::Critical;
    case kMbIconQuestion: return QMessageBox::Question;
    case kMbIconWarning: return QMessageBox::Warning;
    case kMbIconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

int messageBox(QWidget* parent, const QString& text, unsigned style)
{
    QMessageBox box(parent);
    box.setWindowTitle(boxTitle());
    box.setText(text);
    box.setIcon(boxIcon(style));
    switch (style & 0x0F) {
    case kMbOkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case kMbYesNoCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case kMbYesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    // A button style without a case still gets an OK button, so the box can be answered.
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return kIdYes;
    case QMessageBox::No: return kIdNo;
    case QMessageBox::Cancel: return kIdCancel;
    // OK lands here, as does a result without a case of its own.
    default: return kIdOk;
    }
}

} // namespace

// Walks the description and pattern pairs and keeps only the descriptions, because Qt reads the
// patterns from the brackets inside them. "Text (*.txt)|*.txt|All (*.*)|*.*||" gives "Text
// (*.txt);;All (*.*)".
std::string QtFileFilter(const std::string& filter)
{
    std::string out;
    size_t pos = 0;
    while (pos < filter.size()) {
        const size_t bar = filter.find('|', pos);
        // No bar means a description without a pattern, and a bar right at pos is the second of
        // the closing pair; both end the list.
        if (bar == std::string::npos || bar == pos)
            break;
        const size_t end = filter.find('|', bar + 1);
        if (!out.empty())
            out += ";;";
        out += filter.substr(pos, bar - pos);
        // Without a bar after the pattern this was the last pair, and moving to the end stops the
        // loop.
        pos = end == std::string::npos ? filter.size() : end + 1;
    }
    return out;
}

int QtUiServices::ShowMessage(int stringId, unsigned style) { return messageBox(m_parent, tableText(stringId), style); }

void QtUiServices::ShowNotice(const std::string& text, unsigned style)
{
    // The call returns while the notice is still open, so the box lives on the heap and
    // WA_DeleteOnClose frees it when the user closes it.
    auto* box = new QMessageBox(boxIcon(style), boxTitle(), qtext(text), QMessageBox::Ok, m_parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

int QtUiServices::ShowMessageText(const std::string& text, unsigned style)
{
    return messageBox(m_parent, qtext(text), style);
}

std::optional<std::string> QtUiServices::ChooseOpenFile(const FileChoice& choice)
{
    const QString path = QFileDialog::getOpenFileName(m_parent, QString(), qtext(choice.initialName),
                                                      qtext(QtFileFilter(choice.filter)));
    if (path.isEmpty())
        return std::nullopt;
    return utf8(path);
}

std::optional<std::string> QtUiServices::ChooseSaveFile(const FileChoice& choice)
{
    QFileDialog dialog(m_parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt asks before overwriting unless this option is set, so the caller's flag is inverted.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !choice.confirmOverwrite);
    dialog.setNameFilter(qtext(QtFileFilter(choice.filter)));
    dialog.setDefaultSuffix(qtext(choice.defaultExtension));
    dialog.selectFile(qtext(choice.initialName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Filters count from 1, so the first gives 1; one not found in the list gives 0, from
    // indexOf's -1. After a cancel the caller's value is left as it was.
    if (choice.chosenFilter)
        *choice.chosenFilter = int(dialog.nameFilters().indexOf(dialog.selectedNameFilter())) + 1;
    return utf8(dialog.selectedFiles().front());
}

bool QtUiServices::PromptText(int captionId, std::string& text)
{
    bool ok = false;
    const QString answer =
        QInputDialog::getText(m_parent, tableText(captionId), QString(), QLineEdit::Normal, qtext(text), &ok);
    // On cancel the answer is empty, so the caller's text is replaced only after OK.
    if (ok)
        text = utf8(answer);
    return ok;
}

std::optional<int> QtUiServices::SelectStoreNumber(bool offerScan)
{
    QStringList items;
    if (offerScan)
        items << QStringLiteral("Scan");
    items << QStringLiteral("1") << QStringLiteral("2") << QStringLiteral("3") << QStringLiteral("4");
    bool ok = false;
    const QString choice = QInputDialog::getItem(
        m_parent, QStringLiteral("Choose Store Number"),
        QStringLiteral("Please select the desired store number and press OK, or press Cancel to abort."), items, 0,
        false, &ok);
    if (!ok)
        return std::nullopt;
    // The result is the position in the list, not the number shown: with Scan offered, Scan gives
    // 0 and "3" gives 3; without it "3" gives 2. The list is not editable, so the choice is one of
    // the items.
    return int(items.indexOf(choice));
}

ProceedAnywayAnswer QtUiServices::ProceedAnyway(int messageId)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(tableText(kFileSaveWarningTitle));
    box.setText(tableText(messageId));
    QPushButton* proceed = box.addButton(QStringLiteral("Do it anyway"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    auto* ignore = new QCheckBox(QStringLiteral("Ignore this next time"));
    setControlId(ignore, 1427);
    box.setCheckBox(ignore);
    box.exec();
    // The tick is reported whichever button closed the box, so a cancel can still carry it. It is
    // read here while the box, which owns the tick box, is alive.
    return {box.clickedButton() == proceed, ignore->isChecked()};
}

// OK or Cancel as the document's message-box answers; without a runner there is no dialog to show.
int QtUiServices::RunMarkersDialog()
{
    if (!m_runMarkersDialog) {
        logMessage("ui", "the markers dialog is not available in this build");
        return 0;
    }
    // Any result other than Accepted counts as Cancel.
    return m_runMarkersDialog(m_parent) == QDialog::Accepted ? kIdOk : kIdCancel;
}

// The options dialog comes with the dialog windows; until then this says it is missing.
void QtUiServices::RunOptionsDialog()
{
    if (!m_runOptionsDialog) {
        logMessage("ui", "the options dialog is not available in this build");
        return;
    }
    m_runOptionsDialog(m_parent);
}

bool QtUiServices::EditCalibrationNotes(std::string& notes)
{
    // Without a runner the notes stay unchanged and the answer is the same as a refusal.
    if (!m_runNotesDialog) {
        logMessage("ui", "the calibration notes dialog is not available in this build");
        return false;
    }
    return m_runNotesDialog(m_parent, notes);
}

void QtUiServices::Beep() { QApplication::beep(); }

} // namespace corvane
