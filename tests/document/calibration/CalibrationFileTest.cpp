/*
 * Checks how calibration files are written and read, and what a read leaves in memory when it
 * succeeds, is refused or fails late. A calibration is built from simulated standards, encoded to
 * a file or a byte image, and read back into a second state; for the refusals the image is damaged
 * first. Header fields are addressed as 32-bit words, so word 16 sits at byte 64. Files hold the
 * standards and not the error terms, so equal terms after a read mean that the reader computed
 * them again.
 */
#include "corvane/document/calibration/CalibrationFile.h"
#include "corvane/document/calibration/CalibrationMessages.h"
#include "corvane/document/calibration/ErrorCorrection.h"
#include "corvane/document/calibration/ErrorTerms.h"

#include "platform/base/AtomicFile.h"
#include "tests/document/calibration/CalibrationFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace corvane {
namespace {

using namespace corvane::test;
namespace fs = std::filesystem;

// Gives each test a folder of its own, removed with its contents afterwards.
class CalibrationFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together keep test processes running at the same time out of
        // each other's folders.
        m_dir = fs::temp_directory_path() / ("calfile-" + std::to_string(::getpid()) + "-"
                                             + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string path(const char* name) const { return (m_dir / name).string(); }
    std::string writeBytes(const char* name, const Bytes& b) const
    {
        std::string p = path(name);
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(writeFileAtomically(p, std::string_view(reinterpret_cast<const char*>(b.data()), b.size())));
        return p;
    }

    fs::path m_dir;
};

// A 12-term calibration on 1-100 MHz with non-default models.
void calibrate(CalibrationState& st, CalibrationSettings& cfg, uint32_t seed)
{
    std::mt19937 rng(seed);
    st.models.copPf = 0.07;
    st.models.llcQMode = 2;
    st.models.systemReferenceZ = 50.0;
    // The box needs one entry per plan point, so this 21 must match the count passed to
    // measureStandards.
    ErrorBox box = randomErrorBox(21, rng);
    measureStandards(st, box, 1e6, 100e6, 21);
    // Allocates the LLC set on the same plan but with no validity bits, so it counts as
    // unmeasured.
    preparePlan(st.llcStandard, 1e6, 100e6, 21, 0, 0);
    st.calibrationModeWord = kTwelveTermModeWord;
    cfg = planSettings(1e6, 100e6, 21);
    ComputeErrorTerms(st);
    MapCalibrationToScan(st, cfg);
}

// Fixture point i of array a (0 S11, 1 S21, 2 S22, 3 S12) of standard k (through, load, short,
// open, LLC), as make_fixtures.py writes it.
Complex fixtureValue(int k, int a, int i)
{
    return {0.1 * k + 0.01 * i + 0.001 * a, -0.02 * i + 0.5 * a - 0.003 * k};
}

// The flags tell which optional parts a fixture carries. Where one is false, the value set before
// the read must survive.
struct VersionCase {
    int version;
    int32_t modeWord;
    bool modeSettings, hardware, models, notes;
};

TEST_F(CalibrationFileTest, ReadsFixturesOfEveryVersion)
{
    // The mode word packs two settings: 0x103 gives S-parameter mode 1 from bits 8 to 15 and
    // harmonic mode 3 from the low byte.
    const VersionCase cases[] = {
        {7, 0x305, false, false, false, false},
        {8, 0x201, true, false, true, false},
        {9, 0x20301, false, true, false, false},
        {10, 0x103, true, true, true, false},
        {11, 0x301, true, true, true, true},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.version);
        CalibrationState st;
        CalibrationSettings cfg = planSettings(1e6, 3e6, 3);
        // Allows the read to change the mode settings. The values that follow are starting points
        // to tell a loaded setting from one left alone, such as harmonic mode 7, which no fixture
        // contains.
        cfg.loadModeWithCalData = 1;
        cfg.instrumentMode = 0;
        cfg.sParamCalibrationMode = 2;
        cfg.chooseCdsHarmonicMode = 7;
        st.calibrationNotes = "kept";
        std::string file = std::string(CORVANE_TEST_DATA) + "/calibration/cal/v" + std::to_string(c.version)
            + ".Corvane.cal";
        CalibrationFileResult r = ReadCalibrationFile(file, true, st, cfg);
        ASSERT_TRUE(r.ok);
        EXPECT_TRUE(r.messages.empty());
        EXPECT_TRUE(r.reverseArrays);
        EXPECT_EQ(r.largestStandard, 3);
        EXPECT_EQ(st.calibrationModeWord, c.modeWord);
        EXPECT_EQ(cfg.currentCalibFile, file);
        EXPECT_EQ(st.calibrationValid, 1);
        EXPECT_EQ(cfg.sParamCalibrationMode, c.modeSettings ? (c.modeWord >> 8) & 0xFF : 2);
        EXPECT_EQ(cfg.chooseCdsHarmonicMode, c.modeSettings ? c.modeWord & 0xFF : 7);
        EXPECT_EQ(cfg.instrumentMode, c.hardware ? 3 : 0);
        EXPECT_EQ(cfg.currentAttenuator, c.hardware ? 2 : 0);
        EXPECT_EQ(cfg.performReverseScan, c.hardware ? 1 : 0);
        EXPECT_EQ(st.models.rldOhms, c.models ? 49.9 : 50.0);
        EXPECT_EQ(st.models.freqQLlcMHz, c.models ? 2.0 : 1.0);
        EXPECT_EQ(st.models.llcQMode, c.models ? 1 : 0);
        // Tested by version and not by the models flag: versions 8 and 10 carry models but leave
        // the reference impedance at 50.
        EXPECT_EQ(st.models.systemReferenceZ, c.version == 11 ? 75.0 : 50.0);
        // The expected text is UTF-8 and keeps its CR LF line break; without a notes part the old
        // notes stay.
        EXPECT_EQ(st.calibrationNotes, c.notes ? "Bench cal\r\nport 1 \u20ac" : "kept");
        // This is the order fixtureValue numbers the standards in, with the load before the short
        // and the open fourth.
        const ScanDataSet* standards[] = {&st.throughStandard, &st.loadStandard, &st.shortStandard,
                                          &st.openStandard, &st.llcStandard};
        for (int k = 0; k < 5; ++k) {
            const ScanDataSet& s = *standards[k];
            EXPECT_EQ(s.pointCount, 3);
            EXPECT_EQ(s.start, 1e6);
            EXPECT_EQ(s.stop, 3e6);
            EXPECT_EQ(s.axisFlags, c.version == 9 ? kPlanLogarithmic : 0u);
            EXPECT_EQ(s.S11[2], fixtureValue(k, 0, 2));
            EXPECT_EQ(s.S21[1], fixtureValue(k, 1, 1));
            EXPECT_EQ(s.S22[2], fixtureValue(k, 2, 2));
            // S12 is compared only where the record marks it valid.
            if (s.validity & kValidS12) {
                EXPECT_EQ(s.S12[0], fixtureValue(k, 3, 0));
            }
        }
        // All four bits in both sets show that reading also computed the terms and mapped them to
        // the scan.
        EXPECT_EQ(st.termSets[0].validity, 15u);
        EXPECT_EQ(st.mappedTermSets[0].validity, 15u);
    }
}

