// The Calibrate command: the choice of the step sequence for the calibration kind, the guided steps
// with their prompts and scans, the validity bookkeeping of the measured standards, and the check
// and computation of the new calibration. UI thread; every measurement runs on the sweep thread
// inside a modal dialog of the calibration dialog port.

#include "corvane/document/CCorvaneDoc.h"

#include "corvane/document/CalibrationDialogPort.h"
#include "corvane/document/CalibrationSequence.h"
#include "corvane/document/MainFramePort.h"
#include "corvane/document/UiServices.h"
#include "corvane/document/UnguidedCalibration.h"
#include "corvane/document/calibration/CalibrationMessages.h"
#include "platform/base/Log.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

namespace corvane {

namespace {

// Runs the Calibrate command from the tool checks to the restored settings. OnCalibrate picks a
// sequence and GuidedCalibration walks its step numbers through kSteps, prompting, scanning into
// one of the standards in the document's calibration and collecting the validity bits per
// standard. Only a complete run goes on: the standards are stamped with plan and flag word, then
// completeCalibration compares the flag words and computes, writes and maps the terms. The
// unguided dialog replaces the walk and the stamping here but joins again at completeCalibration.
// Steps drive the scan through shared document fields such as instrumentMode and scanDirection, so
// OnCalibrate saves the user's settings first and puts them back after success and cancel alike.
constexpr int kMsgSkipIsolation = 353;
constexpr int kMsgReverseConnect = 664;
constexpr int kMsgForwardConnect = 665;
constexpr int kMsgSameAdc = 666;
constexpr int kMsgBasicAdcMode = 725;
constexpr int kMsgInconsistent = 773;
constexpr int kProgressText = 236;

// One step of a guided calibration. mode -1 measures nothing: the isolation array of the target in
// the step's direction is zeroed instead.
struct CalibrationStep {
    int prompt;                 // string id, -1 = no prompt
    int title;                  // string id of the prompt's caption
    const char* picture;        // one of the document's pictures
    uint8_t direction;          // 0 forward, 1 reverse
    int mode;                   // "Instrument Mode" during the step
    int standard;               // StandardBit
    // Forward rows use 1 here and 2 for reflection, reverse rows 4 and 8, so the two fields can be
    // ORed without clashing: row 10 measures 1 | 2 = 3 in one scan.
    uint32_t transmissionBits;  // validity flags measured in S21/S12
    uint32_t reflectionBits;    // validity flags measured in S11/S22
    uint8_t isolationStep;      // the separate isolation average applies
};

// A row's position is the step number used in kSequences, so a row put in the middle would shift
// every later number. Rows such as 2 and 5 measure the same thing and differ only in caption and
// picture. Row 27 scans in mode 3 but claims only the reflection bit 8; the sequences that use it
// follow with row 12, which supplies the transmission bit 4 as zeros.
const CalibrationStep kSteps[] = {
    {235, 237, "transopen.svg", 0, 1, kStandardOpen, 1, 0, 1},     // 0
    {238, 237, "transthru.svg", 0, 1, kStandardThrough, 1, 0, 0},  // 1
    {241, 239, "reflopen.svg", 0, 0, kStandardOpen, 0, 2, 0},      // 2
    {240, 239, "reflshrt.svg", 0, 0, kStandardShort, 0, 2, 0},     // 3
    {242, 239, "reflload.svg", 0, 0, kStandardLoad, 0, 2, 0},      // 4
    {241, 682, "dualopen.svg", 0, 0, kStandardOpen, 0, 2, 0},      // 5
    {240, 682, "dualshrt.svg", 0, 0, kStandardShort, 0, 2, 0},     // 6
    {242, 682, "dualload.svg", 0, 0, kStandardLoad, 0, 2, 0},      // 7
    {238, 682, "dualthru.svg", 0, 1, kStandardThrough, 1, 0, 0},   // 8
    {-1, 237, "transopen.svg", 0, -1, kStandardOpen, 1, 0, 1},     // 9
    {794, 628, "dualopen.svg", 0, 3, kStandardOpen, 1, 2, 1},      // 10
    {795, 628, "SOpenrev.svg", 1, 3, kStandardOpen, 4, 8, 1},      // 11
    {-1, 237, "transopen.svg", 1, -1, kStandardOpen, 4, 0, 1},     // 12
    {240, 628, "dualshrt.svg", 0, 0, kStandardShort, 0, 2, 0},     // 13
    {242, 628, "dualload.svg", 0, 0, kStandardLoad, 0, 2, 0},      // 14
    {626, 628, "SLoadrev.svg", 1, 0, kStandardLoad, 0, 8, 0},      // 15
    {625, 628, "SShrtrev.svg", 1, 0, kStandardShort, 0, 8, 0},     // 16
    {238, 628, "dualthru.svg", 0, 3, kStandardThrough, 1, 2, 0},   // 17
    {627, 628, "SThrurev.svg", 1, 3, kStandardThrough, 4, 8, 0},   // 18
    {-1, 628, "SThrurev.svg", 1, 3, kStandardThrough, 4, 8, 0},    // 19
    {241, 628, "dualopen.svg", 0, 3, kStandardOpen, 1, 2, 0},      // 20
    {241, 628, "SOpenfwd.svg", 0, 3, kStandardOpen, 1, 2, 0},      // 21
    {238, 628, "SThrufwd.svg", 0, 3, kStandardThrough, 1, 2, 0},   // 22
    {242, 628, "SLoadfwd.svg", 0, 0, kStandardLoad, 0, 2, 0},      // 23
    {240, 628, "SShrtfwd.svg", 0, 0, kStandardShort, 0, 2, 0},     // 24
    {794, 628, "SOpenfwd.svg", 0, 3, kStandardOpen, 1, 2, 1},      // 25
    {241, 682, "dualopen.svg", 0, 2, kStandardOpen, 1, 2, 1},      // 26
    {622, 628, "SOpenrev.svg", 1, 3, kStandardOpen, 0, 8, 0},      // 27
    {289, 239, "reflllc.svg", 0, 0, kStandardLlc, 0, 2, 0},        // 28
    {289, 682, "dualllc.svg", 0, 0, kStandardLlc, 0, 2, 0},        // 29
    {289, 628, "SLlcfwd.svg", 0, 0, kStandardLlc, 0, 2, 0},        // 30
    {291, 628, "SLlcrev.svg", 1, 0, kStandardLlc, 0, 8, 0},        // 31
};

// Both orders are written out in full because the LLC step is not simply appended: 26, 6, 7, 8
// becomes 26, 6, 7, 29, 8, with the LLC before the through. The two transmission-only rows have no
// LLC step and repeat the same list.
struct StepSequence {
    std::vector<int> plain;
    std::vector<int> withLlc;
};

// Indexed by CalibrationSequence.
const StepSequence kSequences[] = {
    {{0, 1}, {0, 1}},
    {{1, 9}, {1, 9}},
    {{26, 6, 7, 8}, {26, 6, 7, 29, 8}},
    {{5, 9, 6, 7, 8}, {5, 9, 6, 7, 29, 8}},
    {{2, 3, 4}, {2, 3, 4, 28}},
    {{20, 9, 13, 14, 17}, {20, 9, 13, 14, 17, 30}},
    {{10, 13, 14, 17}, {10, 13, 14, 17, 30}},
    {{21, 9, 24, 23, 22, 27, 12, 16, 15, 18}, {21, 9, 24, 23, 22, 27, 12, 16, 30, 31, 15, 18}},
    {{21, 9, 27, 12, 24, 15, 23, 16, 22, 19}, {21, 9, 27, 12, 24, 15, 23, 16, 30, 31, 22, 19}},
    {{25, 24, 23, 22, 11, 16, 15, 18}, {25, 24, 23, 22, 11, 16, 30, 31, 15, 18}},
    {{25, 11, 24, 15, 23, 16, 22, 19}, {25, 11, 24, 15, 23, 16, 30, 31, 22, 19}},
};

// Without a user interface an OK-only message counts as acknowledged, while a question is answered
// with cancel. A yes/no question therefore reads as "not yes", and a reconnect request ends the
// sequence.
int ask(const CCorvaneDoc& doc, int stringId, unsigned style)
{
    if (UiServices* ui = doc.Context().ui)
        return ui->ShowMessage(stringId, style);
    logMessage("calibrate", "message %d without a user interface", stringId);
    return style == kMbOk ? kIdOk : kIdCancel;
}

// kPictureFiles and doc.pictures are parallel arrays, so the index of the matching name picks the
// path. A name that is not in the list gives an empty path.
std::string picturePath(const CCorvaneDoc& doc, const char* name)
{
    for (size_t i = 0; i < kPictureCount; ++i)
        if (std::strcmp(kPictureFiles[i], name) == 0)
            return doc.pictures[i];
    return {};
}

// One run of the guided sequence: the prompt and progress dialogs live as long as it does.
class GuidedCalibration {
public:
    // The state and the progress dialog get pointers into the document, so they work on the live
    // direction and hold values and the document must outlive this object. One dialog of each kind
    // serves all steps; RunStep tests both for null before use.
    GuidedCalibration(CCorvaneDoc& doc, CalibrationDialogPort& dialogs, double readingFrequency, uint32_t flagWord,
                      bool switched)
        : m_doc(doc), m_flagWord(flagWord), m_switched(switched)
    {
        m_state.direction = &doc.scanDirection;
        m_state.hold = &doc.GetScanRequest().hold;
        m_state.readingFrequency = readingFrequency;
        m_prompt = dialogs.CreatePromptDialog(m_state);
        m_progress = dialogs.CreateProgressDialog(&doc.GetScanRequest().hold);
    }

