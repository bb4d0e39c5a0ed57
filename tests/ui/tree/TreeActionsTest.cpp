// Choosing items: instrument mode, display choices, display and print options, calibration and
// reference-standard actions, with their prompts, refusals and recomputes.

#include "tests/ui/tree/TreeFixture.h"

namespace corvane {
namespace {

using test::TreeTest;
using G = CLeftView;
using Applied = std::vector<std::pair<bool, bool>>;

// Displays are kept per instrument mode in viewData, with index 1 for Transmission. The choice
// copies that mode's selections, bits 42 and 43, into the active type sets, and the Display Sets
// tick follows. {true, true} asks for both reprocessing and recorrection.
TEST_F(TreeTest, ChoosingTransmissionBringsBackThatModesDisplays)
{
    build();
    doc->viewData[1].leftSelection = FlagSet128::bit(42);
    doc->viewData[1].rightSelection = FlagSet128::bit(43);
    choose(G::kInstrumentMode, QStringLiteral("Transmission"));
    EXPECT_EQ(doc->instrumentMode, 1);
    EXPECT_EQ(doc->leftSingleTypes, FlagSet128::bit(42));
    EXPECT_EQ(doc->rightSingleTypes, FlagSet128::bit(43));
    EXPECT_EQ(image(G::kDisplaySets, QStringLiteral("|G|(dB) + <G")), 1);
    EXPECT_EQ(link.applied, (Applied{{true, true}}));
    EXPECT_EQ(tree->currentItem(), group(G::kInstrumentMode));
    EXPECT_EQ(image(G::kInstrumentMode, QStringLiteral("Transmission")), 1);
    EXPECT_EQ(image(G::kInstrumentMode, QStringLiteral("Reflection")), 0);
}

// No expanding, collapsing or refresh between the choice and the look: the items show the change at
// once, in the chosen group and in the others the action changed.
TEST_F(TreeTest, EveryChoiceShowsTheNewStateAtOnce)
{
    doc->switches[0].name = "Bridge";
    build();
    // These labels carry no value, so the same text finds the item in both rounds.
    const struct {
        G::Group group;
        const char* text;
    } toggles[] = {
        {G::kTraceCalculation, "Show Simulation Data"}, {G::kDisplayOptions, "Snap to 125"},
        {G::kDisplayOptions, "Graticule"},              {G::kPrintOptions, "Label Markers in Printouts"},
        {G::kInstrumentMode, "Logarithmic Scan"},      {G::kInstrumentMode, "TDR mode only"},
        {G::kHardware, "Power Down DDS when Idle"},    {G::kLoadStore, "Auto load/save trace data"},
        {G::kSwitches, "Bridge"},                      {G::kSwitches, "Set Attenuator automatically"},
        {G::kCalibration, "Unguided Calibration"},     {G::kReference, "Save Stds data in Cal files"},
    };
    for (const auto& t : toggles) {
        const QString text = QString::fromUtf8(t.text);
        // The starting tick is read from the tree, not assumed: round 1 must give 1 - before and
        // round 2 must bring it back. The item is looked up anew each time, because a fill may
        // have replaced it.
        const int before = image(t.group, text);
        for (int round = 1; round <= 2; ++round) {
            choose(t.group, text);
            EXPECT_EQ(image(t.group, text), round == 1 ? 1 - before : before) << t.text << " round " << round;
        }
    }

    // One choice clears another item's tick.
    choose(G::kInstrumentMode, QStringLiteral("Use Reference Mode"));
    choose(G::kInstrumentMode, QStringLiteral("Use RF-IV mode"));
    EXPECT_EQ(image(G::kInstrumentMode, QStringLiteral("Use RF-IV mode")), 1);
    EXPECT_EQ(image(G::kInstrumentMode, QStringLiteral("Use Reference Mode")), 0);
    // A prompt's value shows in its label; the report view's tick follows the view.
    entry = "12";
    // The label holds the value, so the item is chosen under 8 and looked for under 12.
    choose(G::kDisplayOptions, QStringLiteral("Vertical Divisions 8"));
    EXPECT_NE(find(G::kDisplayOptions, QStringLiteral("Vertical Divisions 12")), nullptr);
    choose(G::kDisplayOptions, QStringLiteral("Report View"));
    EXPECT_EQ(image(G::kDisplayOptions, QStringLiteral("Report View")), 1);
    // Attenuator settings exclude each other: 3 takes the tick that 0 has by default.
    choose(G::kSwitches, QStringLiteral("Attenuator 3"));
    EXPECT_EQ(image(G::kSwitches, QStringLiteral("Attenuator 3")), 1);
    EXPECT_EQ(image(G::kSwitches, QStringLiteral("Attenuator 0")), 0);
}

// Two choices have to restore the setting; a second one that did nothing would leave it inverted.
// The pairs are {reprocess, recorrect}, so both choices ask for reprocessing alone.
TEST_F(TreeTest, TogglesActEachTimeTheyAreChosen)
{
    build();
    const int before = doc->snapTo125;
    choose(G::kDisplayOptions, QStringLiteral("Snap to 125"));
    choose(G::kDisplayOptions, QStringLiteral("Snap to 125"));
    EXPECT_EQ(doc->snapTo125, before);
    // Bit 0x200 asks for a recompute; "Scan Progress Bar" has none.
    EXPECT_EQ(link.applied, (Applied{{true, false}, {true, false}}));
    choose(G::kDisplayOptions, QStringLiteral("Scan Progress Bar"));
    EXPECT_EQ(doc->scanProgressBarVisible, 0);
    EXPECT_EQ(link.applied.size(), 2u);
}

// StopScan is called even though the link reports no running scan. The recorded list also fixes
// the order: stop first, then clear, so that a live scan cannot add points to data just cleared.
TEST_F(TreeTest, LogarithmicScanStopsAndClearsTheScan)
{
    build();
    choose(G::kInstrumentMode, QStringLiteral("Logarithmic Scan"));
    EXPECT_EQ(doc->logarithmicScan, 1);
    EXPECT_EQ(link.calls, (std::vector<std::string>{"StopScan", "OnClearAllScanData"}));
    EXPECT_EQ(doc->logScanChanged, 1);
}

// 227 is the warning's template, and acceptOnce makes the fixture press OK in it. The two modes
// exclude each other in both directions: choosing one clears the other's flag.
TEST_F(TreeTest, RfIvWarningOnceAndReferenceModeExcludesIt)
{
    build();
    acceptOnce = true;
    choose(G::kInstrumentMode, QStringLiteral("Use RF-IV mode"));
    EXPECT_EQ(doc->rfIvModeInUse, 1);
    EXPECT_EQ(dialogs, std::vector<int>{227});
    choose(G::kInstrumentMode, QStringLiteral("Use Reference Mode"));
    EXPECT_EQ(doc->useRefMode, 1);
    EXPECT_EQ(doc->rfIvModeInUse, 0);

    // With the do-not-show bit set the warning is skipped.
    doc->dialogWarningFlags1 = 1;
    choose(G::kInstrumentMode, QStringLiteral("Use RF-IV mode"));
    EXPECT_EQ(doc->useRefMode, 0);
    EXPECT_EQ(dialogs.size(), 1u);
}

// 150 is outside the limits: message 346 is shown and the value stays 8, which is why the second
// prompt is still found under "Vertical Divisions 8". The scan bar is read once, for the trace
// averages; the divisions prompts leave it alone.
TEST_F(TreeTest, NumericPromptsWriteOnlyValuesWithinLimits)
{
    build();
    entry = "150";
    choose(G::kDisplayOptions, QStringLiteral("Vertical Divisions 8"));
    EXPECT_EQ(doc->verticalDivisions, 8);
    EXPECT_EQ(ui.shownIds(), std::vector<int>{346});
    entry = "12";
    choose(G::kDisplayOptions, QStringLiteral("Vertical Divisions 8"));
    EXPECT_EQ(doc->verticalDivisions, 12);
    entry = "40";
    choose(G::kInstrumentMode, QStringLiteral("Trace Averages 1"));
    EXPECT_EQ(doc->traceAverage, 40);
    EXPECT_EQ(link.calls, std::vector<std::string>{"ReadScanBar"});
}

// The step count is checked when the item is chosen, so it can change after build(). 40000 steps
// give message 424 and no recompute; 1000 pass, and the report view then turns the Smith / polar
// view off.
TEST_F(TreeTest, ReportViewRefusesTooManySteps)
{
    build();
    doc->traceSteps = 40000;
    choose(G::kDisplayOptions, QStringLiteral("Report View"));
    EXPECT_EQ(ui.shownIds(), std::vector<int>{424});
    EXPECT_EQ(doc->reportViewActive, 0);
    EXPECT_TRUE(link.applied.empty());

    doc->traceSteps = 1000;
    doc->smithPolarView = 1;
    choose(G::kDisplayOptions, QStringLiteral("Report View"));
    EXPECT_EQ(doc->reportViewActive, 1);
    EXPECT_EQ(doc->smithPolarView, 0);
    EXPECT_EQ(link.applied, (Applied{{true, false}}));
}

// In transmission the choice writes quantities 42 and 43 over the mode's displays. While the view
// is shown that pair must stay, so a display set and a single left display are each refused with
// message 578.
TEST_F(TreeTest, EquivalentCircuitsInTransmissionThenDisplayChoicesAreRefused)
{
    doc->instrumentMode = 1;
    build();
    choose(G::kDisplayOptions, QStringLiteral("Equivalent Circuits"));
    EXPECT_EQ(doc->eqCctViewActive, 1);
    EXPECT_TRUE(tree->EqCctShown());
    EXPECT_EQ(doc->viewData[1].leftQuantity, 42);
    EXPECT_EQ(doc->viewData[1].rightQuantity, 43);
    EXPECT_EQ(doc->viewData[1].leftSelection, FlagSet128::bit(42));

    const FlagSet128 before = doc->viewData[1].leftSelection;
    choose(G::kDisplaySets, QStringLiteral("|G| + <G"));
    choose(G::kDisplayLeft, QStringLiteral("|G|"));
    EXPECT_EQ(ui.shownIds(), (std::vector<int>{578, 578}));
    EXPECT_EQ(doc->viewData[1].leftSelection, before);
}

// Mode 2 gives message 753 and mode 3 gives 616. The last choice still has mode 3 but gets 729, so
// the logarithmic scan is tested before that mode.
TEST_F(TreeTest, EquivalentCircuitsRefusedInDualAndLogScan)
{
    doc->instrumentMode = 2;
    build();
    choose(G::kDisplayOptions, QStringLiteral("Equivalent Circuits"));
    EXPECT_EQ(doc->eqCctViewActive, 0);
    doc->instrumentMode = 3;
    choose(G::kDisplayOptions, QStringLiteral("Equivalent Circuits"));
    doc->logarithmicScan = 1;
    choose(G::kDisplayOptions, QStringLiteral("Equivalent Circuits"));
    EXPECT_EQ(ui.shownIds(), (std::vector<int>{753, 616, 729}));
    EXPECT_EQ(doc->eqCctViewActive, 0);
}

// A display set replaces the earlier choice instead of adding to it: bit 6 goes, bit 0 is set on
// the left and bit 1 on the right. The single "Rs" item is ticked along with the pair.
TEST_F(TreeTest, DisplayPairsThroughTheTree)
{
    doc->viewData[0].leftSelection = FlagSet128::bit(6);
    doc->viewData[0].rightSelection = {};
    build();
    choose(G::kDisplaySets, QStringLiteral("Rs + Xs"));
    EXPECT_EQ(doc->viewData[0].leftSelection, FlagSet128::bit(0));
    EXPECT_EQ(doc->viewData[0].rightSelection, FlagSet128::bit(1));
    EXPECT_EQ(doc->viewData[0].leftQuantity, 0);
    EXPECT_EQ(doc->leftSingleTypes, FlagSet128::bit(0));
    EXPECT_EQ(link.applied, (Applied{{true, false}}));
    EXPECT_EQ(image(G::kDisplaySets, QStringLiteral("VSWR")), 0);
    EXPECT_EQ(image(G::kDisplaySets, QStringLiteral("Rs + Xs")), 1);
    EXPECT_EQ(image(G::kDisplayLeft, QStringLiteral("Rs")), 1);
}

// The formula compiles although stores 2 and 3 are empty, so the item is offered and the stores
// are checked once it is chosen. Equation 0 uses bit 47 on the left and bit 48 on the right, and
// both have to be clear afterwards.
TEST_F(TreeTest, EquationThatReadsEmptyStoresIsRemovedAgain)
{
    doc->equationLabels[0] = "Diff";
    compileEquation(0, "store(2,s11)+store(3,s11)");
    build();
    choose(G::kDisplaySets, QStringLiteral("Diff"));
    EXPECT_EQ(ui.shownIds(), (std::vector<int>{865, 865}));
    EXPECT_FALSE(doc->viewData[0].leftSelection.TestBit(47));
    EXPECT_FALSE(doc->viewData[0].rightSelection.TestBit(48));
}

// The scripted answer decides the request flag: Cancel leaves it 0, OK sets it to 1. The recompute
// is expected after either answer, hence two pairs.
TEST_F(TreeTest, ClearCalibrationAsksFirst)
{
    build();
    ui.messageAnswers = {kIdCancel};
    choose(G::kCalibration, QStringLiteral("Clear calibration Data"));
    EXPECT_EQ(doc->clearCalibrationRequest, 0);
    ui.messageAnswers = {kIdOk};
    choose(G::kCalibration, QStringLiteral("Clear calibration Data"));
    EXPECT_EQ(doc->clearCalibrationRequest, 1);
    EXPECT_EQ(ui.shownIds(), (std::vector<int>{668, 668}));
    EXPECT_EQ(link.applied, (Applied{{true, true}, {true, true}}));
}

TEST_F(TreeTest, CalibrationModeAndSummary)
{
    build();
    choose(G::kCalibration, QStringLiteral("12 Term Calibration"));
    EXPECT_EQ(doc->sParamCalibrationMode, 3);
    EXPECT_EQ(image(G::kCalibration, QStringLiteral("12 Term Calibration")), 1);
    choose(G::kCalibration, QStringLiteral("Calibration Data Summary"));
    ASSERT_FALSE(ui.shown.empty());
    // rfind() from position 0 tests for a prefix, which leaves the rest of the summary open.
    // back() needs an element, so the list is checked first.
    EXPECT_EQ(ui.shown.back().text.rfind("Current calibration Data summary:", 0), 0u);
    EXPECT_EQ(ui.shown.back().style, unsigned(kMbOk | kMbIconInformation));
}

// One standard marked logarithmic is enough for a refusal. No file request is recorded, so the
// check comes before the file prompt.
TEST_F(TreeTest, SavingInconsistentStandardsIsRefused)
{
    build();
    doc->calibration.openStandard.axisFlags = kPlanLogarithmic;
    choose(G::kCalibration, QStringLiteral("Save Calibration Data"));
    EXPECT_EQ(ui.shownIds(), std::vector<int>{773});
    EXPECT_TRUE(ui.fileRequests.empty());
}

// An accepted Rsh reaches the document, the label and the calibration models; 2000 for Rld is
// refused and 50 stays. Four choices give four recomputes: Rsh and the LLC model also ask for
// recorrection, the refused Rld and the file option for reprocessing alone.
TEST_F(TreeTest, ReferenceValuesAndLlcModelRecomputeTheTerms)
{
    build();
    entry = "0.5";
    choose(G::kReference, QStringLiteral("Rsh (ohms) 0.0000"));
    EXPECT_DOUBLE_EQ(doc->rshOhms, 0.5);
    EXPECT_NE(find(G::kReference, QStringLiteral("Rsh (ohms) 0.5000")), nullptr);
    EXPECT_DOUBLE_EQ(doc->calibration.models.rshOhms, 0.5);
    choose(G::kReference, QStringLiteral("LLC Q model VacVarCap"));
    EXPECT_EQ(doc->llcQMode, 1);
    entry = "2000";
    choose(G::kReference, QStringLiteral("Rld (ohms) 50.00"));
    EXPECT_DOUBLE_EQ(doc->rldOhms, 50.0);
    choose(G::kReference, QStringLiteral("Save Stds data in Cal files"));
    EXPECT_EQ(doc->saveStdsDataInCalFiles, 0);
    EXPECT_EQ(link.applied, (Applied{{true, true}, {true, true}, {true, false}, {true, false}}));
}

} // namespace
} // namespace corvane
