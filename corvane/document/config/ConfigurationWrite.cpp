/*
 * Stores a document's settings as keyed values in named sections, and connects that writer and the
 * matching reader to two places, a configuration file and the per-user profile. The writer brings
 * transverter record 0 up to date first, since later steps take the frequency plan from it, then
 * goes through the key tables and after them the single texts and blocks. The file functions load
 * the whole file before touching any setting and report failure, while the profile functions work
 * on a profile in memory and report nothing. A save can therefore alter the settings it is given.
 */
#include "corvane/document/config/ConfigBlocks.h"
#include "corvane/document/config/ConfigKeyTables.h"
#include "corvane/document/config/ConfigurationStore.h"

#include "platform/base/Cfmt.h"
#include "platform/base/Log.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace corvane {

namespace {

constexpr const char* kSetup = "Setup";
constexpr const char* kAnnotation = "Annotation Data";
constexpr const char* kCalculation = "Calculation Details";
constexpr const char* kRecentFiles = "Recent Files";

// The stored plan is always the direct path's: these rows are written from transverter record 0.
double planValue(const DocumentSettings& s, double DocumentSettings::*field)
{
    // The row is recognised by comparing member pointers, so the key table needs no mark for plan
    // rows. If the settings hold a start of 1.5e9 for a selected transverter and record 0 holds
    // 1e6, the start row gets 1e6. A field not tested here is read from the settings as usual.
    const TransverterRecord& direct = s.transverters[0];
    if (field == &DocumentSettings::maximumFrequency)
        return direct.bandHigh;
    if (field == &DocumentSettings::minimumFrequency)
        return direct.bandLow;
    if (field == &DocumentSettings::startFrequency)
        return direct.start;
    if (field == &DocumentSettings::stopFrequency)
        return direct.stop;
    if (field == &DocumentSettings::centreFrequency)
        return direct.centre;
    if (field == &DocumentSettings::spanFrequency)
        return direct.span;
    return s.*field;
}

BlockBytes bytesOf(const uint8_t* p, size_t n) { return BlockBytes(p, p + n); }

} // namespace

void WriteConfigurationValues(DocumentSettings& s, ConfigValues& values, const ConfigContext& context)
{
    // This has to come before the double rows and the transverter block, because both take record
    // 0 and would otherwise store the plan from before the last change. The band limits are not
    // copied, so the maximum and minimum rows carry record 0's bandHigh and bandLow as they stand.
    if (s.selectedTransverter == 0) {
        TransverterRecord& direct = s.transverters[0];
        direct.start = s.startFrequency;
        direct.stop = s.stopFrequency;
        direct.centre = s.centreFrequency;
        direct.span = s.spanFrequency;
    }
    for (const IntKeyEntry& row : IntKeyWriterTable())
        values.WriteInt(row.section, row.key, s.*row.field);
    for (const IntKeyEntry& row : PairedFieldKeyTable())
        values.WriteInt(row.section, row.key, s.*row.field);
    for (const DoubleKeyEntry& row : DoubleKeyTable())
        values.WriteDouble(row.section, row.key, planValue(s, row.field));

    values.WriteText(kSetup, "Header Text", s.headerText);
    values.WriteText(kSetup, "Footer Text", s.footerText);
    values.WriteText(kSetup, "Current Calib File", s.currentCalibFile);
    values.WriteText(kSetup, "Custom VNA DLL name", s.customVnaDllName);
    values.WriteText(kSetup, "Parallel Port Name", s.parallelPortName);
    const auto markers = SerializeMarkers(s.markers);
    values.WriteBlock(kSetup, "Marker Data", bytesOf(markers.data(), markers.size()));
    // Serialize fills kBytes bytes through a bare pointer and cannot check the room, so the buffer
    // gets its full size here first.
    BlockBytes msa(MsaHardwareRecord::kBytes);
    s.msaHardware.Serialize(msa.data());
    values.WriteBlock(kSetup, "MSA Hardware", msa);
    values.WriteBlock(kSetup, "Printer Log Font", SerializeLogFont(s.printerLogFont));
    values.WriteBlock(kSetup, "Printer Log Trace Font", SerializeLogFont(s.printerLogTraceFont));
    values.WriteBlock(kSetup, "Current VVM Calibration Data", SerializeVvmCalibration(s.vvmCalibrationData));
    values.WriteBlock(kSetup, "Transverter Data", SerializeTransverters(s.transverters));
    values.WriteBlock(kSetup, "View Data Structure", SerializeDisplaySelections(s.viewData));
    values.WriteBlock(kSetup, "Switch Data", SerializeSwitches(s.switches));
    values.WriteBlock(kSetup, "Attenuator Data", SerializeAttenuators(s.attenuators));
    values.WriteBlock(kSetup, "Set extended filesave types", SerializeFlagSets(s.extendedFilesaveTypes));
    // A single flag set is passed as a span of one, so it goes through the same serializer as the
    // list above.
    values.WriteBlock(kSetup, "Marker Measurement Types", SerializeFlagSets(std::span(&s.markerMeasurementTypes, 1)));
    for (size_t i = 0; i < context.tdrSets.size(); ++i) {
        const ScanDataSet* set = context.tdrSets[i];
        // Skipping writes no key, so a value already in the target stays, and the later sets keep
        // their own numbers.
        if (!set)
            continue;
        // One text holds the five fields in a fixed order. Mode 1, window 2, times 0 and 12.5 and
        // a span flag of 1 give "1, 2, 0.000000, 12.500000, 1".
        values.WriteText(kSetup, cfmt("Tdr Config Data %d", static_cast<int>(i)),
                         cfmt("%d, %d, %f, %f, %d", set->tdrMode, set->tdrWindow, set->tdrStartTime, set->tdrEndTime,
                              set->tdrOnDisplayedSpan));
    }
    values.WriteBlock(kSetup, "Horizontal Cursors", SerializeCursors(s.horizontalCursors));
    values.WriteBlock(kSetup, "Vertical Cursors", SerializeCursors(s.verticalCursors));
    values.WriteBlock(kSetup, "Pen Colours", SerializePens(s.penColours));

    for (size_t i = 0; i < kAnnotationCount; ++i) {
        const TraceLabelRecord& label = s.annotations[i];
        const int n = static_cast<int>(i);
        // The label's text has a key of its own, so commas in it cannot be mistaken for the
        // separators of the numeric fields.
        values.WriteText(kAnnotation, cfmt("Annotation %d", n), label.text);
        // The colour is written last, in hexadecimal without a prefix and with a closing comma,
        // and the cast makes the argument match %lx. A shown label at 0.5, 0.25 with zero extras,
        // size 12 and colour 0xff ends in "12, ff,".
        values.WriteText(kAnnotation, cfmt("Annotation Data %d", n),
                         cfmt("%d, %f, %f, %f, %f, %d, %lx,", label.shown, label.x, label.y, label.extra1,
                              label.extra2, label.size, static_cast<unsigned long>(label.colour)));
    }
    // These keys count from 1, so index 0 is "Store 1", while the annotation and equation keys
    // count from 0.
    for (size_t i = 0; i < kStoreCount; ++i)
        values.WriteText(kRecentFiles, cfmt("Store %d", static_cast<int>(i + 1)), s.storeFileNames[i]);
    values.WriteBlock(kSetup, "VVM Decimal Point Data", SerializeInt32s(s.vvmDecimalPointData));

    for (size_t i = 0; i < kEquationCount; ++i) {
        const int n = static_cast<int>(i);
        values.WriteText(kCalculation, cfmt("Label %d", n), s.equationLabels[i]);
        values.WriteText(kCalculation, cfmt("Equation %d", n), s.equations[i]);
    }
    for (size_t i = 0; i < kRecentEquationCount; ++i)
        values.WriteText(kCalculation, cfmt("Recent %d", static_cast<int>(i)), s.recentEquations[i]);
    BlockBytes typeFlags(s.calcDisplayTypeFlags.begin(), s.calcDisplayTypeFlags.end());
    values.WriteBlock(kCalculation, "Calc Display Type Flags", typeFlags);
    // Each flag is reduced to 0 or 1, so a stored 5 becomes 1; the type flags above are copied
    // unchanged.
    BlockBytes shown;
    for (uint8_t flag : s.traceCalcDisplayFlags)
        shown.push_back(flag ? 1 : 0);
    values.WriteBlock(kCalculation, "Trace Calc Display Flags", shown);
}

