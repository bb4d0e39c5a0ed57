#include "corvane/ui/tree/DocumentTreeLink.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/automation/DocumentOperations.h"
#include "corvane/document/processing/CEquationParser.h"
#include "platform/base/Log.h"

namespace corvane {

DocumentTreeLink::DocumentTreeLink(CCorvaneDoc& doc, DocumentOperations& ops) : m_doc(doc), m_ops(ops)
{
    m_state.lowerFrequencyLimit = doc.minFreqBrek;
    m_state.upperFrequencyLimit = doc.maxFreqBrek;
}

void DocumentTreeLink::ApplySettings(bool reprocess, bool recorrect) { m_ops.ApplySettings(reprocess, recorrect); }

bool DocumentTreeLink::IsScanRunning() const
{
    return m_doc.repetitiveScanRunning || m_doc.singleScanRunning || m_doc.calibrationInProgress ||
           m_doc.fixedReadingRunning;
}

void DocumentTreeLink::StopScan() { m_ops.StopScan(); }
void DocumentTreeLink::OnClearAllScanData() { m_ops.OnClearAllScanData(); }
void DocumentTreeLink::ReadScanBar() { m_ops.ReadScanBar(); }
void DocumentTreeLink::ShowScanBar() { missing("ShowScanBar"); }
void DocumentTreeLink::LoadConfiguration() { missing("LoadConfiguration"); }
void DocumentTreeLink::WriteConfigurationFile() { missing("WriteConfigurationFile"); }

bool DocumentTreeLink::ReadMsaPathFile()
{
    missing("ReadMsaPathFile");
    return false;
}

void DocumentTreeLink::ExportMsaPathFile() { missing("WriteMsaPathFile"); }

// Without the hardware facade the request fails, which the tree reads as one switch line.
std::optional<int> DocumentTreeLink::ReadSwitchLineCount()
{
    missing("CDevice::GetInformation");
    return std::nullopt;
}

TreeEquationInfo DocumentTreeLink::Equation(int index) const
{
    TreeEquationInfo info;
    if (index < 0 || index >= int(kEquationCount))
        return info;
    CEquationParser parser;
    info.valid = !m_doc.equations[size_t(index)].empty() && parser.SetEquation(m_doc.equations[size_t(index)]);
    info.storesUsed = info.valid ? parser.storesUsed : 0;
    info.polar = m_doc.calcDisplayTypeFlags[size_t(index)] != 0;
    return info;
}

void DocumentTreeLink::missing(const char* operation)
{
    if (m_reported.insert(operation).second)
        logMessage("tree", "%s is not available in this build", operation);
}

} // namespace corvane
