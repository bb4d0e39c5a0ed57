// Measurements inside modal dialogs: a dialog scan's caption, progress and end, the live readings'
// bars and texts, and the refusal of a scan without a calibration.
#include "NotifyFixture.h"

#include "corvane/document/MeasurementDialogPort.h"
#include "corvane/res/StringTable.h"

#include <cmath>
#include <limits>
#include <map>

using namespace corvane;
using namespace corvane::test;

namespace {

class RecordingDialog : public MeasurementDialogPort {
public:
    bool polar = false;
    bool peakToPeak = false;
    std::map<int, std::string> texts;
    std::map<int, std::vector<int>> positions;
    std::map<int, std::pair<int, int>> ranges;
    std::map<int, uint32_t> colours;
    std::vector<int> endings;

    void SetControlText(int id, const std::string& text) override { texts[id] = text; }
    void SetProgressRange(int id, int low, int high) override { ranges[id] = {low, high}; }
    void SetProgressPosition(int id, int position) override { positions[id].push_back(position); }
    void SetProgressColour(int id, uint32_t colour) override { colours[id] = colour; }
    void OnScanComplete() override { endings.push_back(1); } // closes with OK
    bool MagnitudePhase() const override { return polar; }
    bool PeakToPeak() const override { return peakToPeak; }
};

class DialogNotify : public NotifyFixture {
protected:
    // A modal run that pumps until the dialog has been ended, answering with its result.
    int runDialogScan(RecordingDialog& dialog)
    {
        return doc->RunDialogScan(&dialog, [&] {
            ids.pumpUntil(ID_DLGSCAN_ENDED, 5s, [&](int id) { doc->OnNotification(id); });
            return dialog.endings.empty() ? 2 : dialog.endings.back();
        }, doc->rawScan, 1);
    }
};

} // namespace

TEST_F(DialogNotify, DialogScanDrivesTheDialogsProgressAndEndsIt)
{
    doc->dialogScanCaption = 343; // any table text
    doc->dialogScanSound = 1;
    doc->calibrationInProgress = 1;
    doc->scanDirection = 1;
    RecordingDialog dialog;
    EXPECT_EQ(runDialogScan(dialog), 1);
    EXPECT_EQ(dialog.texts[1013], LoadText(343));
    EXPECT_EQ(dialog.ranges[1012], std::make_pair(0, 4));
    EXPECT_EQ(dialog.positions[1012], (std::vector<int>{0, 0, 1, 2, 3, 4}));
    EXPECT_EQ(dialog.colours[1012], MainFramePort::kProgressRed);
    EXPECT_EQ(dialog.endings, std::vector<int>{1});
    EXPECT_EQ(doc->calibrationInProgress, 0);
    EXPECT_EQ(std::count(ui.calls.begin(), ui.calls.end(), "Beep"), 1);
    EXPECT_FALSE(doc->SweepThreadHeld());
    EXPECT_EQ(doc->activeMeasurementDialog, nullptr);
}

// The error arrives with the end while the dialog runs: shown once, and the OK becomes Cancel.
TEST_F(DialogNotify, DialogScanErrorIsShownOnce)
{
    g_script.status = kScanAdcTimeout;
    RecordingDialog dialog;
    EXPECT_EQ(runDialogScan(dialog), 2);
    EXPECT_EQ(ui.shownIds(), std::vector<int>{335});
    EXPECT_FALSE(doc->SweepThreadHeld());

    // Closed before the end arrived: the starter shows it, the late end notification does not.
    ui.shown.clear();
    g_script.untilStopped = true;
    g_script.pointDelayMs = 1;
    RecordingDialog cancelled;
    const int result = doc->RunDialogScan(&cancelled, [] { return 1; }, doc->rawScan, 1);
    EXPECT_EQ(result, 2);
    pumpUntil(ID_DLGSCAN_ENDED, 1s);
    EXPECT_EQ(ui.shownIds(), std::vector<int>{335});
}

