#pragma once
// Scan control: the hardware route (the device facade and the parallel-port link), the scan request,
// the one sweep thread, the run flags and the scan commands. Owned by the document; UI thread only.
// A sweep thread reads the request and the route it was started with until it has been joined.
//
// The guard: while a run is active (a scan command's passes, or a sweep thread not yet joined) no
// interface change reaches the facade; it waits and is applied when the run ends. Line changes
// travel the request's hand-over to the thread instead, and the description is the one taken
// before the thread started.

#include "corvane/acquisition/msa/CMsaLink.h"
#include "corvane/acquisition/parallel/CParallelPort.h"
#include "corvane/acquisition/scan/SweepProcedures.h"
#include "corvane/document/ScanBarFormat.h"
#include "corvane/document/records/ScanRequest.h"
#include "platform/base/ComplexMath.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace corvane {

class CCorvaneDoc;
class CDevice;
class MeasurementDialogPort;
class ScanThread;
struct ScanDataSet;

class ScanControl {
public:
    explicit ScanControl(CCorvaneDoc& doc);
    ~ScanControl();
    ScanControl(const ScanControl&) = delete;
    ScanControl& operator=(const ScanControl&) = delete;

    // The run flags (the document's fields of the same names refer to these) and the count of
    // threads started.
    uint8_t repetitiveScanRunning = 0;
    uint8_t singleScanRunning = 0;
    uint8_t calibrationInProgress = 0;
    uint32_t sweepThreadId = 0;

    // --- The route. ---
    // The facade with the configured plug-in name, in the configured mode. A run still going is
    // ended before the facade goes.
    void CreateDevice();
    void DeleteDevice();
    CDevice* Device() const { return m_device.get(); }
    // The plug-in library the device was made with (empty: none confirmed).
    const std::string& PluginPath() const { return m_pluginPath; }
    // The parallel-port link with "Parallel Driver", made on first need; false when it cannot be.
    bool CreateParallelPort();
    void ReleaseParallelPort();
    CParallelPort* ParallelPort() const { return m_parallelPort.get(); }
    // The analyser's link (hardware type 1), with its device.
    void CreateMsaLink();
    void ReleaseMsaLink();
    CMsaLink* MsaLink() const { return m_msaLink.get(); }

    // --- The guard. ---
    bool RunActive() const;
    // The facade takes the configured interface type, address and port now, or when the run ends.
    void ApplyInterfaceMode();
    // Called where a run can have ended: applies what waited once no run is active.
    void RunEnded();
    // The interface's name and the board's serial number; while a thread is held, as taken last.
    bool Describe(std::string* name, std::string* serial);
    // The switch and attenuator line values: sent through the facade (USB, TCP client, plug-in)
    // when no run is active, else handed over to the thread together with the ADC speed.
    void ApplyLines(uint32_t switchLines, uint32_t attenuator);
    // The switch lines of the scan direction, the user's switch states, and an attenuator setting
    // (0-7, with the automatic option only), around a pass.
    void UpdateSwitchLines();
    void RestoreSwitchLines();
    void SetAttenuator(int setting);

    // --- Scan commands (the buttons' and the retry's ids). ---
    static constexpr int kCmdRepetitiveScan = kIdcRepetitiveScan;
    static constexpr int kCmdSingleScan = kIdcSingleScan;
    static bool IsScanCommand(int id) { return id == kCmdRepetitiveScan || id == kCmdSingleScan; }
    // False for an id that is not a scan command.
    bool OnScanCommand(int id);
    void OnRepetitiveScan();
    void OnSingleScan();
    void StopScan();
    bool PrepareScan();
    void SetScanButtonCaptions();

    // --- The sweep thread. ---
    // Fills the request for the present plan and starts the thread of the interface and hardware
    // type; true when a thread runs. Refuses readings per sample below 1 and plans outside
    // 2..capacity steps.
    bool StartScan(ScanDataSet& target, uint32_t startId, uint32_t pointId, uint32_t endId, int readings,
                   uint8_t hold, bool useRfOffset);
    // A reading repeated at one frequency (0: the plan's start) until stopped.
    bool StartFixedFrequency(uint32_t pointId, Complex* first, Complex* second, uint32_t endId, double frequency);
    // A tool's own run (signal generator, vector voltmeter, VVM calibration): the common fields,
    // then what `fill` sets, started on the thread of the interface and hardware type. False, with
    // nothing started, while an earlier thread cannot be joined or when no thread starts.
    bool StartToolRun(const std::function<void(ScanRequest&)>& fill, bool checkVersion);
    // A scan or reading inside a modal dialog; 2 when no thread started.
    int RunDialogScan(MeasurementDialogPort* dialog, const std::function<int()>& runModal, ScanDataSet& target,
                      int readings);
    int RunDialogReading(MeasurementDialogPort* dialog, const std::function<int()>& runModal, double frequency);
    // Stops the thread (stop word 1), waits for it with a time-out and joins it. With report flag 1
    // and a nonzero status the error is shown and the flag becomes 2. False when the thread did not
    // end within the time-out (it is joined later, at the latest when the document goes).
    bool EndScanThread(int& reportFlag);
    // Joins a thread that posted its end id, without a stop request; false when it overran.
    bool JoinFinishedThread();
    int ReportScanError();
    // Shows the present run's thread error unless it has been shown already.
    void ReportRunErrorOnce();
    bool SweepThreadHeld() const;
    ScanRequest& Request() { return *m_request; }
    const ScanRequest& Request() const { return *m_request; }
    void SetSweepProcedures(const SweepProcedures& procedures) { m_sweepProcedures = procedures; }

    static constexpr std::chrono::milliseconds kThreadStopTimeout = kSweepStopTimeout;

private:
    // The procedure of the interface and hardware type, or null; sets the request's route fields.
    SweepThreadProcedure SelectSweepProcedure(bool checkVersion);
    bool StartSweepThread(SweepThreadProcedure procedure);
    void FillCommonScanFields(double frequencyOffset);
    // Whether the interface type reaches its lines through the facade.
    bool LinesThroughFacade() const;
    // After a dialog's measurement: stops and joins the thread; an error turns result 1 into 2.
    void EndDialogRun(int& result);

    CCorvaneDoc& m_doc;
    std::unique_ptr<CDevice> m_device;
    std::string m_pluginPath;
    std::unique_ptr<CParallelPort> m_parallelPort;
    std::unique_ptr<CMsaLink> m_msaLink;
    std::unique_ptr<ScanRequest> m_request;
    std::unique_ptr<ScanThread> m_thread;
    SweepProcedures m_sweepProcedures = DefaultSweepProcedures();
    RemoteSettings m_remoteSettings;
    bool m_modeWaiting = false;
    std::string m_describedName;
    std::string m_describedSerial;
    bool m_described = false;
    uint32_t m_errorReportedRun = ~0u; // sweepThreadId of the run whose error was shown
};

} // namespace corvane
