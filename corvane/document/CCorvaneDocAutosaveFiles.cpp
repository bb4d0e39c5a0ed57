// The autosaved trace files over the data-set file layer: the stores reloaded at start-up and the
// scan and stores written as two-port Touchstone files when the document closes.

#include "corvane/document/CCorvaneDoc.h"

#include "corvane/document/files/DataSetLoader.h"
#include "corvane/document/files/DataSetSavePlan.h"
#include "corvane/document/files/DataSetWriter.h"
#include "platform/base/Log.h"

#include <ctime>

namespace corvane {

// Quiet and with the plan kept: a missing or unreadable file leaves the store empty.
void CCorvaneDoc::LoadAutosavedStore(const std::string& path, int store)
{
    if (store < 0 || store >= int(kStoreCount))
        return;
    DataSetReadSettings settings;
    settings.touchstoneFileIgnoreZeros = touchstoneFileIgnoreZeros;
    settings.systemReferenceZ = systemReferenceZ;
    DataSetLoadHooks hooks;
    hooks.growBuffers = [this](int points) { return GrowBuffersForFile(points); };
    ScanDataSet& target = stores[size_t(store)];
    DataSetLoadResult result = corvane::LoadDataSetFile(path, target, settings, true, hooks);
    if (result.status != LoadStatus::Loaded || !target.HasData())
        return;
    target.averagedScanCount = 1;
    auto table = DisplayPointers(storeDisplayArrays[size_t(store)]);
    ProcessPoints(target, 0, target.pointCount - 1, table.data(), reflectionDataPort, 0, {});
    storesHoldingData |= 1u << store;
    storesShown |= 1 << store; // a filled store is drawn
}

// A named save asks nothing: the layout is the two-port Touchstone file. False when nothing was written.
bool CCorvaneDoc::SaveAutosaveFile(const std::string& path, ScanDataSet& set, int store)
{
    DataSetSaveChoice choice;
    choice.fileName = path;
    choice.nameGiven = true;
    const DataSetSavePlan plan =
        PlanDataSetSave(choice, set, instrumentMode, dialogWarningFlags1, extendedFilesaveTypes);
    if (plan.refusalMessageId != 0)
        return false;
    DisplayArrays& arrays = store < 0 ? displayArrays : storeDisplayArrays[size_t(store)];
    auto table = DisplayPointers(arrays);
    if (plan.process && set.pointCount > 0)
        ProcessPoints(set, 0, set.pointCount - 1, table.data(), reflectionDataPort, store < 0 ? 0 : store,
                      plan.computeSet);
    const DataSetWriteSettings settings = CurrentDataSetWriteSettings();
    std::string error;
    if (!corvane::SaveDataSetFile(path, plan.layout, set, table.data(), settings, plan.tollanPart, &error)) {
        logMessage("document", "autosave %s: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

} // namespace corvane
