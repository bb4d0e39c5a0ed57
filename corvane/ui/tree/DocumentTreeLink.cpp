#include "corvane/ui/tree/DocumentTreeLink.h"

#include "corvane/acquisition/device/CDevice.h"
#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/automation/DocumentOperations.h"
#include "platform/base/Log.h"

namespace corvane {

DocumentTreeLink::DocumentTreeLink(CCorvaneDoc& doc, DocumentOperations& ops) : m_doc(doc), m_ops(ops) {}

void DocumentTreeLink::ApplySettings(bool reprocess, bool recorrect) { m_ops.ApplySettings(reprocess, recorrect); }

bool DocumentTreeLink::IsScanRunning() const
{
    return m_doc.repetitiveScanRunning || m_doc.singleScanRunning || m_doc.calibrationInProgress ||
           m_doc.fixedReadingRunning;
}

void DocumentTreeLink::StopScan() { m_ops.StopScan(); }
void DocumentTreeLink::OnClearAllScanData() { m_ops.OnClearAllScanData(); }
void DocumentTreeLink::ReadScanBar() { m_ops.ReadScanBar(); }
void DocumentTreeLink::ShowScanBar() { m_doc.ShowScanBar(); }
void DocumentTreeLink::LoadConfiguration() { m_doc.LoadConfigurationFile(std::string()); }
void DocumentTreeLink::WriteConfigurationFile() { m_doc.WriteConfigurationFile(true, std::string()); }

bool DocumentTreeLink::ReadMsaPathFile()
{
    missing("ReadMsaPathFile");
    return false;
}

void DocumentTreeLink::ExportMsaPathFile() { missing("WriteMsaPathFile"); }

std::optional<int> DocumentTreeLink::ReadSwitchLineCount()
{
    constexpr int kDdsInformationRequest = 1;
    constexpr int kDdsInformationSize = 7;
    CDevice* device = m_doc.GetDevice();
    DdsInformation info;
    if (!device || !device->GetInformation(kDdsInformationRequest, kDdsInformationSize, 1, &info))
        return std::nullopt;
    return int(info.bytes[1]);
}

void DocumentTreeLink::missing(const char* operation)
{
    if (m_reported.insert(operation).second)
        logMessage("tree", "%s is not available in this build", operation);
}

} // namespace corvane
