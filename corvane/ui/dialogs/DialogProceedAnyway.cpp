/*
 * Builds a warning around one string table message and keeps two independent answers: the dialog
 * result from the buttons, and the check box, which can be read whichever button closed it.
 */
#include "corvane/ui/dialogs/DialogProceedAnyway.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

namespace {
constexpr int kTemplate = 239;
constexpr int kCaption = 1223;
constexpr int kMessage = 1264;
constexpr int kIgnore = 1427;
} // namespace

DialogProceedAnyway::DialogProceedAnyway(QWidget* parent, int messageId) : IdDialog(parent, kTemplate)
{
    setWindowTitle(tableText(kCaption));
    auto* layout = new QVBoxLayout(this);
    // messageId selects the text in the string table; kMessage is only the id under which the
    // label is registered.
    auto* text = addItem(kMessage, new QLabel(tableText(messageId)));
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addWidget(addItem(kIgnore, new QCheckBox(QStringLiteral("Ignore this next time"))));
    auto* row = new QHBoxLayout;
    auto* proceed = addItem(1, new QPushButton(QStringLiteral("Do it anyway")));
    // Enter proceeds with the action unless the focus is on the other button.
    proceed->setDefault(true);
    auto* cancel = addItem(2, new QPushButton(QStringLiteral("Cancel")));
    connect(proceed, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(proceed);
    row->addWidget(cancel);
    layout->addLayout(row);
}

// Finds the box by its id, so it has to stay registered under kIgnore.
bool DialogProceedAnyway::ignoreNextTime() const { return itemAs<QCheckBox>(kIgnore)->isChecked(); }

} // namespace corvane
