#pragma once
// The measurement document: every setting (DocumentSettings), the data sets, the four stores, the
// calibration and the display arrays, as plain fields that views, dialogs and the automation members
// read and write. Created once by the application and owned by it; UI thread only (a sweep thread
// writes the raw scan set it was started for). The hardware route, the sweep thread and the run are
// the scan control's (scan/ScanControl.h); the members below of those names forward to it. The user
// interface is reached only through the ports its objects register here.

#include "corvane/acquisition/scan/SweepProcedures.h"
#include "corvane/document/ApplicationContext.h"
#include "corvane/document/calibration/CalibrationFile.h"
#include "corvane/document/calibration/CalibrationState.h"
#include "corvane/document/config/DocumentSettings.h"
#include "corvane/document/processing/CEquationParser.h"
#include "corvane/document/processing/TraceCalcSlot.h"
#include "corvane/document/records/FlagSet128.h"
#include "corvane/document/records/MsaPathDescriptor.h"
#include "corvane/document/records/ScanRequest.h"
#include "corvane/document/records/ScanDataSet.h"
#include "platform/base/ComplexMath.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace corvane {

struct ConfigContext;
struct DataSetWriteSettings;
class CDevice;
class CMsaLink;
class ScanControl;
class EqCctViewPort;
class GraphViewPort;
class LeftViewPort;
class MainFramePort;
class MeasurementDialogPort;
class CalibrationDialogPort;
class NetworkSimulationPort;
class ReportViewPort;
class SignalGeneratorPort;
class ToolWindowPort;
class DocumentWindowsPort;
class AutomationCompletionPort;

// The 32 calibration and network pictures, in field order.
constexpr size_t kPictureCount = 32;
extern const char* const kPictureFiles[kPictureCount];

// Steps the buffers are sized for at start-up; a scan has steps + 1 points.
constexpr int32_t kMaxTraceSteps = 2000;

// The modeless tool windows the document keeps (and closes when it goes).
enum class ToolWindowKind : int {
    Tool,
    MarkerMeasurement,
    DebugIo,
    AverageControl,
    PrintNotes,
    Count,
};

using DisplayArrays = std::array<std::vector<double>, kDisplayQuantityCount>;

// Notification ids the sweep threads post (the document's message map binds them).
enum ScanNotificationId : int {
    ID_DLGSCAN_ENDED = 32768,
    ID_DLGSCAN_STARTED = 32769,
    ID_DLGSCAN_POINT = 32770,
    ID_SCAN_STARTED = 32771,
    ID_SCAN_POINT = 32772,
    ID_SCAN_ENDED = 32773,
    ID_READING = 32774,
    ID_UNGUIDED_READING = 32780,
    ID_READING_ENDED = 32900,
};

// Notification ids of the tool windows' own runs, forwarded to the window that started the run.
enum ForwardedNotificationId : int {
    ID_SIGGEN_DATA = 32775,
    ID_REFINE_ENDED = 32776,
    ID_REFINE_STARTED = 32777,
    ID_REFINE_POINT = 32778,
    ID_VVM_DATA = 32897,
    ID_VVMCAL_DATA = 32898,
    ID_VVM_STARTED = 32899,
};

class CCorvaneDoc : public DocumentSettings {
    friend class ScanControl;
    // First of all members: the run-flag references below refer into it.
    std::unique_ptr<ScanControl> m_scan;

public:
    explicit CCorvaneDoc(const ApplicationContext& context);
    ~CCorvaneDoc();
    CCorvaneDoc(const CCorvaneDoc&) = delete;
    CCorvaneDoc& operator=(const CCorvaneDoc&) = delete;

    // Sizes every point array for `count` points (not steps); 0 releases them. False on the first
    // array that cannot be allocated.
    bool AllocateBuffers(int count);
    // Re-creates the 21 trace pens with their present colours and the display or print widths.
    void CreateTracePens(bool forPrint);

    // Turns the stored settings into their consequences (plan, masks, equations, buffers, calibration
    // mapping, views, panes, hardware lines, title). reprocess recomputes the scan's display
    // quantities, recorrect also re-applies the correction first. 0 when no interface is chosen and no
    // run is active (lines, title and marked traces untouched), else 1. CCorvaneDocSettings.cpp.
    int ApplySettings(bool reprocess, bool recorrect);
    // Expected duration of one scan in microseconds for the present settings.
    double ExpectedScanTimeMicroseconds() const;

