// The signal generator on the emulated board: the words it shows, the DDS it sets, a read-out that
// leaves them where they were set, and a hardware sweep the DDS model sees step by step.
#include "corvane/ui/tools/CSignalGeneratorDialog.h"
#include "tests/ui/tools/InstrumentToolsFixture.h"

#include <QCheckBox>
#include <cmath>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace corvane {
namespace {

// Each test gets a fresh board, document and dialog, works the controls by id and compares what
// the dialog shows with the words the emulated synthesisers hold. dds(1) is the RF side and dds(0)
// the LO side. OnStart serves both directions: called while a run is in progress, it ends that
// run.
class SignalGenerator : public test::ToolsOnBoard {
protected:
    void SetUp() override
    {
        plug("attenuator:6"); // ADC1 (reflection) reads 0, ADC2 (transmission) 10^(-6/20)
        // An ASSERT inside plug() returns only from plug(), so without this check a failed plug
        // would go on to dereference a document that may not exist.
        if (HasFatalFailure())
            return;
        dialog = std::make_unique<CSignalGeneratorDialog>(nullptr, *doc);
        doc->RegisterSignalGenerator(dialog.get());
        dialog->show();
    }
    void TearDown() override
    {
        // The dialog was built on a reference to the document, which the base TearDown destroys,
        // so the dialog has to go first.
        dialog.reset();
        test::ToolsOnBoard::TearDown();
    }
    // QLineEdit::setText emits textChanged but not textEdited, which Qt keeps for user input;
    // emitting it by hand runs the handlers that convert between frequency and word.
    void type(int id, const char* text)
    {
        auto* edit = dialog->itemAs<QLineEdit>(id);
        edit->setText(QString::fromUtf8(text));
        Q_EMIT edit->textEdited(edit->text());
    }
    QString text(int id) const { return dialog->itemAs<QLineEdit>(id)->text(); }
    // Goes through click() so that the box's clicked handlers run, and only when the state
    // differs, because a click toggles.
    void tick(int id, bool on)
    {
        auto* box = dialog->itemAs<QCheckBox>(id);
        if (box->isChecked() != on)
            box->click();
    }
    QString caption() const { return dialog->itemAs<QPushButton>(CSignalGeneratorDialog::kStart)->text(); }
    uint32_t ddsWord(double hz) const { return uint32_t(TuningWord(hz, sim::SimulatedBoard::kDdsClockHz, 32)); }

