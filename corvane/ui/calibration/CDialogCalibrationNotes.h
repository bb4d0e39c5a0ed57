#pragma once
// "Calibration data file Notes" (template 229): free text saved with a calibration file. Include (1)
// copies the text into the notes and closes with OK; Clear (1203) empties the edit; Cancel (2) leaves
// the notes alone. Modal, on the caller's stack, UI thread.

#include "corvane/ui/base/IdDialog.h"

#include <string>

namespace corvane {

class CDialogCalibrationNotes : public IdDialog {
    Q_OBJECT
public:
    static constexpr int kTemplate = 229;
    static constexpr int kEdit = 1015;
    static constexpr int kClear = 1203;

    CDialogCalibrationNotes(QWidget* parent, std::string* notes);
    bool OnOK() override;
    void OnClear();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::string* m_notes;
};

} // namespace corvane
