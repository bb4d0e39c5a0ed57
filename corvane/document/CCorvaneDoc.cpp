#include "corvane/document/CCorvaneDoc.h"

#include "corvane/document/UiServices.h"
#include "corvane/document/config/ConfigurationStore.h"
#include "corvane/document/scan/ScanControl.h"
#include "corvane/res/StringTable.h"
#include "platform/base/Cfmt.h"
#include "platform/base/Log.h"

namespace corvane {

namespace {

constexpr int kMsgBufferAllocationFailed = 356;

} // namespace

const char* const kPictureFiles[kPictureCount] = {
    "reflopen.svg", "reflload.svg", "reflshrt.svg", "transopen.svg", "transthru.svg", "dualopen.svg",
    "dualthru.svg", "dualload.svg", "dualshrt.svg", "4PortXtal.svg", "3PortXtal.svg", "6PortXtal.svg",
    "SShrtfwd.svg", "SLoadfwd.svg", "SOpenfwd.svg", "SThrufwd.svg", "SShrtrev.svg", "SLoadrev.svg",
    "SOpenrev.svg", "SThrurev.svg", "reflllc.svg", "dualllc.svg", "SLlcfwd.svg", "SLlcrev.svg",
    "Ind-h.svg", "Ind-v.svg", "Cap-h.svg", "Cap-v.svg", "Wire-h.svg", "Wire-v.svg", "Res-h.svg",
    "Res-v.svg",
};

// Construction order matters: the configuration read overrides the construction values, the device
// is created with the configured plug-in name, and the buffers follow the configured steps.
CCorvaneDoc::CCorvaneDoc(const ApplicationContext& context)
    : m_scan(std::make_unique<ScanControl>(*this)), repetitiveScanRunning(m_scan->repetitiveScanRunning),
      singleScanRunning(m_scan->singleScanRunning), calibrationInProgress(m_scan->calibrationInProgress),
      sweepThreadId(m_scan->sweepThreadId), m_context(context)
{
    ResetCalculationSlots();
    for (size_t i = 0; i < kEquationCount; ++i) {
        equationLabels[i] = cfmt("F%d", int(i));
        equations[i].clear();
    }
    CompileEquations();
    InitialiseDataSets();
    penColours = DefaultPens();

    ReadConfigurationFile();
    CreateDevice();
    CreateMsaLink();

    simulationPortImpedance = systemReferenceZ;
    CreateTracePens(false);
    calibrationInProgress = 0;
    repetitiveScanRunning = 0;
    singleScanRunning = 0;

    SetUpPointBuffers();
    ReadStartupCalibrationFile();
    LoadPictures();
    UpdateMarkedTraces();
    if (hardwareType == kHardwareAnalyser)
        LoadMsaPathProfiles();
    if (autoLoadSaveTraceData) {
        std::string folder = AutosaveFolder();
        if (!folder.empty())
            for (int i = 1; i <= int(kStoreCount); ++i)
                LoadAutosavedStore(folder + cfmt("/$store%d$.s2p", i), i - 1);
    }
}

// The device goes first (it may still talk to the board), the configuration is written after the
// autosave, and the windows that borrow the document are closed last.
CCorvaneDoc::~CCorvaneDoc()
{
    DeleteDevice();
    if (autoLoadSaveTraceData)
        AutosaveTraceData();
    WriteConfigurationFile();
    AllocateBuffers(0);
    ReleaseParallelPort();
    ReleaseMsaLink();
    CloseToolWindows();
}

void CCorvaneDoc::InitialiseDataSets()
{
    ScanDataSet* standards[] = {&calibration.openStandard, &calibration.throughStandard,
                                &calibration.shortStandard, &calibration.loadStandard,
                                &calibration.llcStandard};
    for (ScanDataSet* set : standards)
        set->Init();
    for (ScanDataSet& set : calibration.termSets)
        set.Init();
    rawScan.Init();
    correctedScan.Init();
    for (ScanDataSet& set : calibration.mappedTermSets)
        set.Init();
    networkSimulationSet.Init();
    for (ScanDataSet& set : stores)
        set.Init();
    annotations = DefaultAnnotations();
    ScanDataSet* tdrSets[] = {&correctedScan, &stores[0], &stores[1], &stores[2], &stores[3]};
    for (ScanDataSet* set : tdrSets) {
        set->tdrEnable = 1;
        set->tdrWindow = 3;
        set->tdrStartTime = 0.0;
        set->tdrEndTime = 3e6;
    }
    pointBytes.clear();
}

// Steps are clipped to what the start-up buffers hold. Without memory the document runs with no
// points (the pre-scan check then refuses scans); partial allocations are released.
void CCorvaneDoc::SetUpPointBuffers()
{
    if (traceSteps > kMaxTraceSteps)
        traceSteps = kMaxTraceSteps;
    pointCapacity = kMaxTraceSteps;
    if (!AllocateBuffers(kMaxTraceSteps + 1)) {
        AllocateBuffers(0);
        ShowMessage(kMsgBufferAllocationFailed);
        traceSteps = 0;
        pointCapacity = 0;
    }
}

void CCorvaneDoc::LoadPictures()
{
    for (size_t i = 0; i < kPictureCount; ++i)
        pictures[i] = LoadMetafile(kPictureFiles[i], m_context.programFolder);
}

void CCorvaneDoc::ShowMessage(int stringId)
{
    if (m_context.ui)
        m_context.ui->ShowMessage(stringId, kMbOk);
    else
        logMessage("document", "%s", LoadText(stringId));
}

void CCorvaneDoc::ShowMessageText(const std::string& text, unsigned style)
{
    if (m_context.ui)
        m_context.ui->ShowMessageText(text, style);
    else
        logMessage("document", "%s", text.c_str());
}

// The harmonic word is merged into the calibration mode word only while a calibration is loaded: -1
// with its low byte replaced would read as a calibration everywhere the word is checked.
ConfigContext CCorvaneDoc::MakeConfigContext()
{
    ConfigContext context;
    context.tdrSets = {&correctedScan, &stores[0], &stores[1], &stores[2]};
    context.calibrationModeWord =
        calibration.calibrationModeWord == kNoCalibration ? nullptr : &calibration.calibrationModeWord;
    context.scanStart = scanStart;
    context.scanStop = scanStop;
    return context;
}

void CCorvaneDoc::ReadConfigurationFile()
{
    Profile profile(Profile::DefaultPath(m_context.applicationName));
    std::string error;
    if (!profile.Load(&error))
        logMessage("document", "profile %s: %s", profile.Path().c_str(), error.c_str());
    ConfigContext context = MakeConfigContext();
    LoadConfigurationFromProfile(*this, profile, context);
    ReportRefusedSettings(profile.Path(), context.refusedKeys);
}

// Other keys of the profile (the frame's bar layout) are kept.
void CCorvaneDoc::WriteConfigurationFile()
{
    Profile profile(Profile::DefaultPath(m_context.applicationName));
    std::string error;
    profile.Load();
    SaveConfigurationToProfile(*this, profile, MakeConfigContext());
    if (!profile.Save(&error))
        logMessage("document", "profile %s: %s", profile.Path().c_str(), error.c_str());
}

} // namespace corvane
