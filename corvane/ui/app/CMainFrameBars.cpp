// The main frame's port operations on its bars, panes and progress control.

#include "corvane/ui/app/CMainFrame.h"

#include "corvane/document/ScanBarFormat.h"
#include "corvane/ui/base/ActionSet.h"
#include "corvane/ui/base/ControlIds.h"
#include "corvane/ui/base/ControlText.h"
#include "platform/base/Cfmt.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>

namespace corvane {

namespace {

// Reads and writes the frame's dialog-bar controls, status panes, toolbar checks and progress bar
// on behalf of callers that know them only by number. Control access goes through barControl, and
// most setters do nothing when the id finds no control of the needed kind. The scan frequencies
// make a round trip: FillUnitCombos sets what a unit index means, ShowScanFrequencies writes
// values and units, and ReadScanFrequencies turns the texts back into hertz. The caller keeps the
// unit indexes between those calls, and the same GHz flag has to accompany all three.
constexpr int kScanBarId = 103;
constexpr int kButtonBarId = 143;
constexpr int kAnalyserBarId = 236;
constexpr int kPathList = 1416;
// The edits hold at most this many characters of a formatted value.
constexpr size_t kMaxValueText = 127;

// An index outside the list becomes -1, which leaves the combo box with nothing selected; an empty
// list therefore ends up at -1 for every index.
void select(QComboBox* list, int index)
{
    if (list)
        list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

} // namespace

// Searches the three dialog bars in this order and returns the first match, so an id present in
// two bars resolves to the earlier one. Controls on the other toolbars or the status bar are not
// found here.
QWidget* CMainFrame::barControl(int controlId) const
{
    for (int barId : {kScanBarId, kButtonBarId, kAnalyserBarId})
        if (QWidget* w = findControl(bar(barId), controlId))
            return w;
    return nullptr;
}

void CMainFrame::SetPaneText(int indicatorId, const std::string& text)
{
    // Indicator 0 is the status bar's message area, not a pane; the message has no timeout and
    // stays until it is replaced or cleared.
    if (indicatorId == 0)
        statusBar()->showMessage(qtext(text));
    else if (QLabel* label = pane(indicatorId))
        label->setText(qtext(text));
}

void CMainFrame::SetToolbarButtonChecked(int commandId, bool checked)
{
    if (QAction* a = m_actions->find(commandId)) {
        // Has to come before setChecked, as a QAction shows no checked state while it is not
        // checkable.
        a->setCheckable(true);
        a->setChecked(checked);
    }
}

void CMainFrame::SetProgressRange(int low, int high) { SetProgressBarRange(m_progress, low, high); }

void CMainFrame::SetProgressPosition(int position) { SetProgressBarPosition(m_progress, position); }

void CMainFrame::SetProgressColour(uint32_t colour) { SetProgressBarColour(m_progress, colour, kProgressDefaultColour); }

bool CMainFrame::HasBarControl(int controlId) const { return barControl(controlId) != nullptr; }

std::string CMainFrame::GetBarControlText(int controlId) const { return utf8(ControlText(barControl(controlId))); }

void CMainFrame::SetBarControlText(int controlId, const std::string& text)
{
    if (QWidget* w = barControl(controlId))
        SetControlText(w, qtext(text));
}

void CMainFrame::EnableBarControl(int controlId, bool enabled)
{
    if (QWidget* w = barControl(controlId))
        w->setEnabled(enabled);
}

// -1 means either that nothing is selected or that the id is no combo box of the bars;
// HasBarControl tells whether the control exists.
int CMainFrame::GetBarComboSelection(int controlId) const
{
    auto* list = qobject_cast<QComboBox*>(barControl(controlId));
    return list ? list->currentIndex() : -1;
}

void CMainFrame::SetBarComboSelection(int controlId, int index) { select(qobject_cast<QComboBox*>(barControl(controlId)), index); }

bool CMainFrame::GetBarCheck(int controlId) const
{
    auto* box = qobject_cast<QAbstractButton*>(barControl(controlId));
    return box && box->isChecked();
}

void CMainFrame::SetBarCheck(int controlId, bool checked)
{
    if (auto* box = qobject_cast<QAbstractButton*>(barControl(controlId)))
        box->setChecked(checked);
}

int CMainFrame::SetScanButtonCaptions(int repetitiveRunning, int singleRunning, int calibrating)
{
    constexpr int buttons[] = {kIdcRepetitiveScan, kIdcSingleScan, kIdcCalibrate, kIdcAutoscale};
    QAbstractButton* found[4] = {};
    // All four buttons are looked up before a caption changes, so a missing one returns 0 with the
    // old captions intact. The order of the ids must match that of the caption ids.
    for (int i = 0; i < 4; ++i)
        if (!(found[i] = qobject_cast<QAbstractButton*>(barControl(buttons[i]))))
            return 0;
    const auto captions = ScanButtonCaptionIds(repetitiveRunning, singleRunning, calibrating);
    for (int i = 0; i < 4; ++i)
        found[i]->setText(tableText(captions[size_t(i)]));
    return 1;
}

// The flag shifts the indexes: 1 is MHz with GHz offered, but kHz without. Clearing also drops the
// selection, so the caller has to select the units again.
void CMainFrame::FillUnitCombos(bool offerGHz)
{
    auto* first = qobject_cast<QComboBox*>(barControl(kIdcFirstUnit));
    auto* second = qobject_cast<QComboBox*>(barControl(kIdcSecondUnit));
    if (!first || !second)
        return;
    for (QComboBox* list : {first, second}) {
        list->clear();
        if (offerGHz)
            list->addItem(QStringLiteral("GHz"));
        list->addItems({QStringLiteral("MHz"), QStringLiteral("kHz"), QStringLiteral("Hz")});
    }
}

int CMainFrame::ShowScanFrequencies(int entryMode, int firstUnit, int secondUnit, int useGHz, int steps,
                                    int averages, double firstHz, double secondHz)
{
    QToolBar* scanBar = bar(kScanBarId);
    // The limit is 3 whatever the flag says; in a list filled without GHz, index 3 lies past the
    // end and select leaves it unselected.
    if (!scanBar || firstUnit < 0 || firstUnit > 3 || secondUnit < 0 || secondUnit > 3)
        return 0;
    auto* firstList = qobject_cast<QComboBox*>(barControl(kIdcFirstUnit));
    auto* secondList = qobject_cast<QComboBox*>(barControl(kIdcSecondUnit));
    select(qobject_cast<QComboBox*>(barControl(kIdcEntryMode)), entryMode);

    const ScanEntryLabels labels = ScanEntryLabelsForMode(entryMode);
    // For a mode where the labels do not apply, the captions and enabled states stay as they were.
    // A text id of 0 blanks the label.
    if (labels.applies) {
        SetBarControlText(kIdcFirstLabel, labels.firstText ? utf8(tableText(labels.firstText)) : std::string());
        SetBarControlText(kIdcSecondLabel, labels.secondText ? utf8(tableText(labels.secondText)) : std::string());
        for (int id : {kIdcFirstValue, kIdcFirstUnit})
            if (QWidget* w = barControl(id))
                w->setEnabled(labels.firstEnabled);
        for (int id : {kIdcSecondValue, kIdcSecondUnit})
            if (QWidget* w = barControl(id))
                w->setEnabled(labels.secondEnabled);
    }
    SetBarControlText(kIdcSteps, cfmt("%d", steps));
    SetBarControlText(kIdcAverages, cfmt("%d", averages));
    select(firstList, firstUnit);
    select(secondList, secondUnit);

    auto show = [this, useGHz](int id, double hz, int unit) {
        // A value that cannot be formatted empties the edit.
        std::string text = FormatScanValue(hz, unit, useGHz != 0).value_or(std::string());
        if (text.size() > kMaxValueText)
            text.resize(kMaxValueText);
        SetBarControlText(id, text);
    };
    show(kIdcFirstValue, firstHz, firstUnit);
    show(kIdcSecondValue, secondHz, secondUnit);
    select(firstList, firstUnit);
    select(secondList, secondUnit);
    return 1;
}

// The texts convert by the units they were shown in (the indexes on entry); an index outside the
// table converts nothing and reports failure.
int CMainFrame::ReadScanFrequencies(double& firstHz, double& secondHz, int* firstUnit, int* secondUnit, int useGHz)
{
    for (int id : {kIdcFirstValue, kIdcSecondValue, kIdcFirstUnit, kIdcSecondUnit})
        if (!barControl(id))
            return 0;
    if (!firstUnit || !secondUnit)
        return 0;
    // The new selection is only handed back, not used for converting. For example, "100" shown in
    // MHz with kHz now picked still reads as 100 MHz, and showing it again with the returned unit
    // gives the same frequency in kHz. An empty selection comes back as -1, which
    // ShowScanFrequencies rejects.
    const int firstSelection = GetBarComboSelection(kIdcFirstUnit);
    const int secondSelection = GetBarComboSelection(kIdcSecondUnit);
    const auto first = ParseScanValue(GetBarControlText(kIdcFirstValue), *firstUnit, useGHz != 0);
    const auto second = ParseScanValue(GetBarControlText(kIdcSecondValue), *secondUnit, useGHz != 0);
    // Both texts must convert before an output is written, so a failure leaves the caller's
    // frequencies and units unchanged.
    if (!first || !second)
        return 0;
    firstHz = *first;
    *firstUnit = firstSelection;
    secondHz = *second;
    *secondUnit = secondSelection;
    return 1;
}

void CMainFrame::FillMsaPathCombo(std::span<const double> bandwidthsHz, int selected)
{
    auto* list = qobject_cast<QComboBox*>(barControl(kPathList));
    if (!list)
        return;
    list->clear();
    // Names count from 1 while the selected index counts from 0: a second bandwidth of 30000 Hz
    // reads "Path 2 (30.000kHz)" and is picked by 1.
    for (size_t i = 0; i < bandwidthsHz.size(); ++i)
        list->addItem(qtext(cfmt("Path %d (%.3fkHz)", int(i + 1), bandwidthsHz[i] / 1000.0)));
    select(list, selected);
}

} // namespace corvane
