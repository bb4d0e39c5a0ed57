// Configuration files with values outside what the program writes.
#include "ConfigTestSupport.h"

#include "corvane/acquisition/device/DeviceNames.h"
#include "corvane/document/config/ConfigBlocks.h"
#include "platform/base/AtomicFile.h"
#include "platform/profile/IniText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace corvane;
using namespace corvane::test;

namespace {

std::string HexBlock(const BlockBytes& bytes) { return FormatHexBlock(bytes.data(), bytes.size()); }

// Writes the text to a temporary file and loads it into default settings, so a refused value shows
// as the default. Time-domain values go into the caller's sets through the context, and the names
// of refused keys are copied out if they are wanted.
DocumentSettings LoadText(const std::string& text, TdrSets& tdr, std::vector<std::string>* refused = nullptr)
{
    TempFolder folder;
    const std::string path = folder.File("hostile.txt");
    // EXPECT is used because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(writeFileAtomically(path, text));
    DocumentSettings s;
    ConfigContext context = tdr.Context();
    // The load has to succeed whatever the values are: a bad value is dealt with on its own and
    // does not fail the file.
    EXPECT_TRUE(LoadConfigurationFromFile(s, path, context));
    if (refused)
        *refused = context.refusedKeys;
    return s;
}

} // namespace

TEST(ConfigHostile, IntegerFormsAndIndexRanges)
{
    TdrSets tdr;
    const DocumentSettings s = LoadText("[Setup]\n"
                                        "Trace Average=12abc\n"
                                        "Vertical Divisions=letters\n"
                                        "Horizontal Divisions=\n"
                                        "Marker Decimal Places=" + std::string(126, '7') + "\n"
                                        "Instrument Mode=99\n"
                                        "Frequency Scan Mode=-1\n"
                                        "Start/Centre Units=4\n"
                                        "ADC Current Mode=12\n"
                                        "Please choose the ADC to be used for Reflection measurement=0\n"
                                        "Touchstone File Format=3\n"
                                        "Trace Steps=-5\n"
                                        "Hardware Type=-1\n"
                                        "Tdr Config Data 0=1, 99, 5.5\n"
                                        "Tdr Config Data 1=junk\n"
                                        "[Annotation Data]\n"
                                        "Annotation 2=label\n"
                                        "Annotation Data 2=1, -3, 12, -7, 0.5, 9, ffffffffff,\n"
                                        "Annotation Data 3=1, 2, 3\n",
                                        tdr);
    // Leading digits are enough: "12abc" reads as 12.
    EXPECT_EQ(s.traceAverage, 12);
    EXPECT_EQ(s.verticalDivisions, 8);      // "letters" reads as 0: no divisions, refused
    EXPECT_EQ(s.horizontalDivisions, 10);   // empty: unchanged
    EXPECT_EQ(s.markerDecimalPlaces, 3);    // did not fit the buffer: unchanged
    EXPECT_EQ(s.instrumentMode, 0);
    EXPECT_EQ(s.frequencyScanMode, 0);
    EXPECT_EQ(s.startCentreUnits, 0);
    // 12 lies just above the highest mode, 11, so the default of 10 stays.
    EXPECT_EQ(s.adcCurrentMode, 10);
    EXPECT_EQ(s.reflectionAdc, 1);
    EXPECT_EQ(s.touchstoneFileFormat, 0);
    EXPECT_EQ(s.traceSteps, 200);
    EXPECT_EQ(s.hardwareType, -1);          // "not chosen" is a value of its own
    // The fields of a set are judged one by one. From "1, 99, 5.5" the mode and the start time are
    // taken, although the window between them is refused.
    EXPECT_EQ(tdr.sets[0].tdrMode, 1);
    EXPECT_EQ(tdr.sets[0].tdrWindow, 3);    // no such window
    EXPECT_EQ(tdr.sets[0].tdrStartTime, 5.5);
    EXPECT_EQ(tdr.sets[0].tdrEndTime, 3e6); // from the set's construction: the field did not convert
    EXPECT_EQ(tdr.sets[1].tdrWindow, 3);
    // Label fields are limited rather than refused: -3 becomes 0, 12 becomes 10, -7 becomes -1 and
    // a size of 9 becomes 2. The colour is read as hexadecimal, and ten digits of f stop at the
    // largest 32-bit value.
    const TraceLabelRecord& label = s.annotations[2];
    EXPECT_EQ(label.shown, 1);
    EXPECT_EQ(label.x, 0.0);
    EXPECT_EQ(label.y, 10.0);
    EXPECT_EQ(label.extra1, -1.0);
    EXPECT_EQ(label.extra2, 0.5);
    EXPECT_EQ(label.size, 2);
    EXPECT_EQ(label.colour, 0xFFFFFFFFu);
    EXPECT_EQ(s.annotations[3].x, 5.0); // fewer than seven fields: unchanged
}

