// The document's handlers of a scan's notifications: each point corrected, processed and drawn as it
// arrives; at the end of a pass the thread joined, its error reported or the run retried, the whole
// scan corrected and processed, the stores averaged, the next, reverse or no pass started, and at
// the end of a run the lines restored and the automation client told. UI thread only.

#include "corvane/document/CCorvaneDoc.h"

#include "corvane/document/EqCctViewPort.h"
#include "corvane/document/GraphViewPort.h"
#include "corvane/document/MainFramePort.h"
#include "corvane/document/ReportViewPort.h"
#include "corvane/document/ToolWindowPort.h"
#include "corvane/document/scan/ScanControl.h"
#include "platform/base/Log.h"
#include "platform/notify/NotificationSink.h"

#include <algorithm>

namespace corvane {

namespace {

constexpr int kMsgStartFailed = 352;

} // namespace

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
        // A retry posts a scan command to the main window; it arrives after the end handler returned.
        return m_scan->OnScanCommand(id);
    }
}

void CCorvaneDoc::OnScanStarted()
{
    if (scanProgressBarVisible && m_mainFrame) {
        m_mainFrame->SetProgressPosition(0);
        m_mainFrame->SetProgressColour(scanDirection ? MainFramePort::kProgressRed
                                                     : MainFramePort::kProgressDefaultColour);
    }
    pointsReceived = 0;
}

// The thread stored point i before it posted its id. An id beyond the plan has no point to read.
void CCorvaneDoc::OnScanPoint()
{
    const int point = pointsReceived;
    if (point < 0 || point > traceSteps || traceSteps > pointCapacity)
        return;
    CorrectAndProcessScanPoint(point);
    pointsReceived = point + 1;
    if (scanProgressBarVisible && m_mainFrame && traceSteps > 0)
        m_mainFrame->SetProgressPosition(std::min(pointsReceived * 100 / traceSteps, 100));
    if (reportViewActive) {
        if (ReportViewPort* report = GetReportView())
            report->AddScanPoint();
    } else if (!eqCctViewActive) {
        if (GraphViewPort* graph = GetGraphView())
            graph->DrawNewPoints();
    }
}

// What waited for the run's end reaches the route first, then the lines go back to the user's.
void CCorvaneDoc::EndRun()
{
    m_scan->RunEnded();
    SetAttenuator(currentAttenuator);
    RestoreSwitchLines();
    PostAutomationCompletion();
}

// What the averaging window's Accumulate does for each store it feeds; the settings are applied
// once after the last store.
void CCorvaneDoc::AccumulateAveragedStores()
{
    ToolWindowPort* window = GetToolWindow(ToolWindowKind::AverageControl);
    if (!window || (averagedStoresMask & 0xF) == 0)
        return;
    for (int store = 0; store < int(kStoreCount); ++store)
        if (averagedStoresMask & (1u << store))
            AverageIntoStore(correctedScan, store);
    ApplySettings(true, false);
    window->RefreshFromDocument();
}

void CCorvaneDoc::OnScanEnded()
{
    ScanControl& scan = *m_scan;
    const ScanRequest& r = scan.Request();
    if (scanProgressBarVisible && m_mainFrame) {
        m_mainFrame->SetProgressPosition(0);
        m_mainFrame->SetProgressColour(MainFramePort::kProgressDefaultColour);
    }
    // A run stopped by a command has no flag left; the stop has joined the thread and shown its
    // error. Nothing more runs: no retry, no reverse pass, no completion.
    if (!(repetitiveScanRunning || singleScanRunning)) {
        scan.JoinFinishedThread();
        scanDirection = uint8_t(performReverseScan != 0);
        SetAttenuator(currentAttenuator);
        RestoreSwitchLines();
        return;
    }
    const int32_t status = r.status.load();
    if (status != kScanOk && ioErrorRetry) {
        const bool wasSingle = singleScanRunning != 0;
        repetitiveScanRunning = 0;
        singleScanRunning = 0;
        // The command's start finds the block free.
        scan.JoinFinishedThread();
        if (m_context.mainWindow)
            m_context.mainWindow->post(wasSingle ? ScanControl::kCmdSingleScan : ScanControl::kCmdRepetitiveScan);
        return;
    }
    if (status != kScanOk) {
        scan.ReportRunErrorOnce();
        repetitiveScanRunning = 0;
        singleScanRunning = 1;
        OnClearAllScanData();
    } else {
        CorrectAndProcessScan();
        processedPointCount = traceSteps;
        AccumulateAveragedStores();
        // The first scan autoscales the active chart; the report view has no scale.
        if (!scanDataPresent && !reportViewActive) {
            if (eqCctViewActive) {
                if (EqCctViewPort* view = GetEqCctView())
                    view->Autoscale();
            } else if (GraphViewPort* graph = GetGraphView()) {
                graph->AutoscaleAxes();
            }
        }
        scanDataPresent = 1;
        graphFullRedraw = 1;
        eqCctRefitNeeded = 1;
        RedrawActiveView();
    }
    // A dual run with a direction switch measures each forward pass again in reverse.
    bool reversePass = false;
    if ((instrumentMode == kModeSParameters || alwaysDoDualScan) && (switchS0 || switchS1)) {
        scanDirection = scanDirection ? 0 : 1;
        SetScanFlags(rawScan.validity);
        reversePass = scanDirection != 0;
    }
    if (!reversePass)
        singleScanRunning = 0;
    SetScanButtonCaptions();
    scan.JoinFinishedThread();
    if (!(repetitiveScanRunning || singleScanRunning)) {
        EndRun();
        return;
    }
    if (StartScan(rawScan, ID_SCAN_STARTED, ID_SCAN_POINT, ID_SCAN_ENDED, traceAverage, 0, rfDdsOffsetInUse != 0))
        return;
    // No further pass could start: the run ends here rather than waiting, with its buttons showing
    // a scan, for a stop that a client would never send.
    logMessage("scan", "the next pass did not start; the run ends");
    ShowMessage(kMsgStartFailed);
    repetitiveScanRunning = 0;
    singleScanRunning = 0;
    scanDirection = uint8_t(performReverseScan != 0);
    SetScanButtonCaptions();
    EndRun();
}

} // namespace corvane
