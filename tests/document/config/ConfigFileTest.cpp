// Configuration files and profiles written and read back.
#include "ConfigTestSupport.h"

#include "corvane/document/config/ConfigBlocks.h"
#include "platform/base/AtomicFile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

using namespace corvane;
using namespace corvane::test;

namespace {

// Gives the texts, records and blocks values that differ from the defaults, for the part of
// ExpectSameSettings that lies outside its two key-table loops. A field left at its default would
// pass a round trip even if it were never stored.
void FillRecords(DocumentSettings& s, TdrSets& tdr)
{
    // The tab, the line break, the backslash and the UTF-8 bytes all have to survive a format of
    // one line per value. A raw line break would end the value early.
    s.headerText = "Head\tline\r\nwith \\ and caf\xC3\xA9";
    s.footerText = "foot";
    s.customVnaDllName = "Other.dll";
    s.currentCalibFile = "/home/u/cal/my.cal";
    s.parallelPortName = "parport1";
    s.equationLabels = {"A", "B", "C", "D"};
    // An empty equation between filled ones shows that positions are kept. "1/0" is stored as
    // text, so nothing evaluates it here.
    s.equations = {"scan(s11)", "", "freq*2", "1/0"};
    s.recentEquations[9] = "db(scan(s21))";
    s.storeFileNames[3] = "store4.s2p";
    s.annotations[1].text = "note";
    // Fractions such as 2.5, 7.25 and -0.5 are exact both in binary and in the six decimals the
    // file uses, so they can be compared with EXPECT_EQ afterwards.
    s.annotations[1].x = 2.5;
    s.annotations[1].y = 7.25;
    s.annotations[1].extra1 = -0.5;
    s.annotations[1].size = 2;
    s.annotations[1].colour = 0xFF00FF;
    s.transverters[3].enabled = 1;
    s.transverters[3].localOscillator = 116e6;
    s.transverters[3].bandLow = 144e6;
    s.transverters[3].bandHigh = 146e6;
    s.transverters[3].name = "2m";
    s.switches[2] = {0, 1, 1, "Relay"};
    s.attenuators[5] = {0, "10 dB"};
    s.markers[4].enabled = 1;
    s.markers[4].frequency = 7.1e6;
    s.markers[4].target = 6;
    s.markers[10].showQ = 1;
    // Bit 66 lies beyond the first 64 bits, so a set that stored a single 64-bit word would lose
    // it.
    s.extendedFilesaveTypes[2].SetBit(66);
    s.markerMeasurementTypes.SetBit(3);
    s.penColours[4] = {0x123456, 4};
    // -1 is the lowest quantity a load accepts, so it has to come back unchanged and not be
    // replaced as out of range.
    s.viewData[4].leftQuantity = -1;
    s.viewData[4].rightSelection.SetBit(60);
    s.vvmDecimalPointData = {1, 2, 4, 5};
    s.horizontalCursors[1].value16 = 12.5;
    // Reserved bytes have to be carried through unchanged as well.
    s.horizontalCursors[1].reserved32[7] = 0x77;
    s.printerLogFont.height = -13;
    std::strcpy(s.printerLogFont.faceName, "Arial");
    s.vvmCalibrationData[100].adc2 = 0.125;
    s.msaHardware.configuration = 2;
    s.msaHardware.resolutionFilterCount = 2;
    s.msaHardware.resolutionFilters[0].name.clear();
    // The empty name is deliberate: it must not cause the filter to be dropped or renamed on load.
    s.msaHardware.resolutionFilters[1] = {"", 10.7e6, 300.0, 2000, 3};
    // The index has to lie below the filter count of 2 set above.
    s.msaHardware.selectedResolutionFilter = 1;
    s.msaHardware.videoFilterCount = 2;
    s.msaHardware.videoFilters[1] = {"Slow", 0.0, 5.0, 40000, 0};
    s.calcDisplayTypeFlags = {1, 0, 1, 0};
    s.traceCalcDisplayFlags = {0, 1, 0, 1};
    // One of the four sets is changed, so values that land in the wrong set are noticed.
    tdr.sets[1].tdrMode = 1;
    tdr.sets[1].tdrWindow = 9;
    tdr.sets[1].tdrStartTime = -250.5;
    tdr.sets[1].tdrEndTime = 5000.0;
    tdr.sets[1].tdrOnDisplayedSpan = 1;
}

void ExpectSameSettings(const DocumentSettings& a, const DocumentSettings& b)
{
    // Rows hold member pointers, so a key added to either table is compared here without further
    // work. A setting outside the tables needs its own line below. The writer's table is used
    // because a key that is read but not written cannot survive a save.
    for (const IntKeyEntry& row : IntKeyWriterTable())
        EXPECT_EQ(a.*row.field, b.*row.field) << row.key;
    for (const DoubleKeyEntry& row : DoubleKeyTable())
        EXPECT_EQ(a.*row.field, b.*row.field) << row.key;
    EXPECT_EQ(a.headerText, b.headerText);
    EXPECT_EQ(a.footerText, b.footerText);
    EXPECT_EQ(a.customVnaDllName, b.customVnaDllName);
    EXPECT_EQ(a.currentCalibFile, b.currentCalibFile);
    EXPECT_EQ(a.parallelPortName, b.parallelPortName);
    EXPECT_EQ(a.equationLabels, b.equationLabels);
    EXPECT_EQ(a.equations, b.equations);
    EXPECT_EQ(a.recentEquations, b.recentEquations);
    EXPECT_EQ(a.storeFileNames, b.storeFileNames);
    for (size_t i = 0; i < kAnnotationCount; ++i) {
        EXPECT_EQ(a.annotations[i].text, b.annotations[i].text);
        EXPECT_EQ(a.annotations[i].x, b.annotations[i].x);
        EXPECT_EQ(a.annotations[i].y, b.annotations[i].y);
        EXPECT_EQ(a.annotations[i].extra1, b.annotations[i].extra1);
        EXPECT_EQ(a.annotations[i].size, b.annotations[i].size);
        EXPECT_EQ(a.annotations[i].colour, b.annotations[i].colour);
    }
    // Records are compared in their stored form, which covers each stored field without comparison
    // operators. A field the serializer leaves out is not noticed by this comparison.
    EXPECT_EQ(SerializeTransverters(a.transverters), SerializeTransverters(b.transverters));
    EXPECT_EQ(SerializeSwitches(a.switches), SerializeSwitches(b.switches));
    EXPECT_EQ(SerializeAttenuators(a.attenuators), SerializeAttenuators(b.attenuators));
    EXPECT_EQ(SerializeMarkers(a.markers), SerializeMarkers(b.markers));
    EXPECT_EQ(a.extendedFilesaveTypes, b.extendedFilesaveTypes);
    EXPECT_EQ(a.markerMeasurementTypes, b.markerMeasurementTypes);
    EXPECT_EQ(SerializePens(a.penColours), SerializePens(b.penColours));
    EXPECT_EQ(SerializeDisplaySelections(a.viewData), SerializeDisplaySelections(b.viewData));
    EXPECT_EQ(a.vvmDecimalPointData, b.vvmDecimalPointData);
    EXPECT_EQ(SerializeCursors(a.horizontalCursors), SerializeCursors(b.horizontalCursors));
    EXPECT_EQ(SerializeCursors(a.verticalCursors), SerializeCursors(b.verticalCursors));
    EXPECT_EQ(SerializeLogFont(a.printerLogFont), SerializeLogFont(b.printerLogFont));
    EXPECT_EQ(SerializeLogFont(a.printerLogTraceFont), SerializeLogFont(b.printerLogTraceFont));
    EXPECT_EQ(SerializeVvmCalibration(a.vvmCalibrationData), SerializeVvmCalibration(b.vvmCalibrationData));
    // Serialize writes into the caller's memory, so both buffers get the full record size first.
    BlockBytes msaA(MsaHardwareRecord::kBytes), msaB(MsaHardwareRecord::kBytes);
    a.msaHardware.Serialize(msaA.data());
    b.msaHardware.Serialize(msaB.data());
    EXPECT_EQ(msaA, msaB);
    EXPECT_EQ(a.calcDisplayTypeFlags, b.calcDisplayTypeFlags);
    EXPECT_EQ(a.traceCalcDisplayFlags, b.traceCalcDisplayFlags);
}

void ExpectSameTdr(const ScanDataSet& a, const ScanDataSet& b)
{
    EXPECT_EQ(a.tdrMode, b.tdrMode);
    EXPECT_EQ(a.tdrWindow, b.tdrWindow);
    EXPECT_EQ(a.tdrStartTime, b.tdrStartTime);
    EXPECT_EQ(a.tdrEndTime, b.tdrEndTime);
    EXPECT_EQ(a.tdrOnDisplayedSpan, b.tdrOnDisplayedSpan);
}

// Writes settings to a file and reads them into default settings.
void RoundTrip(TempFolder& folder, const char* name)
{
    DocumentSettings written;
    TdrSets writtenTdr;
    SetNonDefaultValues(written);
    FillRecords(written, writtenTdr);
    const std::string path = folder.File(name);
    // A failed ASSERT leaves this helper but not the test that called it. The locale test
    // therefore still gets to the lines after its call.
    ASSERT_TRUE(SaveConfigurationToFile(written, path, writtenTdr.Context()));

    DocumentSettings read;
    TdrSets readTdr;
    // A named object is needed because the load also writes to the context: it lists there the
    // keys it refused.
    ConfigContext context = readTdr.Context();
    ASSERT_TRUE(LoadConfigurationFromFile(read, path, context));
    // The pair fields differ from each other here; their own keys keep both.
    EXPECT_EQ(read.isolationAverageOn, written.isolationAverageOn);
    EXPECT_EQ(read.dialogScanSound, written.dialogScanSound);
    EXPECT_EQ(read.autoAttenuator, written.autoAttenuator);
    ExpectSameSettings(written, read);
    for (int i = 0; i < 4; ++i)
        ExpectSameTdr(writtenTdr.sets[i], readTdr.sets[i]);
}

std::string FileText(const std::string& path)
{
    std::string text;
    readWholeFile(path, text);
    return text;
}

} // namespace

