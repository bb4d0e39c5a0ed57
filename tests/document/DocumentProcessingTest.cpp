// The document's correction and processing of a synthetic scan measured through a known error box,
// with the error terms computed from standards measured through the same box.

#include "DocumentTestSupport.h"
#include "calibration/CalibrationFixture.h"
#include "corvane/document/headless/HeadlessUi.h"

#include <cmath>
#include <random>

using namespace corvane;
using namespace corvane::test;

namespace {

constexpr int kSteps = 10;
constexpr double kStart = 1e6;
constexpr double kStop = 11e6;

class DocumentProcessing : public DocumentFolders {
protected:
    void SetUp() override
    {
        DocumentFolders::SetUp();
        m_doc = std::make_unique<CCorvaneDoc>(m_context);
        CCorvaneDoc& d = *m_doc;
        d.frequencyScanMode = 1;
        d.startFrequency = kStart;
        d.stopFrequency = kStop;
        d.traceSteps = kSteps;
        d.instrumentMode = 3;
        d.interfaceTypeId = 2;
        for (int q : {21, 22, 27, 37, 38, 29, 30})
            d.viewData[3].leftSelection.SetBit(q);

        std::mt19937 rng(7);
        m_box = randomErrorBox(kSteps + 1, rng);
        measureStandards(d.calibration, m_box, kStart, kStop, kSteps + 1);
        d.calibration.calibrationModeWord = 0; // a full two-port calibration
        d.ComputeErrorTerms();
        d.calibration.calibrationValid = 1;

        preparePlan(d.rawScan, kStart, kStop, kSteps + 1, 15, 0);
        for (int i = 0; i <= kSteps; ++i) {
            m_device.push_back(randomDevice(rng));
            store(d.rawScan, size_t(i), measure(m_box, size_t(i), m_device.back()));
        }
        d.scanDataPresent = 1;
    }

    std::unique_ptr<CCorvaneDoc> m_doc;
    ErrorBox m_box;
    std::vector<TwoPortS> m_device;
};

void expectNear(Complex got, Complex want, const char* what, int i)
{
    EXPECT_NEAR(got.real(), want.real(), 1e-9) << what << " point " << i;
    EXPECT_NEAR(got.imag(), want.imag(), 1e-9) << what << " point " << i;
}

} // namespace

TEST_F(DocumentProcessing, EveryPointIsCorrectedAndProcessedIntoTheDisplayQuantities)
{
    CCorvaneDoc& d = *m_doc;
    EXPECT_EQ(d.ApplySettings(true, true), 1);
    EXPECT_EQ(d.scanStart, kStart);
    EXPECT_EQ(d.scanStop, kStop);
    EXPECT_EQ(d.calibration.twoPortCorrection, 1);
    for (int i = 0; i <= kSteps; ++i) {
        const size_t k = size_t(i);
        const TwoPortS& s = m_device[k];
        expectNear(d.correctedScan.S11[k], s.s11, "S11", i);
        expectNear(d.correctedScan.S21[k], s.s21, "S21", i);
        expectNear(d.correctedScan.S12[k], s.s12, "S12", i);
        expectNear(d.correctedScan.S22[k], s.s22, "S22", i);
        const Complex z = 50.0 * (1.0 + s.s11) / (1.0 - s.s11);
        EXPECT_NEAR(d.displayArrays[0][k], z.real(), 1e-6) << i;          // Rs, always
        EXPECT_NEAR(d.displayArrays[19][k], s.s11.real(), 1e-9) << i;     // Rho (real), always
        EXPECT_NEAR(d.displayArrays[21][k], s.s11.real(), 1e-9) << i;     // requested by the mode
        EXPECT_NEAR(d.displayArrays[38][k], s.s21.imag(), 1e-9) << i;
        EXPECT_NEAR(d.displayArrays[27][k], 20.0 * std::log10(std::abs(s.s21)), 1e-9) << i;
        EXPECT_NEAR(d.displayArrays[30][k], s.s22.imag(), 1e-9) << i;
    }
}

// The point handler's one-point road gives what the end of the pass gives.
TEST_F(DocumentProcessing, PointByPointMatchesTheWholeScan)
{
    CCorvaneDoc& d = *m_doc;
    d.ApplySettings(false, false);
    for (int i = 0; i <= kSteps; ++i)
        d.CorrectAndProcessScanPoint(i);
    const DisplayArrays pointwise = d.displayArrays;
    d.CorrectAndProcessScan();
    for (int q : {0, 1, 19, 21, 27, 38, 46})
        for (int i = 1; i <= kSteps; ++i)
            EXPECT_DOUBLE_EQ(pointwise[size_t(q)][size_t(i)], d.displayArrays[size_t(q)][size_t(i)]) << q << " " << i;
}

