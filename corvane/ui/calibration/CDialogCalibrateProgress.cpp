/*
 * Shows a scan's progress beside a Cancel button and lets the held scan go when the dialog
 * appears. The hold byte belongs to the caller and has to stay valid while the dialog can be
 * shown. Cancel closes with Rejected (0), which the caller can tell from the 1 of a finished scan.
 */
#include "corvane/ui/calibration/CDialogCalibrateProgress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

namespace {
constexpr int kTemplate = 145;
constexpr int kProgress = 1012;
constexpr int kText = 1013;
} // namespace

CDialogCalibrateProgress::CDialogCalibrateProgress(QWidget* parent, std::atomic<uint8_t>* hold)
    : IdDialog(parent, kTemplate), m_hold(hold)
{
    setWindowTitle(QStringLiteral("Calibrating"));
    auto* layout = new QVBoxLayout(this);
    auto* text = addItem(kText, new QLabel);
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addWidget(addItem(kProgress, new QProgressBar));
    auto* cancel = addItem(2, new QPushButton(QStringLiteral("Cancel")));
    layout->addWidget(cancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The scan thread was started held; it begins once the user can cancel it.
void CDialogCalibrateProgress::showEvent(QShowEvent* event)
{
    // With a null pointer there is nothing to release.
    if (m_hold)
        *m_hold = 0;
    IdDialog::showEvent(event);
}

} // namespace corvane