TEST_F(CalibrationFileTest, WriterRoundTripsStandardsModelsHardwareAndNotes)
{
    CalibrationState st;
    CalibrationSettings cfg;
    calibrate(st, cfg, 17);
    st.calibrationNotes = "\u00c4rger mit dem Kabel";
    // Set after calibrate, which would otherwise overwrite them.
    cfg.instrumentMode = 2;
    cfg.switchS1 = 1;
    std::string file = path("round.Corvane.cal");
    CalibrationFileResult w = WriteCalibrationFile(file, true, st, cfg);
    ASSERT_TRUE(w.ok) << w.errorText;
    EXPECT_EQ(cfg.currentCalibFile, file);

    std::string bytes;
    ASSERT_TRUE(readWholeFile(file, bytes));
    // Through and open carry all four arrays, short and load S22 as well, the unmeasured LLC two.
    size_t records = 2 * (24 + 64 * 21) + 2 * (24 + 48 * 21) + (24 + 32 * 21);
    ByteView view(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // The header is 20 words, or 80 bytes. The hardware block follows with 24 bytes up to 104,
    // then the model block with 76 bytes up to 180, where the data starts.
    EXPECT_EQ(read_u32le(view, 12 * 4), 80u);
    EXPECT_EQ(read_u32le(view, 14 * 4), 104u);
    EXPECT_EQ(read_u32le(view, 16 * 4), 180u);
    EXPECT_EQ(read_u32le(view, 17 * 4), records);
    // The text has 19 characters in 20 bytes of UTF-8. The file stores 19 single bytes and the
    // closing NUL, which is 20 again.
    EXPECT_EQ(bytes.size(), 180 + records + st.calibrationNotes.size()); // one UTF-8 pair -> one byte, + NUL

    CalibrationState back;
    CalibrationSettings backCfg = cfg;
    // Cleared so that the 2 and the 1 expected below can only come from the file.
    backCfg.instrumentMode = 0;
    backCfg.switchS1 = 0;
    backCfg.loadModeWithCalData = 1;
    CalibrationFileResult r = ReadCalibrationFile(file, true, back, backCfg);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(backCfg.instrumentMode, 2);
    EXPECT_EQ(backCfg.switchS1, 1);
    EXPECT_EQ(back.models.copPf, 0.07);
    EXPECT_EQ(back.models.llcQMode, 2);
    EXPECT_EQ(back.calibrationNotes, st.calibrationNotes);
    for (size_t set = 0; set < 4; ++set) {
        EXPECT_EQ(back.termSets[set].validity, st.termSets[set].validity);
        EXPECT_EQ(back.termSets[set].S11, st.termSets[set].S11);
        EXPECT_EQ(back.mappedTermSets[set].S22, st.mappedTermSets[set].S22);
    }
    EXPECT_EQ(back.openStandard.S12, st.openStandard.S12);

    // Without notes, hardware and model blocks the data starts at 80, and reading empties the notes.
    cfg.saveModeWithCalData = 0;
    cfg.saveStdsDataInCalFiles = 0;
    ASSERT_TRUE(WriteCalibrationFile(file, false, st, cfg).ok);
    ASSERT_TRUE(readWholeFile(file, bytes));
    // The view has to be made anew, since bytes now holds another file and its buffer may have
    // moved.
    view = ByteView(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // Apart from the start and size of the data in words 16 and 17, all the words for optional
    // parts must be zero.
    for (size_t word = 12; word < 20; ++word)
        EXPECT_EQ(read_u32le(view, 4 * word), word == 16 ? 80u : word == 17 ? records : 0u) << word;
    // Differs from the 0.07 saved earlier; with no model block in the file it has to survive the
    // read.
    back.models.copPf = 0.01;
    ASSERT_TRUE(ReadCalibrationFile(file, true, back, backCfg).ok);
    EXPECT_EQ(back.calibrationNotes, "");
    EXPECT_EQ(back.models.copPf, 0.01);
}

TEST_F(CalibrationFileTest, ModelBlockWithoutReferenceImpedanceKeepsZ0)
{
    CalibrationState st;
    CalibrationSettings cfg;
    calibrate(st, cfg, 2);
    st.models.systemReferenceZ = 60.0;
    Bytes image = EncodeCalibrationFile(st, cfg, false);
    // Word 15 is the size of the model block. Cutting 76 to 68 hides its last double, the
    // reference impedance, while the bytes themselves stay, so the data offset remains right.
    store_u32le(image.data() + 15 * 4, 68);
    CalibrationState back;
    // Neither the 60 in the image nor the default, so the check shows that the caller's value was
    // kept.
    back.models.systemReferenceZ = 45.0;
    ASSERT_TRUE(ReadCalibrationFile(writeBytes("z0.Corvane.cal", image), false, back, cfg).ok);
    EXPECT_EQ(back.models.systemReferenceZ, 45.0);
    EXPECT_EQ(back.models.copPf, 0.07);
}

TEST_F(CalibrationFileTest, AcceptsTheLargestPointCount)
{
    CalibrationState st;
    CalibrationSettings cfg;
    // Only the through is filled; the other standards stay empty, and the read must accept that.
    preparePlan(st.throughStandard, 1e6, 2e6, kMaxCalibrationPoints, kValidS21 | kValidS11, 0);
    // Marks the very last point, which a reader stopping one short would lose.
    st.throughStandard.S21.back() = Complex(0.25, -0.5);
    st.calibrationModeWord = kOnePortModeWord;
    Bytes image = EncodeCalibrationFile(st, cfg, false);
    CalibrationState back;
    CalibrationFileResult r = ReadCalibrationFile(writeBytes("big.Corvane.cal", image), false, back, cfg);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.largestStandard, kMaxCalibrationPoints);
    EXPECT_EQ(back.throughStandard.S21.back(), Complex(0.25, -0.5));
}

// damage changes a fresh copy of a good image, and messages lists the expected ids in the order
// they are reported.
struct CorruptCase {
    const char* name;
    std::function<void(Bytes&)> damage;
    std::vector<int> messages;
};

TEST_F(CalibrationFileTest, RefusesCorruptFilesAndKeepsThePreviousCalibration)
{
    CalibrationState good;
    CalibrationSettings cfg;
    calibrate(good, cfg, 9);
    const Bytes image = EncodeCalibrationFile(good, cfg, true);
    // Offsets of the record cases count from here. The point count is at byte 20 of the 24-byte
    // record head, right before the first array.
    const size_t data = read_u32le(image, 16 * 4); // the through record
    // Builds a function that overwrites one word. It captures by value because at and v are gone
    // by the time the function is called.
    auto u32 = [](size_t at, uint32_t v) { return [=](Bytes& b) { store_u32le(b.data() + at, v); }; };
    // Files without a valid signature yield 341 alone, while damage found later always ends with
    // 340. Versions 6 and 12 sit just outside the readable range of 7 to 11. A count of 0xFFFFFFFF
    // is negative as a signed number and so gets 341, where counts that are too large get 345.
    const CorruptCase cases[] = {
        {"shorter than the signature", [](Bytes& b) { b.resize(8); }, {341}},
        {"wrong signature", u32(4, 0x12345678), {341}},
        {"version 6", u32(8, 6), {674, 340}},
        {"version 12", u32(8, 12), {674, 340}},
        {"header cut short", [](Bytes& b) { b.resize(60); }, {340}},
        {"record cut short", [&](Bytes& b) { b.resize(data + 24 + 100); }, {340}},
        {"last record cut short", [](Bytes& b) { b.resize(b.size() - 40); }, {340}},
        {"too many points", u32(data + 20, 50002), {345, 340}},
        {"negative point count", u32(data + 20, 0xFFFFFFFF), {341, 340}},
        {"huge point count", u32(data + 20, 0x7FFFFFFF), {345, 340}},
        {"S parameter mode 5", u32(12, (5 << 8) | 1), {341, 340}},
        {"mode word -1", u32(12, 0xFFFFFFFF), {341, 340}},
        {"model block beyond the end", u32(14 * 4, 0xFFFFFF00), {340}},
        {"hardware block too short", u32(13 * 4, 8), {341, 340}},
        {"data block beyond the end", u32(16 * 4, 0x7FFFFFF0), {340}},
    };
    CalibrationSettings before = cfg;
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bad = image;
        c.damage(bad);
        CalibrationState st;
        CalibrationSettings s = cfg;
        // Rebuilds the calibration in force from the same seed, so it equals good and can be
        // compared with it after the refused read.
        calibrate(st, s, 9);
        st.calibrationNotes = "notes in force";
        CalibrationFileResult r = ReadCalibrationFile(writeBytes("bad.Corvane.cal", bad), true, st, s);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.messages, c.messages);
        EXPECT_EQ(st.calibrationModeWord, good.calibrationModeWord);
        EXPECT_EQ(st.openStandard.S11, good.openStandard.S11);
        EXPECT_EQ(st.mappedTermSets[0].validity, good.mappedTermSets[0].validity);
        EXPECT_EQ(st.termSets[3].S22, good.termSets[3].S22);
        EXPECT_EQ(st.calibrationNotes, "notes in force");
        EXPECT_EQ(s.currentCalibFile, before.currentCalibFile);
    }
}