    // Error correction and calibration files over the calibration kernels (CCorvaneDocCalibration.cpp).
    int MapCalibrationToScan();
    int CorrectPoints(int first, int last, ScanDataSet& destination, ScanDataSet& source);
    void ComputeErrorTerms();
    // Empty name: the user picks. reportMissing: a file that cannot be opened is reported when
    // "No Cal Data Warning On Startup" is 0. True when a calibration was read and mapped.
    bool ReadCalibrationFile(const std::string& fileName, bool reportMissing);
    // Empty name: the user picks. Returns 0.
    int WriteCalibrationFile(const std::string& fileName);
    // Empty name: the user picks. Nonzero when values were loaded.
    int LoadReferenceFile(const std::string& fileName);
    void SaveReferenceFile(const std::string& fileName);

    // --- Calibration procedures (CCorvaneDocCalibrate*.cpp). ---
    void OnCalibrate(); // command 1008
    // A standard's plan and validity after a step: done 0 only drops its flags when the flag word
    // differs; keep 0 clears `bits`; keep 1 ORs them into a matching plan, else starts the plan anew.
    void UpdateStandardValidity(ScanDataSet& standard, int points, uint32_t flagWord, uint32_t bits, uint8_t keep,
                                int done, double start, double stop);
    // The flag word that every standard measured now carries: logarithmic, then RF-IV or reference mode.
    uint32_t CalibrationFlagWord(bool logScale) const;
    void RegisterCalibrationDialogs(CalibrationDialogPort* dialogs);
    void UnregisterCalibrationDialogs(CalibrationDialogPort* dialogs);
    CalibrationDialogPort* GetCalibrationDialogs() const { return m_calibrationDialogs; }
    // The unguided calibration dialog while its live reading runs (ID_UNGUIDED_READING), else null.
    MeasurementDialogPort* unguidedCalibrationDialog = nullptr;

    // Point processing, stores, time domain and calculation slots over the processing kernels
    // (CCorvaneDocProcessing.cpp). `display` is a table of 67 arrays (DisplayPointers).
    void ProcessPoints(ScanDataSet& set, int first, int last, double* const* display, int reflectionPort,
                       int selector, FlagSet128 extra);
    // Data-set files around the file layer: dialogs, questions, processing (CCorvaneDocDataSetFiles.cpp).
    // store -1 the corrected scan, 0-3 a memory store; an empty name: the user picks. keepPlan leaves
    // the scan plan as it is; quiet leaves out most messages and questions. Returns 0.
    int LoadDataSetFile(const std::string& fileName, int store, bool keepPlan, bool quiet);
    // store 0-3 names the store whose recent file becomes the file, else -1. A null name: the user
    // picks the name and layout; a given name writes a two-port Touchstone file without questions.
    // flags bit 0: the raw layout. Returns 0.
    int SaveDataSetFile(ScanDataSet& set, int store, const std::string* fileName, uint8_t flags);
    // The TDR traces of source 0 (the corrected scan) or 1-4 (store 1-4) to a file the user picks.
    int SaveTdrFile(int source);

    int CopyToStore(const ScanDataSet& source, int store);
    int AverageIntoStore(const ScanDataSet& source, int store);
    void PruneEquationDisplays();
    int TdrTransform(ScanDataSet& set, int first, int last, double* const* display);
    int RecomputeTdr();
    bool CheckTdrGrid(double& start, double& stop, int& steps, bool offerFit, double lowest, double highest);
    void InitCalcSlots();
    int BuildSectionMatrices();
    void RunSimulation(int last, ScanDataSet& destination);
    // What the scan handlers run: point i of the raw scan corrected and processed while a scan runs;
    // the whole scan (points 0 to "Trace Steps") at its end, with the simulation when it is on.
    void CorrectAndProcessScanPoint(int point);
    void CorrectAndProcessScan();

