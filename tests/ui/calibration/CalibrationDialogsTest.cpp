// The calibration dialogs offscreen, addressed by control ids: the prompt's texts and Skip, the
// progress dialog's release of the hold byte, and the unguided dialog's buttons and icons over a
// document whose scans are scripted.
#include "../../document/calibrate/CalibrateFixture.h"
#include "../QtTestSupport.h"

#include "corvane/res/StringTable.h"
#include "corvane/ui/calibration/CDialogCalPrompt.h"
#include "corvane/ui/calibration/CDialogCalibrationNotes.h"
#include "corvane/ui/calibration/CDialogCalibrateProgress.h"
#include "corvane/ui/calibration/CDialogUnguidedCalibration.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace corvane;
using namespace corvane::test;

namespace {

// Runs the calibration dialogs without a user. Before RunModal() blocks, a zero-delay timer is
// queued so that the click or the scan's completion arrives inside the modal event loop; elsewhere
// the tests click buttons directly or call MeasurementDialogPort. The prompt and progress dialogs
// share a hold byte with the scan side, which the tests set to 1 and expect the dialog to drop to
// 0. SetUp calls qtApp() before the base fixture's own set-up, and expected texts come from the
// string table through text().
class CalibrationDialogs : public CalibrateFixture {
protected:
    void SetUp() override
    {
        qtApp();
        CalibrateFixture::SetUp();
    }
};

QString text(int id) { return QString::fromUtf8(LoadText(id)); }

} // namespace

TEST_F(CalibrationDialogs, PromptShowsTheStepAndOffersSkipOnlyForMatchingData)
{
    uint8_t direction = 1;
    std::atomic<uint8_t> hold{1};
    CalibrationPromptState state;
    state.direction = &direction;
    state.hold = &hold;
    state.readingFrequency = 21e6;
    state.prompt = 241;
    state.title = 239;
    CDialogCalPrompt prompt(nullptr, state);
    // The prompt is built once and state is edited afterwards, so the dialog must see the caller's
    // object and not a copy; state, direction and hold therefore have to outlive it.
    for (uint8_t keep : {0, 1}) {
        SCOPED_TRACE(int(keep));
        state.keepAllowed = keep;
        // Set again on each pass, otherwise the second would find the 0 left by the first and
        // prove nothing.
        hold = 1;
        prompt.PrepareForStep();
        EXPECT_EQ(hold.load(), 0) << "the reading thread is released";
        EXPECT_EQ(prompt.windowTitle(), text(239));
        EXPECT_EQ(prompt.itemAs<QLabel>(1028)->text(), keep ? text(241) + text(791) : text(241));
        // Control 3 is Skip, the button clicked at the end of the test. It follows keepAllowed, as
        // does the extra text 791 after the step's own prompt.
        EXPECT_EQ(prompt.item(3)->isEnabled(), keep == 1);
        EXPECT_EQ(prompt.itemAs<QLabel>(1172)->text(), QStringLiteral("Current Frequency setting is 21 MHz"));
        EXPECT_FALSE(prompt.item(1057)->isEnabled());
    }
    prompt.itemAs<QCheckBox>(1023)->setChecked(false);
    EXPECT_EQ(prompt.itemAs<QLabel>(1112)->text(), text(821));
    EXPECT_FALSE(prompt.MagnitudePhase());
    // The last loop pass left keepAllowed at 1, so Skip is enabled. click() on a disabled button
    // does nothing, and RunModal() would then not return.
    QTimer::singleShot(0, [&] { prompt.itemAs<QPushButton>(3)->click(); });
    EXPECT_EQ(prompt.RunModal(), kPromptSkip);
}

TEST_F(CalibrationDialogs, ProgressReleasesTheScanAndEndsWithIt)
{
    std::atomic<uint8_t> hold{1};
    CDialogCalibrateProgress progress(nullptr, &hold);
    // The hold byte is checked from inside the modal loop, where it must already be 0;
    // OnScanComplete() then ends the loop with result 1.
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(hold.load(), 0);
        progress.OnScanComplete();
    });
    EXPECT_EQ(progress.RunModal(), 1);
}

