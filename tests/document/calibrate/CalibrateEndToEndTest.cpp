// Calibration against known truth: the emulated board's test set has fixed random error boxes; the
// standards are connected at each prompt, a device is measured and corrected, and the calibration
// written to its file and read into a fresh document corrects the same way.
#include "CalibrateFixture.h"

#include "corvane/acquisition/sweep/SweepThreadProc.h"
#include "sim/board/SimulatedBoard.h"

using namespace corvane;
using namespace corvane::test;
using namespace std::chrono_literals;

namespace {

constexpr int kSteps = 6;

class CalibrateEndToEnd : public CalibrateFixture {
protected:
    std::string DeviceDescription() const override { return "open,errors=7"; }
    void SetUp() override
    {
        CalibrateFixture::SetUp();
        board = sim::SimBus::instance().boards().back();
        doc->SetSweepProcedures(SweepProcedures{SweepThreadProc, nullptr, nullptr});
        Prepare(*doc);
    }
    // Ideal standard models (the emulated standards are ideal) on a 6-term forward calibration; the
    // reverse terms are taken equal to the forward ones for the symmetric device measured.
    static void Prepare(CCorvaneDoc& d)
    {
        d.traceSteps = kSteps;
        d.scanStart = 1e6;
        d.scanStop = 61e6;
        d.sParamCalibrationMode = 1;
        d.instrumentMode = 2;
        d.legacy5TermCalculationMode = 1;
        d.copPf = 0;
        d.rshOhms = 0;
        d.lshNh = 0;
        d.rldOhms = 50;
        d.lldNh = 0;
        d.cldPf = 0;
        d.systemReferenceZ = 50;
        d.calibrationPlaneOffset = 0;
        d.adcVoltsPerCount = 1.0 / (0.5 * 268435456.0);
    }
    void Connect(const char* device)
    {
        sim::DeviceUnderTest dut;
        std::string error;
        ASSERT_TRUE(sim::DeviceUnderTest::parse(device, &dut, &error)) << error;
        board->setDevice(dut);
    }
    // A forward dual scan of what is connected into the raw set.
    void Measure(CCorvaneDoc& d)
    {
        d.rawScan.validity = 0;
        d.SetScanFlags(d.rawScan.validity);
        ASSERT_TRUE(d.StartScan(d.rawScan, ID_SCAN_STARTED, ID_SCAN_POINT, ID_SCAN_ENDED, 1, 0, false));
        ASSERT_TRUE(dialogs->DeliverUntil(ID_SCAN_ENDED, 20s));
        ASSERT_EQ(d.GetScanRequest().status.load(), kScanOk);
    }

    std::shared_ptr<sim::SimulatedBoard> board;
};

} // namespace

TEST_F(CalibrateEndToEnd, CorrectedDeviceMatchesItsClosedFormAndTheFileReproducesIt)
{
    dialogs->onPrompt = [this](const ScriptedCalibrationDialogs::Prompt& p) {
        switch (p.prompt) {
        case 794: Connect("open"); break;
        case 240: Connect("short"); break;
        case 242: Connect("load"); break;
        case 238: Connect("through"); break;
        default: FAIL() << "unexpected prompt " << p.prompt;
        }
    };
    const std::string file = (m_root / "e2e.Corvane.cal").string();
    ui.fileAnswers.push_back(file);
    doc->OnCalibrate();
    ASSERT_EQ(dialogs->promptIds(), (std::vector<int>{794, 240, 242, 238}));
    ASSERT_EQ(doc->calibration.calibrationValid, 1) << ::testing::PrintToString(ui.shownIds());
    ASSERT_TRUE(std::filesystem::exists(file));

    // Series 25 ohm between two 50 ohm ports: S11 = 25 / 125, S21 = 100 / 125.
    Connect("series-r:25");
    Measure(*doc);
    const Complex s11(0.2, 0.0), s21(0.8, 0.0);
    doc->CorrectPoints(0, kSteps, doc->correctedScan, doc->rawScan);
    for (int i = 0; i <= kSteps; ++i) {
        EXPECT_GT(std::abs(doc->rawScan.S11[i] - s11), 1e-3) << "the error box is in place";
        EXPECT_NEAR(std::abs(doc->correctedScan.S11[i] - s11), 0.0, 1e-5) << i;
        EXPECT_NEAR(std::abs(doc->correctedScan.S21[i] - s21), 0.0, 1e-5) << i;
    }

    ApplicationContext freshContext = context;
    CCorvaneDoc fresh(freshContext);
    Prepare(fresh);
    fresh.copPf = 0.04; // the file brings its own standard models
    ASSERT_TRUE(fresh.ReadCalibrationFile(file, false));
    EXPECT_EQ(fresh.copPf, 0.0);
    for (int i = 0; i <= kSteps; ++i) {
        fresh.rawScan.S11[i] = doc->rawScan.S11[i];
        fresh.rawScan.S21[i] = doc->rawScan.S21[i];
    }
    fresh.rawScan.validity = doc->rawScan.validity;
    fresh.CorrectPoints(0, kSteps, fresh.correctedScan, fresh.rawScan);
    for (int i = 0; i <= kSteps; ++i) {
        EXPECT_NEAR(std::abs(fresh.correctedScan.S11[i] - s11), 0.0, 1e-5) << i;
        EXPECT_NEAR(std::abs(fresh.correctedScan.S21[i] - s21), 0.0, 1e-5) << i;
    }
}