    // Ports of the user interface. Register when the object exists; unregister before it goes.
    void RegisterMainFrame(MainFramePort* frame);
    void UnregisterMainFrame(MainFramePort* frame);
    MainFramePort* GetMainFrame() const { return m_mainFrame; }
    void RegisterView(LeftViewPort* view);
    void RegisterView(GraphViewPort* view);
    void RegisterView(ReportViewPort* view);
    void RegisterView(EqCctViewPort* view);
    void UnregisterView(LeftViewPort* view);
    void UnregisterView(GraphViewPort* view);
    void UnregisterView(ReportViewPort* view);
    void UnregisterView(EqCctViewPort* view);
    // The first registered view of each kind, cached until ClearViewCaches or its unregistration.
    LeftViewPort* GetLeftView();
    GraphViewPort* GetGraphView();
    ReportViewPort* GetReportView();
    EqCctViewPort* GetEqCctView();
    void ClearViewCaches();

    void RegisterToolWindow(ToolWindowKind kind, ToolWindowPort* window);
    void RegisterSignalGenerator(SignalGeneratorPort* window);
    void RegisterNetworkSimulation(NetworkSimulationPort* window);
    // Clears whichever slot holds `window`.
    void UnregisterToolWindow(const ToolWindowPort* window);
    ToolWindowPort* GetToolWindow(ToolWindowKind kind) const;
    SignalGeneratorPort* GetSignalGenerator() const { return m_signalGeneratorWindow; }
    NetworkSimulationPort* GetNetworkSimulation() const { return m_simulationWindow; }

    const ApplicationContext& Context() const { return m_context; }
    // Lends other UI services for a while (an automation call); returns those it replaced.
    UiServices* ReplaceUiServices(UiServices* ui)
    {
        UiServices* old = m_context.ui;
        m_context.ui = ui;
        return old;
    }
    // The autosave folder: the user's data folder ($XDG_DATA_HOME, else ~/.local/share) and the
    // application's name; empty when no data folder is known.
    std::string AutosaveFolder() const;
    // The user's plug-in folder: "plugins" in the autosave folder; empty when there is none.
    std::string PluginFolder() const;

    // --- State (not stored settings), in the order of the document's fields. ---
    double scanStart = 0.0; // Hz, the plan the next scan runs
    double scanStop = 0.0;  // Hz
    uint8_t hardwarePresent = 0;
    // The run flags, kept by the scan control.
    uint8_t& repetitiveScanRunning;
    uint8_t& singleScanRunning;
    uint8_t& calibrationInProgress;

    // Display quantities of the processed scan, of each store and of a work set (one double a point).
    DisplayArrays displayArrays;
    std::array<DisplayArrays, kStoreCount> storeDisplayArrays;
    DisplayArrays workDisplayArrays;

    // Standards and error terms on the calibration grid and mapped onto the scan grid, the calibration
    // mode word and the calibration-valid and two-port-correction flags.
    CalibrationState calibration;
    ScanDataSet rawScan;       // written by the sweep thread during a run
    ScanDataSet correctedScan; // corrected points; input of processing ("scan data" TDR fields)
    std::array<ScanDataSet, kStoreCount> stores;
    ScanDataSet networkSimulationSet;

    uint32_t& sweepThreadId; // threads started, counted by the scan control
    int32_t dialogScanProgress = 0;
    uint32_t dialogScanCaption = 0;          // string id
    MeasurementDialogPort* activeMeasurementDialog = nullptr;
    int32_t pointCapacity = 0;               // largest step count the buffers hold (capacity + 1 points)

    int32_t processedPointCount = 0;         // steps of the last finished scan
    int32_t pointsReceived = 0;              // points of the running scan
    FlagSet128 displayedTypes;
    FlagSet128 leftSingleTypes;
    FlagSet128 rightSingleTypes;
    FlagSet128 singleTypesUnion;
    FlagSet128 leftDisplayMask;
    FlagSet128 rightDisplayMask;
    uint8_t scanDataPresent = 0;

    uint32_t storesHoldingData = 0;          // bit i: store i + 1 holds data
    std::array<std::string, kPictureCount> pictures; // resolved picture paths, empty when missing
    Complex fixedReading1{0.0, 0.0};
    Complex fixedReading2{0.0, 0.0};

    int32_t graphFullRedraw = 0;
    int32_t reportViewActive = 0;
    int32_t eqCctViewActive = 0;
    uint8_t eqCctRefitNeeded = 0;            // the crystal fit runs at the equivalent-circuit view's next paint
    int32_t lastLogNumber = 0;               // the last automatic results-log number
    int32_t harmonicNumber = 1;              // ((harmonic mode word >> 1) & 7) + 1, kept in 1-7
    uint8_t scanDirection = 0;               // 0 forward, 1 reverse
    uint8_t twoPortBuffers = 0;              // allocate the reverse pair of standards and term sets
    int32_t rfIvModeInUse = 0;
    uint8_t logScanChanged = 0;
    uint8_t axisReselectRequest = 1;

