// Members that fail say so in their result and never wait on a person while a client waits; files
// with impossible values change nothing of what was good and say so once.
#include "AutomationFixture.h"

#include "corvane/acquisition/device/PluginApproval.h"
#include "corvane/document/automation/AutomationUiScope.h"
#include "corvane/document/config/ConfigurationStore.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/ByteOrder.h"

#include <algorithm>

namespace corvane::test {
namespace {

using Ints = std::vector<int32_t>;

TEST_F(AutomationFixture, AMissingConfigurationIsRefusedAndChangesNothing)
{
    // Recognisable values go in first, so a load that reset or partly filled the document before
    // finding the file missing would show.
    doc->annotations[1].text = "kept";
    doc->storeFileNames[0] = "store1.s2p";
    doc->traceSteps = 321;
    EXPECT_EQ(result("LoadConfiguration", {(m_root / "absent.cfg").string()}), 1);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_NE(ui.shown[0].text.find("absent.cfg cannot be read: No such file or directory"), std::string::npos);
    EXPECT_EQ(doc->annotations[1].text, "kept");
    EXPECT_EQ(doc->storeFileNames[0], "store1.s2p");
    EXPECT_EQ(doc->traceSteps, 321);
}

TEST_F(AutomationFixture, ImpossibleConfigurationValuesAreNamedOnce)
{
    const std::string path = (m_root / "hostile.cfg").string();
    ASSERT_TRUE(writeFileAtomically(path, "[Setup]\nSystem Reference Z=-50\nTrace Average=0\nTrace Steps=150\n"
                                          "Custom VNA DLL name=/any/path/lib.so\n"));
    // The load succeeds although three values are refused: each is judged alone, so Trace
    // Steps=150 from the same file is still taken.
    EXPECT_EQ(result("LoadConfiguration", {path}), 0);
    EXPECT_EQ(doc->systemReferenceZ, 50.0);
    EXPECT_EQ(doc->traceAverage, 1);
    EXPECT_EQ(doc->traceSteps, 150);
    EXPECT_EQ(doc->customVnaDllName, "CustomVNAinterface.dll");
    const auto refusals = std::count_if(ui.shown.begin(), ui.shown.end(), [](const HeadlessUi::Shown& m) {
        return m.text.find("were refused") != std::string::npos;
    });
    EXPECT_EQ(refusals, 1);
    // The names are matched as one text, order included. That order is not the file's, where
    // System Reference Z comes before Trace Average.
    EXPECT_NE(ui.shown.back().text.find("\"Trace Average\", \"System Reference Z\", \"Custom VNA DLL name\""),
              std::string::npos)
        << ui.shown.back().text;
}

// With "Load Mode with Cal data" on, a calibration's hardware block and Z0 keep the settings' limits:
// a version 11 file with Instrument Mode 99, attenuator -5 and Z0 0.
TEST_F(AutomationFixture, ImpossibleCalibrationValuesKeepThePresentOnes)
{
    std::string bytes;
    ASSERT_TRUE(readWholeFile(std::string(CORVANE_TEST_DATA) + "/calibration/cal/v11.Corvane.cal", bytes));
    const ByteView view(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // The blocks are found through little-endian offsets stored at bytes 48 and 56 of the file, so
    // the patches below do not depend on fixed block positions.
    const uint32_t hardware = read_u32le(view, 4 * 12);
    const uint32_t models = read_u32le(view, 4 * 14);
    // The last byte cleared below is models + 68 + 7, so the block must reach 76 bytes for the
    // loop to stay inside the buffer.
    ASSERT_LE(models + 76, bytes.size());
    store_u32le(reinterpret_cast<uint8_t*>(bytes.data()) + hardware + 4, 99);
    // The cast wraps to 0xFFFFFFFB, the bit pattern of a signed 32-bit -5.
    store_u32le(reinterpret_cast<uint8_t*>(bytes.data()) + hardware + 8, uint32_t(-5));
    for (int i = 0; i < 8; ++i)
        bytes[models + 68 + size_t(i)] = 0; // Z0 0.0
    const std::string path = (m_root / "hostile.Corvane.cal").string();
    ASSERT_TRUE(writeFileAtomically(path, bytes));
    // These differ from the patched values, and 75 also differs from the 50 the configuration test
    // ends with, so falling back to 50 instead of keeping the present value would fail.
    doc->instrumentMode = 1;
    doc->currentAttenuator = 2;
    doc->systemReferenceZ = 75.0;
    doc->loadModeWithCalData = 1;
    // The read still returns true: refused values are left out and named in a message, and the
    // rest of the file is used.
    EXPECT_TRUE(doc->ReadCalibrationFile(path, false));
    EXPECT_EQ(doc->instrumentMode, 1);
    EXPECT_EQ(doc->currentAttenuator, 2);
    EXPECT_EQ(doc->systemReferenceZ, 75.0);
    EXPECT_EQ(doc->calibration.models.systemReferenceZ, 75.0) << "the terms follow the models kept";
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_NE(ui.shown.back().text.find("\"Instrument Mode\", \"Current Attenuator\", \"System Reference Z\""),
              std::string::npos)
        << ui.shown.back().text;
}

TEST_F(AutomationFixture, FailedSavesAreReported)
{
    // Gives the scan points, a range and valid parameters, so that the missing folder, not an
    // empty scan, is what the trace save meets.
    ScanDataSet& set = doc->correctedScan;
    set.pointCount = 3;
    set.start = 1e6;
    set.stop = 3e6;
    set.validity = kValidS11 | kValidS21;
    EXPECT_EQ(result("SaveTraceData", {(m_root / "no-such-folder" / "trace.s2p").string()}), 1);
    EXPECT_EQ(result("SaveConfiguration", {(m_root / "no-such-folder" / "a.cfg").string()}), 1);
    EXPECT_EQ(result("SaveCalibration", {(m_root / "no-such-folder" / "a.Corvane.cal").string()}), 1);
}

// While a client waits for its call, refusals are notices and the member returns at once.
TEST_F(AutomationFixture, ServedCallsAskNoOne)
{
    // Must stay alive through the calls below. It ends with the test body, before TearDown
    // destroys the document it refers to.
    AutomationUiScope scope(*doc);
    EXPECT_NE(result("ScanFreqs", {1e6, 0.4, 0}), 0);
    doc->interfaceTypeId = 0;
    EXPECT_EQ(result("SingleScan", {1234, 77, 5, 6}), 1);
    // An empty path would otherwise lead to a file chooser; here the member returns 0 and, as
    // checked below, no file request is recorded.
    EXPECT_EQ(result("LoadConfiguration", {std::string()}), 0) << "no chooser: nothing loaded";
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_TRUE(ui.fileRequests.empty());
    // Two calls above were refused, and their messages must arrive as notices while the shown list
    // stays empty. The lower bound leaves room for further notices.
    EXPECT_GE(ui.notices.size(), 2u);
}

// A plug-in named by a setting: a bare name only, loaded from the user's folder once confirmed.
TEST_F(AutomationFixture, PluginNamesWithAFolderOrNotConfirmedAreNotLoaded)
{
    ops->ApplySettings(true, true);
    // Mode and interface are set so that the scan gets as far as the plug-in name; the path in
    // that name is then what stops it.
    doc->instrumentMode = 4; // no calibration needed
    doc->interfaceTypeId = 4;
    doc->customVnaDllName = "/any/path/lib.so";
    EXPECT_EQ(result("SingleScan", {1234, 77, 5, 6}), 1);
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_NE(ui.shown.back().text.find("was refused"), std::string::npos) << ui.shown.back().text;

    // The fixture points both XDG homes at m_root, and the application name is the next level,
    // which makes this the user's plug-in folder.
    const std::string folder = (m_root / "CorvaneAutomationTest" / "plugins").string();
    std::filesystem::create_directories(folder);
    // Plain text is enough, as the scan stops at the confirmation. The setting's Mine.dll stands
    // for libMine.so on disk: the extension is replaced and lib put in front.
    ASSERT_TRUE(writeFileAtomically(folder + "/libMine.so", "not a library"));
    doc->customVnaDllName = "Mine.dll";
    EXPECT_EQ(result("SingleScan", {1234, 77, 5, 6}), 1);
    EXPECT_NE(ui.shown.back().text.find("has not been confirmed"), std::string::npos) << ui.shown.back().text;

    // The refused scan must not have confirmed the plug-in by itself; only the explicit call below
    // does.
    EXPECT_FALSE(PluginConfirmed(folder, "Mine.dll"));
    ASSERT_TRUE(ConfirmPlugin(folder, "Mine.dll"));
    EXPECT_TRUE(PluginConfirmed(folder, "Mine.dll"));
    // A different file under the confirmed name asks again.
    ASSERT_TRUE(writeFileAtomically(folder + "/libMine.so", "another library"));
    EXPECT_FALSE(PluginConfirmed(folder, "Mine.dll"));
    // Finding the file is separate from confirming it: the path comes back although the changed
    // file is unconfirmed. A name that leaves the folder gives no path.
    EXPECT_EQ(PluginFile(folder, "Mine.dll"), folder + "/libMine.so");
    EXPECT_FALSE(PluginFile(folder, "../Mine.dll"));
}

} // namespace
} // namespace corvane::test