TEST(ConfigHostile, BlocksOfTheWrongSizeOrWithBadFields)
{
    DocumentSettings source;
    // The name is changed so that accepting the shortened block would show up as "kept".
    source.switches[0].name = "kept";
    BlockBytes switches = SerializeSwitches(source.switches);
    switches.pop_back();

    DisplaySelectionArray views = DefaultDisplaySelections();
    // 999 and -2 lie just outside what a display can show or far beyond it, while 66 in another
    // view is valid. A bad quantity must fall back by itself and must not cost the good one.
    views[3].leftQuantity = 999;
    views[3].rightQuantity = -2;
    views[1].leftQuantity = 66;

    MarkerBlock markers{};
    markers[0].placement = 9;
    markers[0].target = 100;
    markers[0].linked = -4;
    const auto markerBytes = SerializeMarkers(markers);

    MsaHardwareRecord msa;
    msa.pll1Type = 77;
    // A count of 11 is above the limit, so no resolution filter is loaded. The selected index 5
    // then has nothing to point to and becomes 0.
    msa.resolutionFilterCount = 11;
    msa.selectedResolutionFilter = 5;
    msa.videoFilterCount = 3;
    // A bandwidth of zero removes this filter from the three. The next one moves down to index 1,
    // which is why "Narrow" is expected there with a count of 2.
    msa.videoFilters[1].bandwidth = 0.0; // dropped
    msa.resolutionFilters[2].path = 100;
    BlockBytes msaBytes(MsaHardwareRecord::kBytes);
    msa.Serialize(msaBytes.data());
    // A name without its terminator in the stored transverter block.
    BlockBytes transverters = SerializeTransverters(DefaultTransverters());
    // The 25 letters run past the end of the name field of transverter 1, leaving no zero byte
    // inside it. The reader has to stop at the field's limit, and 19 letters remain.
    for (size_t i = 0; i < 25; ++i)
        transverters[32 + i] = 'A' + static_cast<uint8_t>(i % 26);
    // A block of the right size filled with one byte value: pen 0 takes it as its colour, while
    // pen 20 comes out with colour 0xFFFFFF and width 1.
    BlockBytes pens(kPenBlockBytes, 0x11);

    TdrSets tdr;
    // The last two blocks are written by hand. One holds far too few bytes, and the other is 30000
    // separators without a digit between them.
    const DocumentSettings s =
        LoadText("[Setup]\nSwitch Data=" + HexBlock(switches) + "\nView Data Structure=" +
                     HexBlock(SerializeDisplaySelections(views)) + "\nMarker Data=" +
                     HexBlock(BlockBytes(markerBytes.begin(), markerBytes.end())) + "\nMSA Hardware=" + HexBlock(msaBytes) +
                     "\nTransverter Data=" + HexBlock(transverters) + "\nPen Colours=" + HexBlock(pens) +
                     "\nCurrent VVM Calibration Data=\"01,02\"\nAttenuator Data=\"" + std::string(30000, ',') + "\"\n",
                 tdr);
    EXPECT_EQ(s.switches[0].name, "Switch 0"); // one byte short: unchanged
    EXPECT_EQ(s.viewData[3].leftQuantity, 25);
    EXPECT_EQ(s.viewData[3].rightQuantity, 27);
    EXPECT_EQ(s.viewData[1].leftQuantity, 66);
    EXPECT_EQ(s.markers[0].placement, 0);
    EXPECT_EQ(s.markers[0].target, 0);
    EXPECT_EQ(s.markers[0].linked, 0);
    EXPECT_EQ(s.msaHardware.pll1Type, 0);
    EXPECT_EQ(s.msaHardware.resolutionFilterCount, 0);
    EXPECT_EQ(s.msaHardware.selectedResolutionFilter, 0);
    EXPECT_EQ(s.msaHardware.videoFilterCount, 2);
    EXPECT_EQ(s.msaHardware.videoFilters[1].name, "Narrow");
    EXPECT_EQ(s.msaHardware.resolutionFilters[2].path, 0);
    EXPECT_EQ(s.transverters[1].name, "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(s.penColours[0].colour, 0x11111111u);
    EXPECT_EQ(s.penColours[20].colour, 0xFFFFFFu);
    EXPECT_EQ(s.penColours[20].width, 1u);
    EXPECT_EQ(s.vvmCalibrationData[0].frequency, 60e3); // the wrong size: the default table
    EXPECT_EQ(s.attenuators[0].name, "Attenuator 0");
}

TEST(ConfigHostile, MsaVideoFilterCountAboveTenLoadsNone)
{
    MsaHardwareRecord msa;
    BlockBytes bytes(MsaHardwareRecord::kBytes);
    msa.Serialize(bytes.data());
    // The count is changed in the stored bytes, so the value goes through Load and not through the
    // record's own field.
    bytes[672] = 12;
    // An impossible count is repaired and the load still succeeds. A block that is one byte too
    // long is refused outright.
    ASSERT_TRUE(msa.Load(bytes));
    EXPECT_EQ(msa.videoFilterCount, 0);
    EXPECT_FALSE(msa.Load(BlockBytes(MsaHardwareRecord::kBytes + 1)));
}

TEST(ConfigHostile, RandomFilesLoadIntoRange)
{
    // Lines built from real keys with random values, and random bytes.
    std::mt19937 random(1234);
    // The values mix numbers too large for their type, special floating-point words, an empty
    // text, a lone backslash and the smallest 32-bit integer.
    const char* values[] = {"-1", "99999999999", "nan", "inf", "\"ff,ff\"", "1e308", "", "\\", "0x10", "-2147483648"};
    for (int round = 0; round < 40; ++round) {
        std::string text = "[Setup]\n";
        // The reader's table is used here, so keys that are read but not written also get odd
        // values.
        for (const IntKeyEntry& row : IntKeyReaderTable())
            text += std::string(row.key) + "=" + values[random() % std::size(values)] + "\n";
        for (const DoubleKeyEntry& row : DoubleKeyTable())
            text += std::string(row.key) + "=" + values[random() % std::size(values)] + "\n";
        // The random tail can contain line breaks, brackets and zero bytes, so the parser may meet
        // sections and keys that no writer would produce.
        for (int i = 0; i < 200; ++i)
            text += static_cast<char>(random() % 256);
        TdrSets tdr;
        const DocumentSettings s = LoadText(text, tdr);
        EXPECT_GE(s.instrumentMode, 0);
        EXPECT_LE(s.instrumentMode, 4);
        EXPECT_GE(s.traceSteps, 1);
        EXPECT_LE(s.adcCurrentMode, 11);
        for (const DisplaySelectionRecord& v : s.viewData) {
            EXPECT_GE(v.leftQuantity, -1);
            EXPECT_LT(v.leftQuantity, kDisplayQuantityCount);
        }
        EXPECT_GE(s.minimumFrequency, -1e6);
        // Both ends come from random text, yet the minimum has to stay below the maximum. Code
        // that divides by the range or steps through it relies on that order.
        EXPECT_LT(s.minimumFrequency, s.maximumFrequency);
        EXPECT_LT(s.maximumFrequency, 1e10);
    }
}

// Values no part of the program can work with keep the present ones, and the load names each key once.
TEST(ConfigHostile, ValuesOutsideTheirLimitsAreRefusedAndNamed)
{
    // The member pointer lets one loop write the key and later compare the matching field with its
    // default.
    struct IntCase {
        const char* key;
        const char* value;
        int32_t DocumentSettings::*field;
    } ints[] = {
        {"Trace Average", "0", &DocumentSettings::traceAverage},
        {"Calibration Average", "-5", &DocumentSettings::calibrationAverage},
        {"Horizontal Divisions", "0", &DocumentSettings::horizontalDivisions},
        {"Vertical Divisions", "2147483647", &DocumentSettings::verticalDivisions},
        {"Server Port Number", "700000", &DocumentSettings::serverPortNumber},
        {"Interface Type ID", "77", &DocumentSettings::interfaceTypeId},
        {"Print Trace Pen Width", "2147483647", &DocumentSettings::printTracePenWidth},
        {"Freq Axis decimals linear", "100000000", &DocumentSettings::freqAxisDecimalsLinear},
        {"Left Axis Decimal Points", "2147483647", &DocumentSettings::leftAxisDecimalPoints},
        {"Current Attenuator", "-5", &DocumentSettings::currentAttenuator},
        // Harmonic 3 of 4 samples: no kernel serves it.
        {"Choose CDS/Harmonic mode", "5", &DocumentSettings::cdsHarmonicMode},
    };
    struct RealCase {
        const char* key;
        const char* value;
        double DocumentSettings::*field;
    } reals[] = {
        {"System Reference Z", "0", &DocumentSettings::systemReferenceZ},
        {"DDS Clock Frequency", "nan", &DocumentSettings::ddsClockFrequency},
        {"Rld (ohms)", "nan", &DocumentSettings::rldOhms},
        {"Cop (pF)", "11", &DocumentSettings::copPf}, // above "C Open Max"
    };
    std::string text = "[Setup]\n";
    for (const IntCase& c : ints)
        text += std::string(c.key) + "=" + c.value + "\n";
    text += "Isolation Average =0\n"; // the pair's count refused, its switch takes 0
    for (const RealCase& c : reals)
        text += std::string(c.key) + "=" + c.value + "\n";
    // The two names contain folders and are refused. The valid step count on the last line shows
    // that reading goes on after refusals.
    text += "Custom VNA DLL name=/tmp/evil.so\nParallel Port Name=/etc/passwd\nTrace Steps=300\n";
    // The two reference values are given again in a second section and refused there too. Their
    // keys still have to appear once in the list.
    text += "[Reference Standard Data]\nRld (ohms)=nan\nCop (pF)=11\n";
    TdrSets tdr;
    std::vector<std::string> refused;
    const DocumentSettings s = LoadText(text, tdr, &refused);
    // LoadText starts from the same defaults, so equality with this object means that the value in
    // the file was not taken.
    const DocumentSettings defaults;
    for (const IntCase& c : ints) {
        EXPECT_EQ(s.*c.field, defaults.*c.field) << c.key;
        EXPECT_EQ(std::count(refused.begin(), refused.end(), c.key), 1) << c.key;
    }
    for (const RealCase& c : reals)
        EXPECT_EQ(s.*c.field, defaults.*c.field) << c.key;
    for (const char* key : {"System Reference Z", "DDS Clock Frequency", "Rld (ohms)", "Cop (pF)",
                            "Custom VNA DLL name", "Parallel Port Name", "Isolation Average "})
        EXPECT_EQ(std::count(refused.begin(), refused.end(), key), 1) << key;
    // One key feeds two fields with different limits: 0 is a valid switch setting but not a valid
    // count, so the count keeps its default of 5.
    EXPECT_EQ(s.isolationAverageOn, 0);
    EXPECT_EQ(s.isolationAverage, 5);
    EXPECT_EQ(s.customVnaDllName, "CustomVNAinterface.dll");
    EXPECT_EQ(s.parallelPortName, "LPT1");
    EXPECT_EQ(s.traceSteps, 300); // good values beside them are taken
}

TEST(ConfigHostile, DeviceNames)
{
    // The two families count differently: LPT starts at 1 and ignores case, while parport starts
    // at 0. A two-digit number is accepted, whereas four digits, a sign or trailing letters are
    // not.
    for (const char* name : {"LPT1", "lpt2", "LPT12", "parport0", "parport3"})
        EXPECT_TRUE(IsParallelPortName(name)) << name;
    for (const char* name : {"", "LPT", "LPT0", "LPT1a", "/dev/parport0", "parport", "parport-1", "/etc/passwd",
                             "LPT1234"})
        EXPECT_FALSE(IsParallelPortName(name)) << name;
    // A plug-in name must be a plain file name. Either kind of slash, the names "." and "..", an
    // empty text and a line break are refused, while the extension does not matter.
    for (const char* name : {"CustomVNAinterface.dll", "libmine.so", "a"})
        EXPECT_TRUE(IsBarePluginName(name)) << name;
    for (const char* name : {"", ".", "..", "/any/path/lib.so", "dir/lib.so", "..\\lib.dll", "lib\n.so"})
        EXPECT_FALSE(IsBarePluginName(name)) << name;
}
