// Scan control: filling the scan request, starting the sweep thread of the interface type, the run
// states of the scan commands, and the stop and join sequence. UI thread only.

#include "corvane/document/CCorvaneDoc.h"

#include "corvane/acquisition/device/CDevice.h"
#include "corvane/acquisition/remote/RemoteDeviceClient.h"
#include "corvane/acquisition/scan/ScanThread.h"
#include "corvane/document/MainFramePort.h"
#include "corvane/document/MeasurementDialogPort.h"
#include "platform/base/Log.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace corvane {

namespace {

constexpr int kMsgStartFailed = 352;
constexpr uint32_t kSampleBothAdcs = 64;
constexpr uint32_t kSampleAdc2Only = 128;

// LTC2440 speed codes of "ADC Current Mode" 1 to 10.
constexpr uint32_t kSpeedCodes[10] = {15, 9, 8, 7, 6, 5, 4, 3, 2, 1};

struct StatusMessage {
    int32_t status;
    int messageId;
};
constexpr StatusMessage kStatusMessages[] = {
    {1, 343},   {2, 337},   {3, 335},   {4, 334},   {7, 1200},  {8, 408},   {9, 1202},
    {10, 1203}, {11, 1204}, {12, 1205}, {13, 1206}, {14, 1207}, {15, 1208}, {16, 1209},
    {17, 1201}, {512, 344},
};

uint32_t speedCode(int adcMode) { return adcMode >= 1 && adcMode <= 10 ? kSpeedCodes[adcMode - 1] : 0; }

// Waits (zero-length sleeps) until the thread has cleared its running byte.
bool waitNotRunning(const ScanRequest& request, std::chrono::steady_clock::time_point deadline)
{
    while (request.running.load()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace

void CCorvaneDoc::CreateDevice()
{
    m_device = std::make_unique<CDevice>(customVnaDllName, deviceInstance, &RemoteDeviceClient::Create);
    m_device->SetMode(interfaceTypeId, &remoteSystemIpAddress, &serverPortNumber);
}

// A run still going is ended first: the thread uses the device until it clears its running byte.
void CCorvaneDoc::DeleteDevice()
{
    if (m_scanRequest && SweepThreadHeld()) {
        int report = 0;
        EndScanThread(report);
    }
    m_sweepThread.reset();
    m_device.reset();
}

void CCorvaneDoc::AllocateScanRequest()
{
    m_scanRequest = std::make_unique<ScanRequest>();
    m_sweepThread = std::make_unique<ScanThread>();
}

void CCorvaneDoc::FreeScanRequest()
{
    m_sweepThread.reset();
    m_scanRequest.reset();
}

bool CCorvaneDoc::SweepThreadHeld() const { return m_sweepThread && m_sweepThread->Held(); }

void CCorvaneDoc::SetScanButtonCaptions()
{
    if (m_mainFrame)
        m_mainFrame->SetScanButtonCaptions(repetitiveScanRunning, singleScanRunning, calibrationInProgress);
}

// Fields that a scan and a fixed-frequency reading fill alike.
void CCorvaneDoc::FillCommonScanFields(double frequencyOffset)
{
    ScanRequest& r = *m_scanRequest;
    r.ddsClock = ddsClockFrequency;
    r.window = m_context.mainWindow;
    r.parallelPort = nullptr;
    r.remoteSettings = nullptr;
    r.msaLink = nullptr;
    r.device = m_device.get();
    r.msaHardware = &msaHardware;
    r.pointBytes = pointBytes.empty() ? nullptr : pointBytes.data();
    r.msaPath = nullptr;
    r.rfDdsOffset = frequencyOffset;
    r.autoPowerdownDds = uint8_t(autoPowerdownDds != 0);
    r.phaseChangeDelay = phaseChangeDelay;
    r.harmonicWord = uint32_t(cdsHarmonicMode);
    r.adcTimeout = adcTimeout;
    r.secondDdsPhaseStepping = 0;
    r.word48 = uint8_t(dds9912 != 0);
    r.resultScale = adcVoltsPerCount;
    r.skipReadBackChecks = 0;
    if (useRefMode) {
        r.referenceWord = uint32_t(referenceModeConfig);
        r.referenceValid = 1;
        r.rfIv = 0;
    } else if (rfIvModeInUse) {
        r.referenceWord = uint32_t(rfIvMode);
        r.referenceValid = 1;
        r.rfIv = 1;
    } else {
        r.referenceValid = 0;
        r.rfIv = 0;
    }
    r.switchLineValue = switchLineValue;
    r.stopWord = kStopRunning;
    r.status = kScanOk;
}

// The procedure of the interface and hardware type; null when that combination has none (or the
// firmware is too old). Sets the block's link pointers for the chosen thread.
SweepThreadProcedure CCorvaneDoc::SelectSweepProcedure(bool checkVersion)
{
    ScanRequest& r = *m_scanRequest;
    if (hardwareType == 0) {
        switch (interfaceTypeId) {
        case kDeviceUsb:
            if (checkVersion && !CheckCodeVersion())
                return nullptr;
            [[fallthrough]];
        case kDeviceTcpClient:
        case kDevicePlugin:
            m_remoteSettings = {remoteSystemIpAddress, serverPortNumber, clientPortNumber};
            r.remoteSettings = &m_remoteSettings;
            return m_sweepProcedures.usb;
        case kDeviceParallel:
            r.parallelPort = m_parallelPort.get();
            return m_sweepProcedures.parallel;
        default:
            return nullptr;
        }
    }
    if (hardwareType == 1 && interfaceTypeId == kDeviceUsb) {
        if (checkVersion && !CheckCodeVersion())
            return nullptr;
        return m_sweepProcedures.msa;
    }
    return nullptr;
}

bool CCorvaneDoc::StartSweepThread(SweepThreadProcedure procedure)
{
    ScanRequest& r = *m_scanRequest;
    if (!procedure || !m_sweepThread->Start(procedure, &r)) {
        r.running = 0;
        return false;
    }
    ++sweepThreadId;
    return true;
}

bool CCorvaneDoc::StartScan(ScanDataSet& target, uint32_t startId, uint32_t pointId, uint32_t endId, int readings,
                            uint8_t hold, bool useRfOffset)
{
    ScanRequest& r = *m_scanRequest;
    // The block belongs to a thread that has not been joined: it is not touched.
    if (SweepThreadHeld() && (r.running.load() || !m_sweepThread->Join(kThreadStopTimeout)))
        return false;
    // Readings per sample divide the thread's sums; the arrays hold steps + 1 points.
    const int32_t steps = traceSteps;
    if (readings < 1 || steps < 2 || steps > pointCapacity) {
        logMessage("scan", "refused: %d readings per sample, %d steps (capacity %d)", readings, steps, pointCapacity);
        r.running = 0;
        return false;
    }

    const bool transverter = selectedTransverter >= 1 && size_t(selectedTransverter) < transverters.size();
    const double lo = transverter ? transverters[size_t(selectedTransverter)].localOscillator : 0.0;
    double d = scanStart - lo;
    r.frequencyRises = 1;
    if (d < 0.0 && transverter) {
        r.frequencyRises = 0;
        d = -d;
    }
    LoadDeviceConfigRecords();

    target.referenceImpedance = systemReferenceZ;
    const int bits = dds9912 ? 48 : 32;
    r.steps = steps;
    r.startFrequency = d;
    r.startTuningWord = std::ldexp(d, bits) / ddsClockFrequency;
    r.logarithmicSweep = uint8_t(logarithmicScan != 0);
    if (logarithmicScan) {
        const double ratio = std::pow(10.0, (std::log10(scanStop) - std::log10(scanStart)) / steps);
        r.wordStep = ratio;
        r.step = ratio;
    } else {
        r.step = (scanStop - scanStart) / steps;
        r.wordStep = std::ldexp(scanStop - scanStart, bits) / ddsClockFrequency / steps;
    }
    FillCommonScanFields(useRfOffset ? rfDdsOffsetFrequency : 0.0);
    r.startId = startId;
    r.pointId = pointId;
    r.endId = endId;
    r.sweepCurrentStartDelay = sweepCurrentStartDelay;
    r.adcCurrentStepDelay = adcCurrentStepDelay;
    r.hold = hold;

    UpdateSwitchLines();
    SetAttenuator(scanDirection ? reverseAttenuatorSetting : forwardAttenuatorSetting);
    r.switchLineValue = switchLineValue;
    r.switchInversionMask = (switch0InvertedDuringScan ? 1u : 0u) | (switch1InvertedDuringScan ? 2u : 0u);

    const bool reverse = scanDirection != 0;
    const bool swapped = swapDetectorsOnReverseScan && reverse;
    const int32_t refl = swapped ? transmissionAdc : reflectionAdc;
    const int32_t trans = swapped ? reflectionAdc : transmissionAdc;
    uint32_t sample = 0;
    std::vector<Complex>* first = nullptr;
    std::vector<Complex>* second = nullptr;
    if (instrumentMode == 2 || instrumentMode == 3 || alwaysDoDualScan) {
        r.reflectionAdc = refl;
        r.transmissionAdc = trans;
        sample = kSampleBothAdcs;
        first = reverse ? &target.S22 : &target.S11;
        second = reverse ? &target.S12 : &target.S21;
    } else if (instrumentMode == 0) {
        r.reflectionAdc = refl;
        r.transmissionAdc = 0;
        sample = refl == 2 ? kSampleAdc2Only : 0;
        first = reverse ? &target.S22 : &target.S11;
    } else {
        r.reflectionAdc = 0;
        r.transmissionAdc = trans;
        sample = trans == 2 ? kSampleAdc2Only : 0;
        first = reverse ? &target.S12 : &target.S21;
    }
    r.sampleWord = sample | speedCode(adcCurrentMode);
    size_t capacity = first->size();
    if (second)
        capacity = std::min(capacity, second->size());
    if (capacity < size_t(steps) + 1) {
        logMessage("scan", "refused: the target holds %zu points, the plan %d", capacity, steps + 1);
        r.running = 0;
        return false;
    }
    r.firstDestination = first->data();
    r.secondDestination = second ? second->data() : nullptr;
    r.destinationCapacity = int32_t(capacity);

    r.readingsPerSample = readings;
    r.running = 1;
    r.fixedFrequency = 0;
    r.overlapDdsAndAdc = uint8_t(overlapDdsAndAdc != 0);
    return StartSweepThread(SelectSweepProcedure(true));
}

bool CCorvaneDoc::StartFixedFrequency(uint32_t pointId, Complex* first, Complex* second, uint32_t endId, double frequency)
{
    ScanRequest& r = *m_scanRequest;
    if (SweepThreadHeld() && (r.running.load() || !m_sweepThread->Join(kThreadStopTimeout)))
        return false;
    const bool transverter = selectedTransverter >= 1 && size_t(selectedTransverter) < transverters.size();
    const double lo = transverter ? transverters[size_t(selectedTransverter)].localOscillator : 0.0;
    double f = frequency == 0.0 ? scanStart - lo : frequency;
    f = std::abs(f);
    const int bits = dds9912 ? 48 : 32;
    r.frequencyRises = 1;
    r.startFrequency = f;
    r.startTuningWord = std::ldexp(f, bits) / ddsClockFrequency;
    r.steps = 0;
    r.wordStep = 0.0;
    r.step = 0.0;
    r.logarithmicSweep = 0;
    FillCommonScanFields(0.0);
    r.startId = 0;
    r.pointId = pointId;
    r.endId = endId;
    r.sweepCurrentStartDelay = 0;
    r.adcCurrentStepDelay = 0;
    r.hold = 1;
    r.switchInversionMask = 0;

    const bool dual = instrumentMode == 2 || instrumentMode == 3 || alwaysDoDualScan;
    if (dual || instrumentMode == 0)
        r.reflectionAdc = reflectionAdc;
    else
        r.reflectionAdc = 0;
    r.transmissionAdc = (dual || instrumentMode != 0) ? transmissionAdc : 0;
    uint32_t sample = dual ? kSampleBothAdcs : 0;
    if (!dual)
        sample = ((instrumentMode == 0 ? reflectionAdc : transmissionAdc) == 2) ? kSampleAdc2Only : 0;
    r.sampleWord = sample | speedCode(adcCurrentMode);
    r.firstDestination = first;
    r.secondDestination = dual ? second : nullptr;
    r.destinationCapacity = first ? 1 : 0;

    r.readingsPerSample = 1;
    r.running = 1;
    r.fixedFrequency = 1;
    r.overlapDdsAndAdc = 0;
    if (!first || (dual && !second)) {
        r.running = 0;
        return false;
    }
    return StartSweepThread(SelectSweepProcedure(true));
}

int CCorvaneDoc::RunDialogScan(MeasurementDialogPort* dialog, const std::function<int()>& runModal, ScanDataSet& target,
                               int readings)
{
    activeMeasurementDialog = dialog;
    if (!StartScan(target, ID_DLGSCAN_STARTED, ID_DLGSCAN_POINT, ID_DLGSCAN_ENDED, readings, 1, false)) {
        activeMeasurementDialog = nullptr;
        ShowMessage(kMsgStartFailed);
        return 2;
    }
    int result = runModal();
    activeMeasurementDialog = nullptr;
    EndDialogRun(result);
    return result;
}

// A thread error is shown once, by the end notification or here, and turns the dialog's OK into
// Cancel.
void CCorvaneDoc::EndDialogRun(int& result)
{
    int report = 0;
    EndScanThread(report);
    if (m_scanRequest->status.load() == kScanOk)
        return;
    ReportRunErrorOnce();
    if (result == 1)
        result = 2;
}

int CCorvaneDoc::RunDialogReading(MeasurementDialogPort* dialog, const std::function<int()>& runModal, double frequency)
{
    activeMeasurementDialog = dialog;
    if (!StartFixedFrequency(ID_READING, &fixedReading1, &fixedReading2, ID_READING_ENDED, frequency)) {
        activeMeasurementDialog = nullptr;
        ShowMessage(kMsgStartFailed);
        return 2;
    }
    fixedReadingRunning = 1;
    int result = runModal();
    activeMeasurementDialog = nullptr;
    fixedReadingRunning = 0;
    EndDialogRun(result);
    return result;
}

void CCorvaneDoc::OnRepetitiveScan()
{
    if (!CheckToolsClosed())
        return;
    if (singleScanRunning) {
        repetitiveScanRunning = 1;
        singleScanRunning = 0;
        calibrationInProgress = 0;
        return;
    }
    repetitiveScanRunning = uint8_t(PrepareScan());
    SetScanButtonCaptions();
    if (repetitiveScanRunning &&
        !StartScan(rawScan, ID_SCAN_STARTED, ID_SCAN_POINT, ID_SCAN_ENDED, traceAverage, 0, rfDdsOffsetInUse != 0)) {
        ShowMessage(kMsgStartFailed);
        repetitiveScanRunning = 0;
        SetScanButtonCaptions();
    }
}

void CCorvaneDoc::OnSingleScan()
{
    const bool wasSingle = singleScanRunning != 0;
    if (!CheckToolsClosed())
        return;
    if (repetitiveScanRunning) {
        repetitiveScanRunning = 0;
        singleScanRunning = 1;
        calibrationInProgress = 0;
        return;
    }
    singleScanRunning = uint8_t(PrepareScan() && !wasSingle);
    SetScanButtonCaptions();
    if (singleScanRunning &&
        !StartScan(rawScan, ID_SCAN_STARTED, ID_SCAN_POINT, ID_SCAN_ENDED, traceAverage, 0, rfDdsOffsetInUse != 0)) {
        ShowMessage(kMsgStartFailed);
        singleScanRunning = 0;
        SetScanButtonCaptions();
    }
}

bool CCorvaneDoc::PrepareScan()
{
    if (!CheckStepCount())
        return false;
    SetScanFlags(rawScan.validity);
    if (logarithmicScan)
        rawScan.axisFlags |= kAxisLogarithmic;
    else
        rawScan.axisFlags &= ~kAxisLogarithmic;
    if (!(repetitiveScanRunning || singleScanRunning || calibrationInProgress))
        return CheckHardwareReady(true);
    int report = 1;
    EndScanThread(report);
    calibrationInProgress = 0;
    repetitiveScanRunning = 0;
    singleScanRunning = 0;
    scanDataPresent = 1;
    graphFullRedraw = 1;
    return false;
}

void CCorvaneDoc::SetScanFlags(uint32_t& validity) const
{
    const bool reverse = scanDirection != 0;
    if (instrumentMode == 2 || instrumentMode == 3 || alwaysDoDualScan) {
        validity |= reverse ? (kValidS12 | kValidS22) : (kValidS21 | kValidS11);
        return;
    }
    switch (instrumentMode) {
    case 0:
        validity = reverse ? kValidS22 : kValidS11;
        break;
    case 1:
        validity = reverse ? kValidS12 : kValidS21;
        break;
    case 4:
        validity = reverse ? 0u : uint32_t(kValidS21);
        break;
    default:
        break;
    }
}

bool CCorvaneDoc::EndScanThread(int& reportFlag)
{
    ScanRequest& r = *m_scanRequest;
    const auto deadline = std::chrono::steady_clock::now() + kThreadStopTimeout;
    int32_t running = kStopRunning;
    r.stopWord.compare_exchange_strong(running, kStopRequested);
    bool ended = true;
    if (SweepThreadHeld() && r.stopWord.load() == kStopRequested)
        ended = waitNotRunning(r, deadline);
    if (reportFlag == 1 && r.status.load() != kScanOk) {
        ReportScanError();
        reportFlag = 2;
    }
    if (SweepThreadHeld()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        ended = m_sweepThread->Join(std::max(left, std::chrono::milliseconds(0))) && ended;
    }
    if (!ended)
        logMessage("scan", "the sweep thread did not end within %lld ms", static_cast<long long>(kThreadStopTimeout.count()));
    return ended;
}

void CCorvaneDoc::StopScan()
{
    if (!(repetitiveScanRunning || singleScanRunning))
        return;
    int report = 1;
    EndScanThread(report);
    calibrationInProgress = 0;
    repetitiveScanRunning = 0;
    singleScanRunning = 0;
    SetScanButtonCaptions();
}

int CCorvaneDoc::ReportScanError()
{
    const int32_t status = m_scanRequest->status.load();
    for (const StatusMessage& entry : kStatusMessages)
        if (entry.status == status)
            ShowMessage(entry.messageId);
    return 1;
}

} // namespace corvane
