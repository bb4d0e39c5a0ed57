// The Calibrate command driven headless: the prompts each calibration kind shows, the state it puts
// back, cancels that leave the previous calibration in force, and the standards' validity rules.
#include "CalibrateFixture.h"

#include "corvane/document/CalibrationSequence.h"

#include <cstring>
#include <vector>

using namespace corvane;
using namespace corvane::test;

namespace {

// One row drives one run: Configure copies the mode fields to the document, and prompts is
// compared as a whole with the ids the run asked for, so a missing, extra or reordered prompt
// fails the test.
struct KindCase {
    const char* name;
    // The rows pair 0 with 5 term, 1 with 6 term, 2 with 10 term and 3 with 12 term. With 4,
    // instrumentMode picks the kind: 0 reflection, 1 transmission, 2 both.
    int sParamMode;
    int instrumentMode;
    int cdsHarmonicMode;
    int switchS0;
    int llc;
    int skipIsolationAnswer; // answer to the HS/CDS question, 0 when it is not asked
    std::vector<int> prompts;
};

// Other tests pick rows by position (1, 3, 5, 8 and 14), so a new row belongs at the end;
// inserting one earlier silently changes what those tests run. Row 14 is the switched 12-term
// kind, whose forward and reverse prompts alternate (794, 795, 240, 626 and so on) where the
// manual kind asks for the whole forward group first.
const KindCase kKinds[] = {
    {"transmission response", 4, 1, 0, 0, 0, 0, {235, 238}},
    {"transmission, isolation skipped", 4, 1, 1, 0, 0, kIdYes, {238}},
    {"transmission, isolation kept", 4, 1, 1, 0, 0, kIdNo, {235, 238}},
    {"reflection OSL", 4, 0, 0, 0, 0, 0, {241, 240, 242}},
    {"reflection OSL with LLC", 4, 0, 0, 0, 1, 0, {241, 240, 242, 289}},
    {"dual response and OSL", 4, 2, 0, 0, 0, 0, {241, 240, 242, 238}},
    {"dual with LLC", 4, 2, 0, 0, 1, 0, {241, 240, 242, 289, 238}},
    {"dual, isolation skipped", 4, 2, 1, 0, 0, kIdYes, {241, 240, 242, 238}},
    {"5 term", 0, 0, 1, 0, 0, 0, {241, 240, 242, 238}},
    {"5 term with LLC", 0, 0, 1, 0, 1, 0, {241, 240, 242, 238, 289}},
    {"6 term", 1, 0, 0, 0, 0, 0, {794, 240, 242, 238}},
    {"10 term, manual reversal", 2, 3, 1, 0, 0, 0, {241, 240, 242, 238, 622, 625, 626, 627}},
    {"10 term, switched, LLC", 2, 3, 1, 1, 1, 0, {241, 622, 240, 626, 242, 625, 289, 291, 238}},
    {"12 term, manual reversal", 3, 3, 0, 0, 0, 0, {794, 240, 242, 238, 795, 625, 626, 627}},
    {"12 term, switched reversal", 3, 3, 0, 1, 0, 0, {794, 795, 240, 626, 242, 625, 238}},
};

class Calibrate : public CalibrateFixture {
protected:
    // Sets only the fields a row describes. The logarithmic and dual scan flags keep their values,
    // so a test that depends on them sets them itself, and a test that wants a variation of a row
    // changes the field after this call.
    void Configure(const KindCase& k)
    {
        doc->sParamCalibrationMode = k.sParamMode;
        doc->instrumentMode = k.instrumentMode;
        doc->cdsHarmonicMode = k.cdsHarmonicMode;
        doc->switchS0 = k.switchS0;
        doc->doLlcCalibration = k.llc;
        // An answer is queued only for a row that expects the question; otherwise it would stay in
        // the queue for some later message.
        if (k.skipIsolationAnswer)
            ui.messageAnswers.push_back(k.skipIsolationAnswer);
    }
    // A full 12-term calibration written to a file, to stand as the previous calibration.
    void CalibrateOnce()
    {
        Configure(kKinds[14]);
        ui.fileAnswers.push_back((m_root / "first.Corvane.cal").string());
        doc->OnCalibrate();
        ASSERT_EQ(doc->calibration.calibrationValid, 1);
        dialogs->prompts.clear();
    }
};

// Compares bit for bit, with no tolerance: even a term recomputed to a value that differs in the
// last digit counts as changed. The array order here must be the one copyArrays uses, because the
// saved vectors carry no names.
bool sameArrays(const ScanDataSet& a, const std::vector<std::vector<Complex>>& saved)
{
    const std::vector<Complex>* arrays[] = {&a.S11, &a.S21, &a.S12, &a.S22};
    // The sizes are compared first, so memcmp never reads past the shorter array.
    for (size_t k = 0; k < 4; ++k)
        if (arrays[k]->size() != saved[k].size() ||
            std::memcmp(arrays[k]->data(), saved[k].data(), saved[k].size() * sizeof(Complex)) != 0)
            return false;
    return true;
}

// Returns deep copies, so a snapshot keeps its values while later runs write to the set.
std::vector<std::vector<Complex>> copyArrays(const ScanDataSet& a) { return {a.S11, a.S21, a.S12, a.S22}; }

} // namespace