    // 1 when every step was measured or skipped; else the result that ended the sequence.
    int Run(std::span<const int> sequence)
    {
        int result = 1;
        for (int number : sequence) {
            result = RunStep(kSteps[number]);
            if (result != 1)
                break;
        }
        return result;
    }

    // The bits of StandardBit for which at least one step was finished; OnCalibrate passes it on
    // as the done argument of UpdateStandardValidity.
    uint32_t doneMask() const { return m_doneMask; }
    uint32_t collectedBits(int standard) const { return m_collected[StandardIndex(standard)]; }

private:
    int RunStep(const CalibrationStep& step)
    {
        CCorvaneDoc& doc = m_doc;
        ScanDataSet& target = StandardSet(doc.calibration, step.standard);
        // A zeroing step needs no dialog or scan. The fill stops at the smaller of the array size
        // and traceSteps + 1, since a plan of 400 steps has 401 points and the array may be
        // shorter. Done still collects the transmission bit, so the zeros count as measured
        // isolation.
        if (step.mode == -1) {
            std::vector<Complex>& zeros = step.direction ? target.S12 : target.S21;
            std::fill_n(zeros.begin(), std::min(zeros.size(), size_t(doc.traceSteps) + 1), Complex(0.0, 0.0));
            Done(step);
            return 1;
        }
        doc.instrumentMode = step.mode;
        doc.dialogScanCaption = kProgressText;
        // The user is asked to turn the device only when the direction changes, no switch does it
        // and the step has no prompt of its own. Row 19 is the one scanning row without a prompt.
        // The test must come before scanDirection is overwritten below.
        if (doc.scanDirection != step.direction && !m_switched && step.prompt == -1 &&
            ask(doc, step.direction ? kMsgReverseConnect : kMsgForwardConnect, kMbOkCancel) != kIdOk)
            return 2;
        const bool dual = IsDualDetectorMode(step.mode);
        m_state.dualReadings = uint8_t(dual);
        // A dual mode needs transmission and reflection on different converters; with the same one
        // chosen the step is given up before any stored data is touched.
        if (dual && doc.transmissionAdc == doc.reflectionAdc) {
            ask(doc, kMsgSameAdc, kMbOk);
            return 2;
        }
        doc.scanDirection = step.direction;
        const uint32_t bits = step.transmissionBits | step.reflectionBits;
        // Judged before the validity bits are cleared further down, since afterwards no standard
        // would qualify.
        m_state.keepAllowed = uint8_t(KeepAllowed(target, bits));

        if (step.prompt != -1) {
            m_state.prompt = step.prompt;
            m_state.title = step.title;
            m_state.picture = picturePath(doc, step.picture);
            // Cancel is the default, so a missing prompt dialog ends the sequence instead of
            // scanning without the user having connected the standard.
            int answer = kPromptCancel;
            if (m_prompt)
                answer = doc.RunDialogReading(m_prompt.get(), [this] { return m_prompt->RunModal(); },
                                              m_state.readingFrequency);
            // Skipping leaves the stored arrays and their validity bits alone and only counts the
            // step as done, so the old data goes into the new calibration.
            if (answer == kPromptSkip) {
                Done(step);
                return 1;
            }
            if (answer != kPromptStart)
                return answer;
        }

        // The old bits go before the scan starts, so a scan broken off halfway cannot leave
        // half-overwritten data marked as valid. A standard has one flag word for all its arrays,
        // so a different word drops the bits of the other direction too. After a full run
        // UpdateStandardValidity sets them again from the collected bits.
        target.validity &= ~bits;
        if (target.axisFlags != m_flagWord)
            target.validity = 0;
        // The isolation average needs both the step's mark and the user's switch; otherwise the
        // normal calibration average applies.
        const int average = (step.isolationStep && doc.isolationAverageOn) ? doc.isolationAverage : doc.calibrationAverage;
        if (!m_progress)
            return 2;
        const int result = doc.RunDialogScan(m_progress.get(), [this] { return m_progress->RunModal(); }, target, average);
        if (result != 1)
            return result;
        Done(step);
        return 1;
    }

