/*
 * Exercises saving the standard models to an INI-style text file and loading them back, including
 * what happens to absent, out-of-range and overlong values. Saving replaces known rows and leaves
 * foreign lines alone; loading applies the text and puts defaults in place of unusable values. The
 * last test covers the IniFile rules for lookup and update on which such edits depend.
 */
#include "corvane/document/calibration/ReferenceFile.h"

#include "platform/profile/IniFile.h"
#include "platform/base/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace corvane {
namespace {

namespace fs = std::filesystem;

std::string fixture(const char* name)
{
    return std::string(CORVANE_TEST_DATA) + "/calibration/ref/" + name;
}

// The values stay away from the defaults that the tests below expect, so a row that was skipped or
// replaced shows up, as when 49.5 turns into 50.
StandardModels altered()
{
    StandardModels m;
    m.rldOhms = 49.5;
    m.lldNh = 0.25;
    m.cldPf = 0.1;
    m.lshNh = 0.3;
    m.rshOhms = 0.02;
    m.copPf = 0.06;
    m.qLlc = 8000.0;
    m.freqQLlcMHz = 5.0;
    m.cLlcPf = 330.0;
    m.systemReferenceZ = 75.0;
    return m;
}

TEST(ReferenceFile, SaveWritesTheTenRowsAndLoadReadsThemBack)
{
    fs::path dir = fs::temp_directory_path() / ("reffile-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string file = (dir / "a.Corvane.ref").string();
    // The file starts with foreign lines and an outdated load row. As [Load Data] comes last, a
    // correct save gives the untouched head followed by exactly the fixture's rows.
    ASSERT_TRUE(writeFileAtomically(file, "; kept\r\n[Other]\r\nx=1\r\n[Load Data]\r\nLoad Resistance=1\r\n"));
    ReferenceFileResult saved = SaveReferenceFile(file, altered());
    ASSERT_TRUE(saved.ok);
    std::string text, expected;
    ASSERT_TRUE(readWholeFile(file, text));
    ASSERT_TRUE(readWholeFile(fixture("standards.Corvane.ref"), expected));
    EXPECT_EQ(text, "; kept\r\n[Other]\r\nx=1\r\n" + expected);

    StandardModels back;
    back.cLlcPf = 123.0;
    ReferenceFileResult loaded = LoadReferenceFile(file, back, true);
    EXPECT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.messageId, 0);
    StandardModels want = altered();
    want.cLlcPf = 123.0; // written, never read
    for (auto field : {&StandardModels::rldOhms, &StandardModels::lldNh, &StandardModels::cldPf, &StandardModels::lshNh,
                       &StandardModels::rshOhms, &StandardModels::copPf, &StandardModels::qLlc,
                       &StandardModels::freqQLlcMHz, &StandardModels::cLlcPf, &StandardModels::systemReferenceZ})
        EXPECT_DOUBLE_EQ(back.*field, want.*field);
    fs::remove_all(dir);
}

TEST(ReferenceFile, MissingKeysTakeLoadDefaultsAndMissingZ0KeepsTheImpedance)
{
    for (bool loadZ0 : {false, true}) {
        SCOPED_TRACE(loadZ0);
        // An absent Z0 keeps the caller's 75 whichever way the flag is set, whereas the other
        // absent rows overwrite the altered values with load defaults.
        StandardModels m = altered();
        ASSERT_TRUE(LoadReferenceFile(fixture("open-only.Corvane.ref"), m, loadZ0).ok);
        EXPECT_EQ(m.copPf, 0.05);
        EXPECT_EQ(m.rldOhms, 50.0);
        EXPECT_EQ(m.lldNh, 0.15);
        EXPECT_EQ(m.cldPf, 0.23);
        EXPECT_EQ(m.lshNh, 0.0);
        EXPECT_EQ(m.qLlc, 10000.0);
        EXPECT_EQ(m.freqQLlcMHz, 1.0);
        EXPECT_EQ(m.systemReferenceZ, 75.0);
    }
}

TEST(ReferenceFile, ValuesOutsideTheirRangesLoadAsDefaults)
{
    // A present but unusable Z0 becomes 50, unlike an absent one. The LLC Q of -5 survives because
    // that value has no range check here, and the lower-case section with spaces and quotes shows
    // that lookup ignores case and trims both.
    struct Case {
        const char* text;
        double StandardModels::*field;
        double expected;
    } const cases[] = {
        {"[Load Data]\nLoad Resistance=0.05\n", &StandardModels::rldOhms, 50.0},
        {"[Load Data]\nLoad Resistance=500\n", &StandardModels::rldOhms, 500.0},
        {"[Short Data]\nShort Resistance=12\n", &StandardModels::rshOhms, 0.0},
        {"[Open Data]\nOpen Capacitance=-1\n", &StandardModels::copPf, 0.04},
        {"[Low Loss Capacitor]\nLLC Q=-5\n", &StandardModels::qLlc, -5.0},
        {"[system data]\n z0 = \"60\" \n", &StandardModels::systemReferenceZ, 60.0},
        {"[System Data]\nZ0=0\n", &StandardModels::systemReferenceZ, 50.0},
        {"[System Data]\nZ0=ohms\n", &StandardModels::systemReferenceZ, 50.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        StandardModels m;
        ASSERT_TRUE(ApplyReferenceText(c.text, m, true));
        CheckReferenceRanges(m);
        EXPECT_EQ(m.*c.field, c.expected);
    }
}

TEST(ReferenceFile, OverlongValueStopsTheLoad)
{
    StandardModels m = altered();
    std::string text = "[Load Data]\nLoad Resistance=20\nLoad Inductance=" + std::string(130, '1') + "\n";
    EXPECT_FALSE(ApplyReferenceText(text, m, true));
    // Rows are applied as they are read, so the resistance ahead of the overlong value has already
    // changed while the inductance keeps its old 0.25.
    EXPECT_EQ(m.rldOhms, 20.0);
    EXPECT_EQ(m.lldNh, 0.25);

    StandardModels unreadable = altered();
    ReferenceFileResult r = LoadReferenceFile("/nonexistent/x.Corvane.ref", unreadable, true);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.messageId, 349);
    EXPECT_EQ(unreadable.rldOhms, 49.5);
    EXPECT_EQ(SaveReferenceFile("", m).messageId, 350);
    EXPECT_EQ(SaveReferenceFile("/nonexistent/x.Corvane.ref", m).messageId, 350);
}

TEST(ReferenceFileText, UpdatesKeepOtherLinesAndFollowProfileRules)
{
    IniFile p = IniFile::Parse("[A]\r\nk=1\r\nk=2\r\n\r\n[B]\nother = \"q\" \r\n");
    EXPECT_EQ(p.Get("a", "K"), "1");
    EXPECT_EQ(p.Get("B", "other"), "q");
    EXPECT_FALSE(p.Get("C", "k"));
    p.WriteString("A", "new", "3");
    p.WriteString("B", "OTHER", "4");
    p.WriteString("C", "z", "5");
    // The first of two equal keys wins on reading. A new key goes after the last row of its
    // section, ahead of the blank line; an existing key has its whole line rewritten in the
    // caller's spelling; an unknown section is appended. Line ends all become CRLF.
    EXPECT_EQ(p.Serialize(), "[A]\r\nk=1\r\nk=2\r\nnew=3\r\n\r\n[B]\r\nOTHER=4\r\n[C]\r\nz=5\r\n");
}

} // namespace
} // namespace corvane
