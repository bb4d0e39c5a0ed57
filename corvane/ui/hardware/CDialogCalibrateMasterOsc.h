#pragma once
// "Calibrate VNA Master Oscillator" (template 249): both DDS are set to an expected frequency, the
// user reads the output with a frequency counter, and the DDS clock is scaled by measured / expected.
// Modal, on the caller's stack (opened from the hardware settings dialog); UI thread.

#include "corvane/ui/base/IdDialog.h"

namespace corvane {

class CCorvaneDoc;

class CDialogCalibrateMasterOsc : public IdDialog {
    Q_OBJECT
public:
    static constexpr int kTemplate = 249;
    static constexpr int kExpected = 1458;
    static constexpr int kMeasured = 1459;
    static constexpr int kSetDds = 1309;
    static constexpr int kSetClock = 1;

    // Sets the outputs once, at the expected frequency of 5 MHz. A null document changes nothing.
    CDialogCalibrateMasterOsc(QWidget* parent, CCorvaneDoc* doc);

    void OnExpectedChanged();
    void OnMeasuredChanged();
    void OnSetDds();
    // "Set Clock": the new clock, the outputs set again with it, and the dialog closes with OK.
    bool OnOK() override;

    double expectedHz() const { return m_expected; }

private:
    void setOutputs();
    void updateSetClock();

    CCorvaneDoc* m_doc;
    double m_expected = 5e6; // Hz
    double m_measured = 0.0; // Hz, the last one converted
    bool m_outputsCurrent = false;
};

} // namespace corvane
