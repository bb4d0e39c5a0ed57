#pragma once
// What the document reaches of the main frame: status panes, the progress control, the bars' controls
// by control id, the scan buttons and the right-hand pane. Implemented by the UI's main frame (UI
// thread), which registers with the document and unregisters before it goes; never owned by the core.

#include <cstdint>
#include <span>
#include <string>

namespace corvane {

class MainFramePort {
public:
    // Windows colour value (red in the low byte) for the progress bar; kProgressDefaultColour restores
    // the style's colour.
    static constexpr uint32_t kProgressRed = 0x0000FF;
    static constexpr uint32_t kProgressDefaultColour = 0xFF000000;

    virtual ~MainFramePort() = default;

    // Status pane by its indicator id (354, 390).
    virtual void SetPaneText(int indicatorId, const std::string& text) = 0;
    // Checked state of a toolbar button by command id (32995).
    virtual void SetToolbarButtonChecked(int commandId, bool checked) = 0;

    // The progress control in the pane of indicator 355: range, position, bar colour.
    virtual void SetProgressRange(int low, int high) = 0;
    virtual void SetProgressPosition(int position) = 0;
    virtual void SetProgressColour(uint32_t colour) = 0;

    // Controls of the scan bar (1000-1005, 1024, 1384, 1385) and the analyser bar (1416-1422) by id.
    // Operations on a missing control do nothing; queries answer "" / -1 / false.
    virtual bool HasBarControl(int controlId) const = 0;
    virtual std::string GetBarControlText(int controlId) const = 0;
    virtual void SetBarControlText(int controlId, const std::string& text) = 0;
    virtual int GetBarComboSelection(int controlId) const = 0;
    virtual void SetBarComboSelection(int controlId, int index) = 0;
    virtual bool GetBarCheck(int controlId) const = 0;
    virtual void SetBarCheck(int controlId, bool checked) = 0;
    virtual void EnableBarControl(int controlId, bool enabled) = 0;

    // Captions of buttons 1006-1009 from three run flags (see ScanBarFormat.h); 0 when a button is
    // missing (then nothing changes), else 1.
    virtual int SetScanButtonCaptions(int repetitiveRunning, int singleRunning, int calibrating) = 0;
    // Shows the entry mode, units, steps, averages and the two values (Hz) in the scan bar; 0 without
    // doing anything for a unit index outside the table or a missing scan bar, else 1.
    virtual int ShowScanFrequencies(int entryMode, int firstUnit, int secondUnit, int useGHz, int steps,
                                    int averages, double firstHz, double secondHz) = 0;
    // Reads the two values (Hz, by the unit indexes held before the call), then stores the unit combos'
    // selections into the indexes; 0 and nothing changed when the controls are missing.
    virtual int ReadScanFrequencies(double& firstHz, double& secondHz, int* firstUnit, int* secondUnit,
                                    int useGHz) = 0;

    // Put the graph, report or equivalent-circuit view into the right-hand pane.
    virtual void ShowGraphView() = 0;
    virtual void ShowReportView() = 0;
    virtual void ShowEqCctView() = 0;

    // Shows or hides the spectrum-analyser bar.
    virtual void ShowAnalyserBar(bool shown) = 0;
    // Refills path combo 1416: "Path %d (%.3fkHz)" per filter (bandwidth in Hz), then selects `selected`.
    virtual void FillMsaPathCombo(std::span<const double> bandwidthsHz, int selected) = 0;
};

} // namespace corvane
