#pragma once
// "Unguided Calibration" (template 199): one button per standard and direction with its status icon,
// live readings, the calibration mode and data held; the logic is UnguidedCalibration's. Modal, on
// the Calibrate command's stack, UI thread.

#include "corvane/document/MeasurementDialogPort.h"
#include "corvane/document/UnguidedCalibration.h"
#include "corvane/ui/base/ControlText.h"
#include "corvane/ui/base/IdDialog.h"
#include "corvane/ui/calibration/ReadingPanel.h"

namespace corvane {

class CDialogUnguidedCalibration : public IdDialog, public DialogMeasurementControls<MeasurementDialogPort> {
    Q_OBJECT
public:
    CDialogUnguidedCalibration(QWidget* parent, UnguidedCalibration& model);

    // Icon states as the "iconState" property of the icon labels (UnguidedCalibration::Icon).
    static constexpr const char* kIconProperty = "iconState";

    // "Finished" and Cancel alike: the model closes and decides the result.
    void done(int result) override;
    // Copies the model's state into the controls.
    void Refresh();
    bool MagnitudePhase() const override { return m_model.MagnitudePhase(); }
    bool PeakToPeak() const override { return m_model.PeakToPeak(); }

protected:
    void showEvent(QShowEvent* event) override;
    QWidget* controlRoot() override { return this; }

private:
    UnguidedCalibration& m_model;
    ReadingPanel m_readings;
    bool m_shown = false;
};

} // namespace corvane
