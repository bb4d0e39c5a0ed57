#pragma once
// "Vector Voltmeter" (dialog 207): both DDS at one frequency, a sweep thread reading both detectors
// continuously, and the running mean of each channel's amplitude, their phase difference and the
// combined reading in the units chosen, corrected by the VVM calibration table; with a test of the
// DDS phase initialisation. Modal, UI thread; built on the stack by the settings tree, which points
// the document's ActiveMeasurementDialog at it while it runs. Closing stops and joins the thread.

#include "corvane/document/MeasurementDialogPort.h"
#include "corvane/document/tools/VvmAverager.h"
#include "corvane/document/tools/VvmReadout.h"
#include "corvane/ui/base/IdDialog.h"
#include "platform/base/ComplexMath.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace corvane {

class CCorvaneDoc;

class CVectorVoltmeter : public IdDialog, public MeasurementDialogPort {
    Q_OBJECT
public:
    static constexpr int kTemplate = 207;
    static constexpr int kExit = 1, kBandwidth = 1245, kFrequency = 1015, kUnits = 1019, kDisplayUnits = 1263;
    static constexpr int kAdc1Enable = 1072, kAdc2Enable = 1073, kFirstDecimals = 1252, kAveraging = 1256;
    static constexpr int kUpdateRate = 1257, kAntiphase = 1258, kApplyCal = 1262, kPhaseTest = 1023;
    static constexpr int kTestLimit = 1377, kResetAtStart = 1381, kAsVector = 1450, kZeroPhase = 1251;
    static constexpr int kZeroAmplitude = 1259, kUpDown = 1273, kGroupTitle = 1244;
    static constexpr int kAdc1Readout = 1248, kAdc2Readout = 1249, kVectorReadout = 1250;

    CVectorVoltmeter(QWidget* parent, CCorvaneDoc& document);
    ~CVectorVoltmeter() override;

    // MeasurementDialogPort: one reading (32897), and the thread's start (32899).
    void OnScanData() override;
    void OnScanStarted() override { m_started = 1; }

    // The up-down control: a negative position change raises the frequency by a tenth of the
    // bandwidth.
    void OnDeltaPos(int delta);
    // Exit: stop, write the settings back, close with OK.
    bool OnOK() override;
    void reject() override;

    bool Running() const { return m_running != 0; }
    double Frequency() const { return m_frequency; }
    int SpeedIndex() const { return m_speedIndex; }
    int AveragingCount() const { return m_average.Count(); }
    int FillCount() const { return m_average.FillCount(); }
    const VvmReadings& Readings() const { return m_readings; }
    double RawMeanPhase() const { return m_rawMeanPhase; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void readControls();
    void writeControls();
    void setFonts();
    void setGroupTitle();
    void start();
    void stop();
    void park(bool powerDown);
    void computeCorrections();
    void onFrequencyEdited();
    void onUnitsChanged();
    void onBandwidthChanged();
    void onAveragingChanged();
    void onUpdateRateChanged();
    void onPhaseTest();
    void restart();
    uint64_t tuningWord() const;
    bool frequencyAllowed(double f) const;
    void showReadings();
    VvmReadoutSettings readoutSettings() const;

    CCorvaneDoc& m_doc;
    int m_bandwidthIndex = 0;
    std::string m_frequencyText;
    int m_unitIndex = 0;
    int m_previousUnitIndex = 0;
    int m_displayUnits = 0;
    uint8_t m_running = 0;
    double m_frequency = 0.0;
    Complex m_adc1{0.0, 0.0}, m_adc2{0.0, 0.0};
    VvmAverager m_average;
    int m_adc1Enabled = 1, m_adc2Enabled = 1;
    std::array<int, 4> m_decimals{3, 3, 3, 3};
    int m_speedIndex = 10;
    std::chrono::steady_clock::time_point m_lastDisplay{};
    uint8_t m_refreshNow = 0;
    int m_displayIntervalMs = 500;
    double m_zeroPhase = 0.0;
    double m_rawMeanPhase = 0.0;
    double m_adc1Correction = 1.0, m_adc2Correction = 1.0;
    int m_antiphase = 1;
    int m_applyCal = 1;
    int m_phaseTest = 0;
    uint8_t m_testReferencePending = 0;
    double m_testReference1 = 0.0, m_testReference2 = 0.0;
    uint8_t m_started = 0;
    VvmPhaseTest m_test;
    double m_testLimit = 0.005;
    int m_resetAtStartOnly = 0;
    int m_asVector = 0;
    double m_zeroAmplitude = 0.0;
    double m_ratioReference = 1.0;
    VvmReadings m_readings;
    std::string m_adc1Text, m_adc2Text, m_vectorText;
};

} // namespace corvane