// A plan inside the calibration is interpolated onto the new grid; one beyond it leaves the terms
// unmapped, so the forward-only road is not taken on stale terms.
TEST_F(DocumentProcessing, CalibrationFollowsTheScanGrid)
{
    CCorvaneDoc& d = *m_doc;
    d.stopFrequency = 6e6;
    d.traceSteps = 10;
    d.ApplySettings(false, false);
    const ScanDataSet& mapped = d.calibration.mappedTermSets[0];
    ASSERT_EQ(mapped.pointCount, 11);
    EXPECT_EQ(mapped.stop, 6e6);
    // 0.5 MHz steps: even points sit on calibration points 0-5 and copy them.
    for (int i = 0; i <= 10; i += 2)
        expectNear(mapped.S11[size_t(i)], d.calibration.termSets[0].S11[size_t(i / 2)], "EDF", i);
    EXPECT_EQ(d.calibration.twoPortCorrection, 1);

    d.stopFrequency = 20e6;
    d.ApplySettings(false, false);
    EXPECT_EQ(d.calibration.mappedTermSets[0].validity, 0u);
    EXPECT_EQ(d.calibration.twoPortCorrection, 0);
}

TEST_F(DocumentProcessing, EquationsAreRecompiledOnEverySettingsChange)
{
    CCorvaneDoc& d = *m_doc;
    d.viewData[3].leftSelection.SetBit(47);
    d.equations[0] = "scan(s21)*2";
    d.ApplySettings(true, true);
    EXPECT_TRUE(d.displayedTypes.TestBit(47));
    EXPECT_NEAR(d.displayArrays[47][3], 2.0 * m_device[3].s21.real(), 1e-9);
    EXPECT_NEAR(d.displayArrays[48][3], 2.0 * m_device[3].s21.imag(), 1e-9);

    d.equations[0] = "(1+2";
    d.ApplySettings(true, false);
    EXPECT_FALSE(d.displayedTypes.TestBit(47));
    EXPECT_TRUE(d.viewData[3].leftSelection.TestBit(47)) << "the mode keeps the trace";

    d.equations[0] = "3+j4";
    d.calcDisplayTypeFlags[0] = 1; // modulus and angle
    d.ApplySettings(true, false);
    EXPECT_TRUE(d.displayedTypes.TestBit(47));
    EXPECT_NEAR(d.displayArrays[47][5], 5.0, 1e-12);
    EXPECT_NEAR(d.displayArrays[48][5], std::atan2(4.0, 3.0) * 180.0 / M_PI, 1e-9);
}

// Averaging into a store keeps the running mean and processes the store; a different plan is
// refused with its code and changes nothing.
TEST_F(DocumentProcessing, StoresAverageAndRefuseAnotherPlan)
{
    CCorvaneDoc& d = *m_doc;
    d.ApplySettings(true, true);
    ASSERT_EQ(d.AverageIntoStore(d.correctedScan, 1), 0);
    EXPECT_EQ(d.storesHoldingData, 2u);
    EXPECT_EQ(d.storesToRecompute, 2u);
    EXPECT_NEAR(d.storeDisplayArrays[1][21][4], m_device[4].s11.real(), 1e-9);

    for (Complex& v : d.correctedScan.S11)
        v *= 3.0;
    ASSERT_EQ(d.AverageIntoStore(d.correctedScan, 1), 0);
    EXPECT_EQ(d.stores[1].averagedScanCount, 2);
    expectNear(d.stores[1].S11[4], 2.0 * m_device[4].s11, "mean", 4);

    d.correctedScan.stop += 1.0;
    EXPECT_EQ(d.AverageIntoStore(d.correctedScan, 1), 2);
    EXPECT_EQ(d.stores[1].averagedScanCount, 2);
}

