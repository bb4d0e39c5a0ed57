/*
 * Carries calibration and reference-standard values between the document's flat settings and the
 * calibration library, which works on doc.calibration and a separate settings object. Each file
 * action and the recompute first refresh the library's models from the document, because the
 * settings are the master copy and the models may be stale. Calibration files also use a working
 * copy of the scan settings, stored back only after success. Reference files involve the models
 * alone. The consistency check changes nothing and compares flags kept with the measured
 * standards.
 */
#include "corvane/ui/tree/CalibrationBridge.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/UiServices.h"
#include "corvane/document/calibration/CalibrationFile.h"
#include "corvane/document/calibration/ErrorTerms.h"
#include "corvane/document/calibration/ReferenceFile.h"
#include "platform/base/Log.h"

namespace corvane {

namespace {

const FileChoice kCalibrationFiles{"Calibration Files (*.Corvane.cal)|*.Corvane.cal|All Files (*.*)|*.*||",
                                   "Corvane.cal", ""};
const FileChoice kReferenceFiles{"Reference Files (*.Corvane.ref)|*.Corvane.ref|All Files (*.*)|*.*||",
                                 "Corvane.ref", ""};

// Must run before a library call that uses the models. It mirrors settingsFromModels field for
// field: a model value added to only one of them would be lost after a load or overwritten before
// the next call.
void modelsFromSettings(CCorvaneDoc& d)
{
    StandardModels& m = d.calibration.models;
    m.copPf = d.copPf;
    m.rshOhms = d.rshOhms;
    m.lshNh = d.lshNh;
    m.rldOhms = d.rldOhms;
    m.lldNh = d.lldNh;
    m.cldPf = d.cldPf;
    m.qLlc = d.qllc;
    m.freqQLlcMHz = d.freqQLlc;
    m.cLlcPf = d.cLlc;
    m.llcQMode = d.llcQMode;
    m.calibrationPlaneOffsetMm = d.calibrationPlaneOffset;
    m.systemReferenceZ = d.systemReferenceZ;
}

void settingsFromModels(CCorvaneDoc& d)
{
    const StandardModels& m = d.calibration.models;
    d.copPf = m.copPf;
    d.rshOhms = m.rshOhms;
    d.lshNh = m.lshNh;
    d.rldOhms = m.rldOhms;
    d.lldNh = m.lldNh;
    d.cldPf = m.cldPf;
    d.qllc = m.qLlc;
    d.freqQLlc = m.freqQLlcMHz;
    d.cLlc = m.cLlcPf;
    d.llcQMode = m.llcQMode;
    d.calibrationPlaneOffset = m.calibrationPlaneOffsetMm;
    d.systemReferenceZ = m.systemReferenceZ;
}

// Returns a separate copy, so whatever the library does to it stays out of the document until
// storeSettings is called.
CalibrationSettings settingsOf(const CCorvaneDoc& d)
{
    CalibrationSettings s;
    s.scanStart = d.scanStart;
    s.scanStop = d.scanStop;
    s.traceSteps = d.traceSteps;
    s.logarithmicScan = d.logarithmicScan;
    s.legacy5TermCalculationMode = d.legacy5TermCalculationMode;
    s.calibrationDataCurveFit = d.calibrationDataCurveFit;
    s.logCalibrationDataCurveFit = d.logCalibrationDataCurveFit;
    s.alwaysDoDualScan = d.alwaysDoDualScan;
    s.instrumentMode = d.instrumentMode;
    s.currentAttenuator = d.currentAttenuator;
    s.switchS0 = d.switchS0;
    s.switchS1 = d.switchS1;
    s.performReverseScan = d.performReverseScan;
    s.chooseCdsHarmonicMode = d.cdsHarmonicMode;
    s.sParamCalibrationMode = d.sParamCalibrationMode;
    s.useRefMode = d.useRefMode;
    s.rfivModeInUse = d.rfIvModeInUse;
    s.saveModeWithCalData = d.saveModeWithCalData;
    s.loadModeWithCalData = d.loadModeWithCalData;
    s.saveStdsDataInCalFiles = d.saveStdsDataInCalFiles;
    s.loadStdsDataWithCalFiles = d.loadStdsDataWithCalFiles;
    s.loadZ0WithCalibrationData = d.loadZ0WithCalibrationData;
    s.currentCalibFile = d.currentCalibFile;
    return s;
}

// Takes back only part of what settingsOf hands out. The scan range, step count, curve-fit choices
// and the load and save options serve as input, and changes to them in the copy are dropped.
void storeSettings(CCorvaneDoc& d, const CalibrationSettings& s)
{
    d.alwaysDoDualScan = s.alwaysDoDualScan;
    d.instrumentMode = s.instrumentMode;
    d.currentAttenuator = s.currentAttenuator;
    d.switchS0 = s.switchS0;
    d.switchS1 = s.switchS1;
    d.performReverseScan = s.performReverseScan;
    d.cdsHarmonicMode = s.chooseCdsHarmonicMode;
    d.sParamCalibrationMode = s.sParamCalibrationMode;
    d.useRefMode = s.useRefMode;
    d.rfIvModeInUse = s.rfivModeInUse;
    d.currentCalibFile = s.currentCalibFile;
}

// Without a user interface, the message number goes to the log.
void show(CCorvaneDoc& d, int id)
{
    if (UiServices* ui = d.Context().ui)
        ui->ShowMessage(id, kMbOk | kMbIconWarning);
    else
        logMessage("tree", "message %d", id);
}

// Called for success and failure alike, since a result can carry messages in both cases. Numbered
// messages come first, then the free text.
void report(CCorvaneDoc& d, const CalibrationFileResult& r)
{
    for (int id : r.messages)
        show(d, id);
    if (!r.errorText.empty()) {
        if (UiServices* ui = d.Context().ui)
            ui->ShowMessageText(r.errorText, kMbOk | kMbIconError);
    }
}

// An empty string stands for both a cancelled chooser and a missing user interface, so callers
// need a single test.
std::string choose(CCorvaneDoc& d, const FileChoice& choice, bool save)
{
    UiServices* ui = d.Context().ui;
    if (!ui)
        return {};
    return (save ? ui->ChooseSaveFile(choice) : ui->ChooseOpenFile(choice)).value_or(std::string());
}

} // namespace

bool LoadCalibrationFile(CCorvaneDoc& doc, const std::string& path)
{
    const std::string name = path.empty() ? choose(doc, kCalibrationFiles, false) : path;
    if (name.empty())
        return false;
    // Done only once there is a name, so a cancelled choice leaves the models as they were.
    modelsFromSettings(doc);
    CalibrationSettings settings = settingsOf(doc);
    const CalibrationFileResult result = ReadCalibrationFile(name, true, doc.calibration, settings);
    report(doc, result);
    // On failure the settings copy is discarded and the models are not copied back, so the
    // document's own settings keep their values.
    if (result.ok) {
        storeSettings(doc, settings);
        settingsFromModels(doc);
    }
    return result.ok;
}

void SaveCalibrationFile(CCorvaneDoc& doc)
{
    const std::string name = choose(doc, kCalibrationFiles, true);
    if (name.empty())
        return;
    modelsFromSettings(doc);
    CalibrationSettings settings = settingsOf(doc);
    const CalibrationFileResult result = WriteCalibrationFile(name, true, doc.calibration, settings);
    report(doc, result);
    // Success stores the settings copy back, including the current calibration file name. The
    // models are not copied back, as they came from the document just before.
    if (result.ok)
        storeSettings(doc, settings);
}

bool LoadReferenceStandards(CCorvaneDoc& doc)
{
    // Filled before the load, so a value that the load leaves alone comes back from the models
    // unchanged.
    modelsFromSettings(doc);
    const std::string name = choose(doc, kReferenceFiles, false);
    const ReferenceFileResult result =
        LoadReferenceFile(name, doc.calibration.models, doc.loadZ0WithCalibrationData != 0);
    // Copied back whether or not the load succeeded. If the models were not touched, this just
    // writes the same values again.
    settingsFromModels(doc);
    if (result.messageId)
        show(doc, result.messageId);
    return result.ok;
}

void SaveReferenceStandards(CCorvaneDoc& doc)
{
    modelsFromSettings(doc);
    const std::string name = choose(doc, kReferenceFiles, true);
    if (name.empty())
        return; // a cancelled chooser is no save error
    const ReferenceFileResult result = SaveReferenceFile(name, doc.calibration.models);
    if (result.messageId)
        show(doc, result.messageId);
}

void RecomputeErrorTerms(CCorvaneDoc& doc)
{
    // ComputeErrorTerms gets only the calibration state, so a standard's value edited in the
    // document would have no effect without this copy.
    modelsFromSettings(doc);
    ComputeErrorTerms(doc.calibration);
}

bool StandardsConsistent(const CCorvaneDoc& doc)
{
    constexpr uint32_t kModeFlags = kPlanRfiv | kPlanLogarithmic | kPlanReference;
    const CalibrationState& c = doc.calibration;
    // The through standard serves as the yardstick and bits outside the mask are ignored. If the
    // through carries kPlanLogarithmic and the open does not, the result is false.
    const uint32_t flags = c.throughStandard.axisFlags & kModeFlags;
    return (c.openStandard.axisFlags & kModeFlags) == flags && (c.shortStandard.axisFlags & kModeFlags) == flags &&
           (c.loadStandard.axisFlags & kModeFlags) == flags;
}

} // namespace corvane