TEST_F(CalibrationDialogs, UnguidedButtonsMeasureTheirStandardAndShowIt)
{
    doc->sParamCalibrationMode = 0;
    UnguidedCalibration model(*doc, nullptr);
    CDialogUnguidedCalibration dialog(nullptr, model);
    dialog.show();
    // By now the reading runs and the document points at the dialog. Closing through button 2 has
    // to undo both, since the dialog is a local object and the document's pointer would otherwise
    // dangle.
    EXPECT_TRUE(model.ReadingRunning());
    EXPECT_EQ(doc->unguidedCalibrationDialog, static_cast<MeasurementDialogPort*>(&dialog));
    for (int id : {1179, 1181, 1183, 1185})
        EXPECT_TRUE(dialog.item(id)->isEnabled()) << id;
    for (int id : {1187, 1188, 1180, 1192})
        EXPECT_FALSE(dialog.item(id)->isEnabled()) << id;
    EXPECT_TRUE(dialog.itemAs<QLabel>(1177)->text().startsWith(text(764)));
    EXPECT_EQ(dialog.item(1202)->property(CDialogUnguidedCalibration::kIconProperty).toInt(),
              int(UnguidedCalibration::Icon::InvalidEnabled));

    dialog.itemAs<QPushButton>(1183)->click(); // forward Load
    // The click returns with the measurement done, so the results can be read at once. Load gains
    // kValidS11 while short stays 0: the button touches its own standard, and icon 1202 goes from
    // InvalidEnabled to ValidEnabled.
    EXPECT_EQ(doc->calibration.loadStandard.validity, kValidS11);
    EXPECT_EQ(doc->calibration.shortStandard.validity, 0u);
    EXPECT_EQ(dialog.item(1202)->property(CDialogUnguidedCalibration::kIconProperty).toInt(),
              int(UnguidedCalibration::Icon::ValidEnabled));

    dialog.itemAs<QPushButton>(1203)->click(); // Clear All
    EXPECT_EQ(doc->calibration.loadStandard.validity, 0u);
    dialog.itemAs<QPushButton>(2)->click();
    EXPECT_EQ(dialog.result(), 2);
    EXPECT_FALSE(model.ReadingRunning());
    EXPECT_EQ(doc->unguidedCalibrationDialog, nullptr);
}

// The document drives the dialogs' controls by id: the progress dialog's caption and bar, the prompt's
// reading texts and bars (clamped to their range).
TEST_F(CalibrationDialogs, DocumentUpdatesReachTheControls)
{
    std::atomic<uint8_t> hold{1};
    CDialogCalibrateProgress progress(nullptr, &hold);
    MeasurementDialogPort& port = progress;
    port.SetControlText(1013, "Calibrating.\nPlease wait");
    port.SetProgressRange(1012, 0, 200);
    port.SetProgressPosition(1012, 50);
    port.SetProgressColour(1012, 0x0000FF);
    EXPECT_EQ(progress.itemAs<QLabel>(1013)->text(), QStringLiteral("Calibrating.\nPlease wait"));
    EXPECT_EQ(progress.itemAs<QProgressBar>(1012)->maximum(), 200);
    EXPECT_EQ(progress.itemAs<QProgressBar>(1012)->value(), 50);
    // Colours carry red in the low byte, so 0x0000FF becomes rgb(255, 0, 0); read as RRGGBB it
    // would be blue.
    EXPECT_TRUE(progress.itemAs<QProgressBar>(1012)->styleSheet().contains(QStringLiteral("rgb(255, 0, 0)")));

    CalibrationPromptState state;
    CDialogCalPrompt prompt(nullptr, state);
    MeasurementDialogPort& readings = prompt;
    readings.SetControlText(1055, "0.123456V");
    readings.SetProgressPosition(1026, 400);
    readings.SetProgressPosition(9999, 1); // no such control: nothing happens
    EXPECT_EQ(prompt.itemAs<QLineEdit>(1055)->text(), QStringLiteral("0.123456V"));
    // 400 shows as the bar's maximum. QProgressBar::setValue() ignores a value outside its range,
    // so the clamp has to come before that call.
    EXPECT_EQ(prompt.itemAs<QProgressBar>(1026)->value(), 256);
}

TEST_F(CalibrationDialogs, NotesDialogIncludesClearsOrLeavesTheNotes)
{
    std::string notes = "old";
    {
        CDialogCalibrationNotes dialog(nullptr, &notes);
        EXPECT_EQ(dialog.itemAs<QPlainTextEdit>(1015)->toPlainText(), QStringLiteral("old"));
        dialog.itemAs<QPlainTextEdit>(1015)->setPlainText(QStringLiteral("two\nlines"));
        // Cancel must drop the edit. The second dialog below is then built from notes that still
        // hold "old".
        dialog.reject();
    }
    EXPECT_EQ(notes, "old") << "Cancel";
    CDialogCalibrationNotes dialog(nullptr, &notes);
    dialog.itemAs<QPushButton>(1203)->click();
    // Checked before the new text is set, because setPlainText() would hide a Clear button that
    // did nothing.
    EXPECT_TRUE(dialog.itemAs<QPlainTextEdit>(1015)->toPlainText().isEmpty());
    dialog.itemAs<QPlainTextEdit>(1015)->setPlainText(QStringLiteral("two\nlines"));
    dialog.itemAs<QPushButton>(1)->click();
    EXPECT_EQ(notes, "two\nlines");
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
}