bool LoadConfigurationFromFile(DocumentSettings& settings, const std::string& path, ConfigContext& context,
                               std::string* error)
{
    // A file that is not there is refused, not read as one without values: a mistyped name would
    // otherwise reset the texts a file always sets.
    struct stat st {};
    // A directory or device is refused as well as a missing path. stat follows symbolic links, so
    // a link to a regular file is accepted.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error)
            *error = std::strerror(errno != 0 && !S_ISDIR(st.st_mode) ? errno : EISDIR);
        logMessage("config", "cannot read %s", path.c_str());
        return false;
    }
    IniFile file;
    if (!file.Load(path, error)) {
        logMessage("config", "cannot read %s", path.c_str());
        return false;
    }
    // Reached only after a complete load, so a refused file leaves both settings and context
    // untouched.
    ReadConfigurationValues(settings, ConfigValues(file), context);
    return true;
}

bool SaveConfigurationToFile(DocumentSettings& settings, const std::string& path, const ConfigContext& context,
                             std::string* error)
{
    // The present contents are loaded first because Save writes back what this object holds;
    // starting empty would lose the keys that the writer does not set.
    IniFile file;
    // The reason is collected locally so that it can be logged even when the caller passes no
    // error string.
    std::string why;
    if (!file.Load(path, &why)) {
        logMessage("config", "cannot read %s before writing it: %s", path.c_str(), why.c_str());
        if (error)
            *error = why;
        return false;
    }
    ConfigValues values(file);
    // The values go into the loaded file in memory, and nothing reaches the disk before Save.
    // Record 0 may already have changed by then, and it stays changed if Save fails.
    WriteConfigurationValues(settings, values, context);
    if (!file.Save(path, &why)) {
        logMessage("config", "cannot write %s: %s", path.c_str(), why.c_str());
        if (error)
            *error = why;
        return false;
    }
    return true;
}

void LoadConfigurationFromProfile(DocumentSettings& settings, Profile& profile, ConfigContext& context)
{
    // Wrapping a profile instead of a file is what makes missing values take their defaults in the
    // shared reader.
    ReadConfigurationValues(settings, ConfigValues(profile), context);
}

void SaveConfigurationToProfile(DocumentSettings& settings, Profile& profile, const ConfigContext& context)
{
    ConfigValues values(profile);
    WriteConfigurationValues(settings, values, context);
}

} // namespace corvane