    std::unique_ptr<CSignalGeneratorDialog> dialog;
};

TEST_F(SignalGenerator, WordsFollowTheFrequenciesAndBack)
{
    EXPECT_EQ(dialog->Widths().wordBits, 32); // the board's DDS information
    type(CSignalGeneratorDialog::kRfFrequency, "10");
    EXPECT_EQ(text(CSignalGeneratorDialog::kRfWord), "1141D90B");
    type(CSignalGeneratorDialog::kLoFrequency, "144"); // above the direct path's band
    EXPECT_EQ(text(CSignalGeneratorDialog::kLoWord), "??");
    EXPECT_EQ(dialog->LoFrequency(), 144e6);

    type(CSignalGeneratorDialog::kRfWord, "678B1646"); // just below 60 MHz
    EXPECT_EQ(text(CSignalGeneratorDialog::kRfFrequency), "60.000000");
    // The opposite direction differs: an out-of-band word does not replace the frequency, so the
    // 60 MHz of the previous word remains.
    type(CSignalGeneratorDialog::kRfWord, "FFFFFFFF"); // beyond the band: the frequency stays
    EXPECT_EQ(text(CSignalGeneratorDialog::kRfFrequency), "??");
    EXPECT_NEAR(dialog->RfFrequency(), 60e6, 1.0);

    type(CSignalGeneratorDialog::kStep, "0");
    EXPECT_EQ(text(CSignalGeneratorDialog::kStepWord), "invalid");
    // Zero is rejected as a step frequency but converts normally when typed as a word, so the two
    // entries do not mirror each other here.
    type(CSignalGeneratorDialog::kStepWord, "0");
    EXPECT_EQ(text(CSignalGeneratorDialog::kStep), "0.00000");
}

TEST_F(SignalGenerator, SetProgramsBothDdsWithThePhaseStep)
{
    type(CSignalGeneratorDialog::kRfFrequency, "10");
    // Deliberately different from the RF frequency: once Lock is ticked, the LO-side DDS must come
    // out at 10 MHz and not at 10.01 MHz.
    type(CSignalGeneratorDialog::kLoFrequency, "10.01");
    tick(CSignalGeneratorDialog::kLock, true);
    dialog->itemAs<QComboBox>(CSignalGeneratorDialog::kPhase)->setCurrentIndex(8); // 90 degrees
    EXPECT_EQ(caption(), "Set");
    dialog->OnStart();
    board->chip()->run(1'000'000); // the firmware takes the command in
    // With no read-out ticked the button only programs the synthesisers, so no run is left to stop
    // and the caption stays Set.
    EXPECT_FALSE(dialog->Running());
    EXPECT_TRUE(dialog->DdsOn());
    EXPECT_TRUE(dialog->item(CSignalGeneratorDialog::kOff)->isEnabled());
    EXPECT_EQ(caption(), "Set");
    // Locked: the LO-side DDS at the RF frequency with the phase word 8 (5 phase bits).
    EXPECT_EQ(board->dds(0).frequencyWord(), ddsWord(10e6));
    // Five phase bits divide the circle into 32 steps of 11.25 degrees, so 90 degrees is 90 /
    // 11.25 = 8. The shift drops the three control bits below the phase field.
    EXPECT_EQ(board->dds(0).control() >> 3, 8);
    EXPECT_EQ(board->dds(1).frequencyWord(), ddsWord(10e6));
    EXPECT_EQ(board->dds(1).control() >> 3, 0);

    dialog->OnOff();
    EXPECT_FALSE(dialog->DdsOn());
    EXPECT_FALSE(dialog->item(CSignalGeneratorDialog::kOff)->isEnabled());
    EXPECT_TRUE(ui.shownIds().empty());
}

TEST_F(SignalGenerator, ReadoutKeepsTheDdsWhereTheyWereSet)
{
    type(CSignalGeneratorDialog::kRfFrequency, "12");
    type(CSignalGeneratorDialog::kLoFrequency, "12");
    // Both channels, then each alone. The pair with neither is left out because the button would
    // then be Set and start no run.
    struct Case {
        bool adc1, adc2;
    } cases[] = {{true, true}, {false, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.adc1) + std::to_string(c.adc2));
        tick(CSignalGeneratorDialog::kShowAdc1, c.adc1);
        tick(CSignalGeneratorDialog::kShowAdc2, c.adc2);
        // Emptied so that text from the previous case cannot be mistaken for a reading of a
        // channel that is now switched off.
        dialog->itemAs<QLineEdit>(CSignalGeneratorDialog::kAdc1Text)->clear();
        dialog->itemAs<QLineEdit>(CSignalGeneratorDialog::kAdc2Text)->clear();
        EXPECT_EQ(caption(), "Start");
        dialog->OnStart();
        ASSERT_TRUE(dialog->Running());
        EXPECT_EQ(caption(), "Stop");
        ASSERT_TRUE(deliver(ID_SIGGEN_DATA, 1)); // the DDS have taken what was set
        // Counted after the first reading, when the initial programming is over; the four readings
        // that follow must not add a single update.
        const size_t updates = board->dds(1).updates().size();
        ASSERT_TRUE(deliver(ID_SIGGEN_DATA, 4));
        // The read-out's point commands neither reset nor retune the synthesisers.
        EXPECT_EQ(board->dds(1).updates().size(), updates);
        EXPECT_EQ(board->dds(1).frequencyWord(), ddsWord(12e6));
        EXPECT_EQ(board->dds(0).frequencyWord(), ddsWord(12e6));
        // ADC2 sees the attenuator, ADC1 nothing; each in its own read-out.
        const QString adc1 = text(CSignalGeneratorDialog::kAdc1Text), adc2 = text(CSignalGeneratorDialog::kAdc2Text);
        // chopped(1) removes the trailing character so that the rest parses as a number. With the
        // fixture's volts-per-count scale the value is |S| itself, here 10^(-0.3), about 0.501.
        if (c.adc2)
            EXPECT_NEAR(std::abs(adc2.chopped(1).toDouble()), std::pow(10.0, -0.3), 1e-5) << adc2.toStdString();
        else
            EXPECT_TRUE(adc2.isEmpty());
        if (c.adc1)
            EXPECT_NEAR(adc1.chopped(1).toDouble(), 0.0, 1e-3) << adc1.toStdString();
        else
            EXPECT_TRUE(adc1.isEmpty());
        dialog->OnStart(); // Stop
        EXPECT_FALSE(dialog->Running());
        EXPECT_FALSE(doc->SweepThreadHeld());
        // A leftover reading would satisfy the next case's first deliver() at once, and the update
        // count would then be taken before the new run had programmed the DDS.
        ids.pump([](int) {}); // what the ended run left queued
    }
    // Exit parks and hides; a reading queued afterwards finds the dialog idle.
    dialog->OnExit();
    EXPECT_FALSE(dialog->isVisible());
    // Handed straight to the document while the dialog still exists but is hidden; it must raise
    // no message.
    doc->OnForwardedNotification(ID_SIGGEN_DATA);
    EXPECT_TRUE(ui.shownIds().empty());
}

