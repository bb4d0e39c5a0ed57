// Calibration against known truth: the emulated board's test set has fixed random error boxes; the
// standards are connected at each prompt, a device is measured and corrected, and the calibration
// written to its file and read into a fresh document corrects the same way. The two-port kinds run
// their reverse steps through the test set's transfer switch (switch line 0 follows the direction).
#include "CalibrateFixture.h"

#include "corvane/acquisition/sweep/SweepThreadProc.h"
#include "sim/board/SimulatedBoard.h"

#include <numbers>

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
    // Connects the standard each prompt asks for (either port; both ports get it).
    void AnswerPromptsWithStandards()
    {
        dialogs->onPrompt = [this](const ScriptedCalibrationDialogs::Prompt& p) {
            switch (p.prompt) {
            case 794: case 795: case 241: case 622: Connect("open"); break;
            case 240: case 625: Connect("short"); break;
            case 242: case 626: Connect("load"); break;
            case 238: case 627: Connect("through"); break;
            default: FAIL() << "unexpected prompt " << p.prompt;
            }
        };
    }
    // A forward dual scan of what is connected into the raw set.
    void Measure(CCorvaneDoc& d)
    {
        d.rawScan.validity = 0;
        Scan(d);
    }
    // One pass in the document's scan direction, adding its pair to the raw set.
    void Scan(CCorvaneDoc& d)
    {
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

namespace {

struct TwoPortCase {
    const char* device;
    // closed form at f: S11 (= S22) and S21 (= S12) of the symmetric, reciprocal device
    Complex (*s11)(double f);
    Complex (*s21)(double f);
};

Complex seriesZ(double f)
{
    const double w = 2 * std::numbers::pi * f;
    return Complex(10.0, w * 220e-9 - 1.0 / (w * 150e-12));
}

const TwoPortCase kTwoPortCases[] = {
    {"through", [](double) { return Complex(0, 0); }, [](double) { return Complex(1, 0); }},
    {"attenuator:6", [](double) { return Complex(0, 0); }, [](double) { return Complex(std::pow(10.0, -6.0 / 20.0), 0); }},
    {"series-rlc:10:220e-9:150e-12", [](double f) { return seriesZ(f) / (seriesZ(f) + 100.0); },
     [](double f) { return 100.0 / (seriesZ(f) + 100.0); }},
    {"delay:1.5e-9", [](double) { return Complex(0, 0); },
     [](double f) { return std::polar(1.0, -2 * std::numbers::pi * f * 1.5e-9); }},
};

class TwoPortEndToEnd : public CalibrateEndToEnd {
protected:
    // A 10- (mode 2) or 12-term (mode 3) calibration with the reverse steps switched, then every
    // device measured both ways and corrected, in this document and in one that reads the file.
    void CalibrateAndMeasure(int32_t calibrationMode)
    {
        doc->sParamCalibrationMode = calibrationMode;
        doc->instrumentMode = 3;
        doc->legacy5TermCalculationMode = 0;
        doc->switchS0 = 1;
        AnswerPromptsWithStandards();
        const std::string file = (m_root / "two-port.Corvane.cal").string();
        ui.fileAnswers.push_back(file);
        doc->OnCalibrate();
        ASSERT_EQ(doc->calibration.calibrationValid, 1) << ::testing::PrintToString(ui.shownIds());
        board->chip()->run(1000000); // the firmware takes the line command
        ASSERT_FALSE(board->reverse()) << "the lines are restored after the calibration";

        ApplicationContext freshContext = context;
        CCorvaneDoc fresh(freshContext);
        Prepare(fresh);
        ASSERT_TRUE(fresh.ReadCalibrationFile(file, false));
        const std::vector<double> f = PlanFrequencies(doc->scanStart, doc->scanStop, kSteps + 1, false);
        for (const TwoPortCase& c : kTwoPortCases) {
            SCOPED_TRACE(c.device);
            Connect(c.device);
            doc->rawScan.validity = 0;
            doc->scanDirection = 0;
            Scan(*doc);
            doc->scanDirection = 1;
            Scan(*doc);
            doc->scanDirection = 0;
            ASSERT_EQ(doc->rawScan.validity, 15u);
            for (int i = 0; i <= kSteps; ++i)
                EXPECT_GT(std::abs(doc->rawScan.S22[i] - c.s11(f[i])), 1e-3) << "the reverse error box is in place";
            ASSERT_TRUE(fresh.rawScan.CopyDataFrom(doc->rawScan));
            for (CCorvaneDoc* d : {doc.get(), &fresh}) {
                SCOPED_TRACE(d == doc.get() ? "calibrated" : "read from the file");
                d->CorrectPoints(0, kSteps, d->correctedScan, d->rawScan);
                for (int i = 0; i <= kSteps; ++i) {
                    EXPECT_NEAR(std::abs(d->correctedScan.S11[i] - c.s11(f[i])), 0.0, 1e-5) << "S11 " << i;
                    EXPECT_NEAR(std::abs(d->correctedScan.S21[i] - c.s21(f[i])), 0.0, 1e-5) << "S21 " << i;
                    EXPECT_NEAR(std::abs(d->correctedScan.S12[i] - c.s21(f[i])), 0.0, 1e-5) << "S12 " << i;
                    EXPECT_NEAR(std::abs(d->correctedScan.S22[i] - c.s11(f[i])), 0.0, 1e-5) << "S22 " << i;
                }
            }
        }
    }
};

} // namespace

TEST_F(TwoPortEndToEnd, TwelveTermCorrectsBothDirections)
{
    CalibrateAndMeasure(3);
}

// The 10-term model has no isolation terms: the test set's leakage is taken away.
TEST_F(TwoPortEndToEnd, TenTermCorrectsBothDirectionsOfALeakFreeTestSet)
{
    board->setErrorBox(sim::ErrorBox::random(7).withoutIsolation());
    CalibrateAndMeasure(2);
}

TEST_F(TwoPortEndToEnd, TheSwitchLineTurnsTheTestSetAndTheAttenuatorLinesAttenuate)
{
    Connect("series-r:25");
    doc->switchS0 = 1;
    doc->instrumentMode = 3;
    doc->autoAttenuator = 1;
    doc->forwardAttenuatorSetting = 0;
    doc->reverseAttenuatorSetting = 2;
    board->setErrorBox(sim::ErrorBox());
    doc->rawScan.validity = 0;
    doc->scanDirection = 0;
    Scan(*doc);
    EXPECT_FALSE(board->reverse());
    EXPECT_EQ(board->attenuatorStep(), 0);
    doc->scanDirection = 1;
    Scan(*doc);
    EXPECT_TRUE(board->reverse());
    EXPECT_EQ(board->attenuatorStep(), 2);
    // The document's traffic goes through the USB layer; the chip's packet log has it.
    const std::vector<std::string> log = board->packetLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "OUT 5A 08 00 00 00 00 01 00"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "OUT 5A 20 00 00 02 00 00 00"), log.end());
    const double a = std::pow(10.0, -2 * sim::VnaFrontEnd::kAttenuatorStepDb / 20.0);
    for (int i = 0; i <= kSteps; ++i) {
        EXPECT_NEAR(std::abs(doc->rawScan.S11[i] - 0.2), 0.0, 1e-6);
        EXPECT_NEAR(std::abs(doc->rawScan.S21[i] - 0.8), 0.0, 1e-6);
        EXPECT_NEAR(std::abs(doc->rawScan.S22[i] - 0.2 * a), 0.0, 1e-6);
        EXPECT_NEAR(std::abs(doc->rawScan.S12[i] - 0.8 * a), 0.0, 1e-6);
    }
}