    // The standard already holds data of this plan, flag word and calibration mode for every bit.
    bool KeepAllowed(const ScanDataSet& target, uint32_t bits) const
    {
        // All wanted bits must be there: for bits 3 a validity of 1 is not enough. Start and stop
        // are compared exactly, and 400 steps need a pointCount of 401. The low byte of the mode
        // word holds the CDS or harmonic mode, as packed by UpdateCalibrationModeWord.
        // logarithmicScan is the calibration's own setting here, because OnCalibrate has already
        // switched it.
        const CCorvaneDoc& doc = m_doc;
        const uint32_t flags = target.axisFlags;
        return (target.validity & bits) == bits && ((flags & kPlanLogarithmic) != 0) == (doc.logarithmicScan != 0) &&
               target.start == doc.scanStart && target.stop == doc.scanStop && target.pointCount == doc.traceSteps + 1 &&
               ((flags & kPlanRfiv) != 0) == (doc.rfIvModeInUse != 0) &&
               ((flags & kPlanReference) != 0) == (doc.useRefMode != 0) &&
               (uint32_t(doc.calibration.calibrationModeWord) & 0xFF) == uint32_t(doc.cdsHarmonicMode);
    }

    // Bits are ORed because a standard can take several steps. For the open, rows 21, 9, 27 and 12
    // add 3, 1, 8 and 4, which makes 15: both directions of transmission and reflection.
    void Done(const CalibrationStep& step)
    {
        m_doneMask |= uint32_t(step.standard);
        m_collected[StandardIndex(step.standard)] |= step.transmissionBits | step.reflectionBits;
    }

