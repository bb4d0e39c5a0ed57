/*
 * Builds the calibration dialogs as children of m_parent. The prompt and progress dialogs go to
 * the caller as owning pointers, while the unguided one lives on the stack for one call.
 */
#include "corvane/ui/calibration/QtCalibrationDialogs.h"

#include "corvane/ui/calibration/CDialogCalPrompt.h"
#include "corvane/ui/calibration/CDialogCalibrateProgress.h"
#include "corvane/ui/calibration/CDialogUnguidedCalibration.h"

namespace corvane {

std::unique_ptr<CalibrationPromptDialog> QtCalibrationDialogs::CreatePromptDialog(const CalibrationPromptState& state)
{
    return std::make_unique<CDialogCalPrompt>(m_parent, state);
}

std::unique_ptr<CalibrationProgressDialog> QtCalibrationDialogs::CreateProgressDialog(std::atomic<uint8_t>* hold)
{
    return std::make_unique<CDialogCalibrateProgress>(m_parent, hold);
}

int QtCalibrationDialogs::RunUnguidedDialog(UnguidedCalibration& model)
{
    // exec blocks until the dialog closes, so the model has to outlive only this call.
    CDialogUnguidedCalibration dialog(m_parent, model);
    return dialog.exec();
}

} // namespace corvane
