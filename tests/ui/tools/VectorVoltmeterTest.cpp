// The vector voltmeter on the emulated board: both channels' amplitudes and phase difference of a
// known network, the +-180 degree case that the antiphase setting brings to 0, the calibration
// factors, and Exit writing the settings back.
#include "corvane/document/tools/VvmCalibrationTable.h"
#include "corvane/ui/tools/CVectorVoltmeter.h"
#include "tests/ui/tools/InstrumentToolsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace corvane {
namespace {

class VectorVoltmeter : public test::ToolsOnBoard {
protected:
    void open(const char* description)
    {
        plug(description);
        if (HasFatalFailure())
            return;
        doc->vvmFrequency = 5e6;
        doc->vvmClocksInAntiphase = 0;
        meter = std::make_unique<CVectorVoltmeter>(nullptr, *doc);
        doc->activeMeasurementDialog = meter.get();
        meter->show();
    }
    void TearDown() override
    {
        meter.reset();
        doc.reset(); // before the board goes
        test::ToolsOnBoard::TearDown();
    }
    void choose(int id, const char* text)
    {
        auto* combo = meter->itemAs<QComboBox>(id);
        combo->setCurrentText(QString::fromUtf8(text));
        Q_EMIT combo->activated(combo->currentIndex());
    }
    QString readout(int id) const { return meter->itemAs<QLabel>(id)->text(); }

    std::unique_ptr<CVectorVoltmeter> meter;
};

TEST_F(VectorVoltmeter, ReadsBothChannelsOfASeriesResistor)
{
    open("series-r:25"); // S11 = 0.2, S21 = 0.8, in phase
    ASSERT_TRUE(meter->Running());
    choose(CVectorVoltmeter::kAveraging, "10");
    EXPECT_EQ(meter->AveragingCount(), 10);
    choose(CVectorVoltmeter::kAveraging, "5"); // below 10: unchanged
    EXPECT_EQ(meter->AveragingCount(), 10);
    ASSERT_TRUE(deliver(ID_VVM_DATA, 12));
    EXPECT_EQ(meter->FillCount(), 10);
    const VvmReadings& r = meter->Readings();
    EXPECT_NEAR(r.adc1Mean, 0.2, 1e-4);
    EXPECT_NEAR(r.adc2Mean, 0.8, 1e-4);
    EXPECT_NEAR(r.meanPhase, 0.0, 0.05);
    EXPECT_EQ(doc->GetScanRequest().startFrequency, 5e6);

    meter->reject(); // Esc: stopped and joined, the settings untouched
    EXPECT_FALSE(meter->Running());
    EXPECT_FALSE(doc->SweepThreadHeld());
    EXPECT_EQ(doc->vvmClocksInAntiphase, 0);
    EXPECT_TRUE(ui.shownIds().empty());
}

TEST_F(VectorVoltmeter, PhaseAcrossTheSeamAveragesToTheSeam)
{
    // A shunt resistor reflects in antiphase to what it passes: the difference sits at +-180 degrees,
    // where the noise throws each reading to either side.
    open("shunt-r:50,noise=0.0003");
    ASSERT_TRUE(meter->Running());
    choose(CVectorVoltmeter::kAveraging, "20");
    ASSERT_TRUE(deliver(ID_VVM_DATA, 24));
    const double raw = meter->RawMeanPhase();
    EXPECT_GT(std::abs(raw), 179.0) << raw;
    EXPECT_LT(std::abs(raw), 181.0) << raw;
    EXPECT_NEAR(meter->Readings().adc1Mean, 1.0 / 3.0, 2e-3);
    EXPECT_NEAR(meter->Readings().adc2Mean, 2.0 / 3.0, 2e-3);

    // "ADC clocks are in antiphase" takes the half turn off: near 0, not near +-180.
    meter->itemAs<QCheckBox>(CVectorVoltmeter::kAntiphase)->click();
    ASSERT_TRUE(deliver(ID_VVM_DATA, 2));
    EXPECT_LT(std::abs(meter->Readings().meanPhase), 1.0) << meter->Readings().meanPhase;

    // Exit writes the settings back.
    ASSERT_TRUE(meter->OnOK());
    EXPECT_FALSE(doc->SweepThreadHeld());
    EXPECT_EQ(doc->vvmClocksInAntiphase, 1);
    EXPECT_EQ(doc->vvmFrequency, 5e6);
}

TEST_F(VectorVoltmeter, DisplayUnitsAndCalibrationFactors)
{
    // ADC2 reads 10 % high around 5 MHz: the factor divides it out.
    VvmCalibrationTable table{};
    const double fs[] = {1e6, 5e6, 10e6};
    for (int i = 0; i < 3; ++i)
        table[size_t(i)] = {fs[i], 0.1, 0.1, 0.11};
    VvmTerminate(table, 3);
    plug("series-r:25");
    ASSERT_FALSE(HasFatalFailure());
    doc->vvmFrequency = 5e6;
    doc->vvmDisplayUnits = 2; // millivolts RMS
    doc->vvmClocksInAntiphase = 0;
    doc->vvmCalibrationData = table;
    meter = std::make_unique<CVectorVoltmeter>(nullptr, *doc);
    doc->activeMeasurementDialog = meter.get();
    meter->show();
    ASSERT_TRUE(deliver(ID_VVM_DATA, 1));
    // The first reading is shown at once.
    EXPECT_EQ(readout(CVectorVoltmeter::kAdc1Readout), "200.000");
    EXPECT_EQ(readout(CVectorVoltmeter::kAdc2Readout), "727.273");
    EXPECT_EQ(meter->itemAs<QGroupBox>(CVectorVoltmeter::kGroupTitle)->title().toStdString(),
              "Simple value subtraction (ADC1-ADC2) displaying difference in units as below followed by Phase in degrees");

    // The bandwidth reaches the running thread through the handshake.
    choose(CVectorVoltmeter::kBandwidth, "3.3");
    EXPECT_EQ(meter->SpeedIndex(), 1);
    EXPECT_EQ(doc->GetScanRequest().sampleWord.load() & 0x1Fu, 15u);
    meter->OnDeltaPos(-1); // 0.3 Hz up at the narrowest bandwidth, and a fresh run
    EXPECT_DOUBLE_EQ(meter->Frequency(), 5e6 + 0.3);
    EXPECT_TRUE(meter->Running());
    ASSERT_TRUE(meter->OnOK());
}

TEST_F(VectorVoltmeter, NotificationsAfterClosingAreIgnored)
{
    open("load");
    ASSERT_TRUE(meter->Running());
    meter->reject();
    doc->activeMeasurementDialog = nullptr; // as the tree does when the dialog returns
    ids.pump([this](int id) { doc->OnForwardedNotification(id); });
    EXPECT_FALSE(doc->SweepThreadHeld());
}

} // namespace
} // namespace corvane
