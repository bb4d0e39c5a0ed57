/*
 * Edits a copy of the caller's notes and writes it back only in OnOK, so typing, clearing or
 * cancelling changes nothing outside the dialog. The notes string is borrowed and has to outlive
 * the dialog.
 */
#include "corvane/ui/calibration/CDialogCalibrationNotes.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

CDialogCalibrationNotes::CDialogCalibrationNotes(QWidget* parent, std::string* notes)
    : IdDialog(parent, kTemplate), m_notes(notes)
{
    setWindowTitle(QStringLiteral("Calibration data file Notes"));
    auto* layout = new QVBoxLayout(this);
    auto* edit = addItem(kEdit, new QPlainTextEdit);
    // A null notes pointer gives an empty edit, and OnOK then has nowhere to write.
    edit->setPlainText(notes ? QString::fromUtf8(notes->c_str()) : QString());
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox;
    auto* include = addItem(1, buttons->addButton(QStringLiteral("Include"), QDialogButtonBox::AcceptRole));
    auto* clear = addItem(kClear, buttons->addButton(QStringLiteral("Clear"), QDialogButtonBox::ResetRole));
    auto* cancel = addItem(2, buttons->addButton(QDialogButtonBox::Cancel));
    include->setDefault(true);
    layout->addWidget(buttons);
    // accept() calls OnOK before closing, and that is where the text is copied out.
    connect(include, &QPushButton::clicked, this, [this] { accept(); });
    connect(clear, &QPushButton::clicked, this, [this] { OnClear(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

void CDialogCalibrationNotes::showEvent(QShowEvent* event)
{
    IdDialog::showEvent(event);
    // Set on each showing, so typing goes to the text rather than to a button.
    item(kEdit)->setFocus();
}

void CDialogCalibrationNotes::OnClear()
{
    itemAs<QPlainTextEdit>(kEdit)->clear();
    item(kEdit)->setFocus();
}

bool CDialogCalibrationNotes::OnOK()
{
    // toStdString gives UTF-8, matching how the constructor read the notes.
    if (m_notes)
        *m_notes = itemAs<QPlainTextEdit>(kEdit)->toPlainText().toStdString();
    return true;
}

} // namespace corvane
