/*
 * Lets callers hold a DocumentOperations object whose operations do nothing but report themselves
 * through missing, which keeps the names already logged in m_reported. The file loads that return
 * a status answer 0, so callers see a failed load. Command and notification queries answer false
 * without logging.
 */
#include "corvane/document/automation/UnwiredDocumentOperations.h"

#include "platform/base/Log.h"

namespace corvane {

void UnwiredDocumentOperations::missing(const char* operation)
{
    // insert yields true in second only for a name not yet in the set, so repeats stay silent.
    if (m_reported.insert(operation).second)
        logMessage("document", "%s is not available in this build", operation);
}

void UnwiredDocumentOperations::ApplySettings(bool, bool) { missing("ApplySettings"); }
void UnwiredDocumentOperations::ReadScanBar() { missing("ReadScanBar"); }
void UnwiredDocumentOperations::StopScan() { missing("StopScan"); }
void UnwiredDocumentOperations::OnClearAllScanData() { missing("OnClearAllScanData"); }
// Uses the same text as SelectModeDisplayMasks, so whichever is called first logs the one line for
// both.
void UnwiredDocumentOperations::SetModeDisplay(int, int, int) { missing("mode display records"); }
void UnwiredDocumentOperations::SelectModeDisplayMasks(int) { missing("mode display records"); }

int UnwiredDocumentOperations::ReadCalibrationFile(const std::string&)
{
    missing("ReadCalibrationFile");
    return 0;
}

void UnwiredDocumentOperations::LoadDataSetFile(const std::string&, int) { missing("LoadDataSetFile"); }

int UnwiredDocumentOperations::LoadReferenceFile(const std::string&)
{
    missing("LoadReferenceFile");
    return 0;
}

bool UnwiredDocumentOperations::OnCommand(int) { return false; }
bool UnwiredDocumentOperations::HasCommandHandler(int) const { return false; }
bool UnwiredDocumentOperations::OnNotification(int) { return false; }

} // namespace corvane
