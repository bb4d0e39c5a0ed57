// The unguided calibration over its model: which steps each kind enables, what each button measures,
// the icons, "Clear All", and a whole unguided Calibrate command.
#include "CalibrateFixture.h"

#include "corvane/document/CalibrationSequence.h"
#include "corvane/document/UnguidedCalibration.h"

using namespace corvane;
using namespace corvane::test;
using Step = UnguidedCalibration::Step;
using Icon = UnguidedCalibration::Icon;

namespace {

// Switches the Calibrate command to the unguided way and lets the tests press the buttons by
// calling the model directly.
class Unguided : public CalibrateFixture {
protected:
    void SetUp() override
    {
        // Has to come first, since the document used on the next line belongs to the base fixture.
        CalibrateFixture::SetUp();
        doc->unguidedCalibration = 1;
    }
    // Step numbers come back in ascending order, so a test can compare them with a plain list.
    std::vector<int> EnabledSteps(const UnguidedCalibration& model) const
    {
        std::vector<int> steps;
        for (int k = 0; k < UnguidedCalibration::kStepCount; ++k)
            if (model.StepEnabled(Step(k)))
                steps.push_back(k);
        return steps;
    }
};

} // namespace

// The open button does double duty here: it measures S11 and writes zeros as isolation, because
// this kind has no isolation step of its own.
TEST_F(Unguided, FiveTermDisablesIsolationAndZeroesItWithTheOpen)
{
    doc->sParamCalibrationMode = 0;
    UnguidedCalibration model(*doc, nullptr);
    model.OnShow();
    EXPECT_TRUE(model.ReadingRunning());
    EXPECT_EQ(EnabledSteps(model), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(model.TitleId(), 764);
    // Non-zero values beforehand show that the step itself wrote the zeros.
    std::fill(doc->calibration.openStandard.S21.begin(), doc->calibration.openStandard.S21.end(), Complex(1, 1));
    ASSERT_EQ(model.RunStep(UnguidedCalibration::kForwardOpen), 1);
    // The bound is inclusive: a scan of traceSteps steps has traceSteps + 1 points.
    for (int i = 0; i <= doc->traceSteps; ++i)
        EXPECT_EQ(doc->calibration.openStandard.S21[i], Complex(0, 0));
    // S21 is marked valid too, although only zeros were stored there; the exact comparison also
    // rules out the reverse bits.
    EXPECT_EQ(doc->calibration.openStandard.validity, kValidS11 | kValidS21);
    EXPECT_EQ(model.StepIcon(UnguidedCalibration::kForwardOpen), Icon::ValidEnabled);
    EXPECT_TRUE(model.ReadingRunning()) << "the live reading restarts after a step";
    // The tests expect 1 from Close after a successful step, and 2 when the only step failed or
    // everything was cleared.
    EXPECT_EQ(model.Close(), 1);
}

// Each button measures the standard it names, in its direction and with its bits.
TEST_F(Unguided, TwelveTermButtonsMeasureTheStandardTheyName)
{
    doc->sParamCalibrationMode = 3;
    doc->doLlcCalibration = 1;
    struct Case {
        Step step;
        int standard;
        uint32_t bits;
    };
    const Case cases[] = {
        {UnguidedCalibration::kForwardOpen, kStandardOpen, kValidS11},
        {UnguidedCalibration::kForwardShort, kStandardShort, kValidS11},
        {UnguidedCalibration::kForwardLoad, kStandardLoad, kValidS11},
        {UnguidedCalibration::kForwardThrough, kStandardThrough, kValidS11 | kValidS21},
        {UnguidedCalibration::kForwardIsolation, kStandardOpen, kValidS21},
        {UnguidedCalibration::kForwardLlc, kStandardLlc, kValidS11},
        {UnguidedCalibration::kReverseOpen, kStandardOpen, kValidS22},
        {UnguidedCalibration::kReverseShort, kStandardShort, kValidS22},
        {UnguidedCalibration::kReverseLoad, kStandardLoad, kValidS22},
        {UnguidedCalibration::kReverseThrough, kStandardThrough, kValidS22 | kValidS12},
        {UnguidedCalibration::kReverseIsolation, kStandardOpen, kValidS12},
        {UnguidedCalibration::kReverseLlc, kStandardLlc, kValidS22},
    };
    UnguidedCalibration model(*doc, nullptr);
    model.OnShow();
    EXPECT_EQ(EnabledSteps(model).size(), 12u);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.step));
        for (int bit : {kStandardOpen, kStandardShort, kStandardLoad, kStandardThrough, kStandardLlc})
            StandardSet(doc->calibration, bit).validity &= ~c.bits;
        ScanDataSet& target = StandardSet(doc->calibration, c.standard);
        // Picks one array the step must write, reflection before transmission: S22 for the reverse
        // through, S11 for the forward through, S21 or S12 for isolation. It is a reference, so it
        // shows the new data after the step.
        const std::vector<Complex>& written = (c.bits & kValidS22) ? target.S22 : (c.bits & kValidS11) ? target.S11
                                              : (c.bits & kValidS21) ? target.S21 : target.S12;
        // A copy of the middle one of the five points. The check after the step works only while
        // successive readings differ from what is stored.
        const Complex before = written[2];
        ASSERT_EQ(model.RunStep(c.step), 1);
        EXPECT_EQ(target.validity & c.bits, c.bits);
        EXPECT_NE(written[2], before);
        for (int bit : {kStandardOpen, kStandardShort, kStandardLoad, kStandardThrough, kStandardLlc}) {
            if (bit != c.standard) {
                EXPECT_EQ(StandardSet(doc->calibration, bit).validity & c.bits, 0u) << bit;
            }
        }
        EXPECT_EQ(model.StepIcon(c.step), Icon::ValidEnabled);
    }
    model.Close();
    // Reverse steps change the direction, so closing must bring it back to forward.
    EXPECT_EQ(doc->scanDirection, 0);
    EXPECT_EQ(doc->instrumentMode, 0);
}

