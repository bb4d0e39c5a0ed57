#pragma once
// The calibration dialogs as Qt dialogs, modal to the main window; registered with the document by
// the application. UI thread only; owned by the application.

#include "corvane/document/CalibrationDialogPort.h"

class QWidget;

namespace corvane {

class QtCalibrationDialogs : public CalibrationDialogPort {
public:
    void setParentWindow(QWidget* parent) { m_parent = parent; }

    std::unique_ptr<CalibrationPromptDialog> CreatePromptDialog(const CalibrationPromptState& state) override;
    std::unique_ptr<CalibrationProgressDialog> CreateProgressDialog(std::atomic<uint8_t>* hold) override;
    int RunUnguidedDialog(UnguidedCalibration& model) override;

private:
    QWidget* m_parent = nullptr;
};

} // namespace corvane
