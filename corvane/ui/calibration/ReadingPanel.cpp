/*
 * Appends four rows of label, bar and read-only value to a dialog's grid, then a row with two
 * check boxes, and returns pointers to what the dialog updates. The value fields are not in the
 * returned struct and are reached by control id.
 */
#include "corvane/ui/calibration/ReadingPanel.h"

#include "corvane/document/UnguidedCalibration.h"
#include "corvane/ui/base/ControlIds.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>

namespace corvane {

namespace {
// The three id tables share one index: entry k of each belongs to the same row, so 0 is bar 1026
// with value 1055.
constexpr int kBarIds[4] = {1026, 1027, 1029, 1030};
constexpr int kValueIds[4] = {1055, 1056, 1057, 1018};
constexpr int kLabelIds[4] = {UnguidedCalibration::kIdcFirstMagnitudeLabel, UnguidedCalibration::kIdcFirstPhaseLabel,
                              UnguidedCalibration::kIdcSecondMagnitudeLabel, UnguidedCalibration::kIdcSecondPhaseLabel};
} // namespace

ReadingPanel AddReadingPanel(QGridLayout* layout)
{
    ReadingPanel panel{};
    // Taken once, before anything is added, because rowCount grows with each new row.
    const int row = layout->rowCount();
    for (int k = 0; k < 4; ++k) {
        auto* label = new QLabel;
        setControlId(label, kLabelIds[k]);
        auto* bar = new QProgressBar;
        setControlId(bar, kBarIds[k]);
        bar->setRange(0, 256);
        bar->setTextVisible(false);
        auto* value = new QLineEdit;
        setControlId(value, kValueIds[k]);
        value->setReadOnly(true);
        layout->addWidget(label, row + k, 0);
        layout->addWidget(bar, row + k, 1);
        layout->addWidget(value, row + k, 2);
        panel.bars[k] = bar;
        panel.labels[k] = label;
    }
    panel.magnitudePhase = new QCheckBox(QStringLiteral("Mag/Phase"));
    setControlId(panel.magnitudePhase, 1023);
    panel.magnitudePhase->setChecked(true);
    panel.peakToPeak = new QCheckBox(QStringLiteral("Peak-Peak"));
    setControlId(panel.peakToPeak, 1426);
    panel.peakToPeak->setChecked(true);
    layout->addWidget(panel.magnitudePhase, row + 4, 0);
    layout->addWidget(panel.peakToPeak, row + 4, 1);
    return panel;
}

void SetBarColour(QProgressBar* bar, bool red)
{
    // Starts from the application's palette, not the bar's own, so a red set earlier disappears
    // when red is false.
    QPalette palette = QApplication::palette(bar);
    if (red)
        palette.setColor(QPalette::Highlight, QColor(0xFF, 0x00, 0x00));
    bar->setPalette(palette);
}

} // namespace corvane
