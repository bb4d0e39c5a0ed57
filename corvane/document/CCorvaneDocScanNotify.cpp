// The document's binding of the sweep threads' notifications and the run bookkeeping that the scan
// control needs of them: point counting, and at the end of a scan the join of the finished thread
// before the next pass or a retry starts. UI thread only.

#include "corvane/document/CCorvaneDoc.h"

#include "corvane/acquisition/scan/ScanThread.h"
#include "corvane/document/MeasurementDialogPort.h"

#include <thread>

namespace corvane {

bool CCorvaneDoc::OnNotification(int id)
{
    switch (id) {
    case ID_DLGSCAN_ENDED:
        OnDialogScanEnded();
        return true;
    case ID_DLGSCAN_STARTED:
        OnDialogScanStarted();
        return true;
    case ID_DLGSCAN_POINT:
        OnDialogScanPoint();
        return true;
    case ID_SCAN_STARTED:
        OnScanStarted();
        return true;
    case ID_SCAN_POINT:
        OnScanPoint();
        return true;
    case ID_SCAN_ENDED:
        OnScanEnded();
        return true;
    case ID_READING:
        OnReading();
        return true;
    case ID_READING_ENDED:
        OnReadingEnded();
        return true;
    case ID_UNGUIDED_READING:
        OnUnguidedReading();
        return true;
    default:
        return false;
    }
}

void CCorvaneDoc::OnScanStarted() { pointsReceived = 0; }

void CCorvaneDoc::OnScanPoint()
{
    if (pointsReceived <= traceSteps)
        ++pointsReceived;
}

// The thread posts its end id before its last writes: it is joined (without a stop request, which
// would turn its normal end into a stop) before the block is reused. A repeat pass or a retry that
// cannot start leaves its run flag set and no thread; the next stop or start request ends the run.
void CCorvaneDoc::OnScanEnded()
{
    ScanRequest& r = *m_scanRequest;
    if (SweepThreadHeld()) {
        const auto deadline = std::chrono::steady_clock::now() + kThreadStopTimeout;
        while (r.running.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        m_sweepThread->Join(kThreadStopTimeout);
    }
    if (!(repetitiveScanRunning || singleScanRunning))
        return;
    processedPointCount = traceSteps;
    const bool failed = r.status.load() != kScanOk;
    if (failed && !ioErrorRetry) {
        ReportScanError();
        repetitiveScanRunning = 0;
        singleScanRunning = 1;
        scanDataPresent = 0;
    }
    if (repetitiveScanRunning || (failed && ioErrorRetry)) {
        StartScan(rawScan, ID_SCAN_STARTED, ID_SCAN_POINT, ID_SCAN_ENDED, traceAverage, 0, rfDdsOffsetInUse != 0);
        return;
    }
    singleScanRunning = 0;
    scanDataPresent = failed ? 0 : 1;
    SetScanButtonCaptions();
}

void CCorvaneDoc::OnDialogScanStarted() { dialogScanProgress = 0; }
void CCorvaneDoc::OnDialogScanPoint() { ++dialogScanProgress; }
void CCorvaneDoc::OnReading() { ++dialogScanProgress; }
void CCorvaneDoc::OnUnguidedReading() { ++dialogScanProgress; }

void CCorvaneDoc::OnDialogScanEnded()
{
    if (activeMeasurementDialog)
        activeMeasurementDialog->OnScanComplete();
}

void CCorvaneDoc::OnReadingEnded()
{
    if (activeMeasurementDialog)
        activeMeasurementDialog->OnScanComplete();
}

} // namespace corvane
