#pragma once
// The prompt before a guided calibration step (template 164): picture of the connection, the
// instruction, live readings at one frequency; Start 1, Cancel 2, Skip 3. One dialog serves every
// step of a run: it reads the procedure's state each time it is shown. Modal, UI thread.

#include "corvane/document/CalibrationDialogPort.h"
#include "corvane/ui/base/ControlText.h"
#include "corvane/ui/base/IdDialog.h"
#include "corvane/ui/calibration/ReadingPanel.h"

namespace corvane {

class CDialogCalPrompt : public IdDialog, public DialogMeasurementControls<CalibrationPromptDialog> {
    Q_OBJECT
public:
    CDialogCalPrompt(QWidget* parent, const CalibrationPromptState& state);

    int RunModal() override { return exec(); }
    bool MagnitudePhase() const override;
    bool PeakToPeak() const override;

    // What showing does: texts, picture, bar colours, enables, and the reading thread released.
    void PrepareForStep();

protected:
    void showEvent(QShowEvent* event) override;
    QWidget* controlRoot() override { return this; }

private:
    void UpdateLabels();

    const CalibrationPromptState& m_state;
    ReadingPanel m_readings;
};

} // namespace corvane
