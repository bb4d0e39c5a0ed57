// The document's data-set loads and saves and its TDR export around the data-set file layer: file
// choice, questions and warnings, buffer growth, processing of the points and the scan plan taken from
// a loaded file. UI thread only.

#include "corvane/document/CCorvaneDoc.h"

#include "corvane/document/UiServices.h"
#include "corvane/document/files/DataSetLoader.h"
#include "corvane/document/files/DataSetSavePlan.h"
#include "corvane/document/files/DataSetWriter.h"
#include "corvane/document/files/TdrExport.h"
#include "platform/base/Log.h"

#include <ctime>

namespace corvane {

namespace {

// Moves data sets between files and the document's scan or stores. A load lets the file layer fill
// the target and enlarge the buffers through a hook, then processes the points into the target's
// display arrays, marks a store as filled and may turn the file's range into the scan plan. A save
// settles the name, the plan and the user's answers before it computes anything, then writes from
// the work arrays. The TDR export writes display arrays as they stand, so these must have been
// processed beforehand.
constexpr const char* kTdrFilter = "CSV Data Set (*.csv)|*.csv|All Files (*.*)|*.*||";

} // namespace

// The capacity follows the buffers, so that the next settings application keeps them this size.
bool CCorvaneDoc::GrowBuffersForFile(int points)
{
    // A failed allocation leaves pointCapacity as it was. On success it becomes one less than the
    // points, so a file of 401 points sets 400.
    if (!AllocateBuffers(points))
        return false;
    pointCapacity = points - 1;
    return true;
}

// Store -1 loads into the corrected scan, and 0 to kStoreCount - 1 into that store. Every path
// returns 0, so the result does not tell a caller whether anything was loaded.
int CCorvaneDoc::LoadDataSetFile(const std::string& fileName, int store, bool keepPlan, bool quiet)
{
    if (store < -1 || store >= int(kStoreCount))
        return 0;
    UiServices* ui = m_context.ui;
    std::string path = fileName;
    if (path.empty()) {
        if (!ui)
            return 0;
        const SaveDialogFilter filter = DataSetLoadFilter();
        FileChoice choice;
        choice.filter = filter.filter;
        choice.defaultExtension = filter.defaultExtension;
        std::optional<std::string> chosen = ui->ChooseOpenFile(choice);
        if (!chosen || chosen->empty())
            return 0;
        path = *chosen;
    }

    DataSetReadSettings settings;
    settings.touchstoneFileIgnoreZeros = touchstoneFileIgnoreZeros;
    settings.systemReferenceZ = systemReferenceZ;
    DataSetLoadHooks hooks;
    // The loader calls back here when it needs larger buffers, which keeps the allocation and
    // pointCapacity with the document.
    hooks.growBuffers = [this](int points) { return GrowBuffersForFile(points); };
    ScanDataSet& target = store < 0 ? correctedScan : stores[size_t(store)];
    const DataSetLoadResult result = corvane::LoadDataSetFile(path, target, settings, quiet, hooks);
    // Quiet holds back the loader's messages except those it marks with showWhenQuiet. A system
    // error is never lost: without a dialog it goes to the log.
    if (result.messageId != 0 && (!quiet || result.showWhenQuiet))
        ShowMessage(result.messageId);
    if (result.status != LoadStatus::Loaded) {
        if (!result.systemError.empty()) {
            if (ui && !quiet)
                ui->ShowMessageText(result.systemError, kMbOk | kMbIconWarning);
            else
                logMessage("document", "%s: %s", path.c_str(), result.systemError.c_str());
        }
        return 0;
    }

    if (target.pointCount > 0) {
        DisplayArrays& arrays = store < 0 ? displayArrays : storeDisplayArrays[size_t(store)];
        // The pointers are taken after the load because the growth hook may have reallocated the
        // arrays.
        auto table = DisplayPointers(arrays);
        ProcessPoints(target, 0, target.pointCount - 1, table.data(), reflectionDataPort, 0, {});
    }
    if (store < 0) {
        scanDataPresent = 1;
    } else {
        // Store 2 gives the bit value 4. The first two masks keep the bits of the other stores,
        // while storesToRecompute is replaced and names this store alone.
        storesHoldingData |= 1u << store;
        storesShown |= 1 << store; // a filled store is drawn
        storesToRecompute = 1u << store;
    }

    if (!quiet && !keepPlan) {
        // The stored option decides unless the user is to be asked; then the answer replaces it,
        // and without a UI the answer counts as no.
        bool setPlan = setScanToFileDataOnLoadToStore != 0;
        if (askIfSetScanOnFileLoad)
            setPlan = ui && ui->ShowMessage(kMsgSetScanToFile, kMbYesNo | kMbIconQuestion) == kIdYes;
        if (setPlan && result.pointCount > 0) {
            // The order matters: the file's plan is set first, then passes through the scan bar,
            // and the calibration is mapped last, onto the final range and steps.
            ApplyFileScanPlan(*this, result.pointCount, result.lowestHz, result.highestHz);
            ShowScanBar();
            ReadScanBar();
            // One step fewer, so that the bar's entry counts as a change of the steps.
            --traceSteps;
            OnStepsChanged();
            MapCalibrationToScan();
        }
    }
    if (store >= 0)
        storeFileNames[size_t(store)] = path;
    return 0;
}

// The file's quantities are computed into the work arrays: the scan's display arrays keep what the
// views show, on every path.
int CCorvaneDoc::SaveDataSetFile(ScanDataSet& set, int store, const std::string* fileName, uint8_t flags)
{
    UiServices* ui = m_context.ui;
    DataSetSaveChoice choice;
    choice.raw = (flags & 1) != 0;
    if (fileName) {
        choice.fileName = *fileName;
        choice.nameGiven = true;
    } else {
        if (!ui)
            return 0;
        const SaveDialogFilter filter = DataSetSaveFilter(instrumentMode, choice.raw);
        FileChoice fc;
        fc.filter = filter.filter;
        fc.defaultExtension = filter.defaultExtension;
        // The index of the filter the user picked comes back into the save choice, where
        // PlanDataSetSave can take it into account.
        fc.chosenFilter = &choice.filterIndex;
        std::optional<std::string> chosen = ui->ChooseSaveFile(fc);
        if (!chosen || chosen->empty())
            return 0;
        choice.fileName = *chosen;
    }

    const DataSetSavePlan plan =
        PlanDataSetSave(choice, set, instrumentMode, dialogWarningFlags1, extendedFilesaveTypes);
    // A refusal ends the save before any question is put to the user and before the work arrays
    // are touched.
    if (plan.refusalMessageId != 0) {
        ShowMessage(plan.refusalMessageId);
        return 0;
    }
    TollanPart part = plan.tollanPart;
    if (plan.askTollanPart) {
        const int answer = ui ? ui->ShowMessage(kMsgTollanReflectionOrTransmission, kMbYesNoCancel) : kIdCancel;
        // Cancel, or having no UI to ask, abandons the save instead of guessing a part.
        if (answer != kIdYes && answer != kIdNo)
            return 0;
        part = answer == kIdYes ? TollanPart::Reflection : TollanPart::Transmission;
    }
    if (plan.warningMessageId != 0) {
        const ProceedAnywayAnswer answer = ui ? ui->ProceedAnyway(plan.warningMessageId) : ProceedAnywayAnswer{};
        // The wish not to be warned again is kept even when the user declines this save.
        if (answer.ignoreNextTime)
            dialogWarningFlags1 |= plan.warningBit;
        if (!answer.proceed)
            return 0;
    }

    auto table = DisplayPointers(workDisplayArrays);
    if (plan.process && set.pointCount > 0)
        ProcessPoints(set, 0, set.pointCount - 1, table.data(), reflectionDataPort, store < 0 ? 0 : store,
                      plan.computeSet);
    const DataSetWriteSettings settings = CurrentDataSetWriteSettings();
    std::string error;
    if (!corvane::SaveDataSetFile(choice.fileName, plan.layout, set, table.data(), settings, part, &error)) {
        if (ui)
            ui->ShowMessageText(error, kMbOk | kMbIconError);
        else
            logMessage("document", "%s: %s", choice.fileName.c_str(), error.c_str());
        return 0;
    }
    // The store takes the new name only after a successful write; a set saved with a store number
    // outside the range leaves the names alone.
    if (store >= 0 && store < int(kStoreCount))
        storeFileNames[size_t(store)] = choice.fileName;
    return 0;
}

// The export writes what the source's display arrays hold; it processes nothing itself.
int CCorvaneDoc::SaveTdrFile(int source)
{
    if (!IsTdrExportSource(source) || !m_context.ui)
        return 0;
    FileChoice choice;
    choice.filter = kTdrFilter;
    choice.defaultExtension = "csv";
    std::optional<std::string> chosen = m_context.ui->ChooseSaveFile(choice);
    if (!chosen || chosen->empty())
        return 0;
    // Sources are shifted by one against the stores: 0 is the corrected scan, 1 is stores[0].
    ScanDataSet& set = source == 0 ? correctedScan : stores[size_t(source - 1)];
    auto table = DisplayPointers(source == 0 ? displayArrays : storeDisplayArrays[size_t(source - 1)]);
    std::string error;
    if (!corvane::SaveTdrFile(*chosen, set, table.data(), displayedTypes, &error))
        m_context.ui->ShowMessageText(error, kMbOk | kMbIconError);
    return 0;
}

// Gathers the document's present settings for the writer. The save calls it after its questions
// are answered, so saveTime is close to the moment of writing, not to when the dialog opened.
DataSetWriteSettings CCorvaneDoc::CurrentDataSetWriteSettings() const
{
    DataSetWriteSettings settings;
    settings.instrumentMode = instrumentMode;
    settings.touchstoneFileParameter = touchstoneFileParameter;
    settings.touchstoneFileFormat = touchstoneFileFormat;
    settings.systemReferenceZ = systemReferenceZ;
    settings.traceAverage = traceAverage;
    settings.adcCurrentStepDelay = adcCurrentStepDelay;
    settings.headerText = headerText;
    settings.extendedSelection = ExtendedSelectionFor(extendedFilesaveTypes, instrumentMode);
    settings.saveTime = std::time(nullptr);
    return settings;
}

} // namespace corvane
