// The document's error correction and calibration files over the calibration kernels. The settings
// fields stay the one stored copy: the kernels' input structs are built from them at each call and
// what a kernel changed is taken back at once.

#include "corvane/document/CCorvaneDoc.h"

#include "corvane/document/UiServices.h"
#include "corvane/document/calibration/CalibrationMessages.h"
#include "corvane/document/calibration/ErrorCorrection.h"
#include "corvane/document/calibration/ErrorTerms.h"
#include "corvane/document/calibration/ReferenceFile.h"
#include "corvane/document/config/ConfigKeyTables.h"
#include "platform/base/Log.h"

#include <algorithm>

namespace corvane {

namespace {

// Connects the document to the calibration kernels, which work on plain structs and know nothing
// of the document. A call copies the settings and standard models into those structs, runs the
// kernel and, where a file or kernel may change them, copies them back with
// TakeCalibrationSettings and storeModels. Reading a calibration file adds a limit check that can
// undo single values and recompute the terms, and then fits the scan buffers to the file's size.
// Reference files use the same model copies but leave the error terms alone.
const char* const kCalibrationFilter = "Calibration Files (*.Corvane.cal)|*.Corvane.cal|All Files (*.*)|*.*||";
const char* const kReferenceFilter = "Reference Files (*.Corvane.ref)|*.Corvane.ref|All Files (*.*)|*.*||";

// Values are copied without conversion; the kernel's field names only add the unit. storeModels is
// the exact reverse, so a new model value has to be added to both or a value read from a file
// would be lost.
StandardModels modelsFromSettings(const DocumentSettings& s)
{
    StandardModels m;
    m.copPf = s.copPf;
    m.rshOhms = s.rshOhms;
    m.lshNh = s.lshNh;
    m.rldOhms = s.rldOhms;
    m.lldNh = s.lldNh;
    m.cldPf = s.cldPf;
    m.qLlc = s.qllc;
    m.freqQLlcMHz = s.freqQLlc;
    m.cLlcPf = s.cLlc;
    m.llcQMode = s.llcQMode;
    m.calibrationPlaneOffsetMm = s.calibrationPlaneOffset;
    m.systemReferenceZ = s.systemReferenceZ;
    return m;
}

void storeModels(DocumentSettings& s, const StandardModels& m)
{
    s.copPf = m.copPf;
    s.rshOhms = m.rshOhms;
    s.lshNh = m.lshNh;
    s.rldOhms = m.rldOhms;
    s.lldNh = m.lldNh;
    s.cldPf = m.cldPf;
    s.qllc = m.qLlc;
    s.freqQLlc = m.freqQLlcMHz;
    s.cLlc = m.cLlcPf;
    s.llcQMode = m.llcQMode;
    s.calibrationPlaneOffset = m.calibrationPlaneOffsetMm;
    s.systemReferenceZ = m.systemReferenceZ;
}

} // namespace

// A snapshot of the moment of the call. Later changes to the document do not reach it, so a caller
// must set fields such as logarithmicScan before calling a method that builds it, as
// completeCalibration does before mapping.
CalibrationSettings CCorvaneDoc::MakeCalibrationSettings() const
{
    CalibrationSettings c;
    c.scanStart = scanStart;
    c.scanStop = scanStop;
    c.traceSteps = traceSteps;
    c.logarithmicScan = logarithmicScan;
    c.legacy5TermCalculationMode = legacy5TermCalculationMode;
    c.calibrationDataCurveFit = calibrationDataCurveFit;
    c.logCalibrationDataCurveFit = logCalibrationDataCurveFit;
    c.alwaysDoDualScan = alwaysDoDualScan;
    c.instrumentMode = instrumentMode;
    c.currentAttenuator = currentAttenuator;
    c.switchS0 = switchS0;
    c.switchS1 = switchS1;
    c.performReverseScan = performReverseScan;
    c.chooseCdsHarmonicMode = cdsHarmonicMode;
    c.sParamCalibrationMode = sParamCalibrationMode;
    c.useRefMode = useRefMode;
    c.rfivModeInUse = rfIvModeInUse;
    c.saveModeWithCalData = saveModeWithCalData;
    c.loadModeWithCalData = loadModeWithCalData;
    c.saveStdsDataInCalFiles = saveStdsDataInCalFiles;
    c.loadStdsDataWithCalFiles = loadStdsDataWithCalFiles;
    c.loadZ0WithCalibrationData = loadZ0WithCalibrationData;
    c.currentCalibFile = currentCalibFile;
    return c;
}

// The fields a calibration file may change; the plan and the load options are only read.
void CCorvaneDoc::TakeCalibrationSettings(const CalibrationSettings& c)
{
    alwaysDoDualScan = c.alwaysDoDualScan;
    instrumentMode = c.instrumentMode;
    currentAttenuator = c.currentAttenuator;
    switchS0 = c.switchS0;
    switchS1 = c.switchS1;
    performReverseScan = c.performReverseScan;
    // The one pair here whose names differ beyond letter case: chooseCdsHarmonicMode in the struct
    // is the document's cdsHarmonicMode.
    cdsHarmonicMode = c.chooseCdsHarmonicMode;
    sParamCalibrationMode = c.sParamCalibrationMode;
    useRefMode = c.useRefMode;
    rfIvModeInUse = c.rfivModeInUse;
    currentCalibFile = c.currentCalibFile;
}

void CCorvaneDoc::ShowMessages(const std::vector<int>& ids)
{
    for (int id : ids)
        ShowMessage(id);
}

int CCorvaneDoc::MapCalibrationToScan()
{
    return corvane::MapCalibrationToScan(calibration, MakeCalibrationSettings());
}

int CCorvaneDoc::CorrectPoints(int first, int last, ScanDataSet& destination, ScanDataSet& source)
{
    return corvane::CorrectPoints(first, last, destination, source, calibration, MakeCalibrationSettings());
}

void CCorvaneDoc::ComputeErrorTerms()
{
    // The models are refreshed first, so values of the standards edited since the last computation
    // count in the new terms.
    calibration.models = modelsFromSettings(*this);
    corvane::ComputeErrorTerms(calibration);
}

// Reverse arrays are allocated once wanted; a larger calibration raises the point capacity, and
// without memory the document runs with no points as at start-up.
void CCorvaneDoc::FitBuffersToCalibration(const CalibrationFileResult& result)
{
    if (result.reverseArrays && !twoPortBuffers) {
        twoPortBuffers = 1;
        if (!AllocateBuffers(pointCapacity + 1))
            ShowMessage(kMsgNoMemory);
    }
    // Capacity counts steps and buffers count points, hence the + 1. With a capacity of 400 a
    // standard of 401 points still fits; one of 801 points allocates 802 and raises the capacity
    // to 801. The capacity is raised only after the allocation has succeeded.
    if (result.largestStandard > pointCapacity + 1) {
        if (AllocateBuffers(result.largestStandard + 1)) {
            pointCapacity = result.largestStandard;
        } else {
            ShowMessage(kMsgNoMemory);
            traceSteps = 0;
            pointCapacity = 0;
            scanDataPresent = 0;
        }
    }
}

bool CCorvaneDoc::ReadCalibrationFile(const std::string& fileName, bool reportMissing)
{
    std::string path = fileName;
    // A cancelled chooser leaves the path empty, and the kernel is called with it all the same.
    if (path.empty() && m_context.ui) {
        FileChoice choice{kCalibrationFilter, "Corvane.cal", ""};
        path = m_context.ui->ChooseOpenFile(choice).value_or("");
    }
    CalibrationSettings settings = MakeCalibrationSettings();
    calibration.models = modelsFromSettings(*this);
    // Must be taken before the read, as it holds the values that the limit check compares the
    // file's settings with.
    const DocumentSettings before = *this;
    // The missing-file report also depends on noCalDataWarningOnStartup being 0, whatever the
    // caller asks for.
    CalibrationFileResult result = corvane::ReadCalibrationFile(
        path, reportMissing && noCalDataWarningOnStartup == 0, calibration, settings);
    storeModels(*this, calibration.models);
    TakeCalibrationSettings(settings);
    // The file's settings keep the limits the configuration's do; the terms then follow the models kept.
    std::vector<std::string> refused;
    KeepSettingsInLimits(*this, before, refused);
    // The kernel's terms belong to the file's values. Once one of these has been refused they no
    // longer match the document, so they are computed again, and mapped to the scan only if the
    // read succeeded.
    if (!refused.empty()) {
        ComputeErrorTerms();
        if (result.ok)
            MapCalibrationToScan();
    }
    // Comes after the settings are taken over. The messages wait until here, so they appear when
    // settings, terms and buffers are already in their final state.
    FitBuffersToCalibration(result);
    ShowMessages(result.messages);
    ReportRefusedSettings(path, refused);
    return result.ok;
}

// Returns 1 only when the kernel reports an error text. A cancelled chooser or a missing user
// interface gives 0 as well, so 0 alone does not prove that a file was written.
int CCorvaneDoc::WriteCalibrationFile(const std::string& fileName)
{
    // Notes are written only when the notes dialog says Include; a given name never writes them.
    std::string path = fileName;
    bool withNotes = false;
    if (path.empty()) {
        if (!m_context.ui)
            return 0;
        // The notes are edited in place in the calibration before the file is chosen, so an edit
        // can outlast a cancelled save.
        if (promptForNotesInCalDataSave)
            withNotes = m_context.ui->EditCalibrationNotes(calibration.calibrationNotes);
        FileChoice choice{kCalibrationFilter, "Corvane.cal", ""};
        path = m_context.ui->ChooseSaveFile(choice).value_or("");
        if (path.empty())
            return 0;
    }
    CalibrationSettings settings = MakeCalibrationSettings();
    calibration.models = modelsFromSettings(*this);
    CalibrationFileResult result = corvane::WriteCalibrationFile(path, withNotes, calibration, settings);
    // Taken back before the error test, so what the kernel changed in the settings is kept after a
    // failed write too.
    TakeCalibrationSettings(settings);
    if (!result.errorText.empty()) {
        ShowMessageText(result.errorText, kMbOk | kMbIconError);
        return 1;
    }
    return 0;
}

// Returns 1 for success, the opposite of WriteCalibrationFile, where 1 means an error.
int CCorvaneDoc::LoadReferenceFile(const std::string& fileName)
{
    std::string path = fileName;
    if (path.empty() && m_context.ui) {
        FileChoice choice{kReferenceFilter, "Corvane.ref", ""};
        path = m_context.ui->ChooseOpenFile(choice).value_or("");
    }
    // The kernel starts from the current models, so a value it does not touch comes back unchanged
    // when the set is stored. The error terms are not recomputed here.
    StandardModels models = modelsFromSettings(*this);
    ReferenceFileResult result = corvane::LoadReferenceFile(path, models, loadZ0WithCalibrationData != 0);
    storeModels(*this, models);
    if (result.messageId != 0)
        ShowMessage(result.messageId);
    return result.ok ? 1 : 0;
}

void CCorvaneDoc::SaveReferenceFile(const std::string& fileName)
{
    std::string path = fileName;
    if (path.empty() && m_context.ui) {
        FileChoice choice{kReferenceFilter, "Corvane.ref", ""};
        path = m_context.ui->ChooseSaveFile(choice).value_or("");
    }
    // The models are passed as a fresh copy and nothing is stored back; a messageId of 0 means
    // there is nothing to tell the user.
    ReferenceFileResult result = corvane::SaveReferenceFile(path, modelsFromSettings(*this));
    if (result.messageId != 0)
        ShowMessage(result.messageId);
}

// Start-up never opens a file chooser: without a configured name there is no calibration.
void CCorvaneDoc::ReadStartupCalibrationFile()
{
    if (!currentCalibFile.empty())
        ReadCalibrationFile(currentCalibFile, true);
}

} // namespace corvane
