/*
 * Builds the About box in code: two labels and an OK button in a vertical layout, each given its
 * control id through the base class.
 */
#include "corvane/ui/app/AboutDialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QLabel>
#include <QVBoxLayout>

namespace corvane {

namespace {

constexpr int kAboutTemplate = 100;
constexpr int kVersionText = 1101;
constexpr int kAcknowledgements = 1102;

} // namespace

AboutDialog::AboutDialog(QWidget* parent) : IdDialog(parent, kAboutTemplate)
{
    setWindowTitle(QStringLiteral("About Corvane"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(addItem(kVersionText, new QLabel(QStringLiteral("Corvane Version 1.0.0.93"), this)));
    layout->addWidget(addItem(kAcknowledgements,
                              new QLabel(QStringLiteral("Control software for the home-built vector network analyser\n"
                                                        "and its FX2 USB interface boards.\n\n"
                                                        "With thanks to everyone who built, measured and reported."),
                                         this)));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // The box creates the button itself, so it has to be fetched back before it can be given an
    // id.
    setControlId(buttons->button(QDialogButtonBox::Ok), 1);
    // OK reaches the dialog only through this connection; accept() then ends the caller's exec().
    connect(buttons, &QDialogButtonBox::accepted, this, &AboutDialog::accept);
    layout->addWidget(buttons);
}

} // namespace corvane
