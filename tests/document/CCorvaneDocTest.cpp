/*
 * Builds documents on a private profile and data folder and checks what construction, buffer
 * allocation, pen set-up and closing leave in the fields and on disk. Construction reads the
 * profile and, with autosave on, the saved stores; destruction writes the profile and deals with
 * the autosave files. Several tests therefore close a document in an inner block, then inspect the
 * folder or open a second document on it. Files meant for a constructor have to be in place before
 * it runs.
 */
#include "corvane/document/CCorvaneDoc.h"

#include "platform/base/AtomicFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>

using namespace corvane;
namespace fs = std::filesystem;

namespace {

// A fresh profile and data folder per test: XDG_CONFIG_HOME and XDG_DATA_HOME point into a temp dir.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep test processes running side by side out of each
        // other's folders.
        m_root = fs::temp_directory_path() /
                 ("corvane-doc-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same id would bring its old profile into
        // the test.
        fs::remove_all(m_root);
        fs::create_directories(m_root / "config");
        fs::create_directories(m_root / "data");
        ::setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        m_context.applicationName = "CorvaneTest";
        // The program folder is named but not created, so no picture is found there until a test
        // makes it. The name ends in a slash.
        m_context.programFolder = (m_root / "program").string() + "/";
    }
    // Documents are locals of the test body, so they have closed and written their files before
    // the folder is removed.
    void TearDown() override { fs::remove_all(m_root); }

    fs::path m_root;
    ApplicationContext m_context;
};

} // namespace