// Every way of filling a store draws it: copy, averaging, a data-set file; a store the user hid is
// drawn again when it is filled anew, and the other stores keep what they were.
TEST_F(DocumentProcessing, FillingAStoreShowsIt)
{
    CCorvaneDoc& d = *m_doc;
    d.ApplySettings(true, true);
    d.storesShown = 0b1000;
    ScanDataSet empty;
    ASSERT_EQ(d.CopyToStore(empty, 0), 0);
    EXPECT_EQ(d.storesShown, 0b1000) << "an empty source fills nothing";
    ASSERT_EQ(d.CopyToStore(d.correctedScan, 0), 0);
    EXPECT_EQ(d.storesShown, 0b1001);

    ASSERT_EQ(d.AverageIntoStore(d.correctedScan, 1), 0); // the first average copies
    EXPECT_EQ(d.storesShown, 0b1011);
    d.storesShown &= ~0b10; // hidden by the settings tree
    ASSERT_EQ(d.AverageIntoStore(d.correctedScan, 1), 0);
    EXPECT_EQ(d.stores[1].averagedScanCount, 2);
    EXPECT_EQ(d.storesShown, 0b1011);

    d.LoadDataSetFile(std::string(CORVANE_TEST_DATA) + "/files/s_ma.s2p", 2, true, true);
    ASSERT_EQ(d.stores[2].pointCount, 3);
    EXPECT_EQ(d.storesShown, 0b1111);
    EXPECT_EQ(d.storesHoldingData, 0b111u);

    d.storesShown = 0;
    d.LoadDataSetFile(std::string(CORVANE_TEST_DATA) + "/files/missing.s2p", 3, true, true);
    d.LoadDataSetFile(std::string(CORVANE_TEST_DATA) + "/files/s_ma.s2p", -1, true, true);
    EXPECT_EQ(d.storesShown, 0) << "a failed load and a load into the scan show no store";
}

// The file keeps the standards, not the terms: a read recomputes and maps them, takes the models
// into the settings and names the file as the calibration in use.
TEST_F(DocumentProcessing, CalibrationFileRoundTripThroughTheDocument)
{
    CCorvaneDoc& d = *m_doc;
    d.ApplySettings(false, false);
    const Complex edf = d.calibration.mappedTermSets[0].S11[3];
    const std::string path = (m_root / "bench.Corvane.cal").string();
    d.copPf = 0.04;
    EXPECT_EQ(d.WriteCalibrationFile(path), 0);
    EXPECT_EQ(d.currentCalibFile, path);

    d.copPf = 0.5;
    for (ScanDataSet& set : d.calibration.mappedTermSets)
        set.validity = 0;
    d.calibration.calibrationValid = 0;
    ASSERT_TRUE(d.ReadCalibrationFile(path, false));
    EXPECT_EQ(d.copPf, 0.04) << "models stored with the file come back into the settings";
    EXPECT_EQ(d.calibration.calibrationValid, 1);
    expectNear(d.calibration.mappedTermSets[0].S11[3], edf, "EDF", 3);

    EXPECT_FALSE(d.ReadCalibrationFile((m_root / "missing.Corvane.cal").string(), false));
    EXPECT_EQ(d.currentCalibFile, path);
}

// A save the user names asks for the notes first; Include writes them into the file, which brings
// them back; Cancel writes a file without notes, which clears them on reading.
TEST_F(DocumentProcessing, CalibrationNotesRoundTripThroughAFile)
{
    HeadlessUi ui;
    m_context.ui = &ui;
    CCorvaneDoc d(m_context);
    measureStandards(d.calibration, m_box, kStart, kStop, kSteps + 1);
    d.calibration.calibrationModeWord = 0;
    d.promptForNotesInCalDataSave = 1;
    const std::string path = (m_root / "noted.Corvane.cal").string();
    const std::string notes = "Bench 2, new SMA cable \xC2\xB1 0.1 dB";
    ui.notesAnswers = {notes, std::nullopt};
    ui.fileAnswers = {path, path};

    d.WriteCalibrationFile(std::string());
    d.calibration.calibrationNotes = "stale";
    ASSERT_TRUE(d.ReadCalibrationFile(path, false));
    EXPECT_EQ(d.calibration.calibrationNotes, notes);

    d.WriteCalibrationFile(std::string()); // notes dialog cancelled
    ASSERT_TRUE(d.ReadCalibrationFile(path, false));
    EXPECT_EQ(d.calibration.calibrationNotes, "");
    EXPECT_EQ(std::count(ui.calls.begin(), ui.calls.end(), "EditCalibrationNotes"), 2);

    // A given name asks nothing and writes no notes.
    d.WriteCalibrationFile(path);
    EXPECT_EQ(std::count(ui.calls.begin(), ui.calls.end(), "EditCalibrationNotes"), 2);
}