// One document serves all the rows, so everything a previous row may have left is reset at the top
// of the loop. Each row also gets its own file name, which ties the existence check to the current
// run.
TEST_F(Calibrate, EachKindPromptsForItsStandardsInOrderAndComputes)
{
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(k.name);
        dialogs->prompts.clear();
        ui.shown.clear();
        Configure(k);
        const std::string file = (m_root / (std::string(k.name) + ".Corvane.cal")).string();
        ui.fileAnswers.push_back(file);
        // Without this reset the 1 left by the row before would satisfy the check below even if
        // this run computed nothing.
        doc->calibration.calibrationValid = 0;
        doc->logarithmicScan = 0;
        doc->alwaysDoDualScan = 0;
        doc->OnCalibrate();
        EXPECT_EQ(dialogs->promptIds(), k.prompts);
        EXPECT_EQ(doc->calibration.calibrationValid, 1);
        EXPECT_TRUE(std::filesystem::exists(file));
        EXPECT_EQ(doc->calibrationInProgress, 0);
        // The run may change the mode and direction for its steps; both must be back at their
        // starting values afterwards.
        EXPECT_EQ(doc->instrumentMode, k.instrumentMode);
        EXPECT_EQ(doc->scanDirection, 0);
        EXPECT_EQ(doc->noCalDataWarningOnStartup, 0);
        // Message 353 is the one message accepted; a run that shows none passes as well.
        for (const HeadlessUi::Shown& s : ui.shown)
            EXPECT_EQ(s.stringId, 353) << s.text;
    }
}

// What each kind leaves in the standards: the bits of every step, on the plan of the run.
TEST_F(Calibrate, TwelveTermRunMarksEveryStandardItMeasured)
{
    Configure(kKinds[14]);
    doc->OnCalibrate();
    const CalibrationState& c = doc->calibration;
    // Open and through are measured in reflection and transmission both ways, which sets all four
    // bits (15). Short and load get the S11 and S22 bits only (10).
    EXPECT_EQ(c.openStandard.validity, 15u);
    EXPECT_EQ(c.throughStandard.validity, 15u);
    EXPECT_EQ(c.shortStandard.validity, 10u);
    EXPECT_EQ(c.loadStandard.validity, 10u);
    EXPECT_EQ(c.openStandard.pointCount, 5);
    EXPECT_EQ(c.openStandard.start, 1e6);
    // The first prompt's live reading sits mid-plan; the switch follows the direction without questions.
    ASSERT_FALSE(dialogs->prompts.empty());
    EXPECT_DOUBLE_EQ(dialogs->prompts[0].readingFrequency, 1e6);
    // Entry 1 is prompt 795 in this row, the first reverse step, so the direction has to be 1 by
    // the time it is shown.
    EXPECT_EQ(dialogs->prompts[1].direction, 1);
    EXPECT_EQ(dialogs->prompts[1].dualReadings, 1);
}

// The button bar's Calibrate (1008) is one of the document's own commands.
TEST_F(Calibrate, CommandRunsTheCalibrationFromTheDocumentsTable)
{
    // Looking the command up and running it are checked apart. The validity bits then show that
    // the dispatch really reached the calibration and did not merely report success.
    Configure(kKinds[14]);
    EXPECT_TRUE(CCorvaneDoc::HasCommandHandler(1008));
    EXPECT_TRUE(doc->OnCommand(1008));
    EXPECT_EQ(doc->calibration.openStandard.validity, 15u);
    EXPECT_EQ(doc->calibration.loadStandard.validity, 10u);
    EXPECT_FALSE(dialogs->prompts.empty());
}