TEST_F(DocumentTest, EmptyProfileGivesTheConstructionDefaults)
{
    CCorvaneDoc doc(m_context);
    // Integers and reals share one table as double. The integers here are small enough to convert
    // exactly, so the comparison needs no tolerance.
    struct {
        const char* what;
        double got;
        double want;
    } cases[] = {
        {"Trace Steps", double(doc.traceSteps), 200},
        {"DDS Clock Frequency", doc.ddsClockFrequency, 148343724.0},
        {"Start Frequency", doc.startFrequency, 50000.0},
        {"Stop Frequency", doc.stopFrequency, 60000000.0},
        {"Interface Type ID", double(doc.interfaceTypeId), 0},
        {"Auto Load-Save Trace Data", double(doc.autoLoadSaveTraceData), 0},
        {"scan start", doc.scanStart, 0.0},
        {"point capacity", double(doc.pointCapacity), 2000},
        {"harmonic number", double(doc.harmonicNumber), 1},
        {"calibration mode word", double(doc.calibration.calibrationModeWord), -1},
        {"calibration valid", double(doc.calibration.calibrationValid), 0},
        {"reflection data port", double(doc.reflectionDataPort), 1},
        {"axis reselection", double(doc.axisReselectRequest), 1},
        {"display option word", double(doc.displayOptionWord), 1},
        {"simulation port impedance", doc.simulationPortImpedance, 50.0},
        {"plane offset low", doc.planeOffsetLowLimit, -1000.0},
        {"plane offset high", doc.planeOffsetHighLimit, 1000.0},
        {"ADC volts per count", doc.adcVoltsPerCount, 1.6463612727194443e-9},
        {"zoom", doc.zoomLevel, 1.0},
        {"corrected TDR enable", double(doc.correctedScan.tdrEnable), 1},
        {"store 3 TDR end", doc.stores[3].tdrEndTime, 3e6},
        {"raw TDR enable", double(doc.rawScan.tdrEnable), 0},
        {"repetitive running", double(doc.repetitiveScanRunning), 0},
        {"scan data present", double(doc.scanDataPresent), 0},
        {"stores holding data", double(doc.storesHoldingData), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
    EXPECT_EQ(doc.customVnaDllName, "CustomVNAinterface.dll");
    // Construction names the equations F0-F3; the empty profile then gives its defaults.
    EXPECT_EQ(doc.equationLabels[0], "F0");
    EXPECT_EQ(doc.equationLabels[2], "F2");
    // Index 3 shows the order: the profile default replaces the name F3 given at construction,
    // while F2 at index 2 stays.
    EXPECT_EQ(doc.equationLabels[3], "T-Check");
    EXPECT_EQ(doc.equations[3], kDefaultTCheckEquation);
    EXPECT_TRUE(doc.equations[0].empty());
    EXPECT_EQ(doc.stores[0].label.x, 5.0);
    EXPECT_EQ(doc.stores[0].label.size, 1);
    EXPECT_EQ(doc.activeMeasurementDialog, nullptr);
    // Screen widths: border "Display Trace Pen Width" + 1, graticule 1, traces the display width.
    EXPECT_EQ(doc.penColours[0].colour, 0x000000u);
    EXPECT_EQ(doc.penColours[2].colour, 0x0000FFu);
    EXPECT_EQ(doc.penColours[0].width, 2u);
    EXPECT_EQ(doc.penColours[1].width, 1u);
    EXPECT_EQ(doc.penColours[5].width, 1u);
    // No picture files anywhere: every picture is missing.
    for (const std::string& p : doc.pictures)
        EXPECT_TRUE(p.empty());
}

TEST_F(DocumentTest, BuffersHold2001PointsEverywhere)
{
    CCorvaneDoc doc(m_context);
    // The size follows the point capacity, 2000 + 1, and not the 200 trace steps set by default.
    EXPECT_EQ(doc.rawScan.S21.size(), 2001u);
    EXPECT_EQ(doc.rawScan.S22.size(), 2001u);
    EXPECT_EQ(doc.correctedScan.S11.size(), 2001u);
    EXPECT_TRUE(doc.correctedScan.matrix.empty()); // no network simulation: no matrix arrays
    EXPECT_EQ(doc.stores[2].S12.size(), 2001u);
    EXPECT_EQ(doc.calibration.openStandard.S11.size(), 2001u);
    EXPECT_TRUE(doc.calibration.openStandard.S22.empty()); // reverse pair only with two-port buffers
    EXPECT_EQ(doc.calibration.mappedTermSets[3].S21.size(), 2001u);
    EXPECT_EQ(doc.networkSimulationSet.S22.size(), 2001u);
    EXPECT_EQ(doc.pointBytes.size(), 2001u);
    for (int q = 0; q < kDisplayQuantityCount; ++q) {
        ASSERT_EQ(doc.displayArrays[size_t(q)].size(), 2001u);
        ASSERT_EQ(doc.workDisplayArrays[size_t(q)].size(), 2001u);
        ASSERT_EQ(doc.storeDisplayArrays[3][size_t(q)].size(), 2001u);
    }

    doc.showSimulationData = 1;
    doc.twoPortBuffers = 1;
    // Both options are set first because the allocation reads them to decide which optional arrays
    // exist. Its argument is the element count itself: 11 gives 11 elements, so a capacity of 2000
    // points needs 2001.
    ASSERT_TRUE(doc.AllocateBuffers(11));
    EXPECT_EQ(doc.matrixArraysWanted, 1);
    EXPECT_EQ(doc.correctedScan.matrix.size(), 11u);
    EXPECT_EQ(doc.stores[0].matrix.size(), 11u);
    EXPECT_EQ(doc.calibration.termSets[0].S22.size(), 11u);
    EXPECT_EQ(doc.displayArrays[66].size(), 11u);

    ASSERT_TRUE(doc.AllocateBuffers(0));
    EXPECT_TRUE(doc.rawScan.S21.empty());
    // Zero gives the memory back: a vector that was merely cleared would be empty but keep its
    // capacity.
    EXPECT_EQ(doc.displayArrays[0].capacity(), 0u);
    EXPECT_TRUE(doc.pointBytes.empty());
    // A negative count is refused through the return value, whereas zero is a valid request.
    EXPECT_FALSE(doc.AllocateBuffers(-1));
}

TEST_F(DocumentTest, ConfiguredStepsAreClippedTo2000)
{
    fs::create_directories(m_root / "config" / "Kelsworth");
    // The profile file takes its name from applicationName and must exist before the constructor,
    // which reads it once here.
    ASSERT_TRUE(writeFileAtomically((m_root / "config" / "Kelsworth" / "CorvaneTest.ini").string(),
                                    "[Setup]\nTrace Steps=5000\n"));
    CCorvaneDoc doc(m_context);
    // The 5000 from the file is cut to 2000 before the buffers are sized, so the arrays keep 2001
    // elements.
    EXPECT_EQ(doc.traceSteps, 2000);
    EXPECT_EQ(doc.pointCapacity, 2000);
    EXPECT_EQ(doc.rawScan.S21.size(), 2001u);
}

TEST_F(DocumentTest, ClosingWritesTheProfileThatTheNextStartReads)
{
    {
        // The end of this block runs the destructor, which saves the two changed values; the
        // second document below can have them only from the file.
        CCorvaneDoc doc(m_context);
        doc.traceSteps = 750;
        doc.ddsClockFrequency = 180000000.0;
    }
    EXPECT_TRUE(fs::exists(m_root / "config" / "Kelsworth" / "CorvaneTest.ini"));
    CCorvaneDoc doc(m_context);
    EXPECT_EQ(doc.traceSteps, 750);
    EXPECT_EQ(doc.ddsClockFrequency, 180000000.0);
    EXPECT_EQ(doc.calibration.calibrationModeWord, -1); // no calibration: the word stays -1
}

TEST_F(DocumentTest, TracePenWidthsForPrintAndScreen)
{
    CCorvaneDoc doc(m_context);
    doc.printTracePenWidth = 5;
    doc.displayTracePenWidth = 1;
    doc.penColours[7].colour = 0x123456;
    doc.CreateTracePens(true);
    // Printing at width 5 gives the border 5 + 3 = 8, the graticule 5 and the traces 5 + 1 = 6.
    EXPECT_EQ(doc.penColours[0].width, 8u);
    EXPECT_EQ(doc.penColours[1].width, 5u);
    EXPECT_EQ(doc.penColours[2].width, 6u);
    EXPECT_EQ(doc.penColours[20].width, 6u);
    doc.CreateTracePens(false);
    // On screen at width 1 the border gets 1 + 1 = 2, while graticule and traces take the width
    // unchanged.
    EXPECT_EQ(doc.penColours[0].width, 2u);
    EXPECT_EQ(doc.penColours[1].width, 1u);
    EXPECT_EQ(doc.penColours[2].width, 1u);
    EXPECT_EQ(doc.penColours[7].colour, 0x123456u); // colours are kept
}

TEST_F(DocumentTest, PicturesOpenByNameOrFromTheProgramFolder)
{
    fs::create_directories(m_root / "program");
    // The constructor looks the pictures up, so the file is written first. Its content is not a
    // real picture: the lookup yields a path and does not parse the file.
    ASSERT_TRUE(writeFileAtomically((m_root / "program" / "dualthru.svg").string(), "x"));
    CCorvaneDoc doc(m_context);
    EXPECT_EQ(doc.pictures[6], (m_root / "program" / "dualthru.svg").string());
    EXPECT_TRUE(doc.pictures[5].empty());

    // This file lies outside the program folder, so it can be found only by the name as given.
    const std::string local = (m_root / "Res-v.svg").string();
    ASSERT_TRUE(writeFileAtomically(local, "x"));
    EXPECT_EQ(LoadMetafile(local, m_context.programFolder), local);
    // A name found in neither place gives an empty string, not an error.
    EXPECT_EQ(LoadMetafile("missing.svg", m_context.programFolder), "");
}

TEST_F(DocumentTest, AutosaveFolderFollowsXdgDataHome)
{
    CCorvaneDoc doc(m_context);
    EXPECT_EQ(doc.AutosaveFolder(), (m_root / "data" / "CorvaneTest").string());
    ::unsetenv("XDG_DATA_HOME");
    // The folder is worked out again on each call, so the same document now falls back to the home
    // directory. Autosave is off by default, so closing this document leaves that real folder
    // alone.
    const char* home = std::getenv("HOME");
    if (home && *home) {
        EXPECT_EQ(doc.AutosaveFolder(), std::string(home) + "/.local/share/CorvaneTest");
    }
}

// Older autosave files go when the document closes with the option on; with it off the folder is
// never touched.
// The stores autosaved by the last run come back at start-up and are drawn.
TEST_F(DocumentTest, AutosavedStoresReloadShown)
{
    {
        CCorvaneDoc doc(m_context);
        // Closing with the option on does two things the rest needs: it stores the option in the
        // profile and creates the data folder that the copy goes into.
        doc.autoLoadSaveTraceData = 1;
    }
    const fs::path folder = m_root / "data" / "CorvaneTest";
    fs::copy_file(fs::path(CORVANE_TEST_DATA) / "files" / "s_ma.s2p", folder / "$store3$.s2p");
    CCorvaneDoc doc(m_context);
    // File names count from 1 and the array from 0: $store3$ fills stores[2], which is bit 2,
    // 0b100, in both masks.
    EXPECT_EQ(doc.stores[2].pointCount, 3);
    EXPECT_EQ(doc.storesHoldingData, 0b100u);
    EXPECT_EQ(doc.storesShown, 0b100);
}

TEST_F(DocumentTest, AutosaveDeletesStaleFilesOnlyWhenOn)
{
    const fs::path folder = m_root / "data" / "CorvaneTest";
    // Makes the folder if needed and overwrites the files, so it can be used again after a run has
    // deleted them.
    auto plant = [&] {
        fs::create_directories(folder);
        for (const char* name : {"$scan$.s2p", "$store1$.s2p", "$store4$.s2p"})
            ASSERT_TRUE(writeFileAtomically((folder / name).string(), "old"));
    };
    plant();
    { CCorvaneDoc doc(m_context); }
    EXPECT_TRUE(fs::exists(folder / "$store4$.s2p"));
    EXPECT_TRUE(fs::exists(folder / "$scan$.s2p"));

    // With the folder gone, its presence after the next close proves that closing made it.
    fs::remove_all(folder);
    {
        CCorvaneDoc doc(m_context);
        doc.autoLoadSaveTraceData = 1;
    }
    EXPECT_TRUE(fs::is_directory(folder)); // made on the way out

    // The run before saved the option as on, so the next constructor also meets these files. Their
    // text is no trace data, and with nothing to save in their place they should simply disappear.
    plant();
    {
        CCorvaneDoc doc(m_context);
        doc.autoLoadSaveTraceData = 1;
    }
    EXPECT_FALSE(fs::exists(folder / "$scan$.s2p"));
    EXPECT_FALSE(fs::exists(folder / "$store1$.s2p"));
    EXPECT_FALSE(fs::exists(folder / "$store4$.s2p"));
}

// A full disk at closing (a file-size limit makes every write fail) keeps what the last run saved.
TEST_F(DocumentTest, FailedAutosaveKeepsTheEarlierFiles)
{
    {
        CCorvaneDoc doc(m_context);
        doc.autoLoadSaveTraceData = 1;
    }
    const fs::path folder = m_root / "data" / "CorvaneTest";
    const fs::path fixture = fs::path(CORVANE_TEST_DATA) / "files" / "s_ma.s2p";
    // The folder exists because the first document closed with autosave on. The saved option also
    // makes the next document load this store.
    fs::copy_file(fixture, folder / "$store1$.s2p");
    fs::copy_file(fixture, folder / "$scan$.s2p");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    {
        CCorvaneDoc doc(m_context);
        // Store 1 came back from its file as bit 0, so closing will have a store to save.
        ASSERT_EQ(doc.storesHoldingData, 1u);
        // Loads the fixture as scan data, so that the scan file is also due to be written at
        // closing.
        doc.LoadDataSetFile(fixture.string(), -1, true, true);
        ASSERT_TRUE(doc.scanDataPresent);
        // By default this signal ends the process when a write passes the limit; ignored, the
        // write fails with an error the document can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = saved;
        // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
        // one again afterwards.
        tiny.rlim_cur = 16;
        // The limit is set last in the block, so the document's destructor runs under it and the
        // loading above does not.
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);
    for (const char* name : {"$store1$.s2p", "$scan$.s2p"}) {
        ASSERT_TRUE(fs::exists(folder / name)) << name;
        // A file cut off by the limit would hold at most 16 bytes, so the full size shows that the
        // earlier file survived.
        EXPECT_EQ(fs::file_size(folder / name), fs::file_size(fixture)) << name;
    }
}

// A width the profile could not give any more still makes pens without overflowing.
TEST_F(DocumentTest, TracePensFromHugeWidths)
{
    CCorvaneDoc doc(m_context);
    // Adding the border's 3 to the largest int would overflow, so the width has to be limited
    // before the addition.
    doc.printTracePenWidth = 2147483647;
    doc.displayTracePenWidth = 2147483647;
    for (bool print : {true, false}) {
        doc.CreateTracePens(print);
        for (const auto& pen : doc.penColours)
            EXPECT_LE(pen.width, uint32_t(kMaxTracePenWidth + 3));
    }
    // The loop ends with the screen pens, so the border is the limit + 1 here, not the + 3 used
    // for printing.
    EXPECT_EQ(doc.penColours[0].width, uint32_t(kMaxTracePenWidth + 1));
}