    uint8_t matrixArraysWanted = 0;
    int32_t reflectionDataPort = 1;          // 2: reflection quantities follow S22
    double simulationPortImpedance = 50.0;   // copy of "System Reference Z", ohms
    uint32_t switchLineValue = 0;
    int32_t deviceInstance = 0;
    uint8_t fixedReadingRunning = 0;
    int32_t displayOptionWord = 1;
    uint8_t markerMeasurementsShown = 0;
    std::array<uint8_t, 5> markedTraces{};  // the scan, stores 1-4

    std::vector<uint8_t> pointBytes;         // spectrum analyser: one byte a point
    uint32_t averagedStoresMask = 0;         // stores the averaging window feeds
    struct AutomationCompletion {
        uint32_t window = 0;
        uint32_t message = 0;
        uint32_t wParam = 0;
        uint32_t lParam = 0;
    } automationCompletion;
    double planeOffsetLowLimit = -1000.0;
    double planeOffsetHighLimit = 1000.0;
    int32_t rfDdsOffsetInUse = 0;
    double zoomLevel = 1.0;
    double adcVoltsPerCount = 1.6463612727194443e-9;
    std::string lastBoardSerialNumber;
    std::string currentBoardSerialNumber;
    // The board's EEPROM configuration records (CCorvaneDocEeprom.cpp): a DeviceConfigResult. The
    // write stores the record's CRC into bytes 14-15 of `record` first.
    int ReadDeviceConfigRecord(uint32_t address, std::span<uint8_t, 16> record);
    int WriteDeviceConfigRecord(uint32_t address, std::span<uint8_t, 16> record);

    // --- Scan control (scan/ScanControl.h, where each is described); these forward to it. ---
    ScanControl& Scan() { return *m_scan; }
    bool StartScan(ScanDataSet& target, uint32_t startId, uint32_t pointId, uint32_t endId, int readings,
                   uint8_t hold, bool useRfOffset);
    // `first` and `second` hold one point each.
    bool StartFixedFrequency(uint32_t pointId, Complex* first, Complex* second, uint32_t endId, double frequency);
    // `runModal` runs the dialog and returns its result; 2 when no thread started.
    int RunDialogScan(MeasurementDialogPort* dialog, const std::function<int()>& runModal, ScanDataSet& target,
                      int readings);
    int RunDialogReading(MeasurementDialogPort* dialog, const std::function<int()>& runModal, double frequency);
    void OnRepetitiveScan(); // command 1006
    void OnSingleScan();     // command 1007
    void StopScan();
    bool PrepareScan();
    bool EndScanThread(int& reportFlag);
    int ReportScanError();
    CDevice* GetDevice() const;
    ScanRequest& GetScanRequest();
    bool SweepThreadHeld() const;
    // The thread procedures by interface type (DefaultSweepProcedures() unless replaced).
    void SetSweepProcedures(const SweepProcedures& procedures);

    static constexpr std::chrono::milliseconds kThreadStopTimeout = kSweepStopTimeout;

    // The validity bits the coming pass writes into a set, by instrument mode and direction.
    void SetScanFlags(uint32_t& validity) const;
    // Delivers a sweep-thread notification to its handler; false for an id the document does not bind.
    bool OnNotification(int id);
    void OnScanStarted();
    void OnScanPoint();
    void OnScanEnded();
    void OnDialogScanStarted();
    void OnDialogScanPoint();
    void OnDialogScanEnded();
    void OnReading();
    void OnReadingEnded();
    void OnUnguidedReading();

    // The parallel-port link with "Parallel Driver", made on first need; false when it cannot be.
    bool CreateParallelPort();
    CParallelPort* GetParallelPort() const;
    // Frees the link, so that the next user makes it again with the present driver.
    void ReleaseParallelPort();
    CMsaLink* GetMsaLink() const;

