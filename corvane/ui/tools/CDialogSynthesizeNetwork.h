#pragma once
// "Synthesize Network" (dialog 218): designs a matching network of one of ten types for a section of
// the network simulation and writes its elements and design entries into the section. Modal, on the
// caller's stack for one run; UI thread. Update and the nudges push each design into the simulation.

#include "corvane/document/processing/SynthesisParameters.h"
#include "corvane/document/processing/TraceCalcSlot.h"
#include "corvane/ui/base/IdDialog.h"

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSlider;

namespace corvane {

class CDialogNetworkSimulationControl;

class CDialogSynthesizeNetwork : public IdDialog {
    Q_OBJECT
public:
    static constexpr int kTemplate = 218;
    static constexpr int kTypeList = 1361;
    static constexpr int kFrequencyEdit = 1261;
    static constexpr int kQEdit = 1364;
    static constexpr int kInputREdit = 1362;
    static constexpr int kOutputREdit = 1363;
    static constexpr int kInputSeriesCheck = 1371;
    static constexpr int kOutputSeriesCheck = 1372;
    static constexpr int kFirstInputRadio = 1029;    // 1029 None, 1030 Inductive, 1031 Capacitive, 1035 X
    static constexpr int kFirstOutputRadio = 1032;   // 1032, 1033, 1034, 1036
    static constexpr int kInputXEdit = 1365;
    static constexpr int kOutputXEdit = 1366;
    static constexpr int kInputXLabel = 1367;
    static constexpr int kOutputXLabel = 1368;
    static constexpr int kInputXUnit = 1369;
    static constexpr int kOutputXUnit = 1370;
    static constexpr int kUpdateButton = 1380;
    static constexpr int kNudgeTrackBar = 1375;
    // Up-downs of the input R, output R, input and output reactance.
    static constexpr std::array<int, 4> kUpDowns = {1376, 1377, 1378, 1379};

    // The values the up-downs and the wheel change.
    enum class Nudged { InputR, OutputR, InputX, OutputX };

    // `section` may be null (all entries 0). An unset frequency starts at `centreFrequency` (Hz), an
    // unset resistance at the port impedance (ohms).
    CDialogSynthesizeNetwork(CDialogNetworkSimulationControl* parent, TraceCalcSlot* section,
                             double inputImpedance, double centreFrequency, double outputImpedance);

    void ExchangeToControls();
    bool ExchangeFromControls();
    void UpdateInputReactanceLabels();
    void UpdateOutputReactanceLabels();
    // Designs from the controls into the dialog's copy; the string id of the failure, or 0.
    int SynthesizeNetwork();
    // OK: design; a failure is shown and keeps the dialog open, a design goes to the section.
    bool OnOK() override;
    // Update: design, and on success hand it to the section and the simulation (no message).
    void OnUpdate();
    // One up-down step (delta as the control proposes it) or wheel step (s = delta / 480).
    void NudgeValue(Nudged value, double step);

    const SynthesisParameters& Parameters() const { return m_parameters; }
    const std::array<CalcComponent, kLadderPositions>& Elements() const { return m_elements; }

protected:
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void buildControls();
    void updateEnabling();
    void updateLabels(bool output);
    void copyToSection();
    void pushToSimulation();
    double& nudged(Nudged value);

    CDialogNetworkSimulationControl* m_simulation;
    TraceCalcSlot* m_section;
    SynthesisParameters m_parameters;
    std::array<CalcComponent, kLadderPositions> m_elements{};
    double m_frequencyMHz = 0.0;
    int m_nudgeSensitivity = 128;

    QComboBox* m_typeList = nullptr;
    std::array<QButtonGroup*, 2> m_kinds{};
    std::array<QCheckBox*, 2> m_series{};
    QSlider* m_trackBar = nullptr;
};

} // namespace corvane