TEST_F(DialogNotify, LiveReadingFillsBarsAndTexts)
{
    g_script.untilStopped = true;
    g_script.pointDelayMs = 1;
    for (const int mode : {2, 0}) {
        SCOPED_TRACE(mode);
        doc->instrumentMode = mode;
        RecordingDialog dialog;
        doc->RunDialogReading(&dialog, [&] {
            ids.pumpUntil(ID_READING, 2s, [&](int id) { doc->OnNotification(id); });
            // Let the thread end while the dialog is still shown, so it sees every reading.
            g_script.untilStopped = false;
            ids.pumpUntil(ID_READING_ENDED, 2s, [&](int id) { doc->OnNotification(id); });
            g_script.untilStopped = true;
            return 1;
        }, 5e6);
        // Each reading overwrites the last: the texts show the one the thread wrote last.
        ASSERT_FALSE(dialog.texts[1055].empty());
        EXPECT_EQ(dialog.texts[1055], FormatReading(false, false, true, true, doc->fixedReading1).text);
        EXPECT_EQ(dialog.texts[1056], FormatReading(false, false, false, true, doc->fixedReading1).text);
        if (mode == 2) {
            EXPECT_EQ(dialog.texts[1057], FormatReading(false, false, true, true, doc->fixedReading2).text);
            EXPECT_EQ(dialog.texts[1018], FormatReading(false, false, false, true, doc->fixedReading2).text);
        } else {
            EXPECT_EQ(dialog.texts[1057], " ");
            EXPECT_EQ(dialog.texts[1018], " ");
            EXPECT_EQ(dialog.positions[1029].back(), 0);
            EXPECT_EQ(dialog.positions[1030].back(), 0);
        }
    }
}

TEST(FormatReading, TextsAndBarPositions)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        bool polar, peakToPeak, first, volts;
        Complex z;
        const char* text;
        std::optional<int> position;
    } cases[] = {
        {true, false, true, false, {3.0, 4.0}, "5.000000", 128 + 40},
        {true, false, true, true, {0.3, 0.4}, "0.500000V", 128 + 50},
        {true, true, true, true, {0.3, 0.4}, "1.414214V", 128 + 50},
        {true, false, false, false, {0.0, 1.0}, "90.0deg", 128 + 64},
        {true, false, false, true, {-1.0, -1e-300}, "-180.0deg", 0},
        {false, false, true, false, {0.5, 0.25}, "-0.500000", 128 - 4},
        {false, false, false, false, {0.5, 0.25}, "-0.250000", 128 - 2},
        {false, false, true, true, {0.5, 0.25}, "-0.500000V", 128 - 50},
        {false, true, false, true, {0.5, 0.25}, "-0.707107V", 128 - 25},
        {false, false, true, true, {std::nan(""), 0.0}, "-nanV", std::nullopt},
        {false, false, true, true, {-inf, 0.0}, "infV", std::nullopt},
    };
    for (const auto& c : cases) {
        const ReadingDisplay d = FormatReading(c.polar, c.peakToPeak, c.first, c.volts, c.z);
        EXPECT_EQ(d.text.rfind(c.text, 0), 0u) << c.text << " got " << d.text;
        EXPECT_EQ(d.position, c.position) << c.text;
    }
    // A value beyond any display fits the 128-byte text and a bounded bar.
    const ReadingDisplay huge = FormatReading(false, false, true, false, {-1e300, 0.0});
    EXPECT_EQ(huge.text.size(), 127u);
    EXPECT_EQ(huge.position, 128 + 1000000);
}

TEST_F(DialogNotify, ScanWithoutACalibrationIsRefusedWithTheRightMessage)
{
    ASSERT_EQ(doc->calibration.calibrationModeWord, kNoCalibration);
    doc->OnSingleScan();
    EXPECT_EQ(doc->singleScanRunning, 0);
    EXPECT_EQ(ui.shownIds(), std::vector<int>{676});
    EXPECT_EQ(doc->sweepThreadId, 0u);

    // With a calibration the range is checked as before.
    idealCalibration(0.5e6, 30e6);
    ui.shown.clear();
    doc->OnSingleScan();
    EXPECT_EQ(ui.shownIds(), std::vector<int>{720});
    EXPECT_EQ(doc->sweepThreadId, 0u);
}