    // --- Spectrum analyser: path tables and the analyser bar (CCorvaneDocMsa.cpp). ---
    static constexpr int kMsaPathCount = 10;
    // Exports the selected filter's path table; the user names the file. Returns 0.
    int WriteMsaPathFile();
    // Imports a path table into the selected filter's path (empty name: the user picks). 1 when done
    // or cancelled, 0 when the file or the filter's path is refused.
    int ReadMsaPathFile(const std::string& fileName);
    // The stored tables of every filter that names a path; returns 1.
    int LoadMsaPathProfiles();
    // Stores the table of path index 0-9 for the filters that name it; returns 1.
    int SaveMsaPathProfile(int index);
    void OnMsaPathSelected();
    void OnMsaVideoFilterSelected();
    void OnMsaTrackClicked();
    void OnMsaOffsetKillFocus();
    void OnMsaUnitsSelected();
    void UpdateMsaControls();
    // The table of the selected resolution filter's path, or null when it names none.
    const MsaPathDescriptor* SelectedMsaPath() const;
    std::array<MsaPathDescriptor, kMsaPathCount> msaPaths;
    int32_t msaEntryUnits = 0; // the offset edit's units: 0 MHz, 1 kHz, other Hz

    // --- The instrument tools' own runs (CCorvaneDocTools.cpp): the signal generator, the vector
    // voltmeter and the VVM calibration fill the block themselves and program the DDS directly while
    // no thread runs. ---
    // The signal generator's read-out at the frequencies it has set: the thread reads the ticked ADCs
    // into the two cells without touching the DDS. False (nothing runs) with neither ticked or when
    // no thread starts.
    bool StartSignalGeneratorReadout(Complex* adc1, Complex* adc2, bool showAdc1, bool showAdc2);
    struct VvmReadingRun {
        double frequency = 0.0; // Hz, before the transverter's LO is taken off
        Complex* adc1 = nullptr;
        Complex* adc2 = nullptr;
        uint32_t startId = 0;
        uint32_t pointId = 0;
        int32_t stepDelay = 0;        // us
        int32_t phaseChangeDelay = 0; // us
        uint32_t speedCode = 0;       // LTC2440 code or-ed into the sample word, 0 none
    };
    // A reading repeated at one frequency until stopped (vector voltmeter, VVM calibration). False
    // when no thread starts (the code-version check has shown its message).
    bool StartVvmReading(const VvmReadingRun& run);
    // Programs both DDS at fixed settings: on the parallel port a reset and one load of `word1`
    // (phase 0) and `word2` (`phase2`), both powered down when `powerDown`; on the other routes the
    // reply queue emptied, a reset and one point command of f1 (with `phase1`) and f2, then a
    // power-down when `powerDown`.
    struct DdsSettings {
        double f1 = 0.0;
        double f2 = 0.0;
        int phase1 = 0;
        uint64_t word1 = 0;
        uint64_t word2 = 0;
        int phase2 = 0;
        bool powerDown = false;
    };
    void ProgramDds(const DdsSettings& settings);
    // Powers the DDS down: on the parallel port one load of both words with power-down set.
    void PowerDownDds(uint64_t word1, uint64_t word2, int phase2);
    // Hz: the selected transverter's local oscillator, 0 on the direct path.
    double SelectedLocalOscillator() const;
    // Tuning-word width of the plan's synthesisers: 48 with "9912 DDS", else 32.
    int TuningWordBits() const { return dds9912 ? 48 : 32; }
    // Shows its messages and says whether the hardware of the interface type is ready (with the
    // calibration's range when `checkCalibration`).
    bool CheckHardwareReady(bool checkCalibration);
    // The board's firmware is recent enough (message shown when not).
    bool CheckCodeVersion();

