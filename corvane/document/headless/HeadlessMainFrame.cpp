/*
 * Plays the main frame without a window: bar controls are entries in a map by id, and panes,
 * toolbar checks and progress are plain values to inspect. The simple getters and setters tolerate
 * a missing control. The composite scan bar calls first check that each control they need exists
 * and return 0 before changing any state but the call log; only that check lets them use the
 * looked-up pointers without a null test. Those calls, the view switches and the path combo fill
 * are logged, while the simple setters leave only their new value.
 */
#include "corvane/document/headless/HeadlessMainFrame.h"

#include "corvane/document/ScanBarFormat.h"
#include "corvane/res/StringTable.h"
#include "platform/base/Cfmt.h"

namespace corvane {

namespace {

// This id is also in the table below, so a frame built with bars has the combo from the start.
constexpr int kPathCombo = 1416;
const int kBarControls[] = {1000, 1001, 1002, 1003, 1004, 1005, 1024, 1384, 1385, 1006, 1007, 1008,
                            1009, 1010, 1416, 1417, 1419, 1420, 1421, 1422};

} // namespace

HeadlessMainFrame::HeadlessMainFrame(bool withBars)
{
    if (withBars)
        for (int id : kBarControls)
            m_controls[id] = Control();
}

void HeadlessMainFrame::AddControl(int controlId)
{
    // Adding an id that already exists resets it to the defaults: empty text, no selection,
    // unchecked and enabled.
    m_controls[controlId] = Control();
}

void HeadlessMainFrame::AddControl(int controlId, Control c)
{
    // Replaces the whole control, combo entries included, so nothing of a former one with this id
    // remains.
    m_controls[controlId] = std::move(c);
}

void HeadlessMainFrame::RemoveControl(int controlId)
{
    m_controls.erase(controlId);
}

const HeadlessMainFrame::Control* HeadlessMainFrame::FindControl(int controlId) const
{
    // The pointer refers into the map; it survives the adding of other controls but not the
    // removal of this one.
    auto it = m_controls.find(controlId);
    return it == m_controls.end() ? nullptr : &it->second;
}

HeadlessMainFrame::Control* HeadlessMainFrame::control(int controlId)
{
    // Uses find rather than operator[], which would create the missing control and make
    // HasBarControl true for it.
    auto it = m_controls.find(controlId);
    return it == m_controls.end() ? nullptr : &it->second;
}

void HeadlessMainFrame::SetPaneText(int indicatorId, const std::string& text)
{
    // Unlike bar controls, a pane needs no prior registration: the first text creates its entry.
    paneTexts[indicatorId] = text;
}

void HeadlessMainFrame::SetToolbarButtonChecked(int commandId, bool checked)
{
    toolbarChecks[commandId] = checked;
}

void HeadlessMainFrame::SetProgressRange(int low, int high)
{
    // The position is left alone, so it may lie outside a newly set range.
    progressLow = low;
    progressHigh = high;
}

void HeadlessMainFrame::SetProgressPosition(int position)
{
    progressPosition = position;
}

void HeadlessMainFrame::SetProgressColour(uint32_t colour)
{
    progressColour = colour;
}

bool HeadlessMainFrame::HasBarControl(int controlId) const
{
    return FindControl(controlId) != nullptr;
}

std::string HeadlessMainFrame::GetBarControlText(int controlId) const
{
    const Control* c = FindControl(controlId);
    // A missing control reads like one with empty text; HasBarControl tells the two apart.
    return c ? c->text : std::string();
}

void HeadlessMainFrame::SetBarControlText(int controlId, const std::string& text)
{
    if (Control* c = control(controlId))
        c->text = text;
}

int HeadlessMainFrame::GetBarComboSelection(int controlId) const
{
    const Control* c = FindControl(controlId);
    // -1 stands for a missing control as well as for a combo with nothing selected.
    return c ? c->selection : -1;
}

void HeadlessMainFrame::SetBarComboSelection(int controlId, int index)
{
    if (Control* c = control(controlId))
        c->selection = index;
}

bool HeadlessMainFrame::GetBarCheck(int controlId) const
{
    const Control* c = FindControl(controlId);
    return c && c->checked;
}

void HeadlessMainFrame::SetBarCheck(int controlId, bool checked)
{
    if (Control* c = control(controlId))
        c->checked = checked;
}

void HeadlessMainFrame::EnableBarControl(int controlId, bool enabled)
{
    if (Control* c = control(controlId))
        c->enabled = enabled;
}

int HeadlessMainFrame::SetScanButtonCaptions(int repetitiveRunning, int singleRunning, int calibrating)
{
    // Logged before the check, so a refused call shows up as well.
    calls.push_back(cfmt("SetScanButtonCaptions %d %d %d", repetitiveRunning, singleRunning, calibrating));
    const int buttons[4] = {kIdcRepetitiveScan, kIdcSingleScan, kIdcCalibrate, kIdcAutoscale};
    for (int id : buttons)
        if (!HasBarControl(id))
            return 0;
    // Captions are matched to buttons by position, so the order of the array above must agree with
    // the order of the ids returned here.
    auto captions = ScanButtonCaptionIds(repetitiveRunning, singleRunning, calibrating);
    for (int i = 0; i < 4; ++i)
        control(buttons[i])->text = LoadText(captions[i]);
    return 1;
}

int HeadlessMainFrame::ShowScanFrequencies(int entryMode, int firstUnit, int secondUnit, int useGHz, int steps,
                                           int averages, double firstHz, double secondHz)
{
    calls.push_back("ShowScanFrequencies");
    // Both values are formatted before the bar is touched, so a value that cannot be shown leaves
    // the bar as it was instead of half updated.
    auto first = FormatScanValue(firstHz, firstUnit, useGHz != 0);
    auto second = FormatScanValue(secondHz, secondUnit, useGHz != 0);
    const int bar[] = {kIdcFirstValue, kIdcFirstUnit, kIdcSecondValue, kIdcSecondUnit, kIdcEntryMode,
                       kIdcFirstLabel, kIdcSecondLabel, kIdcSteps, kIdcAverages};
    for (int id : bar)
        if (!HasBarControl(id))
            return 0;
    if (!first || !second)
        return 0;
    control(kIdcEntryMode)->selection = entryMode;
    ScanEntryLabels labels = ScanEntryLabelsForMode(entryMode);
    // For a mode where the labels do not apply, the former label texts and enabled states stay.
    // Text id 0 means an empty label.
    if (labels.applies) {
        control(kIdcFirstLabel)->text = labels.firstText ? LoadText(labels.firstText) : "";
        control(kIdcSecondLabel)->text = labels.secondText ? LoadText(labels.secondText) : "";
        // A value and its unit combo are enabled or disabled together.
        control(kIdcFirstValue)->enabled = control(kIdcFirstUnit)->enabled = labels.firstEnabled;
        control(kIdcSecondValue)->enabled = control(kIdcSecondUnit)->enabled = labels.secondEnabled;
    }
    control(kIdcSteps)->text = cfmt("%d", steps);
    control(kIdcAverages)->text = cfmt("%d", averages);
    control(kIdcFirstUnit)->selection = firstUnit;
    control(kIdcSecondUnit)->selection = secondUnit;
    control(kIdcFirstValue)->text = *first;
    control(kIdcSecondValue)->text = *second;
    return 1;
}

int HeadlessMainFrame::ReadScanFrequencies(double& firstHz, double& secondHz, int* firstUnit, int* secondUnit,
                                           int useGHz)
{
    calls.push_back("ReadScanFrequencies");
    // Both unit pointers are read and written, so they must not be null: they bring in the units
    // the texts were shown in and take back the combo selections. When a control is missing, all
    // four results keep their values.
    const int bar[] = {kIdcFirstValue, kIdcSecondValue, kIdcFirstUnit, kIdcSecondUnit};
    for (int id : bar)
        if (!HasBarControl(id))
            return 0;
    // The text was shown in the unit held before the call; an index outside the table reads as 0 Hz.
    firstHz = ParseScanValue(GetBarControlText(kIdcFirstValue), *firstUnit, useGHz != 0).value_or(0.0);
    *firstUnit = GetBarComboSelection(kIdcFirstUnit);
    // Parsing must come before the unit is replaced; otherwise the old text would be scaled by the
    // newly chosen unit.
    secondHz = ParseScanValue(GetBarControlText(kIdcSecondValue), *secondUnit, useGHz != 0).value_or(0.0);
    *secondUnit = GetBarComboSelection(kIdcSecondUnit);
    return 1;
}

void HeadlessMainFrame::ShowGraphView()
{
    calls.push_back("ShowGraphView");
}

void HeadlessMainFrame::ShowReportView()
{
    calls.push_back("ShowReportView");
}

void HeadlessMainFrame::ShowEqCctView()
{
    calls.push_back("ShowEqCctView");
}

void HeadlessMainFrame::ShowAnalyserBar(bool shown) { analyserBarShown = shown; }

void HeadlessMainFrame::FillMsaPathCombo(std::span<const double> bandwidthsHz, int selected)
{
    calls.push_back("FillMsaPathCombo");
    // Without the combo the call is still logged but has no other effect.
    Control* c = control(kPathCombo);
    if (!c)
        return;
    // Clearing first makes a repeated fill replace the entries rather than add to them.
    c->items.clear();
    // Paths are numbered from 1: a first bandwidth of 30000 Hz reads "Path 1 (30.000kHz)".
    for (size_t i = 0; i < bandwidthsHz.size(); ++i)
        c->items.push_back(cfmt("Path %d (%.3fkHz)", int(i + 1), bandwidthsHz[i] / 1000.0));
    c->selection = selected;
}

} // namespace corvane
