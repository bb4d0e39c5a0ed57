// The document's spectrum analyser: path-table files into dense tables and the profile, the
// analyser bar's controls, and a whole scan from the scan command on the simulated analyser.

#include "corvane/acquisition/device/CDevice.h"
#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/headless/HeadlessMainFrame.h"
#include "corvane/document/headless/HeadlessUi.h"
#include "platform/notify/NotificationQueue.h"
#include "sim/msa/SimAnalyser.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <filesystem>
#include <fstream>

using namespace std::chrono_literals;

namespace corvane::test {
namespace {

// The scan test centres its range on this tone and expects this level back.
constexpr double kToneHz = 150e6, kToneDbm = -35.0;

// The context holds pointers to ui and ids, so both are declared before doc and outlive it.
class MsaDocument : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = std::filesystem::temp_directory_path() /
                 ("corvane-msa-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_root);
        ::setenv("XDG_CONFIG_HOME", m_root.c_str(), 1);
        ::setenv("XDG_DATA_HOME", m_root.c_str(), 1);
        // The analyser is plugged in before the first document exists and unplugged after the last
        // one is gone, so no document loses its device midway.
        sim::PlugAnalyser(kToneHz, kToneDbm);
        context.applicationName = "CorvaneMsaTest";
        context.ui = &ui;
        context.mainWindow = &ids;
        make();
    }
    void TearDown() override
    {
        // The packet log belongs to the plugged analyser, so it has to be printed before
        // UnplugAnalyser.
        if (HasFailure())
            for (const std::string& line : sim::PluggedAnalyser()->packetLog())
                std::printf("%s\n", line.c_str());
        doc->UnregisterMainFrame(&frame);
        doc.reset();
        sim::UnplugAnalyser();
        std::filesystem::remove_all(m_root);
    }
    // Replaces the document but keeps the directory, so the new document can load what the old one
    // stored in its profile. References into the old document, such as one obtained from filter(),
    // are invalid afterwards.
    void make()
    {
        if (doc)
            doc->UnregisterMainFrame(&frame);
        // Resetting first destroys the old document before the new one is built; the assignment
        // alone would let both exist for a moment.
        doc.reset();
        doc = std::make_unique<CCorvaneDoc>(context);
        doc->RegisterMainFrame(&frame);
        // The hardware dialog's defaults, with the analyser chosen.
        MsaHardwareRecord& hw = doc->msaHardware;
        hw.pll1Type = hw.pll2Type = hw.pll3Type = 2;
        hw.adcType = 1;
        doc->hardwareType = 1;
        doc->interfaceTypeId = kDeviceUsb;
        doc->instrumentMode = 4;
    }
    // Binary mode keeps the line endings exactly as the test wrote them. The temporary stream
    // closes at the end of its statement, so the file is complete before its path is returned.
    std::string file(const std::string& name, const std::string& text)
    {
        const std::string path = (m_root / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The path number of this filter decides which table an import fills. It counts from 1, so
    // path 3 lands in msaPaths[2].
    MsaFilterEntry& filter() { return doc->msaHardware.resolutionFilters[0]; }

    std::filesystem::path m_root;
    HeadlessUi ui;
    HeadlessMainFrame frame;
    NotificationQueue ids;
    ApplicationContext context;
    std::unique_ptr<CCorvaneDoc> doc;
};

TEST_F(MsaDocument, ImportBuildsTheDenseTableAndTheProfileKeepsIt)
{
    filter().path = -3; // no valid table yet: the import restores the path
    const std::string line = file("line.txt", "*Filter Path 1\r\nCalVersion= 1.03\r\nMagTable=\r\n"
                                              "200 -50.0 10\r\n100 -60.0 20\r\nnonsense\r\n100000 -10 0\r\n");
    ASSERT_EQ(doc->ReadMsaPathFile(line), 1);
    EXPECT_EQ(filter().path, 3);
    const MsaPathDescriptor& p3 = doc->msaPaths[2];
    ASSERT_EQ(p3.raw.size(), 2u); // the reading of 100000 is out of range, "nonsense" no number
    EXPECT_EQ(p3.flags, MsaPathDescriptor::kPhaseColumn);
    // The dense table has one entry for each reading from lowest to highest, both included: 200 -
    // 100 + 1 = 101. Index 50 is reading 150, halfway between -60 and -50 dBm, hence -55.
    ASSERT_EQ(p3.dense.size(), 101u); // sorted: 100 .. 200 on a straight line
    EXPECT_FLOAT_EQ(p3.dense[0].dbm, -60.0f);
    EXPECT_FLOAT_EQ(p3.dense[50].dbm, -55.0f);
    EXPECT_FLOAT_EQ(p3.dense[100].phase, 10.0f);

    // A parabola through three entries: dBm = -100 + (r / 100)^2, no phase column.
    filter().path = 4;
    ASSERT_EQ(doc->ReadMsaPathFile(file("parabola.txt", "MagTable=\n0 -100\n500 -75\n1000 0\n")), 1);
    const MsaPathDescriptor& p4 = doc->msaPaths[3];
    EXPECT_EQ(p4.flags, MsaPathDescriptor::kMagnitudeOnly);
    ASSERT_EQ(p4.dense.size(), 1001u);
    // These readings lie between the file's entries, so they test the curve itself. At 250 the
    // parabola gives -93.75, whereas a straight line from 0 to 500 would give -87.5.
    for (int r : {1, 250, 700, 999})
        EXPECT_NEAR(p4.dense[size_t(r)].dbm, -100 + (r / 100.0) * (r / 100.0), 1e-3) << r;

    // A phase next to the wrap takes its upper neighbour's before the fit.
    filter().path = 6;
    ASSERT_EQ(doc->ReadMsaPathFile(std::string(CORVANE_TEST_DATA) + "/msa/path-table.txt"), 1);
    const MsaPathDescriptor& p6 = doc->msaPaths[5];
    ASSERT_EQ(p6.raw.size(), 4u);
    EXPECT_EQ(p6.raw[2].phase, -170.0);
    // The table starts at reading 1000, so an entry's index is its reading minus 1000.
    EXPECT_EQ(p6.dense.size(), size_t(31437 - 1000 + 1));
    EXPECT_NEAR(p6.dense[24000 - 1000].dbm, -30.0, 1e-3);

    // A span below 100 readings keeps its entries and builds no dense table.
    filter().path = 5;
    // The span here is 60 - 10 = 50. The import still returns 1, so code using the table must
    // expect an empty dense vector after a successful import.
    ASSERT_EQ(doc->ReadMsaPathFile(file("short.txt", "MagTable=\n10 -50\n60 -40\n")), 1);
    EXPECT_EQ(doc->msaPaths[4].raw.size(), 2u);
    EXPECT_TRUE(doc->msaPaths[4].dense.empty());

    // Another document loads path 4 from the profile; path 3 is named by no filter now.
    make();
    filter().path = 4;
    doc->msaHardware.resolutionFilters[1].path = 7; // nothing stored for path 7
    doc->LoadMsaPathProfiles();
    EXPECT_EQ(doc->msaPaths[3].dense.size(), 1001u);
    EXPECT_EQ(doc->msaPaths[3].flags, MsaPathDescriptor::kMagnitudeOnly);
    // A path without a stored table is marked by negating its number, which keeps the number for a
    // later import to restore, as with -3 above.
    EXPECT_EQ(doc->msaHardware.resolutionFilters[1].path, -7);
    EXPECT_EQ(doc->SelectedMsaPath(), &doc->msaPaths[3]);
}

TEST_F(MsaDocument, ImportRefusalsAndTheExport)
{
    filter().path = 2;
    // The first text lacks the "MagTable=" line that the accepted files have; the second continues
    // with a "FreqTable=" section. Each is refused with its own message.
    const struct {
        const char* text;
        int result, message;
    } cases[] = {
        {"*comment\n100 -50 0\n", 0, 1216},
        {"MagTable=\n100 -50\nFreqTable=\n1 2\n", 0, 1217},
    };
    for (const auto& c : cases) {
        // Clearing the log lets each case see only its own message.
        ui.shown.clear();
        EXPECT_EQ(doc->ReadMsaPathFile(file("refused.txt", c.text)), c.result);
        EXPECT_EQ(ui.shownIds(), std::vector<int>{c.message});
    }
    // The text imported next is valid, so the refusal comes from path number 11 alone.
    filter().path = 11;
    EXPECT_EQ(doc->ReadMsaPathFile(file("ok.txt", "MagTable=\n1 -50\n")), 0);
    // A missing file and a cancelled dialog both return 1, as a completed import does, so 1 alone
    // does not prove that a table was read.
    EXPECT_EQ(doc->ReadMsaPathFile((m_root / "missing.txt").string()), 1);
    // An empty file name makes the import ask for one, and nullopt is the scripted cancel.
    ui.fileAnswers.push_back(std::nullopt);
    EXPECT_EQ(doc->ReadMsaPathFile(""), 1); // cancelled

    filter().path = 2;
    ASSERT_EQ(doc->ReadMsaPathFile(file("in.txt", "MagTable=\n100 -60.125 -1.5\n300 -40 2\n")), 1);
    const std::string out = (m_root / "out.txt").string();
    ui.fileAnswers.push_back(out);
    // The export returns 0 after writing the file, while 0 from the import means a refusal.
    EXPECT_EQ(doc->WriteMsaPathFile(), 0);
    std::ifstream in(out, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    // The split "?""?" literals keep the compiler from reading a question-mark pair and a slash as
    // a trigraph. Values are written with two decimals: -60.125 is exact in binary, and the tie
    // rounds to the even digit, giving -60.12. Lines end in CRLF although the imported file used
    // plain newlines.
    EXPECT_EQ(written, "*Filter Path 1: CenterFreq=10.700000 MHz; Bandwidth=15.000000 KHz\r\n"
                       "*Calibrated ?""?/?""?/?""? at ?""? MHz.\r\nCalVersion= 1.03\r\nMagTable=\r\n"
                       "*  ADC      dbm      Phase   in increasing order of ADC\r\n"
                       "    100   -60.12    -1.50\r\n    300   -40.00     2.00\r\n");
    EXPECT_EQ(ui.fileRequests.back().defaultExtension, "Corvane.cal");
}

TEST_F(MsaDocument, AnalyserBarControls)
{
    MsaHardwareRecord& hw = doc->msaHardware;
    hw.configuration = 1;
    hw.resolutionFilterCount = 2;
    hw.resolutionFilters[1].bandwidth = 3000;
    doc->minimumFrequency = 0;
    doc->maximumFrequency = 1e9;
    doc->UpdateMsaControls();
    EXPECT_EQ(frame.FindControl(1416)->items, (std::vector<std::string>{"Path 1 (15.000kHz)", "Path 2 (3.000kHz)"}));
    EXPECT_EQ(frame.FindControl(1419)->text, "Offset"); // "Track" is on by default
    EXPECT_TRUE(frame.FindControl(1417)->enabled);

    // Setting the selection changes only the headless control; OnCommand with the control's id
    // then plays the user's action to the document.
    frame.SetBarComboSelection(1416, 1);
    doc->OnCommand(1416);
    EXPECT_EQ(hw.selectedResolutionFilter, 1);
    // Only two paths are listed, so index 5 is ignored and the earlier choice stays.
    frame.SetBarComboSelection(1416, 5);
    doc->OnCommand(1416);
    EXPECT_EQ(hw.selectedResolutionFilter, 1);

    // Zero is a valid offset and must not be mistaken for text that failed to parse.
    frame.SetBarControlText(1417, "0");
    doc->OnCommand(1417);
    EXPECT_EQ(hw.trackingOffset, 0.0);
    frame.SetBarControlText(1417, "-2.5");
    doc->OnCommand(1417);
    EXPECT_EQ(hw.trackingOffset, -2.5e6);
    // Text that is no number leaves the stored offset alone, and the field is rewritten from it:
    // -2.5e6 Hz shows as "-2.500000" MHz.
    frame.SetBarControlText(1417, "two");
    doc->OnCommand(1417);
    EXPECT_EQ(hw.trackingOffset, -2.5e6);
    EXPECT_EQ(frame.FindControl(1417)->text, "-2.500000");

    // Clearing this check box turns field 1417 from the tracking offset into the signal
    // generator's frequency, so later entries change the other value.
    frame.SetBarCheck(1420, false);
    doc->OnCommand(1420);
    EXPECT_EQ(frame.FindControl(1419)->text, "SigGen");
    frame.SetBarComboSelection(1422, 1); // kHz
    doc->OnCommand(1422);
    EXPECT_EQ(frame.FindControl(1417)->text, "10000.000");
    // The limit is compared after conversion to hertz: 500 kHz is 5e5 and falls below 1e6, while
    // 2500 kHz is 2.5e6 and is accepted.
    doc->minimumFrequency = 1e6;
    frame.SetBarControlText(1417, "500");
    doc->OnCommand(1417);
    EXPECT_EQ(hw.signalGeneratorFrequency, 1e7); // below "Minimum Frequency": ignored
    frame.SetBarControlText(1417, "2500");
    doc->OnCommand(1417);
    EXPECT_EQ(hw.signalGeneratorFrequency, 2.5e6);

    frame.SetBarComboSelection(1421, 2);
    doc->OnCommand(1421);
    EXPECT_EQ(hw.selectedVideoFilter, 2);
    // Changing the record does not touch the bar; the controls follow when UpdateMsaControls runs.
    hw.configuration = 0;
    doc->UpdateMsaControls();
    EXPECT_FALSE(frame.FindControl(1417)->enabled);
    EXPECT_FALSE(frame.FindControl(1420)->enabled);
}

TEST_F(MsaDocument, ASingleScanFindsTheTone)
{
    doc->minimumFrequency = 0;
    doc->maximumFrequency = 1e9;
    doc->frequencyScanMode = 1;
    // The range is 100 kHz wide in 20 steps of 5 kHz, so point 10 falls exactly on the tone, which
    // is the peak index expected below.
    doc->startFrequency = kToneHz - 50e3;
    doc->stopFrequency = kToneHz + 50e3;
    doc->traceSteps = 20;
    // The entered frequencies reach scanStart through ApplySettings, so it has to run before the
    // scan starts.
    doc->ApplySettings(false, false);
    ASSERT_EQ(doc->scanStart, kToneHz - 50e3);
    doc->OnSingleScan();
    ASSERT_EQ(doc->singleScanRunning, 1) << testing::PrintToString(ui.shownIds());
    // Notifications are handled here on the test's own thread; the scan counts as finished once
    // 32773 has been delivered, and the test fails if that takes over 20 seconds.
    ASSERT_TRUE(ids.pumpUntil(32773, 20s, [this](int id) { doc->OnNotification(id); }));
    EXPECT_EQ(doc->GetScanRequest().status.load(), kScanOk);
    EXPECT_TRUE(ui.shownIds().empty()) << testing::PrintToString(ui.shownIds());
    EXPECT_FALSE(doc->SweepThreadHeld());
    std::vector<double> dbm;
    for (int i = 0; i <= 20; ++i) // the corrected S21 of the analyser is the raw reading
        dbm.push_back(20 * std::log10(std::abs(doc->correctedScan.S21[size_t(i)]) / 0.2236067));
    const auto peak = std::max_element(dbm.begin(), dbm.end());
    EXPECT_EQ(peak - dbm.begin(), 10);
    EXPECT_NEAR(*peak, kToneDbm, 0.05);
    // The first point lies 50 kHz from the tone and must read below -75 dBm, which rules out a
    // flat trace that merely has the right maximum.
    EXPECT_LT(dbm[0], kToneDbm - 40);
}

} // namespace
} // namespace corvane::test
