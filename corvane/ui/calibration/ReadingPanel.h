#pragma once
// The live-reading controls the calibration dialogs share: four bars 1026, 1027, 1029, 1030 with
// value fields 1055, 1056, 1057, 1018, labels 1112-1115, "Mag/Phase" 1023 and "Peak-Peak" 1426.
// Built into a dialog's layout; the dialog (Qt parent) owns the widgets.

#include <QGridLayout>

class QCheckBox;
class QLabel;
class QProgressBar;

namespace corvane {

struct ReadingPanel {
    QProgressBar* bars[4];
    QLabel* labels[4];
    QCheckBox* magnitudePhase;
    QCheckBox* peakToPeak;
};

// Adds the controls to `layout` (ids set), bars 0 to 256, both check boxes ticked.
ReadingPanel AddReadingPanel(QGridLayout* layout);
// Red bars for a reverse reading, the default colour otherwise.
void SetBarColour(QProgressBar* bar, bool red);

} // namespace corvane