TEST(ConfigFile, RoundTripKeepsEverySetting)
{
    TempFolder folder;
    RoundTrip(folder, "round.txt");
}

TEST(ConfigFile, RoundTripUnderADecimalCommaLocale)
{
    // The returned string may be overwritten by the next setlocale call, so it is copied before
    // the locale is changed.
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    // A failed call leaves the locale as it was, so the skipped test has nothing to restore.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    TempFolder folder;
    RoundTrip(folder, "komma.txt");
    DocumentSettings s;
    ASSERT_TRUE(SaveConfigurationToFile(s, folder.File("de.txt"), ConfigContext{}));
    // The round trip alone would also pass if both the writer and the reader used a decimal comma.
    // Looking at the text shows that the file has a point in it.
    EXPECT_NE(FileText(folder.File("de.txt")).find("TDR Velocity Factor=0.66\r\n"), std::string::npos);
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(ConfigFile, StoredFormsAreThoseOfTheWindowsProgram)
{
    TempFolder folder;
    DocumentSettings s;
    s.headerText = "a\tb\\";
    s.annotations[0].text = "x";
    s.annotations[0].shown = 1;
    TdrSets tdr;
    const std::string path = folder.File("forms.txt");
    ASSERT_TRUE(SaveConfigurationToFile(s, path, tdr.Context()));
    const std::string text = FileText(path);
    // Patterns that start with CR LF also check that the key begins its line. The space before "="
    // in "Isolation Average =" belongs to the key. In the header a tab becomes a backslash and a
    // closing parenthesis, and a backslash is doubled. Decimal point value 3 appears as
    // 03,00,00,00, four bytes with the lowest first, whereas the trace flags take one byte each.
    for (const char* line : {
             "[Setup]\r\nInstrument Mode=0\r\n",
             "\r\nIsolation Average =5\r\n",
             "\r\nRemote System IP Address=0\r\n",
             "\r\nDDS Clock Frequency=148343724.00\r\n",
             "\r\nReflection Mode Reference Plane Cable Velocity Factor=0.66\r\n",
             "\r\nLabel  Freq Gridlines=0\r\n",
             "\r\nHeader Text=a\\)b\\\\\r\n",
             "\r\nTdr Config Data 0=0, 3, 0.000000, 3000000.000000, 0\r\n",
             "\r\nVVM Decimal Point Data=\"03,00,00,00,03,00,00,00,03,00,00,00,03,00,00,00\"\r\n",
             "[Annotation Data]\r\nAnnotation 0=x\r\nAnnotation Data 0=1, 5.000000, 5.000000, 0.000000, "
             "0.000000, 1, 808080,\r\n",
             "\r\nTrace Calc Display Flags=\"01,01,01,01\"\r\n",
             "[Recent Files]\r\nStore 1=\r\n",
         })
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // Saving to a new file must not create this key, although the reader understands it.
    EXPECT_EQ(text.find("Prompt For Notes"), std::string::npos);
    // The section header is part of the pattern, so the timeout has to be the first key in its
    // section.
    EXPECT_NE(text.find("[Limits]\r\nADC Timeout=500000\r\n"), std::string::npos);
}

TEST(ConfigFile, SharedKeysAsTheWindowsProgramStoresThem)
{
    TempFolder folder;
    const std::string path = folder.File("shared.txt");
    ASSERT_TRUE(writeFileAtomically(path, "[Setup]\r\nIsolation Average =3\r\nRemote System IP Address=167772161\r\n"
                                          "Log Calibration Scan=1\r\nPrompt For Notes In Cal Data Save=0\r\n"));
    DocumentSettings s;
    ConfigContext context;
    ASSERT_TRUE(LoadConfigurationFromFile(s, path, context));
    // One key can serve two fields. With no "Isolation Average Switch" in the file, the 3 goes to
    // both the switch and the count, and the next two pairs follow the same rule.
    EXPECT_EQ(s.isolationAverageOn, 3);
    EXPECT_EQ(s.isolationAverage, 3);
    EXPECT_EQ(s.dialogScanSound, 167772161);
    EXPECT_EQ(s.remoteSystemIpAddress, 167772161);
    EXPECT_EQ(s.autoAttenuator, 1);
    EXPECT_EQ(s.logCalibrationScan, 1);
    EXPECT_EQ(s.promptForNotesInCalDataSave, 0);

    // The two fields now differ, so the save has to give the switch a key of its own while the
    // older key keeps the count.
    s.isolationAverageOn = 0;
    s.isolationAverage = 5;
    // The path is the file loaded above. Saving updates its keys and leaves lines it does not
    // write itself in place.
    ASSERT_TRUE(SaveConfigurationToFile(s, path, context));
    const std::string text = FileText(path);
    EXPECT_NE(text.find("Isolation Average =5\r\n"), std::string::npos);
    EXPECT_NE(text.find("Isolation Average Switch=0\r\n"), std::string::npos);
    EXPECT_NE(text.find("Prompt For Notes In Cal Data Save=0\r\n"), std::string::npos); // kept, not written
}

TEST(ConfigProfile, SettingsSurviveARestart)
{
    TempFolder folder;
    // The test does not create this subfolder, so saving the profile has to.
    const std::string path = folder.File("Kelsworth/corvane.ini");
    DocumentSettings written;
    TdrSets writtenTdr;
    SetNonDefaultValues(written);
    FillRecords(written, writtenTdr);
    // The members of each pair get different values from here on, for example 1 and 8. If a pair
    // were stored under one key, one of them would come back wrong.
    written.isolationAverageOn = 1;
    written.isolationAverage = 8;
    written.dialogScanSound = 0;
    written.remoteSystemIpAddress = 0x0A000002;
    written.autoAttenuator = 1;
    written.logCalibrationScan = 0;
    {
        // This profile lives in its own scope and is gone before a second one loads the path, so
        // the values read below come from the disk and not from memory.
        Profile profile(path);
        SaveConfigurationToProfile(written, profile, writtenTdr.Context());
        std::string error;
        ASSERT_TRUE(profile.Save(&error)) << error;
    }
    Profile profile(path);
    ASSERT_TRUE(profile.Load());
    DocumentSettings read;
    TdrSets readTdr;
    ConfigContext context = readTdr.Context();
    LoadConfigurationFromProfile(read, profile, context);
    EXPECT_EQ(read.isolationAverageOn, 1);
    EXPECT_EQ(read.isolationAverage, 8);
    EXPECT_EQ(read.dialogScanSound, 0);
    EXPECT_EQ(read.remoteSystemIpAddress, 0x0A000002);
    EXPECT_EQ(read.autoAttenuator, 1);
    EXPECT_EQ(read.logCalibrationScan, 0);
    ExpectSameSettings(written, read);
    ExpectSameTdr(writtenTdr.sets[1], readTdr.sets[1]);
}

TEST(ConfigFile, MissingKeysLeaveSettingsAlone)
{
    TempFolder folder;
    const std::string path = folder.File("nothing.txt");
    // The file is readable but has no [Setup] section, so the load succeeds without finding a
    // single setting.
    ASSERT_TRUE(writeFileAtomically(path, "[Other]\r\nx=1\r\n"));
    // Two sets are filled alike. One goes through the load and the other stays as the reference.
    DocumentSettings before;
    TdrSets beforeTdr;
    SetNonDefaultValues(before);
    FillRecords(before, beforeTdr);
    DocumentSettings s;
    TdrSets tdr;
    SetNonDefaultValues(s);
    FillRecords(s, tdr);
    ConfigContext context = tdr.Context();
    ASSERT_TRUE(LoadConfigurationFromFile(s, path, context));
    // Texts that always take their defaults.
    EXPECT_EQ(s.annotations[1].text, "");
    EXPECT_EQ(s.storeFileNames[3], "");
    // The time-domain sets are reset too: window 9 becomes 3 and the end time 5000 becomes 3e6.
    EXPECT_EQ(tdr.sets[1].tdrWindow, 3);
    EXPECT_EQ(tdr.sets[1].tdrEndTime, 3e6);
    // The texts known to be reset are put back, so that the full comparison can show that
    // everything else was left alone.
    s.annotations[1].text = before.annotations[1].text;
    s.storeFileNames = before.storeFileNames;
    ExpectSameSettings(before, s);

    // A missing file is refused, with the system's text, and changes nothing (it used to read as a
    // file without values, which resets the texts every file sets).
    DocumentSettings again;
    SetNonDefaultValues(again);
    FillRecords(again, tdr);
    // The copy is taken before the failing load, since the load works directly on the object it is
    // given.
    const DocumentSettings kept = again;
    std::string error;
    EXPECT_FALSE(LoadConfigurationFromFile(again, folder.File("absent.txt"), context, &error));
    EXPECT_EQ(error, "No such file or directory");
    ExpectSameSettings(kept, again);
    EXPECT_EQ(again.annotations[1].text, "note");
    EXPECT_EQ(again.storeFileNames[3], "store4.s2p");
    EXPECT_FALSE(LoadConfigurationFromFile(again, folder.File(""), context, &error)); // a folder
}

TEST(ConfigFile, SelectedTransverterStoresTheDirectPlan)
{
    TempFolder folder;
    DocumentSettings s;
    s.transverters[0].start = 1e6;
    s.transverters[0].stop = 2e6;
    s.transverters[0].centre = 1.5e6;
    s.transverters[0].span = 1e6;
    s.transverters[0].bandLow = 1e5;
    s.transverters[0].bandHigh = 5e7;
    // A transverter other than slot 0 is selected, so the current frequencies of 144 to 146 MHz
    // belong to it. The file has to receive the direct plan kept in slot 0.
    s.selectedTransverter = 2;
    s.startFrequency = 144e6;
    s.stopFrequency = 146e6;
    const std::string path = folder.File("xvtr.txt");
    ASSERT_TRUE(SaveConfigurationToFile(s, path, ConfigContext{}));
    const std::string text = FileText(path);
    EXPECT_NE(text.find("\r\nStart Frequency=1000000.00\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nStop Frequency=2000000.00\r\n"), std::string::npos);
    // The stored maximum is taken from the upper band edge of slot 0, 5e7 Hz.
    EXPECT_NE(text.find("\r\nMaximum Frequency=50000000.00\r\n"), std::string::npos);
}

TEST(ConfigFile, FrequencyPlanCheck)
{
    TempFolder folder;
    const std::string path = folder.File("plan.txt");
    // Lines here end in a bare LF, which the reader accepts although the writer uses CR LF.
    ASSERT_TRUE(writeFileAtomically(path, "[Setup]\nHardware Type=0\nMaximum Frequency=2e10\nStart Frequency=70e6\n"
                                          "Minimum Frequency=1000\nStop Frequency=nan\nSpan Frequency=-1\n"));
    DocumentSettings s;
    ConfigContext context;
    ASSERT_TRUE(LoadConfigurationFromFile(s, path, context));
    // For hardware type 0 a maximum of 2e10 is replaced by 60e6. The other values are then checked
    // against that result: a start of 70e6 now lies above it and becomes the minimum of 1000, and
    // a stop that is not a number becomes the maximum.
    EXPECT_EQ(s.maximumFrequency, 60e6);
    EXPECT_EQ(s.minimumFrequency, 1000.0);
    EXPECT_EQ(s.startFrequency, 1000.0);
    EXPECT_EQ(s.stopFrequency, 60e6);
    EXPECT_EQ(s.spanFrequency, 1e6);
    // Slot 0 of the transverters takes over the corrected plan, not the numbers in the file.
    EXPECT_EQ(s.transverters[0].bandLow, 1000.0);
    EXPECT_EQ(s.transverters[0].stop, 60e6);

    ASSERT_TRUE(writeFileAtomically(path, "[Setup]\nHardware Type=1\nMaximum Frequency=9e8\nMinimum Frequency=-500000\n"));
    DocumentSettings msa;
    ASSERT_TRUE(LoadConfigurationFromFile(msa, path, context));
    // With hardware type 1 a negative minimum is valid and has to be kept.
    EXPECT_EQ(msa.minimumFrequency, -500000.0);
}