    // --- Document commands, tool windows and automation completion (CCorvaneDocCommands.cpp). ---
    // A menu, toolbar or accelerator command of the document (forwarded graph-view commands included);
    // false for an id the document has no handler for.
    bool OnCommand(int id);
    static bool HasCommandHandler(int id);
    void OnAutoscale();
    void OnMarkers();
    void OnEditCopy();
    void OnClearAllScanData();
    void OnClearReverseScanData();
    void OnOptions();
    void OnFileOpen();
    void OnHideMarkers();
    void OnShowAveraging();
    void OnSetDisplayToScan();
    // False while the signal generator or the I/O debug window is visible (told when `tell`).
    bool CheckToolsClosed(bool tell = true);
    bool CheckSignalGeneratorClosed(bool tell);
    bool CheckDebugIoClosed(bool tell);
    void RedrawActiveView();
    void UpdateAllViews();
    void UpdateMarkedTraces();
    void ShowNetworkSimulation();
    void ShowMarkerMeasurements();
    // True when the calibration mode word changed.
    bool UpdateCalibrationModeWord();
    // Posts the armed automation completion (window and wParam nonzero) and disarms it. The scan end
    // handler calls it on every end of a run a client started.
    void PostAutomationCompletion();
    void RegisterWindows(DocumentWindowsPort* windows);
    void UnregisterWindows(DocumentWindowsPort* windows);
    DocumentWindowsPort* GetWindows() const { return m_windows; }
    void RegisterAutomationCompletion(AutomationCompletionPort* port);
    void UnregisterAutomationCompletion(AutomationCompletionPort* port);
    // The measurement dialogs' notifications, forwarded to the window that started the measurement;
    // false for other ids.
    bool OnForwardedNotification(int id);
    // The configuration from the profile (fromFile false), from `fileName`, or from a file the user
    // picks (fromFile and an empty name; a cancelled choice reads nothing). Returns 0.
    int ReadConfigurationFile(bool fromFile, const std::string& fileName);
    // The configuration into the profile (toFile false), into `fileName`, or into a file the user
    // picks (toFile and an empty name; a cancelled choice writes the profile instead). Returns 0.
    int WriteConfigurationFile(bool toFile, const std::string& fileName);
    // Imports a configuration file (an empty name: the user picks) and applies it: buffers, the
    // calibration it names, the recompute, the scan bar and the settings tree. Returns 0.
    int LoadConfigurationFile(const std::string& fileName);
    int SaveConfigurationFile(const std::string& fileName);
    int SaveTraceDataFile(const std::string& fileName);
    uint8_t hideMarkers = 0;
    uint8_t clipboardDrawing = 0;            // the graph draws into the clipboard picture
    uint8_t printNotesDrawing = 0;           // ... with the print notes

    // --- Scan bar entry (CCorvaneDocScanBar.cpp). ---
    int ShowScanBar();
    // Reads, checks and stores the bar's plan, shows it again and applies the settings.
    int ReadScanBar();
    void OnFrequencyEntry();
    void OnEntryModeChanged();
    void OnStepsChanged();
    void OnAveragesChanged();

    // Trace equations 1-4 (compiled from `equations`) and the five network-simulation sections.
    std::array<CEquationParser, kEquationCount> equationParsers;
    CalcSlots calcSlots;
    // Settings-tree options without a configuration key.
    int32_t offsetReflectionReferencePlane = 0;
    int32_t tdrModeOnly = 0;
    // Display state the settings tree sets and the graph view reads (not saved).
    int32_t storesShown = 0;                 // bit n-1: store n is drawn
    int32_t showScanData = 1;                // "Show Scan Data"
    // "Show Simulation Data", also the simulation switch: while set the simulated traces are computed.
    int32_t showSimulationData = 0;
    int32_t markerPlacementPending = 0;      // the markers are placed again at the next paint
    // Per trace equation: "Show as Smith chart in polar view".
    std::array<uint8_t, kEquationCount> equationSmithChart{};
    // Hz: the permitted range, "Min Freq (Brek)" and "Max Freq (Brek)" or the selected transverter's band.
    double lowerFrequencyLimit = 50000.0;
    double upperFrequencyLimit = 60000000.0;
    std::string printNotesBody;              // the print notes between "Header Text" and "Footer Text"
    // One-shot requests ApplySettings consumes.
    int32_t clearReverseRequest = 0;
    int32_t clearCalibrationRequest = 0;     // the tree's "Clear calibration Data"
    uint32_t storesToRecompute = 0;          // bits 0-3: stores 1-4
    // Derived by ApplySettings.
    uint8_t fromZero = 0;                    // "From Zero" plan: frequency axes start at 0 Hz
    int32_t leftAxisType = -1;               // display quantity of each axis, -1 none
    int32_t rightAxisType = -1;
    int32_t highestSelectedQuantity = -1;
    std::string title;

private:
    // The kernels' inputs, built from the settings at each call (the settings stay the one copy).
    using StoreDisplayTable = std::array<const double*, kStoreCount * kDisplayQuantityCount>;
    ProcessingContext MakeProcessingContext(ProcessingPrompts* prompts, StoreDisplayTable& storeTable);
    SimulationSources MakeSimulationSources();
    CalibrationSettings MakeCalibrationSettings() const;
    void TakeCalibrationSettings(const CalibrationSettings& settings);
    void ShowMessages(const std::vector<int>& ids);
    // Grows every point buffer for a data-set file of `points` points and raises the capacity.
    bool GrowBuffersForFile(int points);
    // Grows the buffers for what a calibration file brought in (reverse arrays, more points).
    void FitBuffersToCalibration(const CalibrationFileResult& result);

