/*
 * Checks how calculator slots are saved to and loaded from an INI-style text with one section per
 * slot. Slots built by fill are turned into text, damaged in places, and read into other slots.
 * Two kinds of bad input are kept apart: a value out of range becomes 0 while the rest loads, but
 * a broken structure refuses the whole file and leaves the slots as they were. Temporary files
 * have fixed names and may remain from an earlier run, so a test that needs certain contents
 * writes them first.
 */
#include "corvane/document/files/SimulationFile.h"

#include "platform/base/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace corvane {
namespace {

std::string tempPath(const char* name)
{
    return (std::filesystem::path(::testing::TempDir()) / name).string();
}

void fill(CalcSlots& slots)
{
    slots[0].type = kSlotLadder;
    // Has more digits than the file keeps, so it comes back as 0.123457.
    slots[0].components[0] = {kComponentCapacitor, 0.123456789};
    slots[0].components[1] = {kComponentInductor, 2.2};
    slots[0].components[7] = {kComponentResistor, 1e6};
    slots[1].type = kSlotScan;
    slots[1].components[2] = {kComponentResistor, 50.0};   // not a ladder: saved as "0, 0"
    slots[3].type = kSlotStore0 + 3;
    slots[4].type = kSlotLadder;
    slots[4].components[6] = {kComponentInductor, -0.5};
}

TEST(SimulationFile, RoundTripKeepsOtherContents)
{
    const std::string path = tempPath("round.Corvane.sim");
    {
        // The unnamed stream closes at the end of this statement, so the contents are on disk
        // before the save needs them. Besides a foreign section it plants an unknown key inside
        // Section 2, which the save also writes to.
        std::ofstream(path, std::ios::binary) << "[Notes]\r\nOwner=bench 3\r\n[Section 2]\r\nExtra=kept\r\n";
    }
    CalcSlots saved;
    fill(saved);
    ASSERT_TRUE(SaveSimulationFile(path, saved).ok);
    std::string text;
    ASSERT_TRUE(readWholeFile(path, text));
    EXPECT_NE(text.find("[Notes]\r\nOwner=bench 3\r\n"), std::string::npos);
    EXPECT_NE(text.find("Extra=kept\r\n"), std::string::npos);
    // Numbers go out with six significant digits, and the kind codes are 1 for resistor, 2 for
    // inductor and 3 for capacitor.
    EXPECT_NE(text.find("[Section 1]\r\nType=1\r\nComponent 1=3, 0.123457\r\nComponent 2=2, 2.2\r\n"), std::string::npos);
    EXPECT_NE(text.find("Component 8=1, 1e+06\r\n"), std::string::npos);
    EXPECT_NE(text.find("Type=2\r\nComponent 1=0, 0\r\nComponent 2=0, 0\r\nComponent 3=0, 0\r\n"), std::string::npos);

    CalcSlots loaded;
    // Set before loading, so that the last check can show that a load into used slots leaves this
    // entry alone.
    loaded[2].synthesis.MatchQ = 7.0;
    ASSERT_TRUE(LoadSimulationFile(path, loaded).ok);
    for (size_t s = 0; s < loaded.size(); ++s)
        EXPECT_EQ(loaded[s].type, saved[s].type) << s;
    EXPECT_EQ(loaded[0].components[0].kind, kComponentCapacitor);
    EXPECT_EQ(loaded[0].components[0].value, 0.123457);
    EXPECT_EQ(loaded[0].components[7].value, 1e6);
    EXPECT_EQ(loaded[1].components[2].kind, 0);
    EXPECT_EQ(loaded[4].components[6].value, -0.5);
    EXPECT_EQ(loaded[2].synthesis.MatchQ, 7.0);   // the design entries are not in the file
}

// Values out of their ranges read as 0; the rest of the file still loads.
TEST(SimulationFile, ValuesOutOfRangeReadAsZero)
{
    CalcSlots saved;
    fill(saved);
    std::string text = SimulationFileText(saved, "");
    // Replaces the first match, so the text searched for must come first in the section that is
    // meant. The ASSERT ends just this lambda and not the test.
    auto replace = [&text](const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    replace("Type=1\r\nComponent 1=3, 0.123457", "Type=1\r\nComponent 1=4, 0.123457");   // kind 4
    replace("Component 2=2, 2.2", "Component 2=2, nan");
    replace("Type=2", "Type=9");
    replace("Type=0", "Type=two");
    CalcSlots loaded;
    ASSERT_TRUE(ParseSimulationFile(text, loaded));
    EXPECT_EQ(loaded[0].type, kSlotLadder);
    EXPECT_EQ(loaded[0].components[0].kind, 0);
    // A bad kind also clears the value beside it: the 0.123457 on that line is not kept.
    EXPECT_EQ(loaded[0].components[0].value, 0.0);
    EXPECT_EQ(loaded[0].components[1].value, 0.0);
    EXPECT_EQ(loaded[0].components[7].value, 1e6);
    EXPECT_EQ(loaded[1].type, 0);
    EXPECT_EQ(loaded[2].type, 0);
}

TEST(SimulationFile, BrokenFilesAreRefusedAndChangeNothing)
{
    CalcSlots saved;
    fill(saved);
    const std::string good = SimulationFileText(saved, "");
    const std::string lastComponent = "Component 8=0, 0\r\n";
    // The 11 in the replacements is the length of "3, 0.123457". A type that is not a number reads
    // as 0 in the test above, yet a component that is not exactly a kind and a value refuses the
    // file.
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"cut after section 3", good.substr(0, good.find("[Section 4]"))},
        {"last component missing", good.substr(0, good.rfind(lastComponent))},
        {"component not kind and value", std::string(good).replace(good.find("3, 0.123457"), 11, "capacitor")},
        {"component without value", std::string(good).replace(good.find("3, 0.123457"), 11, "3,")},
        {"component with trailing text", std::string(good).replace(good.find("3, 0.123457"), 11, "3, 1 pF")},
        {"binary", std::string(good).replace(10, 1, std::string(1, '\0'))},
        {"other INI file", "[Setup]\r\nType=1\r\n"},
    };
    for (const Case& c : cases) {
        const std::string path = tempPath("broken.Corvane.sim");
        ASSERT_TRUE(writeFileAtomically(path, c.text));
        CalcSlots slots;
        // Marks a slot before the load. Some of the broken texts hold an intact Section 1 with
        // Type=1, so slots[0] still at 0 shows that nothing was copied before the error was found.
        slots[2].type = kSlotScan;
        slots[2].components[3] = {kComponentResistor, 12.0};
        const SimulationFileResult r = LoadSimulationFile(path, slots);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.messageId, kMsgSimulationLoadError) << c.name;
        EXPECT_EQ(slots[2].type, kSlotScan) << c.name;
        EXPECT_EQ(slots[2].components[3].value, 12.0) << c.name;
        EXPECT_EQ(slots[0].type, 0) << c.name;
    }
    CalcSlots slots;
    EXPECT_EQ(LoadSimulationFile(tempPath("missing.Corvane.sim"), slots).messageId, kMsgSimulationLoadError);
}