TEST_F(SignalGenerator, HardwareSweepStepsTheDdsModel)
{
    dialog->itemAs<QRadioButton>(CSignalGeneratorDialog::kSweep)->click();
    type(CSignalGeneratorDialog::kRfFrequency, "10");
    tick(CSignalGeneratorDialog::kLock, true);
    type(CSignalGeneratorDialog::kStep, "100");
    type(CSignalGeneratorDialog::kSteps, "4");
    type(CSignalGeneratorDialog::kStartDelay, "100");
    type(CSignalGeneratorDialog::kStepDelay, "200");
    // Drops the updates made before the sweep, so that the words collected below belong to this
    // run.
    board->clearHistories();
    dialog->OnStart();
    ASSERT_TRUE(dialog->Running());
    EXPECT_TRUE(ui.shownIds().empty());
    board->chip()->run(20'000'000); // 20 ms of virtual time
    // The step entry is in kHz, so 100 becomes 100e3 Hz here.
    const uint32_t start = ddsWord(10e6), step = uint32_t(TuningWord(100e3, sim::SimulatedBoard::kDdsClockHz, 32));
    std::vector<uint32_t> words;
    const sim::Dds40 rf = board->dds(1);
    // Runs of equal words are folded into one, because only changes of frequency count as sweep
    // steps.
    for (const sim::Dds40::Update& u : rf.updates())
        if (words.empty() || words.back() != u.word)
            words.push_back(u.word);
    ASSERT_GE(words.size(), 4u);
    auto at = std::find(words.begin(), words.end(), start);
    ASSERT_NE(at, words.end());
    // The sweep adds a fixed step word, so the fourth frequency is start + 3 * step. Converting
    // 10.3 MHz directly could differ by a few counts, as the rounding of the step word is
    // multiplied.
    for (uint32_t k = 0; k < 4 && at + k != words.end(); ++k)
        EXPECT_EQ(*(at + k), start + k * step) << k;
    EXPECT_EQ(rf.badUpdates(), 0) << board->checkerReport();
    dialog->OnStart(); // Stop: the DDS back at the start frequency
    EXPECT_FALSE(dialog->Running());
    EXPECT_EQ(board->dds(1).frequencyWord(), start);
}

TEST_F(SignalGenerator, SweepRefusals)
{
    dialog->itemAs<QRadioButton>(CSignalGeneratorDialog::kSweep)->click();
    type(CSignalGeneratorDialog::kRfFrequency, "10");
    tick(CSignalGeneratorDialog::kLock, true);
    struct Case {
        // The order matters for the rows below: number of steps, step in kHz, step delay, start
        // delay.
        const char *steps, *step, *stepDelay, *startDelay;
        int message;
    } cases[] = {
        {"1", "100", "0", "0", 386},     {"4", "20000", "0", "0", 387}, {"4", "-5000", "0", "0", 388},
        {"4", "0", "0", "0", 389},       {"4", "-1", "0", "0", 389},    {"4", "100", "200001", "0", 392},
        {"4", "100", "0", "200001", 393},
    };
    // Every row sets all four entries, so no value carries over from the row before. From 10 MHz,
    // four points 20 MHz apart would reach 70 MHz (387), and 5 MHz downwards would reach -5 MHz
    // (388). A step of -1 kHz stays in range and is refused for not being positive (389), so the
    // range message takes precedence.
    for (const Case& c : cases) {
        type(CSignalGeneratorDialog::kSteps, c.steps);
        type(CSignalGeneratorDialog::kStep, c.step);
        type(CSignalGeneratorDialog::kStepDelay, c.stepDelay);
        type(CSignalGeneratorDialog::kStartDelay, c.startDelay);
        // Cleared for each row so that the comparison also proves that a refusal shows exactly one
        // message.
        ui.shown.clear();
        dialog->OnStart();
        EXPECT_FALSE(dialog->Running()) << c.message;
        EXPECT_EQ(ui.shownIds(), std::vector<int>{c.message});
    }
    type(CSignalGeneratorDialog::kStepDelay, "200000"); // the limit itself is accepted
    // The last row left 200001 here, which would refuse the start again.
    type(CSignalGeneratorDialog::kStartDelay, "0");
    type(CSignalGeneratorDialog::kStep, "100");
    ui.shown.clear();
    dialog->OnStart();
    EXPECT_TRUE(dialog->Running());
    dialog->OnStart();
    // The run has been stopped by now. On the parallel interface the same valid entries are
    // refused, and 414 is the only message since the list was cleared, so the accepted sweep
    // showed none.
    doc->interfaceTypeId = kDeviceParallel;
    dialog->OnStart();
    EXPECT_EQ(ui.shownIds(), std::vector<int>{414});
}

} // namespace
} // namespace corvane
