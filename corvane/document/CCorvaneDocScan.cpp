// The document's scan-control members, each forwarding to the scan control that owns the route, the
// sweep thread and the run (scan/ScanControl.cpp); and the validity a pass writes. UI thread only.

#include "corvane/document/CCorvaneDoc.h"

#include "corvane/acquisition/device/PluginApproval.h"
#include "corvane/document/UiServices.h"
#include "corvane/document/scan/ScanControl.h"
#include "corvane/res/StringTable.h"
#include "platform/base/Cfmt.h"

namespace corvane {

// Passes the document's scan, device and link calls on to the scan control, settles which plugin
// library may be used and marks what a pass has measured. The forwarding members add no checks, so
// m_scan must exist before any of them is called. For a plugin, the name from the settings is
// resolved in the plugin folder, checked for the user's confirmation and compared with the path in
// use, and a difference rebuilds the device. SetScanFlags stands apart and derives validity bits
// from the instrument mode and the scan direction.
bool CCorvaneDoc::StartScan(ScanDataSet& target, uint32_t startId, uint32_t pointId, uint32_t endId, int readings,
                            uint8_t hold, bool useRfOffset)
{
    return m_scan->StartScan(target, startId, pointId, endId, readings, hold, useRfOffset);
}

bool CCorvaneDoc::StartFixedFrequency(uint32_t pointId, Complex* first, Complex* second, uint32_t endId, double frequency)
{
    return m_scan->StartFixedFrequency(pointId, first, second, endId, frequency);
}

int CCorvaneDoc::RunDialogScan(MeasurementDialogPort* dialog, const std::function<int()>& runModal, ScanDataSet& target,
                               int readings)
{
    return m_scan->RunDialogScan(dialog, runModal, target, readings);
}

int CCorvaneDoc::RunDialogReading(MeasurementDialogPort* dialog, const std::function<int()>& runModal, double frequency)
{
    return m_scan->RunDialogReading(dialog, runModal, frequency);
}

void CCorvaneDoc::OnRepetitiveScan() { m_scan->OnRepetitiveScan(); }
void CCorvaneDoc::OnSingleScan() { m_scan->OnSingleScan(); }
void CCorvaneDoc::StopScan() { m_scan->StopScan(); }
bool CCorvaneDoc::PrepareScan() { return m_scan->PrepareScan(); }
bool CCorvaneDoc::EndScanThread(int& reportFlag) { return m_scan->EndScanThread(reportFlag); }
int CCorvaneDoc::ReportScanError() { return m_scan->ReportScanError(); }
CDevice* CCorvaneDoc::GetDevice() const { return m_scan->Device(); }
CMsaLink* CCorvaneDoc::GetMsaLink() const { return m_scan->MsaLink(); }
ScanRequest& CCorvaneDoc::GetScanRequest() { return m_scan->Request(); }
bool CCorvaneDoc::SweepThreadHeld() const { return m_scan->SweepThreadHeld(); }
void CCorvaneDoc::SetSweepProcedures(const SweepProcedures& procedures) { m_scan->SetSweepProcedures(procedures); }
void CCorvaneDoc::SetScanButtonCaptions() { m_scan->SetScanButtonCaptions(); }

void CCorvaneDoc::CreateDevice() { m_scan->CreateDevice(); }
void CCorvaneDoc::DeleteDevice() { m_scan->DeleteDevice(); }
void CCorvaneDoc::CreateMsaLink() { m_scan->CreateMsaLink(); }
void CCorvaneDoc::ReleaseMsaLink() { m_scan->ReleaseMsaLink(); }
bool CCorvaneDoc::CreateParallelPort() { return m_scan->CreateParallelPort(); }
void CCorvaneDoc::ReleaseParallelPort() { m_scan->ReleaseParallelPort(); }
CParallelPort* CCorvaneDoc::GetParallelPort() const { return m_scan->ParallelPort(); }
void CCorvaneDoc::UpdateSwitchLines() { m_scan->UpdateSwitchLines(); }
void CCorvaneDoc::SetAttenuator(int setting) { m_scan->SetAttenuator(setting); }
void CCorvaneDoc::RestoreSwitchLines() { m_scan->RestoreSwitchLines(); }

std::string CCorvaneDoc::PluginFolder() const
{
    const std::string data = AutosaveFolder();
    // Without a data folder the result stays empty; appending to it would name "/plugins" at the
    // root of the file system.
    return data.empty() ? std::string() : data + "/plugins";
}

// A library named by the settings is never loaded from elsewhere, nor before the user confirmed it.
std::string CCorvaneDoc::ConfirmedPluginPath() const
{
    const std::string folder = PluginFolder();
    // An empty path is the one answer for both an unconfirmed library and a name that does not
    // resolve, so callers only test for empty.
    if (!PluginConfirmed(folder, customVnaDllName))
        return {};
    return PluginFile(folder, customVnaDllName).value_or(std::string());
}

// Leaves the device built for the confirmed library, or shows a message and returns false.
// CheckHardwareReady calls it before fetching the device.
bool CCorvaneDoc::PreparePluginLibrary()
{
    const std::string folder = PluginFolder();
    // The name is tested separately and first, because the empty path from ConfirmedPluginPath
    // could not tell the two refusals apart.
    if (!PluginFile(folder, customVnaDllName)) {
        ShowMessageText(cfmt(LoadText(kMsgPluginNameRefused), customVnaDllName.c_str(), folder.c_str()),
                        kMbOk | kMbIconWarning);
        return false;
    }
    const std::string path = ConfirmedPluginPath();
    if (path.empty()) {
        ShowMessageText(cfmt(LoadText(kMsgPluginNotConfirmed), customVnaDllName.c_str()), kMbOk | kMbIconWarning);
        return false;
    }
    // An unchanged path keeps the device. Otherwise it is deleted and created again, so pointers
    // from an earlier GetDevice call must not be used after this.
    if (path != m_scan->PluginPath()) {
        DeleteDevice();
        CreateDevice();
    }
    return true;
}

void CCorvaneDoc::SetScanFlags(uint32_t& validity) const
{
    const bool reverse = scanDirection != 0;
    if (IsDualDetectorMode(instrumentMode) || alwaysDoDualScan) {
        // Bits are added here, not assigned, so a forward pass followed by a reverse one leaves
        // all four parameters valid. The caller must clear the word when a new measurement begins.
        validity |= reverse ? (kValidS12 | kValidS22) : (kValidS21 | kValidS11);
        return;
    }
    switch (instrumentMode) {
    case kModeReflection:
        // A single-parameter pass replaces the whole word, so bits from an earlier pass or the
        // other direction are dropped.
        validity = reverse ? kValidS22 : kValidS11;
        break;
    case kModeTransmission:
        validity = reverse ? kValidS12 : kValidS21;
        break;
    case kModeSpectrumAnalyser:
        // A reverse pass in this mode leaves no parameter valid.
        validity = reverse ? 0u : uint32_t(kValidS21);
        break;
    // An unlisted mode leaves the word as the caller passed it.
    default:
        break;
    }
}

} // namespace corvane