// Files of the specified layout, written independently of the writer.
TEST(SimulationFile, FixturesLoad)
{
    const std::string folder = std::string(CORVANE_TEST_DATA) + "/simulation/";
    CalcSlots slots;
    ASSERT_TRUE(LoadSimulationFile(folder + "ladder.Corvane.sim", slots).ok);
    EXPECT_EQ(slots[0].type, kSlotLadder);
    EXPECT_EQ(slots[0].components[4].kind, kComponentInductor);
    EXPECT_EQ(slots[0].components[4].value, 0.47);
    EXPECT_EQ(slots[0].components[7].value, 15.0);
    EXPECT_EQ(slots[3].type, kSlotStore0 + 2);
    EXPECT_EQ(slots[4].components[7].kind, kComponentResistor);
    EXPECT_FALSE(LoadSimulationFile(folder + "truncated.Corvane.sim", slots).ok);
    EXPECT_EQ(slots[3].type, kSlotStore0 + 2);
}

TEST(SimulationFile, FailedSavesReport350)
{
    CalcSlots slots;
    fill(slots);
    const std::string folder = tempPath("sim-folder.Corvane.sim");   // a folder of the file's name
    std::filesystem::create_directories(folder);
    // Covers an empty path, an absent parent folder and a folder in the file's place. Each must
    // give the same message.
    for (const std::string& path : {std::string(), tempPath("no-such-folder/a.Corvane.sim"), folder}) {
        const SimulationFileResult r = SaveSimulationFile(path, slots);
        EXPECT_FALSE(r.ok) << path;
        EXPECT_EQ(r.messageId, kMsgSimulationSaveError) << path;
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

} // namespace
} // namespace corvane