    CCorvaneDoc& m_doc;
    // The flag word of this run; a standard carrying another one loses its whole validity before
    // it is measured.
    uint32_t m_flagWord;
    bool m_switched;
    CalibrationPromptState m_state;
    std::unique_ptr<CalibrationPromptDialog> m_prompt;
    std::unique_ptr<CalibrationProgressDialog> m_progress;
    uint32_t m_doneMask = 0;
    // Validity bits gathered per standard, indexed by StandardIndex rather than by the StandardBit
    // value itself.
    uint32_t m_collected[kStandardCount] = {};
};

// The standards must share one flag word; only then is the new calibration computed, written and mapped.
void completeCalibration(CCorvaneDoc& doc, int32_t savedLogScan)
{
    const CalibrationState& c = doc.calibration;
    bool consistent = true;
    // Which standards are compared follows from what the open holds: reflection bits bring in load
    // and short, and the LLC only when it is part of the calibration. Transmission bits bring in
    // the through.
    if (c.openStandard.validity & (kValidS11 | kValidS22)) {
        const uint32_t word = c.openStandard.axisFlags;
        if (c.loadStandard.axisFlags != word || c.shortStandard.axisFlags != word ||
            (doc.doLlcCalibration && c.llcStandard.axisFlags != word)) {
            ask(doc, kMsgInconsistent, kMbOk);
            consistent = false;
        }
    }
    if ((c.openStandard.validity & (kValidS21 | kValidS12)) && c.throughStandard.axisFlags != c.openStandard.axisFlags) {
        ask(doc, kMsgInconsistent, kMbOk);
        consistent = false;
    }
    if (!consistent)
        return;
    // The result of the write is not looked at, so a cancelled file chooser still leaves the new
    // calibration in use. The scan spacing must be put back before the mapping, because
    // MapCalibrationToScan reads logarithmicScan to place the terms on the user's points rather
    // than on the calibration's.
    doc.UpdateCalibrationModeWord();
    doc.ComputeErrorTerms();
    doc.WriteCalibrationFile("");
    doc.calibration.calibrationValid = 1;
    doc.logarithmicScan = savedLogScan;
    doc.noCalDataWarningOnStartup = 0;
    doc.MapCalibrationToScan();
}

} // namespace

// Expects a single bit, not a mask. Any value other than the four named standards falls to slot 4,
// which is the LLC, in line with the default of StandardSet.
int StandardIndex(int standardBit)
{
    switch (standardBit) {
    case kStandardOpen: return 0;
    case kStandardShort: return 1;
    case kStandardLoad: return 2;
    case kStandardThrough: return 3;
    default: return 4;
    }
}

ScanDataSet& StandardSet(CalibrationState& calibration, int standardBit)
{
    switch (standardBit) {
    case kStandardOpen: return calibration.openStandard;
    case kStandardShort: return calibration.shortStandard;
    case kStandardLoad: return calibration.loadStandard;
    case kStandardThrough: return calibration.throughStandard;
    default: return calibration.llcStandard;
    }
}

// The span points into the constant sequence table and stays valid for the whole program run. The
// enum value is used as a row index unchecked, so its order must match the rows of kSequences.
std::span<const int> CalibrationStepNumbers(CalibrationSequence sequence, bool withLlc)
{
    const StepSequence& s = kSequences[size_t(sequence)];
    return withLlc ? std::span<const int>(s.withLlc) : std::span<const int>(s.plain);
}

void CCorvaneDoc::RegisterCalibrationDialogs(CalibrationDialogPort* dialogs) { m_calibrationDialogs = dialogs; }

// Only the port that is registered now can remove itself, so a late call from an older one does
// not take away its successor.
void CCorvaneDoc::UnregisterCalibrationDialogs(CalibrationDialogPort* dialogs)
{
    if (m_calibrationDialogs == dialogs)
        m_calibrationDialogs = nullptr;
}

uint32_t CCorvaneDoc::CalibrationFlagWord(bool logScale) const
{
    // RF-IV takes precedence: with both modes on, only kPlanRfiv is set and the reference bit
    // stays clear.
    uint32_t word = logScale ? kPlanLogarithmic : 0;
    if (rfIvModeInUse)
        word |= kPlanRfiv;
    else if (useRefMode)
        word |= kPlanReference;
    return word;
}

// Brings the validity bits of one standard in line with a finished run. Take stored bits 12 and
// new bits 3: with the same plan and flag word the result is 15, with another stop frequency it is
// 3, because the old arrays no longer fit the plan recorded for the standard.
void CCorvaneDoc::UpdateStandardValidity(ScanDataSet& standard, int points, uint32_t flagWord, uint32_t bits,
                                         uint8_t keep, int done, double start, double stop)
{
    // A standard that was not measured keeps its data for later use, unless its flag word shows it
    // was taken under other scan settings.
    if (!done) {
        if (standard.axisFlags != flagWord)
            standard.validity = 0;
        return;
    }
    if (!keep) {
        standard.validity &= ~bits;
        return;
    }
    if (standard.start == start && standard.stop == stop && standard.pointCount == points &&
        standard.axisFlags == flagWord) {
        standard.validity |= bits;
        return;
    }
    // The standard has room for one plan only, so the new plan replaces the old one and the
    // earlier bits are dropped by assignment instead of being ORed.
    standard.pointCount = points;
    standard.start = start;
    standard.stop = stop;
    standard.axisFlags = flagWord;
    standard.validity = bits;
}

void CCorvaneDoc::OnCalibrate()
{
    if (!CheckToolsClosed(true) || !CheckStepCount())
        return;
    // A running scan or calibration is ended first, since the steps below change the mode,
    // direction and plan that it uses.
    if (repetitiveScanRunning || singleScanRunning || calibrationInProgress) {
        int report = 1;
        EndScanThread(report);
        calibrationInProgress = 0;
        repetitiveScanRunning = 0;
        singleScanRunning = 0;
    }
    // The S-parameter steps measure reverse standards into S22 and S12, which only a calibration file
    // with reverse data has made so far.
    if (instrumentMode == kModeSParameters && !twoPortBuffers) {
        twoPortBuffers = 1;
        if (!AllocateBuffers(pointCapacity + 1)) {
            ShowMessage(kMsgNoMemory);
            return;
        }
    }
    // When the hardware is not ready the flag stays 0. The captions are refreshed before the
    // return because a scan may just have been stopped above.
    if (CheckHardwareReady(false))
        calibrationInProgress = 1;
    SetScanButtonCaptions();
    if (!calibrationInProgress)
        return;

    // The frequency handed to the prompt dialogs for their readings: for a plan from 100 to 200 it
    // is 150 in scan modes 0, 5 and 6, and 100 in the others or when idling at the start frequency
    // is chosen.
    const bool midPlan = (frequencyScanMode == 0 || frequencyScanMode == 5 || frequencyScanMode == 6) &&
                         !idleAtStartFreqWhenWaitingForCal;
    const double readingFrequency = midPlan ? (scanStart + scanStop) * 0.5 : scanStart;
    const int32_t savedAlwaysDual = alwaysDoDualScan;
    const int32_t savedLogScan = logarithmicScan;
    const int32_t savedMode = instrumentMode;
    const bool switched = switchS0 || switchS1;
    const bool unguided = unguidedCalibration != 0;

    // Asks only in a CDS or harmonic mode; otherwise, and on any answer but Yes, the isolation is
    // measured.
    auto skipIsolation = [this] {
        return cdsHarmonicMode != 0 && ask(*this, kMsgSkipIsolation, kMbYesNo | kMbIconQuestion) == kIdYes;
    };
    std::optional<CalibrationSequence> sequence;
    // Bit 4 selects the response kinds and the low two bits are then ignored; without it they
    // index the four tables below. For an unguided run the chosen sequence only has to exist, its
    // steps are not used.
    const bool responseMode = (sParamCalibrationMode & 4) != 0;
    if (!unguided && !alwaysDoDualScan && instrumentMode == kModeTransmission && responseMode) {
        sequence = skipIsolation() ? CalibrationSequence::TransmissionNoIsolation
                                   : CalibrationSequence::TransmissionResponse;
    } else if (responseMode) {
        if (unguided || (!alwaysDoDualScan && instrumentMode == kModeReflection))
            sequence = CalibrationSequence::ReflectionOsl;
        else
            sequence = skipIsolation() ? CalibrationSequence::DualNoIsolation : CalibrationSequence::DualResponseOsl;
    } else {
        static constexpr CalibrationSequence kManual[] = {
            CalibrationSequence::FiveTerm, CalibrationSequence::SixTerm, CalibrationSequence::TenTermManual,
            CalibrationSequence::TwelveTermManual};
        static constexpr CalibrationSequence kSwitched[] = {
            CalibrationSequence::FiveTerm, CalibrationSequence::SixTerm, CalibrationSequence::TenTermSwitched,
            CalibrationSequence::TwelveTermSwitched};
        // Kinds 0 and 2 without bit 1 of the CDS or harmonic mode leave the sequence empty:
        // nothing is measured and control goes straight to the restore at the end.
        const int kind = sParamCalibrationMode & 3;
        // 5 and 10 term take the through's isolation as zero, which only a CDS or harmonic mode measures.
        if ((kind == 0 || kind == 2) && !(cdsHarmonicMode & 1))
            ask(*this, kMsgBasicAdcMode, kMbOk);
        else
            sequence = switched ? kSwitched[kind] : kManual[kind];
    }

    // Changed only after the sequence is chosen, because the choice reads alwaysDoDualScan. From
    // here the scans use the calibration's own spacing, which KeepAllowed also compares against.
    alwaysDoDualScan = 0;
    logarithmicScan = logCalibrationScan;
    const uint32_t flagWord = CalibrationFlagWord(logCalibrationScan != 0);

    bool measured = false;
    if (sequence && !m_calibrationDialogs) {
        logMessage("calibrate", "no calibration dialogs are registered");
    } else if (sequence && unguided) {
        // The dialog gets the address of the saved value, not of the document field, so what it
        // stores there is what the restore below puts into alwaysDoDualScan.
        UnguidedCalibration dialog(*this, &savedAlwaysDual);
        measured = m_calibrationDialogs->RunUnguidedDialog(dialog) == 1;
    } else if (sequence) {
        GuidedCalibration guided(*this, *m_calibrationDialogs, readingFrequency, flagWord, switched);
        measured = guided.Run(CalibrationStepNumbers(*sequence, doLlcCalibration != 0)) == 1;
        if (measured) {
            // All five standards are visited, also those without a step. Those pass done as 0 and
            // lose their validity only if their flag word differs.
            for (int standard : {kStandardThrough, kStandardLoad, kStandardShort, kStandardOpen, kStandardLlc})
                UpdateStandardValidity(StandardSet(calibration, standard), traceSteps + 1, flagWord,
                                       guided.collectedBits(standard), 1, (guided.doneMask() & uint32_t(standard)) != 0,
                                       scanStart, scanStop);
        }
    }
    if (measured)
        completeCalibration(*this, savedLogScan);

    // Reached on success, cancel, a missing dialog port and a refused kind alike. The spacing is
    // restored here again because completeCalibration does so only when the standards agree.
    SetAttenuator(currentAttenuator);
    RestoreSwitchLines();
    alwaysDoDualScan = savedAlwaysDual;
    instrumentMode = savedMode;
    logarithmicScan = savedLogScan;
    calibrationInProgress = 0;
    scanDirection = 0;
    if (m_mainFrame)
        m_mainFrame->SetScanButtonCaptions(repetitiveScanRunning, singleScanRunning, 0);
}

} // namespace corvane