// A skipped isolation counts as zero leakage: the S21 array of the open is filled with zeros and
// marked valid, so the later computation finds isolation data although none was measured.
TEST_F(Calibrate, TransmissionWithIsolationSkippedZeroesTheOpensIsolation)
{
    Configure(kKinds[1]);
    // Starting from 3+3i makes the zeros below proof that the run wrote them.
    std::fill(doc->calibration.openStandard.S21.begin(), doc->calibration.openStandard.S21.end(), Complex(3, 3));
    doc->OnCalibrate();
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(doc->calibration.openStandard.S21[i], Complex(0, 0)) << i;
    // Masked, because the test makes no claim about the other bits of the open.
    EXPECT_EQ(doc->calibration.openStandard.validity & kValidS21, kValidS21);
    EXPECT_EQ(dialogs->progressRuns, 1); // only the through was measured
}

// Runs once for each of the seven prompts and once more for a cancelled scan. With cancelAt 2, two
// prompts are started, the third is cancelled and three are recorded; with cancelAt 7 all seven
// are started and the last scan is cancelled. The comparison covers the computed terms and the
// mode word, not the raw standards.
TEST_F(Calibrate, CancelAtAnyPromptKeepsThePreviousCalibration)
{
    CalibrateOnce();
    const size_t prompts = kKinds[14].prompts.size();
    // Taken once before the loop, so each cancelled run is compared with the original calibration
    // and small changes cannot add up unnoticed.
    std::vector<std::vector<std::vector<Complex>>> terms, mapped;
    for (const ScanDataSet& t : doc->calibration.termSets)
        terms.push_back(copyArrays(t));
    for (const ScanDataSet& t : doc->calibration.mappedTermSets)
        mapped.push_back(copyArrays(t));
    const int32_t word = doc->calibration.calibrationModeWord;
    for (size_t cancelAt = 0; cancelAt <= prompts; ++cancelAt) {
        SCOPED_TRACE(cancelAt);
        dialogs->prompts.clear();
        // assign replaces whatever an earlier pass left unused, so the answers line up with the
        // prompts again.
        dialogs->promptAnswers.assign(cancelAt, kPromptStart);
        if (cancelAt < prompts)
            dialogs->promptAnswers.push_back(kPromptCancel);
        else {
            // Six scans finish with 0 and the seventh returns cancel. This relies on each prompt
            // leading to exactly one progress run.
            dialogs->progressAnswers.assign(prompts - 1, 0); // the last step's scan is cancelled
            dialogs->progressAnswers.push_back(kPromptCancel);
        }
        const size_t files = ui.fileRequests.size();
        doc->OnCalibrate();
        // The sum stops at the number of prompts: cancelAt 6 and cancelAt 7 both show seven.
        EXPECT_EQ(dialogs->prompts.size(), std::min(cancelAt + 1, prompts));
        EXPECT_EQ(ui.fileRequests.size(), files) << "nothing is written";
        EXPECT_EQ(doc->calibration.calibrationValid, 1);
        EXPECT_EQ(doc->calibration.calibrationModeWord, word);
        for (size_t n = 0; n < 4; ++n) {
            EXPECT_TRUE(sameArrays(doc->calibration.termSets[n], terms[n])) << n;
            EXPECT_TRUE(sameArrays(doc->calibration.mappedTermSets[n], mapped[n])) << n;
        }
        EXPECT_EQ(doc->calibrationInProgress, 0);
        EXPECT_EQ(doc->instrumentMode, 3);
        EXPECT_EQ(doc->scanDirection, 0);
        dialogs->progressAnswers.clear();
    }
}

// The run is refused with message 725 before any prompt. The scan flags are set to values a run
// might override, to show that the early way out puts them back too.
TEST_F(Calibrate, FiveTermWithoutAHarmonicModeRunsNoStep)
{
    Configure(kKinds[8]);
    // Must follow Configure, which sets the mode to 1 for this row.
    doc->cdsHarmonicMode = 0;
    doc->alwaysDoDualScan = 1;
    doc->logarithmicScan = 1;
    doc->logCalibrationScan = 0;
    doc->OnCalibrate();
    EXPECT_TRUE(dialogs->prompts.empty());
    EXPECT_EQ(ui.shownIds(), std::vector<int>{725});
    EXPECT_EQ(doc->alwaysDoDualScan, 1);
    EXPECT_EQ(doc->logarithmicScan, 1);
    EXPECT_EQ(doc->calibration.calibrationValid, 0);
}

