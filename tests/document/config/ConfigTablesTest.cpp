// The key tables and the settings a fresh profile gives.
#include "ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace corvane;
using namespace corvane::test;

// These tests tie the key tables to the settings a fresh profile gives. The first compares each
// table row's default with a default-constructed DocumentSettings, then pins chosen rows by index
// and checks which keys repeat. The second spoils the settings, loads a profile that holds no
// keys, and expects the same table defaults back, along with strings, arrays and values reached
// through the context.
TEST(ConfigKeyTables, RowsAndTheirDefaults)
{
    ASSERT_EQ(IntKeyReaderTable().size(), 129u);
    ASSERT_EQ(IntKeyWriterTable().size(), 128u);
    ASSERT_EQ(DoubleKeyTable().size(), 71u);
    const DocumentSettings s;
    // row.field is a pointer to member and binds before .*, so one loop reads a different setting
    // for each row.
    for (const IntKeyEntry& row : IntKeyReaderTable())
        EXPECT_EQ(s.*row.field, row.defaultValue) << row.key;
    for (const DoubleKeyEntry& row : DoubleKeyTable())
        EXPECT_EQ(s.*row.field, row.defaultValue) << row.key;
    for (const IntKeyEntry& row : PairedFieldKeyTable())
        EXPECT_EQ(s.*row.field, row.defaultValue) << row.key;

    // Rows are pinned by position because the key alone can't identify them: rows 26 and 27 share
    // a key but default to 0 and 5. The spellings, including trailing and double spaces, are
    // compared character for character.
    struct Spot {
        size_t row;
        const char* section;
        const char* key;
        int32_t defaultValue;
    } spots[] = {
        {0, "Setup", "Instrument Mode", 0},
        {6, "Setup", "Trace Steps", 200},
        {26, "Setup", "Isolation Average ", 0},
        {27, "Setup", "Isolation Average ", 5},
        {56, "Limits", "ADC Timeout", 500000},
        {87, "Setup", "Mod Diaplay In Log Displays", 0},
        {95, "Setup", "Label  Freq Gridlines", 0},
        {107, "Setup", "Prompt For Notes In Cal Data Save", 1},
        {128, "Setup", "Use EEPROM for hardware configuration", 0},
    };
    for (const Spot& spot : spots) {
        const IntKeyEntry& row = IntKeyReaderTable()[spot.row];
        EXPECT_STREQ(row.section, spot.section);
        EXPECT_STREQ(row.key, spot.key);
        EXPECT_EQ(row.defaultValue, spot.defaultValue);
    }
    EXPECT_EQ(IntKeyReaderTable()[32].field, &DocumentSettings::dialogScanSound);
    EXPECT_EQ(IntKeyReaderTable()[33].field, &DocumentSettings::remoteSystemIpAddress);
    EXPECT_EQ(IntKeyReaderTable()[72].field, &DocumentSettings::logCalibrationScan);
    EXPECT_STREQ(DoubleKeyTable()[25].key, "DDS Clock Frequency");
    EXPECT_EQ(DoubleKeyTable()[25].defaultValue, 148343724.0);
    EXPECT_STREQ(DoubleKeyTable()[70].key, "TDR Velocity Factor");

    // The writer is the reader without the one read-only row; no other key repeats but the pairs.
    std::multiset<std::string> writerKeys;
    for (const IntKeyEntry& row : IntKeyWriterTable()) {
        EXPECT_STRNE(row.key, "Prompt For Notes In Cal Data Save");
        // The section is part of the string, so equal keys in different sections don't count as
        // repeats.
        writerKeys.insert(std::string(row.section) + "/" + row.key);
    }
    EXPECT_EQ(writerKeys.count("Setup/Isolation Average "), 2u);
    EXPECT_EQ(writerKeys.count("Setup/Remote System IP Address"), 2u);
    EXPECT_EQ(writerKeys.count("Setup/Log Calibration Scan"), 2u);
    // 128 rows with three names stored twice leave 128 - 3 = 125 distinct names.
    EXPECT_EQ(std::set<std::string>(writerKeys.begin(), writerKeys.end()).size(), 125u);
}

