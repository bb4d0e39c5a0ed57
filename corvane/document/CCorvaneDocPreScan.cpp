// The checks before a scan starts: step count, plan, hardware of the interface type and, for a
// corrected measurement, the calibration's range and mode. Each failure shows its message once and
// refuses the scan. UI thread.

#include "corvane/document/CCorvaneDoc.h"

#include "corvane/acquisition/device/CDevice.h"
#include "corvane/document/GraphViewPort.h"
#include "corvane/document/UiServices.h"
#include "corvane/document/scan/ScanControl.h"
#include "corvane/res/StringTable.h"
#include "platform/base/Cfmt.h"
#include "platform/base/Log.h"

namespace corvane {

namespace {

// Status bits of CDevice::CheckReady that refuse a scan.
constexpr uint32_t kReadySwitchedOff = 0x40;
constexpr uint32_t kReadyOutOfRange = 0x100;

constexpr int kMinimumSteps = 2;

} // namespace

// Both limits are allowed values. The format in the string table must take two integers, the
// minimum first.
bool CCorvaneDoc::CheckStepCount()
{
    if (traceSteps >= kMinimumSteps && traceSteps <= pointCapacity)
        return true;
    const std::string text = cfmt(LoadText(455), kMinimumSteps, int(pointCapacity));
    if (m_context.ui)
        m_context.ui->ShowMessageText(text, kMbOk);
    else
        logMessage("document", "%s", text.c_str());
    return false;
}

// Stops at the first failure. It is more than a test: it can fit the scan grid, remap the
// calibration, rebuild the plugin device and update hardwarePresent.
bool CCorvaneDoc::CheckHardwareReady(bool checkCalibration)
{
    // Written as a negated comparison so that equal limits and NaN are refused too.
    if (!(scanStop > scanStart)) {
        ShowMessage(339);
        return false;
    }
    if (useRefMode && reflectionAdc == transmissionAdc) {
        ShowMessage(344);
        return false;
    }
    if (tdrEnableFlags && correctedScan.tdrMode == 1) {
        int steps = traceSteps;
        // The scan limits go in by reference and the step count through a local, so a fitted grid
        // comes back here; traceSteps changes only when the grid is accepted.
        if (!CheckTdrGrid(scanStart, scanStop, steps, true, minimumFrequency, maximumFrequency))
            return false;
        traceSteps = steps;
        frequencyScanMode = 1;
        startFrequency = displayStartFreq = scanStart;
        stopFrequency = displayStopFrequency = scanStop;
        graphFullRedraw = 1;
        // Has to run after the limits and steps are final and before the calibration check below,
        // which reads the mapped term sets.
        MapCalibrationToScan();
        for (GraphViewPort* view : m_graphViews)
            view->UpdateFromDocument();
    }
    if (checkCalibration) {
        int messageId = 0;
        if (!CheckCalibrationRange(&messageId)) {
            // A calibration marked invalid fails without a check of its own naming it.
            ShowMessage(messageId != 0 ? messageId : 676);
            return false;
        }
    }
    if (hardwareType == kHardwareVna) {
        if (interfaceTypeId == kDeviceUsb || interfaceTypeId == kDeviceTcpClient || interfaceTypeId == kDevicePlugin) {
            if (interfaceTypeId == kDevicePlugin && !PreparePluginLibrary())
                return false;
            // Taken only after PreparePluginLibrary, which may delete and recreate the device; a
            // pointer fetched earlier could dangle.
            CDevice* device = GetDevice();
            if (interfaceTypeId == kDeviceUsb)
                hardwarePresent = device && device->UsbPresent();
            else if (interfaceTypeId == kDeviceTcpClient)
                hardwarePresent = 1;
            else
                hardwarePresent = device && device->PluginPresent();
            if (!hardwarePresent && device)
                hardwarePresent = device->Rescan(deviceInstance) != 0;
            if (device) {
                uint32_t id = 0, major = 0, minor = 0;
                device->GetCodeVersions(&id, &major, &minor);
            }
            // The device is tested as well because the network case sets hardwarePresent even when
            // there is no device object.
            if (!hardwarePresent || !device) {
                ShowMessage(1366);
                return false;
            }
            const uint32_t ready = device->CheckReady(deviceInstance);
            // Switched off is tested first, so a status of 0x140, with both bits set, shows only
            // message 334. Other bits do not refuse the scan.
            if (ready & kReadySwitchedOff) {
                ShowMessage(334);
                return false;
            }
            if (ready & kReadyOutOfRange) {
                ShowMessage(337);
                return false;
            }
            return true;
        }
        if (interfaceTypeId == kDeviceParallel) {
            if (!CreateParallelPort()) {
                ShowMessage(332);
                return false;
            }
            // The address decides; the port device's probe does not (see CParallelPort::SetPort).
            m_scan->ParallelPort()->SetPort(parallelPortName, parallelPortAddress);
            return true;
        }
        ShowMessage(336);
        return false;
    }
    if (hardwareType == kHardwareAnalyser) {
        if (interfaceTypeId != kDeviceUsb) {
            ShowMessage(336);
            return false;
        }
        CMsaLink* link = GetMsaLink();
        // The link is opened only when the hardware is not known to be present or the link has no
        // device; a null link leaves hardwarePresent at 0.
        if (!hardwarePresent || !link || !link->HasDevice())
            hardwarePresent = link && link->Open();
        int major = 0, minor = 0;
        if (link)
            link->Init(&major, &minor);
        if (!hardwarePresent) {
            ShowMessage(333);
            return false;
        }
        return true;
    }
    return true;
}

// Range and missing-calibration failures return at once, while the later checks go on, so the last
// one to fail names the message. If only calibrationValid is 0, the result is false and messageId
// is left untouched, which is why the caller starts it at 0.
bool CCorvaneDoc::CheckCalibrationRange(int* messageId)
{
    bool ok = calibration.calibrationValid != 0;
    const int mode = instrumentMode;
    if (mode == kModeSpectrumAnalyser)
        return true;
    // No calibration in memory has no range either: name that, not a range it does not cover.
    const int32_t word = calibration.calibrationModeWord;
    if (word == kNoCalibration) {
        *messageId = 676;
        return false;
    }
    // Transmission mode takes its range from term set 1, the other modes from set 0.
    const ScanDataSet& range = calibration.termSets[mode == kModeTransmission ? 1 : 0];
    if (range.start > scanStart) {
        *messageId = 719;
        return false;
    }
    if (scanStop > range.stop) {
        *messageId = 720;
        return false;
    }
    // All requested bits must be set; a set that has only one of two required parameters does not
    // pass.
    auto holds = [&](int set, uint32_t bits) { return (calibration.mappedTermSets[set].validity & bits) == bits; };
    auto fail = [&](int id) {
        *messageId = id;
        ok = false;
    };
    const bool twoPort = calibration.twoPortCorrection != 0;
    switch (mode) {
    case 0:
        if (!(holds(0, kValidS11) && holds(2, kValidS11) && holds(3, kValidS11)))
            fail(397);
        break;
    case 1:
        if (!(holds(0, kValidS21) && holds(1, kValidS21)))
            fail(399);
        break;
    case 2:
        // If both groups are missing, 399 overwrites 398 and is the one shown.
        if (!(holds(0, kValidS11) && holds(2, kValidS11) && holds(3, kValidS11)))
            fail(398);
        if (!(holds(0, kValidS21) && holds(1, kValidS21)))
            fail(399);
        break;
    case 3: {
        const uint32_t both = kValidS21 | kValidS11;
        // Two-port correction additionally needs the S11 terms of set 1; the other requirements
        // are the same.
        const bool terms = twoPort ? holds(0, both) && holds(1, both) && holds(2, kValidS11) && holds(3, kValidS11)
                                   : holds(0, both) && holds(1, kValidS21) && holds(2, kValidS11) && holds(3, kValidS11);
        if (!terms)
            fail(641);
        break;
    }
    default:
        break;
    }
    // The mode word packs the conditions of the calibration: harmonic mode in the low byte, RF-IV
    // in bit 16, reference mode in bit 18. A word of 0x50003 thus needs harmonic mode 3 with both
    // other modes on.
    if (!relaxHarmonicModeChecking && cdsHarmonicMode != (word & 0xFF))
        fail(675);
    if ((rfIvModeInUse != 0) != ((word >> 16) & 1))
        fail(724);
    if ((useRefMode != 0) != ((word >> 18) & 1))
        fail(1122);
    // Replaces any message chosen above, since a two-port correction is refused here unless the
    // mode is 2 or 3 or dual scans are forced.
    if (twoPort && mode != 2 && mode != 3 && !alwaysDoDualScan) {
        *messageId = 1125;
        return false;
    }
    return ok;
}

} // namespace corvane