TEST_F(CalibrationFileTest, MissingFileCancelledDialogAndConflictingModes)
{
    CalibrationState st;
    CalibrationSettings cfg;
    // With the second argument true a missing file is reported as 342, and with false it passes
    // silently. An empty name, as from a cancelled dialog, gives 340 even then.
    EXPECT_EQ(ReadCalibrationFile(path("absent.Corvane.cal"), true, st, cfg).messages, std::vector<int>{342});
    EXPECT_TRUE(ReadCalibrationFile(path("absent.Corvane.cal"), false, st, cfg).messages.empty());
    EXPECT_EQ(ReadCalibrationFile("", false, st, cfg).messages, std::vector<int>{340});
    EXPECT_EQ(st.calibrationModeWord, kNoCalibration);

    CalibrationState both;
    calibrate(both, cfg, 4);
    // Added after calibrate, which sets the mode word itself. The two flags exclude each other,
    // but nothing in the file's structure is damaged.
    both.calibrationModeWord = kTwelveTermModeWord | kModeWordRfiv | kModeWordReference;
    Bytes image = EncodeCalibrationFile(both, cfg, false);
    CalibrationFileResult r = ReadCalibrationFile(writeBytes("both.Corvane.cal", image), true, st, cfg);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.messages, (std::vector<int>{1123, 340}));
    // Unlike a corrupt file, this one is refused late: the standards are loaded and the terms
    // computed, and only the mapping to the scan is missing. The previous calibration is therefore
    // gone although ok is false.
    EXPECT_EQ(st.calibrationValid, 1);
    EXPECT_EQ(st.termSets[0].validity, 15u);
    EXPECT_EQ(st.mappedTermSets[0].validity, 0u);
    EXPECT_EQ(st.openStandard.axisFlags, kPlanRfiv | kPlanReference);
}

TEST_F(CalibrationFileTest, WriteErrorIsReportedWithTheSystemText)
{
    CalibrationState st;
    CalibrationSettings cfg;
    calibrate(st, cfg, 1);
    // The parent folder does not exist, so the file cannot be created.
    std::string file = path("no-such-folder/x.Corvane.cal");
    CalibrationFileResult r = WriteCalibrationFile(file, false, st, cfg);
    EXPECT_FALSE(r.ok);
    // rfind with position 0 tests whether the text begins with these characters. The system's own
    // wording follows and is not checked, as it varies by platform.
    EXPECT_EQ(r.errorText.rfind("Error '", 0), 0u);
    EXPECT_NE(r.errorText.find("' occurred whilst tying to write calibration data to file '" + file + "'"),
              std::string::npos);
    // A failed write must not make its file the current one, so the default name from calibrate
    // stays.
    EXPECT_EQ(cfg.currentCalibFile, "default.cfg");
    EXPECT_FALSE(WriteCalibrationFile("", false, st, cfg).ok);
}

} // namespace
} // namespace corvane
