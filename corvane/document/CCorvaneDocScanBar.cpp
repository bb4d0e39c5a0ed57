// The document's side of the scan bar: the plan written into the bar, the entries read back and
// checked, and the handlers of the bar's edits and combos. UI thread only.

#include "corvane/document/CCorvaneDoc.h"

#include "corvane/document/LeftViewPort.h"
#include "corvane/document/MainFramePort.h"
#include "corvane/document/ScanBarFormat.h"

#include <climits>
#include <cstdlib>

namespace corvane {

namespace {

enum ScanBarMessage : int {
    kMsgEndFrequencyBeforeStart = 339,
    kMsgTooManyScanPoints = 345,
    kMsgBuffersNotAllocated = 356,
    kMsgReportStepLimit = 424,
    kMsgWidthNotPositive = 707,
    kMsgAverageOutOfRange = 1161,
};

constexpr int32_t kReportMaxSteps = 32766;
constexpr int32_t kMaxEnteredSteps = 50000;
constexpr int32_t kMaxAverage = 10000;
// The edits are read as at most this many characters.
constexpr size_t kEditTextLimit = 128;

// The edit's text as a decimal integer: the leading number, 0 when there is none; values beyond the
// 32-bit range stand at its ends.
int32_t editInteger(const MainFramePort& frame, int controlId)
{
    const std::string text = frame.GetBarControlText(controlId).substr(0, kEditTextLimit);
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return int32_t(value);
}

// The first failing check of the entered plan (its message id), or 0.
int planMessage(int mode, double a, double b, double low, double high, double steps, double divisions)
{
    switch (mode) {
    case 0:
        return low > a - b / 2 ? kMsgStartBelowMinimum
               : a + b / 2 > high ? kMsgEndAboveMaximum
               : b <= 0 ? kMsgWidthNotPositive
                        : 0;
    case 1:
        return low > a ? kMsgStartBelowMinimum : b > high ? kMsgEndAboveMaximum : a >= b ? kMsgEndFrequencyBeforeStart : 0;
    case 3:
        return b > high ? kMsgEndAboveMaximum : low >= b ? kMsgEndBelowStart : 0;
    case 4:
    case 5: {
        const double w = (mode == 4 ? steps : divisions) * b / 2;
        return low > a - w ? kMsgStartBelowMinimum
               : a + w > high ? kMsgEndAboveMaximum
               : b <= 0 ? kMsgWidthNotPositive
                        : 0;
    }
    case 6:
    case 7:
        return low > a                                          ? kMsgStartBelowMinimum
               : b < 0                                          ? kMsgEndFrequencyBeforeStart
               : a + (mode == 6 ? steps : divisions) * b > high ? kMsgEndAboveMaximum
                                                                : 0;
    default:
        return 0;
    }
}

} // namespace

int CCorvaneDoc::ShowScanBar()
{
    const double low = harmonicNumber * minimumFrequency;
    double first = startFrequency;
    double second = freqPerDivision;
    switch (frequencyScanMode) {
    case 0: first = centreFrequency; second = spanFrequency; break;
    case 1: first = startFrequency; second = stopFrequency; break;
    case 2: first = low; second = harmonicNumber * maximumFrequency; break;
    case 3: first = low; second = stopFrequency; break;
    case 4: first = centreFrequency; second = freqPerStep; break;
    case 5: first = centreFrequency; second = freqPerDivision; break;
    case 6: first = startFrequency; second = freqPerStep; break;
    default: break;
    }
    fromZero = frequencyScanMode == 3 ? 1 : 0;
    if (m_mainFrame)
        m_mainFrame->ShowScanFrequencies(frequencyScanMode, startCentreUnits, stopSpanUnits,
                                         useGhzInFrequencySelection, traceSteps, traceAverage, first, second);
    return 0;
}

// Entries outside the analyser's range are reported and still kept; the pre-scan check refuses a plan
// that cannot be scanned. Without a scan bar the stored plan stands. Returns the message shown, or 0.
int CCorvaneDoc::ReadScanBar()
{
    double a = 0.0;
    double b = 0.0;
    const bool read = m_mainFrame && m_mainFrame->ReadScanFrequencies(a, b, &startCentreUnits, &stopSpanUnits,
                                                                      useGhzInFrequencySelection) != 0;
    int message = 0;
    if (read) {
        message = planMessage(frequencyScanMode, a, b, harmonicNumber * minimumFrequency,
                                        harmonicNumber * maximumFrequency, traceSteps, horizontalDivisions);
        if (message)
            ShowMessage(message);
        switch (frequencyScanMode) {
        case 0: centreFrequency = a; spanFrequency = b; break;
        case 1: startFrequency = a; stopFrequency = b; break;
        case 3: stopFrequency = b; break;
        case 4: centreFrequency = a; freqPerStep = b; break;
        case 5: centreFrequency = a; freqPerDivision = b; break;
        case 6: startFrequency = a; freqPerStep = b; break;
        case 7: startFrequency = a; freqPerDivision = b; break;
        default: break;
        }
    }
    ShowScanBar();
    ApplySettings(false, false);
    return message;
}

void CCorvaneDoc::OnFrequencyEntry() { ReadScanBar(); }

void CCorvaneDoc::OnEntryModeChanged()
{
    const int mode = m_mainFrame ? m_mainFrame->GetBarComboSelection(kIdcEntryMode) : -1;
    if (mode >= 0)
        frequencyScanMode = mode;
    ShowScanBar();
    ReadScanBar();
}

// A negative count is no plan at all and is refused like a count the report cannot show.
void CCorvaneDoc::OnStepsChanged()
{
    if (!m_mainFrame)
        return;
    const int32_t value = editInteger(*m_mainFrame, kIdcSteps);
    if (value == traceSteps || value < 0)
        return;
    if (reportViewActive && value > kReportMaxSteps) {
        ShowMessage(kMsgReportStepLimit);
        return;
    }
    if (value > kMaxEnteredSteps) {
        ShowMessage(kMsgTooManyScanPoints);
        return;
    }
    if (repetitiveScanRunning || singleScanRunning || calibrationInProgress) {
        int report = 1;
        EndScanThread(report);
        repetitiveScanRunning = 0;
        singleScanRunning = 0;
        calibrationInProgress = 0;
        SetScanButtonCaptions();
    }
    if (value <= pointCapacity) {
        traceSteps = value;
    } else if (AllocateBuffers(value + 1)) {
        pointCapacity = value;
        traceSteps = value;
    } else {
        AllocateBuffers(0);
        ShowMessage(kMsgBuffersNotAllocated);
        pointCapacity = 0;
        traceSteps = 0;
    }
    scanDataPresent = 0;
    ReadScanBar();
    graphFullRedraw = 1;
    rawScan.validity = 0;
    correctedScan.validity = 0;
    RedrawActiveView();
}

void CCorvaneDoc::OnAveragesChanged()
{
    if (!m_mainFrame)
        return;
    const int32_t value = editInteger(*m_mainFrame, kIdcAverages);
    if (value < 1 || value > kMaxAverage) {
        ShowMessage(kMsgAverageOutOfRange);
        return;
    }
    traceAverage = value;
    if (LeftViewPort* tree = GetLeftView())
        tree->FillInstrumentModeGroup();
}

} // namespace corvane
