/*
 * Runs the calibration in which the user measures standards in a free order. The constructor saves
 * the document's scan settings, and showing the dialog decides which steps apply and starts a live
 * reading. A step stops that reading, scans one standard into the document's calibration,
 * refreshes the icons and starts the reading again. Readings and steps overwrite the document's
 * mode and direction, so Close must run at the end to restore them. A step counts as valid when
 * its data match the current plan of range, points and axis.
 */
#include "corvane/document/UnguidedCalibration.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/CalibrationDialogPort.h"
#include "corvane/document/CalibrationSequence.h"
#include "corvane/document/UiServices.h"
#include "corvane/res/StringTable.h"
#include "platform/base/Cfmt.h"
#include "platform/base/Log.h"

#include <algorithm>

namespace corvane {

namespace {

constexpr int kMsgStartFailed = 352;
constexpr int kMsgSameAdc = 666;
constexpr int kProgressText = 236;

// Harmonic mode names by ((harmonic word >> 1) & 7).
constexpr int kHarmonicNames[8] = {813, 871, 814, 872, 815, 873, 816, 173};

// Without a user interface the message id goes to the log, so the caller carries on either way.
void tell(const CCorvaneDoc& doc, int stringId)
{
    if (UiServices* ui = doc.Context().ui)
        ui->ShowMessage(stringId, kMbOk);
    else
        logMessage("calibrate", "message %d without a user interface", stringId);
}

bool isReverse(UnguidedCalibration::Step step) { return step >= UnguidedCalibration::kReverseOpen; }

// The step of the same standard in the forward direction.
UnguidedCalibration::Step forwardOf(UnguidedCalibration::Step step)
{
    // Relies on the reverse steps following the forward ones in the same order, with the forward
    // ones counted from 0: kReverseLoad less kReverseOpen gives kForwardLoad.
    return isReverse(step) ? UnguidedCalibration::Step(step - UnguidedCalibration::kReverseOpen) : step;
}

} // namespace

UnguidedCalibration::UnguidedCalibration(CCorvaneDoc& doc, const int32_t* alwaysDual)
    : m_doc(doc), m_alwaysDual(alwaysDual), m_promptSwitch(doc.unguidedCalPrompts != 0),
      m_isolationDuringOpen(doc.unguidedCalSeparateIso != 0), m_skipIsolation(doc.cdsSkipIsoScan != 0),
      m_logScale(doc.logCalibrationScan != 0), m_savedDirection(doc.scanDirection), m_savedMode(doc.instrumentMode),
      m_savedLogScan(doc.logarithmicScan)
{
    // The saved value was taken in the initialiser list, before this line overwrites it with the
    // calibration's own choice of scale.
    doc.logarithmicScan = m_logScale ? 1 : 0;
    const uint32_t word = uint32_t(doc.calibration.calibrationModeWord);
    // Bits 0-7 hold the harmonic settings and bits 16-23 the flags: 0x00020013 gives 0x13 and
    // 0x02.
    m_harmonicByte = uint8_t(word & 0xFF);
    m_flagByte = uint8_t((word >> 16) & 0xFF);
}

// The reading thread must not outlive the dialog whose readings it delivers.
UnguidedCalibration::~UnguidedCalibration()
{
    // Cleared before the thread is stopped, so that a late notification finds no dialog.
    m_doc.unguidedCalibrationDialog = nullptr;
    StopLiveReading();
}

void UnguidedCalibration::SetReadingDisplay(MeasurementDialogPort* display)
{
    // With no reading running the display is only remembered; StartLiveReading registers it later.
    m_display = display;
    if (m_readingRunning)
        m_doc.unguidedCalibrationDialog = display;
}

int UnguidedCalibration::IsolationAverage() const
{
    return m_doc.isolationAverageOn ? m_doc.isolationAverage : m_doc.calibrationAverage;
}

bool UnguidedCalibration::OpenWithIsolation() const
{
    return m_isolationDuringOpen && ((m_isolationPossible && !m_skipIsolation) || m_isolationDuringOpenEnable);
}

// Isolation has no standard of its own: it is stored as the transmission part of the open, while
// the open step fills the reflection part. One standard can therefore be half valid, and the bits
// say which half a step delivers.
UnguidedCalibration::StepPlan UnguidedCalibration::PlanOf(Step step) const
{
    const uint8_t reverse = isReverse(step) ? 1 : 0;
    const uint32_t reflection = reverse ? kValidS22 : kValidS11;
    const uint32_t transmission = reverse ? kValidS12 : kValidS21;
    const int average = m_doc.calibrationAverage;
    switch (forwardOf(step)) {
    case kForwardOpen: {
        // When the open also measures isolation, both detectors are read and the isolation average
        // applies. The reverse open then delivers S22 and S12 in one scan.
        const int mode = OpenWithIsolation() ? kModeDualDetector : kModeReflection;
        return {kStandardOpen, reverse, mode, mode == kModeDualDetector ? reflection | transmission : reflection,
                mode == kModeDualDetector ? IsolationAverage() : average};
    }
    case kForwardShort:
        return {kStandardShort, reverse, kModeReflection, reflection, average};
    case kForwardLoad:
        return {kStandardLoad, reverse, kModeReflection, reflection, average};
    case kForwardLlc:
        return {kStandardLlc, reverse, kModeReflection, reflection, average};
    case kForwardThrough: {
        // With bit 4 set the through yields transmission alone; otherwise the same scan also
        // measures the reflection of the connected through.
        const int mode = (m_doc.sParamCalibrationMode & 4) ? kModeTransmission : kModeDualDetector;
        return {kStandardThrough, reverse, mode, mode == kModeTransmission ? transmission : reflection | transmission,
                average};
    }
    default:
        // The isolation step: a transmission scan into the open standard, with its own average.
        return {kStandardOpen, reverse, 1, transmission, IsolationAverage()};
    }
}

uint32_t UnguidedCalibration::FlagWordFromLogScale() const { return m_doc.CalibrationFlagWord(m_logScale); }

void UnguidedCalibration::DecideEnabling()
{
    CCorvaneDoc& doc = m_doc;
    m_stepEnabled.fill(0);
    m_skipEnable = false;
    m_isolationPossible = false;
    m_reverseReadingsEnable = false;
    // The document's scan setup is the default plan; 400 steps make 401 points.
    m_planStart = doc.scanStart;
    m_planStop = doc.scanStop;
    m_planPoints = doc.traceSteps + 1;
    const ScanDataSet& open = doc.calibration.openStandard;
    bool planFromOpen = false;
    auto takeOpenPlan = [&](uint32_t flags) {
        // The open's range replaces the default only when all the requested parts are valid and
        // there is more than one point, so existing data can still be completed.
        if ((open.validity & flags) == flags && open.pointCount > 1) {
            m_planStart = open.start;
            m_planStop = open.stop;
            m_planPoints = open.pointCount;
            planFromOpen = true;
        }
    };
    const int32_t m = doc.sParamCalibrationMode;
    const bool always = m_alwaysDual && *m_alwaysDual;
    // The mode from before the dialog, because a live reading overwrites doc.instrumentMode and
    // ClearAll comes here while one may be running.
    const int32_t im = m_savedMode;
    // Bit 4 clear: the steps follow from the mode bits alone, bit 1 adding isolation and bit 2 the
    // reverse direction. Mode 3 with isolation apart from the open enables ten steps before any
    // capacitor steps.
    if (!(m & 4)) {
        for (Step s : {kForwardOpen, kForwardShort, kForwardLoad, kForwardThrough})
            m_stepEnabled[s] = 1;
        if (m & 1) {
            m_isolationPossible = true;
            m_stepEnabled[kForwardIsolation] = !m_isolationDuringOpen;
        }
        if (m & 2) {
            for (Step s : {kReverseOpen, kReverseShort, kReverseLoad, kReverseThrough})
                m_stepEnabled[s] = 1;
            m_stepEnabled[kReverseIsolation] = (m & 1) && !m_isolationDuringOpen;
            m_reverseReadingsEnable = true;
            m_title = (m & 1) ? 766 : 765;
        } else {
            m_title = (m & 1) ? 763 : 764;
        }
        m_readingMode = 2;
        takeOpenPlan(kValidS21 | kValidS11);
    } else {
        const bool harmonic = (doc.GetScanRequest().harmonicWord & 1) != 0;
        m_skipEnable = (always || im == 1 || im == 2 || im == 3) && harmonic;
        m_isolationPossible = always || im == 2 || im == 3;
        // These three blocks overlap on purpose. Instrument modes 2 and 3 pass through all of
        // them, and the later ones overwrite title and reading mode, ending with 759 and 2, so
        // their order matters.
        if (always || im == 1 || im == 2 || im == 3) {
            m_stepEnabled[kForwardThrough] = 1;
            // The separate step is off when isolation is being skipped or is taken together with
            // the open.
            m_stepEnabled[kForwardIsolation] =
                !((m_skipEnable && m_skipIsolation) || (m_isolationPossible && m_isolationDuringOpen));
            m_title = 761;
            m_readingMode = 1;
            takeOpenPlan(kValidS21);
        }
        if (always || im == 0 || im == 2 || im == 3) {
            for (Step s : {kForwardOpen, kForwardShort, kForwardLoad})
                m_stepEnabled[s] = 1;
            m_title = 760;
            m_readingMode = 0;
            takeOpenPlan(kValidS11);
        }
        if (always || im == 2 || im == 3) {
            m_title = 759;
            m_readingMode = 2;
        }
    }
    if (doc.doLlcCalibration) {
        // Copied after the branches have settled the load steps, since the capacitor is wanted in
        // the directions where the load is.
        m_stepEnabled[kForwardLlc] = m_stepEnabled[kForwardLoad];
        m_stepEnabled[kReverseLlc] = m_stepEnabled[kReverseLoad];
    }
    m_flagWord = FlagWordFromLogScale() & ~kPlanLogarithmic;
    // The axis kind must come from the same source as the range, or the open's own data would fail
    // the comparison in StepValid.
    m_flagWord |= planFromOpen ? (open.axisFlags & kPlanLogarithmic) : (m_logScale ? kPlanLogarithmic : 0);
    m_isolationDuringOpenEnable = m_isolationPossible && !(m_skipEnable && m_skipIsolation);
    RefreshStatus();
}

bool UnguidedCalibration::StepValid(Step step) const
{
    const Step forward = forwardOf(step);
    const bool transmissionIcon = forward == kForwardThrough || forward == kForwardIsolation;
    // One bit is tested, not the whole plan: a through that also measures reflection is judged by
    // its transmission.
    const uint32_t bit = transmissionIcon ? (isReverse(step) ? kValidS12 : kValidS21)
                                          : (isReverse(step) ? kValidS22 : kValidS11);
    const ScanDataSet& set = StandardSet(m_doc.calibration, PlanOf(step).standard);
    // Frequencies are compared exactly. That works because the plan is copied from the scan setup
    // or from a standard, not recalculated, and even a small change of range makes the step
    // invalid.
    return set.start == m_planStart && set.stop == m_planStop && (set.validity & bit) != 0 &&
           set.pointCount == m_planPoints && (set.axisFlags & kPlanLogarithmic) == (m_flagWord & kPlanLogarithmic);
}

std::string UnguidedCalibration::MakeStatusText() const
{
    const CCorvaneDoc& doc = m_doc;
    std::string text = LoadText(m_title);
    text += cfmt(LoadText(798), m_planStart / 1e6, m_planStop / 1e6, m_planPoints - 1);
    // Bit 0 switches the mode on, bits 1-3 pick the name and bits 4-6 the shift. For 0x13 the name
    // index is 1 (string 871) and the number is 4 << 1 = 8.
    auto describe = [&](uint32_t harmonicWord, int withMode, int withoutMode) {
        if (harmonicWord & 1)
            text += cfmt(LoadText(withMode), LoadText(kHarmonicNames[(harmonicWord >> 1) & 7]),
                         4 << ((harmonicWord >> 4) & 7));
        else
            text += LoadText(withoutMode);
    };
    // The first group of texts describes the word stored with the calibration; the second, from
    // cdsHarmonicMode on, describes the present settings, so the user can compare them.
    describe(m_harmonicByte, 919, 920);
    if (m_flagByte & 1)
        text += LoadText(921);
    if (m_flagByte & 4)
        text += LoadText(1120);
    text += LoadText((m_flagByte & 2) ? 870 : 869);
    describe(uint32_t(doc.cdsHarmonicMode), 922, 923);
    if (doc.rfIvModeInUse)
        text += LoadText(921);
    if (doc.useRefMode)
        text += LoadText(1120);
    text += LoadText(m_logScale ? 870 : 869);
    text += cfmt(LoadText(doc.calibrationAverage == 1 ? 1164 : 1162), doc.calibrationAverage);
    if (doc.isolationAverageOn)
        text += cfmt(LoadText(1163), doc.isolationAverage);
    return text;
}

void UnguidedCalibration::RefreshStatus()
{
    m_statusText = MakeStatusText();
    // The same choice as in StartLiveReading, so the text names the frequency the reading is taken
    // at.
    const double frequency =
        m_doc.idleAtStartFreqWhenWaitingForCal ? m_planStart : (m_planStart + m_planStop) * 0.5;
    m_frequencyText = cfmt(LoadText(924), frequency / 1e6);
    for (int k = 0; k < kStepCount; ++k) {
        const Step step = Step(k);
        const bool enabled = m_stepEnabled[k] != 0;
        const bool valid = StepValid(step);
        const Step forward = forwardOf(step);
        // An isolation step that is switched off still matters while its through is enabled, so
        // its icon stays and shows whether the data exist.
        const bool needed = forward == kForwardIsolation
                                ? m_stepEnabled[isReverse(step) ? kReverseThrough : kForwardThrough] != 0
                                : enabled;
        // Steps that do not apply stay blank, but an icon once shown keeps being updated.
        if (!needed && !valid && m_icons[k] == Icon::None)
            continue;
        if (enabled)
            m_icons[k] = valid ? Icon::ValidEnabled : Icon::InvalidEnabled;
        else
            m_icons[k] = valid ? Icon::ValidDisabled : Icon::InvalidDisabled;
    }
}

int UnguidedCalibration::LabelText(int labelId) const
{
    const bool magnitude = labelId == kIdcFirstMagnitudeLabel || labelId == kIdcSecondMagnitudeLabel;
    if (m_magnitudePhase)
        return magnitude ? 799 : 802;
    return magnitude ? 800 : 801;
}

void UnguidedCalibration::OnShow()
{
    // Must come before the reading, which takes its mode and frequency from what is decided here.
    DecideEnabling();
    m_doc.dialogScanCaption = kProgressText;
    StartLiveReading();
}

void UnguidedCalibration::StartLiveReading()
{
    CCorvaneDoc& doc = m_doc;
    StopLiveReading();
    // Mode 2 reads both detectors, which is impossible through one converter, so the user is told
    // and no reading starts.
    if (m_readingMode == 2 && doc.transmissionAdc == doc.reflectionAdc) {
        tell(doc, kMsgSameAdc);
        return;
    }
    // The display, mode and direction are set before the start, because the reading may deliver at
    // once.
    doc.unguidedCalibrationDialog = m_display;
    doc.instrumentMode = m_readingMode;
    doc.scanDirection = m_showReverse ? 1 : 0;
    const double frequency = doc.idleAtStartFreqWhenWaitingForCal ? m_planStart : (m_planStart + m_planStop) * 0.5;
    if (doc.StartFixedFrequency(ID_UNGUIDED_READING, &doc.fixedReading1, &doc.fixedReading2, 0, frequency)) {
        m_readingRunning = true;
        // Lets the reading run even if a through step left the hold set.
        doc.GetScanRequest().hold = 0;
    } else {
        doc.unguidedCalibrationDialog = nullptr;
        tell(doc, kMsgStartFailed);
    }
}

void UnguidedCalibration::StopLiveReading()
{
    // Makes repeated calls harmless and keeps EndScanThread for a reading that was started here.
    if (!m_readingRunning)
        return;
    int report = 0;
    m_doc.EndScanThread(report);
    m_readingRunning = false;
}

// Stands in for an isolation scan: the open's transmission becomes zero leakage and is marked
// valid. A nonzero direction means S12, else S21.
void UnguidedCalibration::ZeroIsolation(uint8_t direction)
{
    CCorvaneDoc& doc = m_doc;
    ScanDataSet& open = doc.calibration.openStandard;
    std::vector<Complex>& zeros = direction ? open.S12 : open.S21;
    // Limited to the smaller of the array and the scan, so a short array is not overrun.
    std::fill_n(zeros.begin(), std::min(zeros.size(), size_t(doc.traceSteps) + 1), Complex(0.0, 0.0));
    doc.UpdateStandardValidity(open, doc.traceSteps + 1, FlagWordFromLogScale(), direction ? kValidS12 : kValidS21, 1,
                               1, doc.scanStart, doc.scanStop);
}

int UnguidedCalibration::RunStep(Step step)
{
    CCorvaneDoc& doc = m_doc;
    // The live reading has to end first, since the step's scan uses the same document settings and
    // scan thread.
    doc.unguidedCalibrationDialog = nullptr;
    StopLiveReading();
    const StepPlan plan = PlanOf(step);
    const uint32_t flagWord = FlagWordFromLogScale();
    const Step forward = forwardOf(step);
    doc.scanDirection = plan.direction;
    doc.instrumentMode = plan.mode;
    if (forward == kForwardThrough)
        doc.GetScanRequest().hold = 1;

    ScanDataSet& standard = StandardSet(doc.calibration, plan.standard);
    // Without a dialog the step counts as cancelled.
    int result = 2;
    CalibrationDialogPort* dialogs = doc.GetCalibrationDialogs();
    if (auto progress = dialogs ? dialogs->CreateProgressDialog(&doc.GetScanRequest().hold) : nullptr)
        result = doc.RunDialogScan(progress.get(), [&] { return progress->RunModal(); }, standard, plan.average);
    // Called after a cancel too, then with 0 in place of 1 for the outcome.
    doc.UpdateStandardValidity(standard, doc.traceSteps + 1, flagWord, plan.bits, uint8_t(result == 1), 1,
                               doc.scanStart, doc.scanStop);
    if (result == 1) {
        m_measured = true;
        // The plan now follows the standard just measured, so standards taken over another range
        // turn invalid at the next refresh.
        m_planStart = standard.start;
        m_planStop = standard.stop;
        m_planPoints = doc.traceSteps + 1;
        m_flagWord = standard.axisFlags;
        const int32_t m = doc.sParamCalibrationMode;
        uint32_t zeroed = 0;
        // True when bits 1 and 4 are both clear, a calibration without isolation: mode 2
        // qualifies, modes 3 and 4 do not. Its isolation terms are zeroed after an open or a
        // through.
        const bool zeroTerms = (m & 5) == 0;
        if ((forward == kForwardOpen && zeroTerms) ||
            (forward == kForwardThrough && (zeroTerms || ((m & 4) && m_skipIsolation)))) {
            ZeroIsolation(plan.direction);
            zeroed = plan.direction ? kValidS12 : kValidS21;
        }
        // Comes after the zeroing, so the clean-up below can keep the zeroed bit while it drops
        // older data.
        if (doc.UpdateCalibrationModeWord()) {
            // The data of another calibration mode cannot be combined with this step's.
            for (int bit : {kStandardOpen, kStandardShort, kStandardLoad, kStandardThrough, kStandardLlc})
                if (bit != plan.standard)
                    StandardSet(doc.calibration, bit).validity = 0;
            standard.validity &= plan.bits | (plan.standard == kStandardOpen ? zeroed : 0);
            // The open keeps just the zeros written by this step, because its measured parts
            // belong to the former mode.
            if (forward == kForwardThrough)
                doc.calibration.openStandard.validity = zeroed;
        }
    }
    RefreshStatus();
    // Runs after a cancel as well, and puts the reading's own mode and direction back in place of
    // the step's.
    StartLiveReading();
    return result;
}

void UnguidedCalibration::SetIsolationDuringOpen(bool on)
{
    m_isolationDuringOpen = on;
    // Changes the isolation steps alone. DecideEnabling is not called, so the plan set by the last
    // measured step survives.
    m_stepEnabled[kForwardIsolation] = !on;
    if (m_doc.sParamCalibrationMode & 2)
        m_stepEnabled[kReverseIsolation] = !on;
    RefreshStatus();
}

void UnguidedCalibration::SetSkipIsolation(bool on)
{
    m_skipIsolation = on;
    m_stepEnabled[kForwardIsolation] = !on;
    if (on) {
        m_isolationDuringOpen = false;
        // Zeroing normally happens after a through scan; a through that is already valid gets it
        // here. The icons must still be those of the last refresh, as RefreshStatus would turn
        // InvalidEnabled into InvalidDisabled.
        if (m_icons[kForwardThrough] == Icon::ValidEnabled && m_icons[kForwardIsolation] == Icon::InvalidEnabled) {
            ZeroIsolation(0);
            m_measured = true;
        }
    }
    RefreshStatus();
}

void UnguidedCalibration::SetShowReverse(bool on)
{
    m_showReverse = on;
    m_doc.scanDirection = on ? 1 : 0;
    // The direction is read when a reading starts, so a running one must be restarted.
    if (m_readingRunning)
        StartLiveReading();
}

void UnguidedCalibration::ClearAll()
{
    m_measured = false;
    for (int bit : {kStandardOpen, kStandardShort, kStandardLoad, kStandardThrough, kStandardLlc})
        StandardSet(m_doc.calibration, bit).validity = 0;
    // With the open's validity gone, the plan falls back to the document's scan setup.
    DecideEnabling();
}

int UnguidedCalibration::Close()
{
    CCorvaneDoc& doc = m_doc;
    doc.unguidedCalibrationDialog = nullptr;
    StopLiveReading();
    CalibrationState& c = doc.calibration;
    // The standards this kind does not measure take the open's flag word, so that they do not fail
    // the consistency check of the measured ones.
    auto adopt = [&](ScanDataSet& set) {
        if (set.axisFlags != c.openStandard.axisFlags) {
            set.axisFlags = c.openStandard.axisFlags;
            // The old data were taken under other flags, so they cannot stay valid once the word
            // is replaced.
            set.validity = 0;
        }
    };
    // Needed only for a one-direction calibration that was really measured and is not always dual;
    // the other kinds measure all these standards.
    if (m_measured && (doc.sParamCalibrationMode & 4) && !(m_alwaysDual && *m_alwaysDual)) {
        const uint32_t open = c.openStandard.axisFlags;
        // This is still the mode of the last reading, so the test has to come before the saved
        // mode is restored below.
        if (doc.instrumentMode == kModeTransmission && c.throughStandard.axisFlags == open) {
            adopt(c.shortStandard);
            adopt(c.loadStandard);
        } else if (doc.instrumentMode == kModeReflection && c.shortStandard.axisFlags == open && c.loadStandard.axisFlags == open) {
            adopt(c.throughStandard);
        }
    }
    // The user's options are kept whether or not anything was measured, while direction, mode and
    // scale return to their saved values.
    doc.unguidedCalPrompts = m_promptSwitch ? 1 : 0;
    doc.unguidedCalSeparateIso = m_isolationDuringOpen ? 1 : 0;
    doc.cdsSkipIsoScan = m_skipIsolation ? 1 : 0;
    doc.scanDirection = m_savedDirection;
    doc.instrumentMode = m_savedMode;
    doc.logarithmicScan = m_savedLogScan;
    // 1 when a step succeeded, or isolation was zeroed, since the last ClearAll; otherwise 2, as
    // for a cancelled dialog.
    return m_measured ? 1 : 2;
}

} // namespace corvane