// A dual step reads reflection and transmission together, so both channels on one converter cannot
// work; message 666 has to come before the first prompt, not after the user has connected a
// standard.
TEST_F(Calibrate, DualStepWithOneAdcForBothChannelsEndsTheRun)
{
    Configure(kKinds[5]);
    doc->transmissionAdc = doc->reflectionAdc;
    doc->OnCalibrate();
    EXPECT_TRUE(dialogs->prompts.empty());
    EXPECT_EQ(ui.shownIds(), std::vector<int>{666});
    EXPECT_EQ(doc->calibration.calibrationValid, 0);
}

// Skip is offered only on matching data; skipping measures nothing and keeps the standard's flags.
TEST_F(Calibrate, SkipKeepsMatchingDataOfAStandard)
{
    Configure(kKinds[3]);
    doc->OnCalibrate();
    ASSERT_EQ(doc->calibration.calibrationValid, 1);
    std::vector<Complex> shortData = doc->calibration.shortStandard.S11;
    dialogs->prompts.clear();
    // The answers follow the prompts 241, 240 and 242, so the skipped one is the short.
    dialogs->promptAnswers = {kPromptStart, kPromptSkip, kPromptStart};
    const int runs = dialogs->progressRuns;
    doc->OnCalibrate();
    ASSERT_EQ(dialogs->prompts.size(), 3u);
    EXPECT_EQ(dialogs->prompts[1].keepAllowed, 1);
    // Three prompts but two scans: the skipped standard starts no progress run.
    EXPECT_EQ(dialogs->progressRuns, runs + 2);
    EXPECT_EQ(doc->calibration.shortStandard.S11, shortData);
    EXPECT_EQ(doc->calibration.shortStandard.validity, kValidS11);
    // A different plan makes the data unfit to keep.
    dialogs->prompts.clear();
    // The stored standards were measured up to another stop frequency, so they no longer match the
    // plan of the next run.
    doc->scanStop = 42e6;
    doc->OnCalibrate();
    ASSERT_FALSE(dialogs->prompts.empty());
    EXPECT_EQ(dialogs->prompts[0].keepAllowed, 0);
}

TEST(StandardValidity, UpdateRules)
{
    // The first four values describe the set before the call, the next four are passed to
    // UpdateStandardValidity, and the last two are what the set must hold afterwards.
    struct Case {
        const char* name;
        uint32_t validity, flagWord;
        int points;
        double start;
        uint32_t givenWord, bits;
        uint8_t keep;
        int done;
        uint32_t expectValidity;
        int expectPoints;
    };
    // Each row departs from the plan of 5 points from 1 to 41 MHz in at most one respect. A failed
    // step removes its own bits (15 without 3 leaves 12), a matching plan adds them (2 with 8
    // gives 10), and a mismatch drops the old bits, leaving 8 alone. A restart also takes over the
    // new point count, so 7 becomes 5.
    const Case cases[] = {
        {"not done, same word", 3, 0, 5, 1e6, 0, 8, 1, 0, 3, 5},
        {"not done, other word", 3, 2, 5, 1e6, 0, 8, 1, 0, 0, 5},
        {"failed step clears its bits", 15, 0, 5, 1e6, 0, 3, 0, 1, 12, 5},
        {"same plan ORs the bits", 2, 0, 5, 1e6, 0, 8, 1, 1, 10, 5},
        {"other plan restarts", 2, 0, 7, 1e6, 0, 8, 1, 1, 8, 5},
        {"other start restarts", 2, 0, 5, 2e6, 0, 8, 1, 1, 8, 5},
        {"other word restarts", 2, 4, 5, 1e6, 0, 8, 1, 1, 8, 5},
    };
    ApplicationContext context;
    context.applicationName = "CorvaneValidityTest";
    CCorvaneDoc doc(context);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScanDataSet set;
        set.validity = c.validity;
        set.axisFlags = c.flagWord;
        set.pointCount = c.points;
        set.start = c.start;
        set.stop = 41e6;
        // The plan arguments are the same for all rows; differences come from the set, the flag
        // word, the bits and the two flags.
        doc.UpdateStandardValidity(set, 5, c.givenWord, c.bits, c.keep, c.done, 1e6, 41e6);
        EXPECT_EQ(set.validity, c.expectValidity);
        EXPECT_EQ(set.pointCount, c.expectPoints);
    }
}
