#pragma once
// "Signal Generator Function" (dialog 174): both DDS as a two-output source at fixed frequencies,
// optionally read by both detectors on a sweep thread, or as a hardware sweep the board runs by
// itself. Modeless, UI thread; created once by the settings tree, kept by the document in its
// SignalGeneratorWindow for the program's life (Exit only hides it).

#include "corvane/document/ToolWindowPort.h"
#include "corvane/document/tools/SignalGeneratorWords.h"
#include "corvane/ui/base/IdDialog.h"
#include "platform/base/ComplexMath.h"

#include <string>

namespace corvane {

class CCorvaneDoc;

class CSignalGeneratorDialog : public IdDialog, public SignalGeneratorPort {
    Q_OBJECT
public:
    static constexpr int kTemplate = 174;
    static constexpr int kStart = 1069, kOff = 1098, kExit = 2;
    static constexpr int kFixed = 1090, kSweep = 1091, kLock = 1071, kPhase = 1070;
    static constexpr int kRfFrequency = 1087, kRfWord = 1084, kLoFrequency = 1082, kLoWord = 1083;
    static constexpr int kStep = 1074, kStepWord = 1075, kSteps = 1092, kStartDelay = 1076, kStepDelay = 1024;
    static constexpr int kSw1High = 1099, kShowAdc1 = 1072, kShowAdc2 = 1073, kBothOff = 1105;
    static constexpr int kAdc1Bar = 1094, kAdc2Bar = 1095, kAdc1Text = 1096, kAdc2Text = 1097;
    static constexpr int kRfSlider = 1116, kLoSlider = 1117, kSensitivity = 1118;
    static constexpr int kSliderTop = 32767, kSensitivityTop = 1024;

    CSignalGeneratorDialog(QWidget* parent, CCorvaneDoc& document);
    ~CSignalGeneratorDialog() override;

    // START (and Enter): Set, Start or Stop by the state.
    void OnStart();
    // OFF: the DDS powered down.
    void OnOff();
    // Exit: stop, park the DDS at the start frequencies and hide.
    void OnExit();
    // A slider's position as its custom-draw notification reports it.
    void OnSlider(int controlId, int position);

    // SignalGeneratorPort
    bool IsWindowVisible() const override { return isVisible(); }
    void DestroyWindow() override;
    void OnScanData() override;

    bool Running() const { return m_running != 0; }
    bool DdsOn() const { return m_ddsOn != 0; }
    const DdsWordWidths& Widths() const { return m_widths; }
    double RfFrequency() const { return m_rfFrequency; }
    double LoFrequency() const { return m_loFrequency; }
    double Step() const { return m_step; }

    bool OnOK() override;
    void reject() override { OnExit(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Words {
        uint64_t rf = 0;
        uint64_t lo = 0;
        double loFrequency = 0.0; // the effective LO: the RF frequency when locked
        int phase = 0;
    };
    void buildControls();
    void readControls();
    void writeControls();
    void refresh();
    Words words() const;
    double localOscillator() const;
    bool inBand(double f) const { return f >= m_bandLow && f <= m_bandHigh; }
    int sliderPosition(double f) const;
    std::string wordText(double f) const;
    void endReadout();
    // The DDS at the set frequencies (parallel port: reset and load; other routes: the queue read
    // empty, a reset and one point command), powered down when `powerDown`.
    void programDds(const Words& w, bool powerDown);
    void showMessage(int stringId);
    void onFrequencyEdited(int controlId);
    void onWordEdited(int controlId);

    CCorvaneDoc& m_doc;
    int m_mode = 0;
    int m_lock = 0;
    int m_phaseStep = 0;
    uint8_t m_running = 0;
    std::string m_rfText, m_rfWordText, m_loText, m_loWordText, m_stepText, m_stepWordText;
    int m_steps = 0;
    int m_startDelay = 0;
    int m_stepDelay = 0;
    double m_rfFrequency = 0.0, m_loFrequency = 0.0, m_step = 0.0;
    int m_sw1High = 0;
    int m_showAdc1 = 0, m_showAdc2 = 0;
    Complex m_adc1{0.0, 0.0}, m_adc2{0.0, 0.0};
    int m_bothOff = 0;
    double m_bandHigh = 0.0, m_bandLow = 0.0;
    int m_rfPosition = 0, m_loPosition = 0;
    uint8_t m_ddsOn = 0;
    int m_sensitivity = kSensitivityTop;
    DdsWordWidths m_widths;
    bool m_writing = false;
    bool m_detached = false; // DestroyWindow has left the document
};

} // namespace corvane
