#pragma once
// Headless main frame: the bars' controls held by id (texts, selections, checks, enabling), the
// panes and the progress control as plain state, and every call recorded. The scan bar follows the
// same presentation rules as the UI (ScanBarFormat.h). UI thread only; owned by the test or runner.

#include "corvane/document/MainFramePort.h"

#include <map>
#include <string>
#include <vector>

namespace corvane {

class HeadlessMainFrame : public MainFramePort {
public:
    struct Control {
        std::string text;
        int selection = -1;
        bool checked = false;
        bool enabled = true;
        std::vector<std::string> items; // combo entries
    };

    // With `withBars` the scan bar (1000-1005, 1024, 1384, 1385), the button bar (1006-1010) and the
    // analyser bar (1416, 1417, 1419-1422) exist; without, no control exists until AddControl.
    explicit HeadlessMainFrame(bool withBars = true);

    void AddControl(int controlId);
    void AddControl(int controlId, Control control);
    void RemoveControl(int controlId);
    const Control* FindControl(int controlId) const;

    std::vector<std::string> calls;
    std::map<int, std::string> paneTexts;
    std::map<int, bool> toolbarChecks;
    int progressLow = 0;
    int progressHigh = 100;
    int progressPosition = 0;
    uint32_t progressColour = kProgressDefaultColour;

    void SetPaneText(int indicatorId, const std::string& text) override;
    void SetToolbarButtonChecked(int commandId, bool checked) override;
    void SetProgressRange(int low, int high) override;
    void SetProgressPosition(int position) override;
    void SetProgressColour(uint32_t colour) override;
    bool HasBarControl(int controlId) const override;
    std::string GetBarControlText(int controlId) const override;
    void SetBarControlText(int controlId, const std::string& text) override;
    int GetBarComboSelection(int controlId) const override;
    void SetBarComboSelection(int controlId, int index) override;
    bool GetBarCheck(int controlId) const override;
    void SetBarCheck(int controlId, bool checked) override;
    void EnableBarControl(int controlId, bool enabled) override;
    int SetScanButtonCaptions(int repetitiveRunning, int singleRunning, int calibrating) override;
    int ShowScanFrequencies(int entryMode, int firstUnit, int secondUnit, int useGHz, int steps, int averages,
                            double firstHz, double secondHz) override;
    int ReadScanFrequencies(double& firstHz, double& secondHz, int* firstUnit, int* secondUnit,
                            int useGHz) override;
    void ShowGraphView() override;
    void ShowReportView() override;
    void ShowEqCctView() override;
    void FillMsaPathCombo(std::span<const double> bandwidthsHz, int selected) override;
    void ShowAnalyserBar(bool shown) override;
    bool analyserBarShown = false;

private:
    Control* control(int controlId);
    std::map<int, Control> m_controls;
};

} // namespace corvane