TEST_F(Unguided, TwelveTermWithIsolationDuringOpenMeasuresBothAtOnce)
{
    doc->sParamCalibrationMode = 3;
    // With this field at 1 the isolation buttons are off and each open step takes isolation along:
    // forward gives S11 and S21, reverse gives S22 and S12, together 15.
    doc->unguidedCalSeparateIso = 1;
    UnguidedCalibration model(*doc, nullptr);
    model.OnShow();
    EXPECT_FALSE(model.StepEnabled(UnguidedCalibration::kForwardIsolation));
    EXPECT_FALSE(model.StepEnabled(UnguidedCalibration::kReverseIsolation));
    ASSERT_EQ(model.RunStep(UnguidedCalibration::kForwardOpen), 1);
    ASSERT_EQ(model.RunStep(UnguidedCalibration::kReverseOpen), 1);
    EXPECT_EQ(doc->calibration.openStandard.validity, 15u);
    model.Close();
    EXPECT_EQ(doc->unguidedCalSeparateIso, 1);
}

// The icons tell when the kind's standards are all present; Clear All starts again.
TEST_F(Unguided, IconsShowValidOnlyOnceEveryNeededStandardIsMeasured)
{
    doc->sParamCalibrationMode = 1;
    UnguidedCalibration model(*doc, nullptr);
    model.OnShow();
    const std::vector<int> needed = EnabledSteps(model);
    EXPECT_EQ(needed, (std::vector<int>{0, 1, 2, 3, 4}));
    // Captures by reference, so each call asks the model for its present icons.
    auto allValid = [&] {
        for (int k : needed)
            if (model.StepIcon(Step(k)) != Icon::ValidEnabled)
                return false;
        return true;
    };
    for (int k : needed) {
        EXPECT_FALSE(allValid());
        // Checked just before the step runs, so it also shows that the steps before it did not
        // validate this one.
        EXPECT_EQ(model.StepIcon(Step(k)), Icon::InvalidEnabled);
        ASSERT_EQ(model.RunStep(Step(k)), 1);
    }
    EXPECT_TRUE(allValid());
    // A step that the kind does not use shows no icon at all, not an invalid one.
    EXPECT_EQ(model.StepIcon(UnguidedCalibration::kReverseIsolation), Icon::None);
    model.ClearAll();
    // Clearing takes away the data but not the buttons: the steps stay enabled and can be measured
    // again.
    for (int k : needed)
        EXPECT_EQ(model.StepIcon(Step(k)), Icon::InvalidEnabled);
    EXPECT_EQ(model.Close(), 2);
    EXPECT_EQ(doc->calibration.openStandard.validity, 0u);
}

TEST_F(Unguided, FailedStepClearsItsBitsAndCountsNothing)
{
    doc->sParamCalibrationMode = 4;
    doc->instrumentMode = 0;
    UnguidedCalibration model(*doc, nullptr);
    model.OnShow();
    EXPECT_EQ(EnabledSteps(model), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(model.TitleId(), 760);
    // Stands for an earlier good measurement. A cancelled repeat must remove it as well, so the
    // bit cannot vouch for data the scan may have partly overwritten.
    doc->calibration.shortStandard.validity = kValidS11;
    dialogs->progressAnswers = {kPromptCancel};
    EXPECT_EQ(model.RunStep(UnguidedCalibration::kForwardShort), 2);
    EXPECT_EQ(doc->calibration.shortStandard.validity, 0u);
    EXPECT_EQ(model.Close(), 2);
}

TEST_F(Unguided, CalibrateCommandComputesAfterFinished)
{
    doc->sParamCalibrationMode = 4;
    doc->instrumentMode = 0;
    ui.fileAnswers.push_back((m_root / "unguided.Corvane.cal").string());
    // Runs in place of the dialog while OnCalibrate waits. Load comes first on purpose of showing
    // that the buttons need no fixed order.
    dialogs->unguidedScript = [](UnguidedCalibration& model) {
        for (Step s : {UnguidedCalibration::kForwardLoad, UnguidedCalibration::kForwardOpen,
                       UnguidedCalibration::kForwardShort})
            model.RunStep(s);
    };
    doc->OnCalibrate();
    EXPECT_EQ(dialogs->unguidedRuns, 1);
    EXPECT_TRUE(dialogs->prompts.empty());
    EXPECT_EQ(doc->calibration.calibrationValid, 1);
    EXPECT_TRUE(std::filesystem::exists(m_root / "unguided.Corvane.cal"));
    // The document must not keep a pointer to the dialog once the command has ended.
    EXPECT_EQ(doc->unguidedCalibrationDialog, nullptr);
}
