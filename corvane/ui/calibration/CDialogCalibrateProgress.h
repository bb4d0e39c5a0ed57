#pragma once
// "Calibrating" (template 145): progress bar 1012 and text 1013 of one calibration step's scan, and
// Cancel. Showing it releases the scan request's hold byte; the scan's end closes it with 1.
// Modal, UI thread.

#include "corvane/document/CalibrationDialogPort.h"
#include "corvane/ui/base/ControlText.h"
#include "corvane/ui/base/IdDialog.h"

namespace corvane {

class CDialogCalibrateProgress : public IdDialog, public DialogMeasurementControls<CalibrationProgressDialog> {
    Q_OBJECT
public:
    CDialogCalibrateProgress(QWidget* parent, std::atomic<uint8_t>* hold);

    int RunModal() override { return exec(); }
    void OnScanComplete() override { done(1); }

protected:
    void showEvent(QShowEvent* event) override;
    QWidget* controlRoot() override { return this; }

private:
    std::atomic<uint8_t>* m_hold;
};

} // namespace corvane