TEST(ConfigProfile, EmptyProfileGivesTheDefaults)
{
    TempFolder folder;
    Profile profile(folder.File("empty.ini"));
    DocumentSettings s;
    // Starting from non-default values exposes a field the load leaves untouched. The assignments
    // below add members that this helper doesn't set.
    SetNonDefaultValues(s);
    s.headerText = "old";
    s.customVnaDllName = "mine.dll";
    s.equations[0] = "1+1";
    s.switches[0].name = "renamed";
    s.viewData[3].leftQuantity = 7;
    s.traceCalcDisplayFlags = {0, 0, 0, 0};
    s.msaHardware.videoFilterCount = 0;
    TdrSets tdr;
    tdr.sets[2].tdrWindow = 5;
    tdr.sets[2].tdrEndTime = 1.0;
    // The context holds pointers into tdr.sets, so tdr has to outlive the load.
    ConfigContext context = tdr.Context();
    // The nonzero high byte 0x12 shows whether the load replaces the low byte alone: 0x1234 must
    // become 0x1201.
    int32_t calibrationMode = 0x1234;
    context.calibrationModeWord = &calibrationMode;
    // The scan range 1e6 to 3e6 has its midpoint at 2e6, the frequency expected of marker 0, and
    // its stop equals the expected tdrEndTime.
    context.scanStart = 1e6;
    context.scanStop = 3e6;

    LoadConfigurationFromProfile(s, profile, context);

    const DocumentSettings fresh;
    for (const IntKeyEntry& row : IntKeyReaderTable())
        EXPECT_EQ(s.*row.field, row.defaultValue) << row.key;
    for (const DoubleKeyEntry& row : DoubleKeyTable())
        EXPECT_EQ(s.*row.field, row.defaultValue) << row.key;
    EXPECT_EQ(s.headerText, "");
    EXPECT_EQ(s.customVnaDllName, "CustomVNAinterface.dll");
    EXPECT_EQ(s.currentCalibFile, "default.cfg");
    EXPECT_EQ(s.parallelPortName, "LPT1");
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(s.equationLabels, (std::array<std::string, 4>{"F0", "F1", "F2", "T-Check"}));
    EXPECT_EQ(s.equations[0], "");
    EXPECT_EQ(s.equations[3], kDefaultTCheckEquation);
    EXPECT_EQ(s.switches[0].name, "Switch 0");
    EXPECT_EQ(s.switches[4].name, "Switch 4");
    EXPECT_EQ(s.attenuators[7].name, "Attenuator 7");
    EXPECT_EQ(s.viewData[3].leftQuantity, 25);
    EXPECT_EQ(s.viewData[3].rightQuantity, 27);
    EXPECT_TRUE(s.viewData[1].leftSelection.TestBit(42));
    EXPECT_EQ(s.traceCalcDisplayFlags, (std::array<uint8_t, 4>{1, 1, 1, 1}));
    // The count was set to 0 before the load, so 3 shows it was restored; index 2 below is then
    // the last filter.
    EXPECT_EQ(s.msaHardware.videoFilterCount, 3);
    EXPECT_EQ(s.msaHardware.videoFilters[2].name, "Narrow");
    EXPECT_EQ(s.markers[0].source, 2u);
    EXPECT_EQ(s.markers[0].frequency, 2e6);
    EXPECT_EQ(calibrationMode, 0x1201); // low byte: "Choose CDS/Harmonic mode" 1
    EXPECT_EQ(s.transverters[0].enabled, 1);
    EXPECT_EQ(s.transverters[0].bandLow, 50000.0);
    EXPECT_EQ(s.transverters[0].bandHigh, 60e6);
    EXPECT_EQ(s.transverters[0].span, 2e6);
    EXPECT_EQ(tdr.sets[2].tdrWindow, 3);
    EXPECT_EQ(tdr.sets[2].tdrEndTime, 3e6);
}