    void InitialiseDataSets();
    void SetUpPointBuffers();
    void LoadPictures();
    void ShowMessage(int stringId);
    void ShowMessageText(const std::string& text, unsigned style);
    void CloseToolWindows();
    void AutosaveTraceData();

    ConfigContext MakeConfigContext();
    void ReadConfigurationFile();
    void WriteConfigurationFile();
    void ReportConfigurationError(const std::string& fileName, const std::string& error);
    // One message naming every key of a load whose value was refused; nothing when none was.
    void ReportRefusedSettings(const std::string& source, const std::vector<std::string>& keys);
    // The plug-in library a scan on the custom interface may load: the configured bare name in the
    // user's plug-in folder once confirmed; the device is made again when that changes. False, with
    // the reason told, when there is none.
    bool PreparePluginLibrary();
    std::string ConfirmedPluginPath() const;

    void ResetCalculationSlots();
    void CompileEquations();
    // The scan control's route and analyser link (forwarders).
    void CreateDevice();
    void DeleteDevice();
    void CreateMsaLink();
    void ReleaseMsaLink();
    void ReadStartupCalibrationFile();
    void LoadAutosavedStore(const std::string& path, int store);
    bool SaveAutosaveFile(const std::string& path, ScanDataSet& set, int store);
    // The file writer's settings as the document holds them now (save time included).
    DataSetWriteSettings CurrentDataSetWriteSettings() const;
    bool CheckStepCount();
    bool LoadDeviceConfigRecords();
    // The scan control's line operations (forwarders).
    void UpdateSwitchLines();
    void SetAttenuator(int setting);
    void RestoreSwitchLines();
    // Whether the calibration fits the plan and mode; *messageId the last failing check's text
    // (CCorvaneDocPreScan.cpp).
    bool CheckCalibrationRange(int* messageId);

    void SetScanButtonCaptions();
    // Notification helpers (CCorvaneDocScanNotify.cpp, CCorvaneDocNotifyDialog.cpp).
    void EndRun();
    void AccumulateAveragedStores();
    void ShowReading(MeasurementDialogPort& dialog);

    ApplicationContext m_context;
    MainFramePort* m_mainFrame = nullptr;
    CalibrationDialogPort* m_calibrationDialogs = nullptr;
    std::vector<LeftViewPort*> m_leftViews;
    std::vector<GraphViewPort*> m_graphViews;
    std::vector<ReportViewPort*> m_reportViews;
    std::vector<EqCctViewPort*> m_eqCctViews;
    LeftViewPort* m_leftViewCache = nullptr;
    GraphViewPort* m_graphViewCache = nullptr;
    ReportViewPort* m_reportViewCache = nullptr;
    EqCctViewPort* m_eqCctViewCache = nullptr;
    std::array<ToolWindowPort*, size_t(ToolWindowKind::Count)> m_toolWindows{};
    SignalGeneratorPort* m_signalGeneratorWindow = nullptr;
    NetworkSimulationPort* m_simulationWindow = nullptr;

    DocumentWindowsPort* m_windows = nullptr;
    AutomationCompletionPort* m_automationCompletion = nullptr;
};

// The path under which picture `name` opens: the name alone, else the program folder and the name;
// empty when neither opens.
std::string LoadMetafile(const std::string& name, const std::string& programFolder);

// The table of 67 array pointers that ProcessPoints fills.
std::array<double*, kDisplayQuantityCount> DisplayPointers(DisplayArrays& arrays);

// A live reading's text (at most 127 characters) and progress position (the bar's value + 128;
// none for a value that is not finite): the first or second part of z, polar or cartesian, as a
// fraction of full scale or in volts.
struct ReadingDisplay {
    std::string text;
    std::optional<int> position;
};
ReadingDisplay FormatReading(bool polar, bool peakToPeak, bool first, bool showVolts, Complex z);

} // namespace corvane
