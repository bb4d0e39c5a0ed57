/*
 * Drives one sweep thread from the UI thread through a request block that both sides share. A
 * start joins an earlier thread, fills the block from the document, picks the procedure for the
 * hardware and interface, and launches it. From then until the join, line changes go through the
 * block's pending-change hand-over and interface changes wait behind a flag. Ending a run means a
 * stop request, a bounded wait for the running byte, a join, and then RunEnded, which lets a
 * waiting interface change through once the run flags are down too.
 */
#include "corvane/document/scan/ScanControl.h"

#include "corvane/acquisition/device/CDevice.h"
#include "corvane/acquisition/remote/RemoteDeviceClient.h"
#include "corvane/acquisition/scan/ScanThread.h"
#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/MainFramePort.h"
#include "corvane/document/MeasurementDialogPort.h"
#include "platform/base/Log.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <thread>

namespace corvane {

namespace {

constexpr int kMsgStartFailed = 352;
// Converter choice bits of the sample word. With neither set, the word asks for one converter that
// is not number 2. The low five bits hold the speed code, so the speed can be replaced without
// touching the choice.
constexpr uint32_t kSampleBothAdcs = 64;
constexpr uint32_t kSampleAdc2Only = 128;
constexpr uint32_t kSpeedCodeMask = 0x1F;

struct StatusMessage {
    int32_t status;
    int messageId;
};
// Status 6 is a failed transfer as 1 is; 5 names the converter the analyser has no constants for.
constexpr StatusMessage kStatusMessages[] = {
    {1, 343},   {2, 337},   {3, 335},   {4, 334},   {5, 1218},  {6, 343},   {7, 1200},  {8, 408},   {9, 1202},
    {10, 1203}, {11, 1204}, {12, 1205}, {13, 1206}, {14, 1207}, {15, 1208}, {16, 1209},
    {17, 1201}, {512, 344},
};

// Waits (zero-length sleeps) until the thread has cleared its running byte.
bool waitNotRunning(const ScanRequest& request, std::chrono::steady_clock::time_point deadline)
{
    // The byte is tested before the clock, so a thread that has already finished counts as ended
    // even if the deadline has passed.
    while (request.running.load()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

std::chrono::milliseconds timeLeft(std::chrono::steady_clock::time_point deadline)
{
    // Negative once the deadline has passed; clamped so that the join after it gets a zero wait,
    // not a negative one.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return std::max(left, std::chrono::milliseconds(0));
}

} // namespace

// The thread object exists from construction on and DeleteDevice replaces it at once, so the start
// methods use it without a null test.
ScanControl::ScanControl(CCorvaneDoc& doc)
    : m_doc(doc), m_request(std::make_unique<ScanRequest>()), m_thread(std::make_unique<ScanThread>())
{
}

// The thread goes before the request it reads.
ScanControl::~ScanControl()
{
    // The request also carries a raw pointer to the device, so the device may go only after the
    // thread.
    m_thread.reset();
    m_device.reset();
}

// --- The route. ---

void ScanControl::CreateDevice()
{
    CCorvaneDoc& d = m_doc;
    // Kept beside the device so that PluginPath() still names the library the device was made with
    // after the document's setting changes.
    m_pluginPath = d.ConfirmedPluginPath();
    m_device = std::make_unique<CDevice>(m_pluginPath, d.deviceInstance, &RemoteDeviceClient::Create);
    m_device->SetMode(d.interfaceTypeId, &d.remoteSystemIpAddress, &d.serverPortNumber);
}

// A run still going is ended first: the thread uses the device until it clears its running byte.
void ScanControl::DeleteDevice()
{
    if (SweepThreadHeld()) {
        // Zero keeps EndScanThread from showing a thread error while the device is being taken
        // down.
        int report = 0;
        EndScanThread(report);
    }
    // The old thread object is destroyed here, before the device that its request points to. The
    // new one is idle and ready for the next start.
    m_thread = std::make_unique<ScanThread>();
    m_device.reset();
}

bool ScanControl::CreateParallelPort()
{
    if (m_parallelPort)
        return true;
    // A failed allocation gives null, and so a false return, instead of an exception.
    m_parallelPort.reset(new (std::nothrow) CParallelPort(m_doc.parallelDriver));
    if (!m_parallelPort)
        return false;
    // A missing driver leaves a link whose writes do nothing; the user is told once, here.
    if (const int message = m_parallelPort->ConstructionMessage())
        m_doc.ShowMessage(message);
    return true;
}

void ScanControl::ReleaseParallelPort() { m_parallelPort.reset(); }

// The link sends its idle packet when it is made and before it goes.
void ScanControl::CreateMsaLink()
{
    m_msaLink = std::make_unique<CMsaLink>();
    m_msaLink->SendIdle();
}

void ScanControl::ReleaseMsaLink()
{
    if (!m_msaLink)
        return;
    m_msaLink->SendIdle();
    m_msaLink.reset();
}

// --- The guard. ---

bool ScanControl::RunActive() const { return repetitiveScanRunning || singleScanRunning || SweepThreadHeld(); }

void ScanControl::ApplyInterfaceMode()
{
    // Just the fact of a change is noted, not its values. RunEnded later reads the document's
    // settings as they are then, so several changes during a run collapse into the last.
    if (RunActive()) {
        m_modeWaiting = true;
        return;
    }
    m_modeWaiting = false;
    if (m_device)
        m_device->SetMode(m_doc.interfaceTypeId, &m_doc.remoteSystemIpAddress, &m_doc.serverPortNumber);
}

void ScanControl::RunEnded()
{
    // May be called at any point where a run could have ended. A repetitive scan keeps its flag
    // between passes, so a waiting mode is not applied between two of them.
    if (m_modeWaiting && !RunActive())
        ApplyInterfaceMode();
}

bool ScanControl::Describe(std::string* name, std::string* serial)
{
    // With a thread held the device is not asked, and the stored strings and result are returned.
    // Without a device both strings are emptied and the result is false.
    if (!SweepThreadHeld()) {
        m_described = m_device && m_device->Describe(&m_describedName, &m_describedSerial);
        if (!m_device) {
            m_describedName.clear();
            m_describedSerial.clear();
        }
    }
    *name = m_describedName;
    *serial = m_describedSerial;
    return m_described;
}

bool ScanControl::LinesThroughFacade() const
{
    // The device object exists whatever the interface type is, so the type has to be tested as
    // well. The parallel type is left out.
    const int type = m_doc.interfaceTypeId;
    return m_device && (type == kDeviceUsb || type == kDeviceTcpClient || type == kDevicePlugin);
}

// During a run the values reach the thread through the request's pending-change handshake, one
// change at a time, and the thread applies them between samples.
void ScanControl::ApplyLines(uint32_t switchLines, uint32_t attenuator)
{
    CCorvaneDoc& d = m_doc;
    if (!RunActive()) {
        // The attenuator lines are sent only after the switch lines went out with result 0.
        if (LinesThroughFacade() && m_device->SetSwitchLines(int(switchLines)) == 0)
            m_device->SetAttenuatorLines(int(attenuator));
        return;
    }
    ScanRequest& r = *m_request;
    // A mode outside 1-10 leaves the thread's speed as it is; the two line values are still handed
    // over.
    if (d.adcCurrentMode >= 1 && d.adcCurrentMode <= 10) {
        // Only the low five bits change. A word of 67 (64 for both converters, speed code 3) with
        // new code 5 becomes (67 & ~31) | 5 = 69.
        const uint32_t word = (r.sampleWord.load() & ~kSpeedCodeMask) | AdcSpeedCode(d.adcCurrentMode);
        HandOverPendingChange(r, kPendingSampleWord, word);
    }
    HandOverPendingChange(r, kPendingAttenuator, attenuator);
    HandOverPendingChange(r, kPendingSwitchLines, switchLines);
    r.switchInversionMask = (d.switch0InvertedDuringScan ? 1u : 0u) | (d.switch1InvertedDuringScan ? 2u : 0u);
}

void ScanControl::UpdateSwitchLines()
{
    CCorvaneDoc& d = m_doc;
    // With neither switch tied to the scan direction the lines stay as they were last set.
    if (!d.switchS0 && !d.switchS1)
        return;
    d.switchLineValue = 0;
    for (size_t k = 0; k < kSwitchCount; ++k) {
        uint32_t state = d.switches[k].state & 1;
        // A switch tied to the direction takes 1 for reverse and 0 for forward in place of the
        // user's state. With its invert bit set, forward gives 1 ^ 0 = 1 and raises the line, and
        // reverse gives 1 ^ 1 = 0 and leaves it low.
        if ((k == 0 && d.switchS0) || (k == 1 && d.switchS1))
            state = d.scanDirection ? 1 : 0;
        if (((d.switches[k].invert & 1) ^ state) != 0)
            d.switchLineValue |= 1u << k;
    }
    // A held thread may be using the device, so the value goes to it through the request;
    // otherwise it is sent directly. StartScan calls this after its join and therefore takes the
    // direct way.
    if (SweepThreadHeld())
        HandOverPendingChange(*m_request, kPendingSwitchLines, d.switchLineValue);
    else if (LinesThroughFacade())
        m_device->SetSwitchLines(int(d.switchLineValue));
}

void ScanControl::RestoreSwitchLines()
{
    CCorvaneDoc& d = m_doc;
    // Built from the user's states alone, without regard to the scan direction, which undoes what
    // UpdateSwitchLines put on the direction switches.
    d.switchLineValue = 0;
    for (size_t k = 0; k < kSwitchCount; ++k)
        if (((d.switches[k].invert ^ d.switches[k].state) & 1) != 0)
            d.switchLineValue |= 1u << k;
    if (SweepThreadHeld())
        HandOverPendingChange(*m_request, kPendingSwitchLines, d.switchLineValue);
    else if (LinesThroughFacade())
        m_device->SetSwitchLines(int(d.switchLineValue));
}

void ScanControl::SetAttenuator(int setting)
{
    CCorvaneDoc& d = m_doc;
    // Values 0-7 only (the unset forward and reverse settings are -1); only with the automatic option.
    if (setting < 0 || setting > 7 || !d.autoAttenuator)
        return;
    // Flips the three line bits: setting 2 (010) becomes 5 (101). The range test above keeps the
    // result within 0-7.
    const int lines = d.invertAttenuatorLines ? setting ^ 7 : setting;
    if (SweepThreadHeld())
        HandOverPendingChange(*m_request, kPendingAttenuator, uint32_t(lines));
    else if (LinesThroughFacade())
        m_device->SetAttenuatorLines(lines);
}

// --- Scan commands. ---

bool ScanControl::OnScanCommand(int id)
{
    switch (id) {
    case kCmdRepetitiveScan:
        OnRepetitiveScan();
        return true;
    case kCmdSingleScan:
        OnSingleScan();
        return true;
    default:
        return false;
    }
}

void ScanControl::SetScanButtonCaptions()
{
    if (MainFramePort* frame = m_doc.GetMainFrame())
        frame->SetScanButtonCaptions(repetitiveScanRunning, singleScanRunning, calibrationInProgress);
}

void ScanControl::OnRepetitiveScan()
{
    CCorvaneDoc& d = m_doc;
    if (!d.CheckToolsClosed())
        return;
    // A single scan under way is turned into a repetitive one by its flags alone; the thread is
    // neither stopped nor started again.
    if (singleScanRunning) {
        repetitiveScanRunning = 1;
        singleScanRunning = 0;
        calibrationInProgress = 0;
        return;
    }
    // The same command starts and stops. With a repetitive scan running and a valid step count,
    // PrepareScan ends it and returns false, which leaves the flag at 0 and skips the start below.
    repetitiveScanRunning = uint8_t(PrepareScan());
    SetScanButtonCaptions();
    if (repetitiveScanRunning && !StartScan(d.rawScan, ID_SCAN_STARTED, ID_SCAN_POINT, ID_SCAN_ENDED, d.traceAverage,
                                            0, d.rfDdsOffsetInUse != 0)) {
        d.ShowMessage(kMsgStartFailed);
        repetitiveScanRunning = 0;
        SetScanButtonCaptions();
    }
}

void ScanControl::OnSingleScan()
{
    CCorvaneDoc& d = m_doc;
    // Read before PrepareScan, which clears the flag when it ends a run.
    const bool wasSingle = singleScanRunning != 0;
    if (!d.CheckToolsClosed())
        return;
    // The reverse of the change in OnRepetitiveScan: the thread goes on, and only the flags now
    // say that this is a single scan.
    if (repetitiveScanRunning) {
        repetitiveScanRunning = 0;
        singleScanRunning = 1;
        calibrationInProgress = 0;
        return;
    }
    singleScanRunning = uint8_t(PrepareScan() && !wasSingle);
    SetScanButtonCaptions();
    if (singleScanRunning && !StartScan(d.rawScan, ID_SCAN_STARTED, ID_SCAN_POINT, ID_SCAN_ENDED, d.traceAverage, 0,
                                        d.rfDdsOffsetInUse != 0)) {
        d.ShowMessage(kMsgStartFailed);
        singleScanRunning = 0;
        SetScanButtonCaptions();
    }
}

// Readies a new run or ends the present one, depending on the run flags. True means that the
// caller may start a thread; after ending a run the result is false, so the command that called it
// acts as a stop.
bool ScanControl::PrepareScan()
{
    CCorvaneDoc& d = m_doc;
    if (!d.CheckStepCount())
        return false;
    d.SetScanFlags(d.rawScan.validity);
    if (d.logarithmicScan)
        d.rawScan.axisFlags |= kAxisLogarithmic;
    else
        d.rawScan.axisFlags &= ~kAxisLogarithmic;
    if (!(repetitiveScanRunning || singleScanRunning || calibrationInProgress)) {
        // A waiting interface change is applied before the hardware check, so that the check meets
        // the configured interface.
        RunEnded();
        return d.CheckHardwareReady(true);
    }
    // One asks EndScanThread to show a thread error, since the user ended this run with a command.
    int report = 1;
    EndScanThread(report);
    calibrationInProgress = 0;
    repetitiveScanRunning = 0;
    singleScanRunning = 0;
    d.scanDataPresent = 1;
    d.graphFullRedraw = 1;
    // EndScanThread made this call too, but with the run flags still set, when a waiting interface
    // change could not go through. It has to be repeated after they are cleared.
    RunEnded();
    return false;
}

void ScanControl::StopScan()
{
    // Unlike PrepareScan, this needs no valid step count and never leads to a start. With neither
    // scan flag set it does nothing.
    if (!(repetitiveScanRunning || singleScanRunning))
        return;
    int report = 1;
    EndScanThread(report);
    calibrationInProgress = 0;
    repetitiveScanRunning = 0;
    singleScanRunning = 0;
    SetScanButtonCaptions();
    RunEnded();
}

// --- The sweep thread. ---

bool ScanControl::SweepThreadHeld() const { return m_thread && m_thread->Held(); }

// Fields that a scan and a fixed-frequency reading fill alike.
void ScanControl::FillCommonScanFields(double frequencyOffset)
{
    CCorvaneDoc& d = m_doc;
    ScanRequest& r = *m_request;
    r.ddsClock = d.ddsClockFrequency;
    r.window = d.Context().mainWindow;
    // Cleared here and set again by SelectSweepProcedure for the chosen route only. StartToolRun
    // does not clear the block first, so a link from an earlier route would otherwise remain.
    r.parallelPort = nullptr;
    r.remoteSettings = nullptr;
    r.msaLink = nullptr;
    r.device = m_device.get();
    r.msaHardware = &d.msaHardware;
    // The thread reads the document's own buffer through this pointer, so the vector must not be
    // resized while a thread is held. An empty one is passed as null with count 0.
    r.pointBytes = d.pointBytes.empty() ? nullptr : d.pointBytes.data();
    r.pointByteCount = int32_t(d.pointBytes.size());
    r.msaPath = d.SelectedMsaPath();
    r.rfDdsOffset = frequencyOffset;
    r.autoPowerdownDds = uint8_t(d.autoPowerdownDds != 0);
    r.phaseChangeDelay = d.phaseChangeDelay;
    r.harmonicWord = uint32_t(d.cdsHarmonicMode);
    r.adcTimeout = d.adcTimeout;
    r.secondDdsPhaseStepping = 0;
    r.word48 = uint8_t(d.dds9912 != 0);
    r.resultScale = d.adcVoltsPerCount;
    r.skipReadBackChecks = 0;
    // The reference mode wins when both modes are on. With neither, the word is left alone and
    // referenceValid tells that it does not count.
    if (d.useRefMode) {
        r.referenceWord = uint32_t(d.referenceModeConfig);
        r.referenceValid = 1;
        r.rfIv = 0;
    } else if (d.rfIvModeInUse) {
        r.referenceWord = uint32_t(d.rfIvMode);
        r.referenceValid = 1;
        r.rfIv = 1;
    } else {
        r.referenceValid = 0;
        r.rfIv = 0;
    }
    r.switchLineValue = d.switchLineValue;
    // Both must be back at their start values before the launch: EndScanThread can place its
    // request only over kStopRunning, and a leftover status would be reported as an error of the
    // new run.
    r.stopWord = kStopRunning;
    r.status = kScanOk;
}

// The procedure of the hardware type (0 the VNA on its interface, 1 the analyser on USB); null when
// that combination has none (or the firmware is too old). Sets the request's link pointers.
SweepThreadProcedure ScanControl::SelectSweepProcedure(bool checkVersion)
{
    CCorvaneDoc& d = m_doc;
    ScanRequest& r = *m_request;
    if (d.hardwareType == kHardwareVna) {
        switch (d.interfaceTypeId) {
        case kDeviceUsb:
            // Only the USB interface has its firmware version checked; the TCP client and plug-in
            // types enter below and skip it.
            if (checkVersion && !d.CheckCodeVersion())
                return nullptr;
            [[fallthrough]];
        case kDeviceTcpClient:
        case kDevicePlugin:
            // A member rather than a local, because the request keeps a pointer to it that the
            // thread uses after this method has returned.
            m_remoteSettings = {d.remoteSystemIpAddress, d.serverPortNumber, d.clientPortNumber};
            r.remoteSettings = &m_remoteSettings;
            return m_sweepProcedures.usb;
        case kDeviceParallel:
            r.parallelPort = m_parallelPort.get();
            return m_sweepProcedures.parallel;
        default:
            return nullptr;
        }
    }
    if (d.hardwareType == kHardwareAnalyser && d.interfaceTypeId == kDeviceUsb) {
        if (checkVersion && !d.CheckCodeVersion())
            return nullptr;
        r.msaLink = m_msaLink.get();
        return m_sweepProcedures.msa;
    }
    return nullptr;
}

bool ScanControl::StartSweepThread(SweepThreadProcedure procedure)
{
    ScanRequest& r = *m_request;
    if (!procedure || !m_thread->Start(procedure, &r)) {
        // The callers set the running byte before the launch, so that a wait cannot take a thread
        // that has not begun for a finished one. With no thread to clear it, it is cleared here.
        r.running = 0;
        return false;
    }
    // Counts successful starts only. ReportRunErrorOnce uses the number to tell one run's error
    // from the next one's.
    ++sweepThreadId;
    return true;
}

bool ScanControl::StartScan(ScanDataSet& target, uint32_t startId, uint32_t pointId, uint32_t endId, int readings,
                            uint8_t hold, bool useRfOffset)
{
    CCorvaneDoc& d = m_doc;
    ScanRequest& r = *m_request;
    // The block belongs to a thread that has not been joined: it is not touched.
    if (SweepThreadHeld() && (r.running.load() || !m_thread->Join(kThreadStopTimeout)))
        return false;
    // Reached only with no thread held, since the thread reads this same block until it is joined.
    r.Clear();
    // Readings per sample divide the thread's sums; the arrays hold steps + 1 points.
    const int32_t steps = d.traceSteps;
    if (readings < 1 || steps < 2 || steps > d.pointCapacity) {
        logMessage("scan", "refused: %d readings per sample, %d steps (capacity %d)", readings, steps, d.pointCapacity);
        r.running = 0;
        return false;
    }

    // Entry 0 is never used as a transverter. A selection below 1 or past the end of the table
    // means no local oscillator, and frequencies go through unshifted.
    const bool transverter = d.selectedTransverter >= 1 && size_t(d.selectedTransverter) < d.transverters.size();
    const double lo = transverter ? d.transverters[size_t(d.selectedTransverter)].localOscillator : 0.0;
    double f = d.scanStart - lo;
    r.frequencyRises = 1;
    // With the local oscillator above the start, the difference is mirrored and the real frequency
    // falls as the displayed one rises. A start of 100 MHz with an oscillator at 120 MHz gives
    // -20, so 20 MHz is used; at 101 MHz displayed it is 19.
    if (f < 0.0 && transverter) {
        r.frequencyRises = 0;
        f = -f;
    }
    d.LoadDeviceConfigRecords();

    target.referenceImpedance = d.systemReferenceZ;
    const int bits = d.dds9912 ? 48 : 32;
    r.steps = steps;
    r.startFrequency = f;
    // The word is f * 2^bits / clock. At a quarter of the clock with 32 bits it is 2^30 =
    // 1073741824.
    r.startTuningWord = std::ldexp(f, bits) / d.ddsClockFrequency;
    r.logarithmicSweep = uint8_t(d.logarithmicScan != 0);
    if (d.logarithmicScan) {
        // A logarithmic sweep multiplies, so both step fields hold the same ratio. From 1 MHz to
        // 100 MHz in 100 steps the exponent is (8 - 6) / 100 = 0.02 and the ratio about 1.0471.
        const double ratio = std::pow(10.0, (std::log10(d.scanStop) - std::log10(d.scanStart)) / steps);
        r.wordStep = ratio;
        r.step = ratio;
    } else {
        // A linear sweep adds: 1 MHz to 101 MHz in 100 steps gives 1 MHz. The sign is that of stop
        // minus start even for a mirrored frequency; frequencyRises carries that direction.
        r.step = (d.scanStop - d.scanStart) / steps;
        r.wordStep = std::ldexp(d.scanStop - d.scanStart, bits) / d.ddsClockFrequency / steps;
    }
    FillCommonScanFields(useRfOffset ? d.rfDdsOffsetFrequency : 0.0);
    r.startId = startId;
    r.pointId = pointId;
    r.endId = endId;
    r.sweepCurrentStartDelay = d.sweepCurrentStartDelay;
    r.adcCurrentStepDelay = d.adcCurrentStepDelay;
    r.hold = hold;

    UpdateSwitchLines();
    // An unset setting of -1 is dropped by SetAttenuator, which leaves the attenuator lines as
    // they are.
    SetAttenuator(d.scanDirection ? d.reverseAttenuatorSetting : d.forwardAttenuatorSetting);
    // Taken again, because FillCommonScanFields copied the value before UpdateSwitchLines worked
    // it out for this direction.
    r.switchLineValue = d.switchLineValue;
    r.switchInversionMask = (d.switch0InvertedDuringScan ? 1u : 0u) | (d.switch1InvertedDuringScan ? 2u : 0u);

    const bool reverse = d.scanDirection != 0;
    const bool swapped = d.swapDetectorsOnReverseScan && reverse;
    // With reflection on converter 1 and transmission on 2, a swapped reverse scan reads
    // reflection from 2 and transmission from 1. The destinations below follow the direction
    // alone.
    const int32_t refl = swapped ? d.transmissionAdc : d.reflectionAdc;
    const int32_t trans = swapped ? d.reflectionAdc : d.transmissionAdc;
    uint32_t sample = 0;
    std::vector<Complex>* first = nullptr;
    std::vector<Complex>* second = nullptr;
    if (IsDualDetectorMode(d.instrumentMode) || d.alwaysDoDualScan) {
        r.reflectionAdc = refl;
        r.transmissionAdc = trans;
        sample = kSampleBothAdcs;
        // Reflection goes to the first array and transmission to the second: S11 and S21 forward,
        // S22 and S12 in reverse.
        first = reverse ? &target.S22 : &target.S11;
        second = reverse ? &target.S12 : &target.S21;
    } else if (d.instrumentMode == kModeReflection) {
        r.reflectionAdc = refl;
        // Zero marks a detector that this run does not read. The single destination is then the
        // first one, for transmission as well.
        r.transmissionAdc = 0;
        sample = refl == 2 ? kSampleAdc2Only : 0;
        first = reverse ? &target.S22 : &target.S11;
    } else {
        r.reflectionAdc = 0;
        r.transmissionAdc = trans;
        sample = trans == 2 ? kSampleAdc2Only : 0;
        first = reverse ? &target.S12 : &target.S21;
    }
    r.sampleWord = sample | AdcSpeedCode(d.adcCurrentMode);
    size_t capacity = first->size();
    // With two arrays the shorter one sets the limit, since the request carries a single capacity
    // for both.
    if (second)
        capacity = std::min(capacity, second->size());
    // A plan of 100 steps measures 101 points, both ends included.
    if (capacity < size_t(steps) + 1) {
        logMessage("scan", "refused: the target holds %zu points, the plan %d", capacity, steps + 1);
        r.running = 0;
        return false;
    }
    // Raw pointers into the target's vectors: the target must outlive the thread and must not be
    // resized until it is joined.
    r.firstDestination = first->data();
    r.secondDestination = second ? second->data() : nullptr;
    r.destinationCapacity = int32_t(capacity);

    r.readingsPerSample = readings;
    r.running = 1;
    r.fixedFrequency = 0;
    r.overlapDdsAndAdc = uint8_t(d.overlapDdsAndAdc != 0);
    return StartSweepThread(SelectSweepProcedure(true));
}

bool ScanControl::StartFixedFrequency(uint32_t pointId, Complex* first, Complex* second, uint32_t endId, double frequency)
{
    CCorvaneDoc& d = m_doc;
    ScanRequest& r = *m_request;
    if (SweepThreadHeld() && (r.running.load() || !m_thread->Join(kThreadStopTimeout)))
        return false;
    r.Clear();
    const bool transverter = d.selectedTransverter >= 1 && size_t(d.selectedTransverter) < d.transverters.size();
    const double lo = transverter ? d.transverters[size_t(d.selectedTransverter)].localOscillator : 0.0;
    // Zero stands for the plan's start, moved by the local oscillator. A frequency given by the
    // caller is used as it is, without that shift.
    double f = frequency == 0.0 ? d.scanStart - lo : frequency;
    f = std::abs(f);
    const int bits = d.dds9912 ? 48 : 32;
    r.frequencyRises = 1;
    r.startFrequency = f;
    r.startTuningWord = std::ldexp(f, bits) / d.ddsClockFrequency;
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
    // No line is switched for a reading: the run uses the switch value last worked out, with no
    // inversion during it.
    r.switchInversionMask = 0;

    const bool dual = IsDualDetectorMode(d.instrumentMode) || d.alwaysDoDualScan;
    if (dual || d.instrumentMode == kModeReflection)
        r.reflectionAdc = d.reflectionAdc;
    else
        r.reflectionAdc = 0;
    r.transmissionAdc = (dual || d.instrumentMode != kModeReflection) ? d.transmissionAdc : 0;
    uint32_t sample = dual ? kSampleBothAdcs : 0;
    if (!dual)
        sample = ((d.instrumentMode == kModeReflection ? d.reflectionAdc : d.transmissionAdc) == 2) ? kSampleAdc2Only : 0;
    r.sampleWord = sample | AdcSpeedCode(d.adcCurrentMode);
    r.firstDestination = first;
    r.secondDestination = dual ? second : nullptr;
    // Each destination is a single value, not an array, so the capacity is one point.
    r.destinationCapacity = first ? 1 : 0;

    r.readingsPerSample = 1;
    r.running = 1;
    r.fixedFrequency = 1;
    r.overlapDdsAndAdc = 0;
    // Dual mode needs both destinations. A refusal clears the running byte set above, so that no
    // later wait sees a run that never began.
    if (!first || (dual && !second)) {
        r.running = 0;
        return false;
    }
    return StartSweepThread(SelectSweepProcedure(true));
}

bool ScanControl::StartToolRun(const std::function<void(ScanRequest&)>& fill, bool checkVersion)
{
    ScanRequest& r = *m_request;
    if (SweepThreadHeld() && (r.running.load() || !m_thread->Join(kThreadStopTimeout)))
        return false;
    // The common fields come first so that `fill` can override them. The block is not cleared
    // here: what neither of the two sets keeps its value from the run before.
    FillCommonScanFields(0.0);
    fill(r);
    r.running = 1;
    return StartSweepThread(SelectSweepProcedure(checkVersion));
}

int ScanControl::RunDialogScan(MeasurementDialogPort* dialog, const std::function<int()>& runModal, ScanDataSet& target,
                               int readings)
{
    CCorvaneDoc& d = m_doc;
    // Registered before the start, so that a notification from a quick thread already finds its
    // dialog.
    d.activeMeasurementDialog = dialog;
    if (!StartScan(target, ID_DLGSCAN_STARTED, ID_DLGSCAN_POINT, ID_DLGSCAN_ENDED, readings, 1, false)) {
        d.activeMeasurementDialog = nullptr;
        d.ShowMessage(kMsgStartFailed);
        return 2;
    }
    // The thread works while the dialog is open. It is stopped and joined after the dialog has
    // returned, and only then is the result final.
    int result = runModal();
    d.activeMeasurementDialog = nullptr;
    EndDialogRun(result);
    return result;
}

int ScanControl::RunDialogReading(MeasurementDialogPort* dialog, const std::function<int()>& runModal, double frequency)
{
    CCorvaneDoc& d = m_doc;
    d.activeMeasurementDialog = dialog;
    // The readings land in document members, which stay valid if the thread outlasts the dialog.
    if (!StartFixedFrequency(ID_READING, &d.fixedReading1, &d.fixedReading2, ID_READING_ENDED, frequency)) {
        d.activeMeasurementDialog = nullptr;
        d.ShowMessage(kMsgStartFailed);
        return 2;
    }
    d.fixedReadingRunning = 1;
    int result = runModal();
    d.activeMeasurementDialog = nullptr;
    d.fixedReadingRunning = 0;
    EndDialogRun(result);
    return result;
}

// A thread error is shown once, by the end notification or here, and turns the dialog's OK into
// Cancel.
void ScanControl::EndDialogRun(int& result)
{
    // Zero leaves the message to ReportRunErrorOnce, which knows whether the end notification has
    // already shown it.
    int report = 0;
    EndScanThread(report);
    if (m_request->status.load() == kScanOk)
        return;
    ReportRunErrorOnce();
    if (result == 1)
        result = 2;
}

bool ScanControl::EndScanThread(int& reportFlag)
{
    ScanRequest& r = *m_request;
    // One deadline covers both the wait and the join, so together they are bounded by a single
    // time-out.
    const auto deadline = std::chrono::steady_clock::now() + kThreadStopTimeout;
    int32_t running = kStopRunning;
    // Replaces only kStopRunning; another value already in the word is kept. In that case the wait
    // below is skipped and the join alone sees the thread out.
    r.stopWord.compare_exchange_strong(running, kStopRequested);
    bool ended = true;
    if (SweepThreadHeld() && r.stopWord.load() == kStopRequested)
        ended = waitNotRunning(r, deadline);
    // Read after the wait, so that a status set while the thread was stopping is included. The
    // flag's change to 2 tells the caller that the error has been shown.
    if (reportFlag == 1 && r.status.load() != kScanOk) {
        ReportScanError();
        reportFlag = 2;
    }
    if (SweepThreadHeld())
        ended = m_thread->Join(timeLeft(deadline)) && ended;
    if (!ended)
        logMessage("scan", "the sweep thread did not end within %lld ms", static_cast<long long>(kThreadStopTimeout.count()));
    RunEnded();
    return ended;
}

// The thread posts its end id before its last writes: it is joined (without a stop request, which
// would turn its normal end into a stop) within a bound; one that overruns is joined by the next
// start or the stop sequence.
bool ScanControl::JoinFinishedThread()
{
    if (!SweepThreadHeld())
        return true;
    const ScanRequest& r = *m_request;
    const auto deadline = std::chrono::steady_clock::now() + kThreadStopTimeout;
    // Leaves the loop at the deadline too; the join then decides the result with whatever time
    // remains.
    while (r.running.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    if (m_thread->Join(timeLeft(deadline))) {
        RunEnded();
        return true;
    }
    logMessage("scan", "the finished sweep thread did not return within %lld ms",
               static_cast<long long>(kThreadStopTimeout.count()));
    return false;
}

int ScanControl::ReportScanError()
{
    const int32_t status = m_request->status.load();
    // An analyser that failed a transfer is opened afresh before the next run.
    if (m_doc.hardwareType == kHardwareAnalyser && (status == kScanDeviceFailure || status == kScanMsaWriteFailed))
        m_doc.hardwarePresent = 0;
    // A status without an entry shows nothing. Status 512, for instance, shows message 344.
    for (const StatusMessage& entry : kStatusMessages)
        if (entry.status == status)
            m_doc.ShowMessage(entry.messageId);
    return 1;
}

void ScanControl::ReportRunErrorOnce()
{
    if (m_request->status.load() == kScanOk || m_errorReportedRun == sweepThreadId)
        return;
    // Noted before the message is shown, so that a call arriving while it is up does not show it
    // again. The initial ~0u matches no early run.
    m_errorReportedRun = sweepThreadId;
    ReportScanError();
}

} // namespace corvane
