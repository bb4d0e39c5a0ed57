/*
 * Forwards the settings tree's requests to the document or to its operations object, both held by
 * reference, so they must outlive this link. Most calls pass straight through; the scan test
 * combines several document flags, and the two board queries share one helper that reads the
 * information record and reports failure as an empty optional.
 */
#include "corvane/ui/tree/DocumentTreeLink.h"

#include "corvane/acquisition/device/CDevice.h"
#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/automation/DocumentOperations.h"

namespace corvane {

DocumentTreeLink::DocumentTreeLink(CCorvaneDoc& doc, DocumentOperations& ops) : m_doc(doc), m_ops(ops) {}

void DocumentTreeLink::ApplySettings(bool reprocess, bool recorrect) { m_ops.ApplySettings(reprocess, recorrect); }

bool DocumentTreeLink::IsScanRunning() const
{
    // Any one of the four activities counts as a running scan, including a calibration or a fixed
    // reading, so a new kind of acquisition needs its flag added here.
    return m_doc.repetitiveScanRunning || m_doc.singleScanRunning || m_doc.calibrationInProgress ||
           m_doc.fixedReadingRunning;
}

void DocumentTreeLink::StopScan() { m_ops.StopScan(); }
void DocumentTreeLink::OnClearAllScanData() { m_ops.OnClearAllScanData(); }
void DocumentTreeLink::ReadScanBar() { m_ops.ReadScanBar(); }
void DocumentTreeLink::ShowScanBar() { m_doc.ShowScanBar(); }
void DocumentTreeLink::LoadConfiguration() { m_doc.LoadConfigurationFile(std::string()); }
void DocumentTreeLink::WriteConfigurationFile() { m_doc.WriteConfigurationFile(true, std::string()); }

// The document returns a number; any nonzero result is reported as success.
bool DocumentTreeLink::ReadMsaPathFile() { return m_doc.ReadMsaPathFile(std::string()) != 0; }

void DocumentTreeLink::ExportMsaPathFile() { m_doc.WriteMsaPathFile(); }

namespace {

// The board's information record (request 1, size 7, count 1); byte 0 is its length.
std::optional<DdsInformation> informationRecord(CCorvaneDoc& doc)
{
    constexpr int kDdsInformationRequest = 1;
    constexpr int kDdsInformationSize = 7;
    CDevice* device = doc.GetDevice();
    DdsInformation info;
    // The null test comes first so that the request is not made without a device. A missing device
    // and a failed read look the same to the callers: no record.
    if (!device || !device->GetInformation(kDdsInformationRequest, kDdsInformationSize, 1, &info))
        return std::nullopt;
    return info;
}

} // namespace

std::optional<int> DocumentTreeLink::ReadSwitchLineCount()
{
    const std::optional<DdsInformation> info = informationRecord(m_doc);
    // A line count of zero is still a value, distinct from the empty optional that means the
    // record could not be read.
    return info ? std::optional<int>(info->bytes[1]) : std::nullopt;
}

std::optional<int> DocumentTreeLink::ReadSampleLimit()
{
    constexpr size_t kLimitByte = 6;
    const std::optional<DdsInformation> info = informationRecord(m_doc);
    // Byte 0 gives the record's length, so byte 6 exists only if that length is at least 7. A
    // board reporting 6 supplies bytes 0 to 5, and the limit is then reported as unknown instead
    // of being taken from a byte it did not send.
    if (!info || info->bytes[0] <= kLimitByte)
        return std::nullopt;
    return int(info->bytes[kLimitByte]);
}

} // namespace corvane
