#pragma once
// The unguided calibration: one step per standard and direction, measured in any order, with a live
// reading between steps and the validity of each standard against the plan shown. The logic of the
// unguided calibration dialog, which shows and drives it; UI thread, one per run of the Calibrate
// command, on that command's stack.

#include <array>
#include <cstdint>
#include <string>

namespace corvane {

class CCorvaneDoc;
class MeasurementDialogPort;

class UnguidedCalibration {
public:
    enum Step : int {
        kForwardOpen, kForwardShort, kForwardLoad, kForwardThrough, kForwardIsolation, kForwardLlc,
        kReverseOpen, kReverseShort, kReverseLoad, kReverseThrough, kReverseIsolation, kReverseLlc,
        kStepCount,
    };
    enum class Icon : int { None, ValidEnabled, InvalidEnabled, ValidDisabled, InvalidDisabled };

    // Control ids of the step buttons and of their icons, in Step order.
    static constexpr std::array<int, kStepCount> kButtonIds = {1179, 1181, 1183, 1185, 1187, 1192,
                                                               1180, 1182, 1184, 1186, 1188, 1205};
    static constexpr std::array<int, kStepCount> kIconIds = {1190, 1201, 1202, 1193, 1194, 1204,
                                                             1195, 1197, 1198, 1199, 1200, 1206};

    // alwaysDual: "Always do dual scan" as it was before the Calibrate command cleared it (may be null).
    // Sets "Logarithmic Scan" to the calibration's log choice until Close().
    UnguidedCalibration(CCorvaneDoc& doc, const int32_t* alwaysDual);
    ~UnguidedCalibration();
    UnguidedCalibration(const UnguidedCalibration&) = delete;
    UnguidedCalibration& operator=(const UnguidedCalibration&) = delete;

    // Where the live readings go (the dialog); null: nowhere.
    void SetReadingDisplay(MeasurementDialogPort* display);

    // The dialog is shown: enabling decided, the live reading started.
    void OnShow();
    // Measures one standard over the plan; the dialog scan's result (1 measured).
    int RunStep(Step step);
    void SetIsolationDuringOpen(bool on);
    void SetSkipIsolation(bool on);
    void SetShowReverse(bool on);
    void SetMagnitudePhase(bool on) { m_magnitudePhase = on; }
    void SetPeakToPeak(bool on) { m_peakToPeak = on; }
    void ClearAll();
    // "Finished" or Cancel: settings put back; 1 when something was measured, else 2.
    int Close();

    // What the dialog shows.
    bool StepEnabled(Step step) const { return m_stepEnabled[step] != 0; }
    Icon StepIcon(Step step) const { return m_icons[step]; }
    const std::string& StatusText() const { return m_statusText; }       // text 1177
    const std::string& FrequencyText() const { return m_frequencyText; } // text 1172
    // The reading labels: magnitude and phase of each reading, or its real and imaginary part.
    enum ReadingLabel : int {
        kIdcFirstMagnitudeLabel = 1112,
        kIdcFirstPhaseLabel = 1113,
        kIdcSecondMagnitudeLabel = 1114,
        kIdcSecondPhaseLabel = 1115,
    };
    // The string id of a reading label for the present "Mag/Phase" choice.
    int LabelText(int labelId) const;
    bool PromptSwitch() const { return m_promptSwitch; }
    bool IsolationDuringOpen() const { return m_isolationDuringOpen; }
    bool SkipIsolation() const { return m_skipIsolation; }
    bool LogScale() const { return m_logScale; }
    bool ShowReverse() const { return m_showReverse; }
    bool MagnitudePhase() const { return m_magnitudePhase; }
    bool PeakToPeak() const { return m_peakToPeak; }
    bool SkipIsolationEnabled() const { return m_skipEnable; }
    bool IsolationDuringOpenEnabled() const { return m_isolationDuringOpenEnable; }
    bool ReverseReadingsEnabled() const { return m_reverseReadingsEnable; }
    bool Measured() const { return m_measured; }
    bool ReadingRunning() const { return m_readingRunning; }
    int ReadingMode() const { return m_readingMode; }
    int TitleId() const { return m_title; }

private:
    struct StepPlan {
        int standard;
        uint8_t direction;
        int mode;
        uint32_t bits;
        int average;
    };
    StepPlan PlanOf(Step step) const;
    bool OpenWithIsolation() const;
    void DecideEnabling();
    void RefreshStatus();
    std::string MakeStatusText() const;
    bool StepValid(Step step) const;
    void StartLiveReading();
    void StopLiveReading();
    uint32_t FlagWordFromLogScale() const;
    void ZeroIsolation(uint8_t direction);
    int IsolationAverage() const;

    CCorvaneDoc& m_doc;
    const int32_t* m_alwaysDual;
    MeasurementDialogPort* m_display = nullptr;

    bool m_promptSwitch;
    bool m_isolationDuringOpen;
    bool m_skipIsolation;
    bool m_logScale;
    bool m_showReverse = false;
    bool m_magnitudePhase = true;
    bool m_peakToPeak = true;
    std::array<uint8_t, kStepCount> m_stepEnabled{};
    std::array<Icon, kStepCount> m_icons{};
    bool m_skipEnable = false;
    bool m_isolationPossible = false;
    bool m_isolationDuringOpenEnable = false;
    bool m_reverseReadingsEnable = false;
    bool m_measured = false;
    bool m_readingRunning = false;
    int m_readingMode = 0;
    int m_title = 0;

    uint8_t m_savedDirection;
    int32_t m_savedMode;
    int32_t m_savedLogScan;
    double m_planStart = 0.0;
    double m_planStop = 0.0;
    int m_planPoints = 0;
    uint32_t m_flagWord = 0;
    uint8_t m_harmonicByte; // of the calibration held
    uint8_t m_flagByte;

    std::string m_statusText;
    std::string m_frequencyText;
};

} // namespace corvane
