/*
 * Fills the document settings from a configuration file or a profile. The two differ in what a
 * missing value means: from a file most settings keep what the document already holds, from a
 * profile they take a default. The number tables are read first and put back within their limits,
 * because the later steps use the hardware type and the frequencies. Texts and binary blocks
 * follow, with the frequency plan checked after the transverters are loaded. Keys whose values
 * were refused are collected in the context, which also carries the scan data sets that are
 * updated directly.
 */
#include "corvane/acquisition/device/DeviceNames.h"
#include "corvane/document/config/ConfigBlocks.h"
#include "corvane/document/config/ConfigKeyTables.h"
#include "corvane/document/config/ConfigurationStore.h"

#include "platform/base/Cfmt.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <variant>

namespace corvane {

namespace {

constexpr const char* kSetup = "Setup";
constexpr const char* kAnnotation = "Annotation Data";
constexpr const char* kCalculation = "Calculation Details";
constexpr const char* kRecentFiles = "Recent Files";
// In order: mode, window, start time, end time and the displayed-span flag. The blanks after the
// commas are harmless, since each conversion in scanFields skips leading white space.
constexpr const char* kTdrDefault = "0, 3, 0.0, 3e6, 0";

// One conversion of a comma-separated sscanf format: %d, %f (single precision), %lf, %lx.
enum class Field { Int, Float, Double, Hex };
using FieldValue = std::variant<int32_t, double, uint32_t>;

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// sscanf over "<conv>,<conv>,...": each conversion skips white space; each ',' must follow at once.
// Returns the values of the leading conversions that succeeded.
std::vector<FieldValue> scanFields(const std::string& text, std::initializer_list<Field> fields)
{
    std::vector<FieldValue> values;
    size_t i = 0;
    bool first = true;
    for (Field f : fields) {
        if (!first) {
            // White space before a comma ends the scan: "1 ,2" gives one value, "1, 2" gives two.
            if (i >= text.size() || text[i] != ',')
                break;
            ++i;
        }
        first = false;
        while (i < text.size() && isSpace(text[i]))
            ++i;
        if (f == Field::Float || f == Field::Double) {
            size_t used = 0;
            const double v = cstrtod(text.c_str() + i, &used);
            if (used == 0)
                break;
            i += used;
            // Rounding through float keeps the precision of %f, so 0.1 comes back as about
            // 0.100000001.
            values.emplace_back(f == Field::Float ? static_cast<double>(static_cast<float>(v)) : v);
            continue;
        }
        const int base = f == Field::Hex ? 16 : 10;
        bool negative = false;
        size_t j = i;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            negative = text[j++] == '-';
        // The prefix is skipped only when a hexadecimal digit follows it. Otherwise the 0 is read
        // as the number and the scan stops at the x.
        if (base == 16 && j + 2 < text.size() && text[j] == '0' && (text[j + 1] == 'x' || text[j + 1] == 'X') &&
            std::isxdigit(static_cast<unsigned char>(text[j + 2])))
            j += 2;
        uint64_t magnitude = 0;
        size_t digits = 0;
        for (; j < text.size(); ++j, ++digits) {
            const char c = text[j];
            int d = -1;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (base == 16 && c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (base == 16 && c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            if (d < 0)
                break;
            // Capping at 2^33 keeps a long run of digits from overflowing 64 bits, and the cap is
            // still beyond both 32-bit ranges, so the clamps below see that the number was too
            // large.
            magnitude = std::min<uint64_t>(magnitude * base + uint64_t(d), uint64_t(1) << 33);
        }
        if (digits == 0)
            break;
        i = j;
        if (f == Field::Hex) {
            const uint32_t v = static_cast<uint32_t>(std::min<uint64_t>(magnitude, 0xFFFFFFFFu));
            // A negative hexadecimal value wraps modulo 2^32, so "-1" gives 0xFFFFFFFF.
            values.emplace_back(negative ? static_cast<uint32_t>(0u - v) : v);
        } else {
            const int64_t v = negative ? -int64_t(magnitude) : int64_t(magnitude);
            // Decimal values saturate: "3000000000" gives 2147483647.
            values.emplace_back(static_cast<int32_t>(
                std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
        }
    }
    return values;
}

void readIntRows(DocumentSettings& s, const ConfigValues& values)
{
    // A file falls back to the value the field has now, a profile to the default of the row. Two
    // rows with the same stored key both receive its value here, which the second loop then
    // corrects.
    for (const IntKeyEntry& row : IntKeyReaderTable())
        s.*row.field = values.ReadInt(row.section, row.key, values.FromFile() ? s.*row.field : row.defaultValue);
    // The first field of a shared-key pair keeps its own value where its own key holds one.
    for (const IntKeyEntry& row : PairedFieldKeyTable())
        s.*row.field = values.ReadInt(row.section, row.key, s.*row.field);
}

void readDoubleRows(DocumentSettings& s, const ConfigValues& values)
{
    // In a file, a missing or empty number leaves the field as it was; in a profile it gives the
    // default of the row.
    for (const DoubleKeyEntry& row : DoubleKeyTable()) {
        std::optional<double> v = values.ReadDouble(row.section, row.key);
        if (v)
            s.*row.field = *v;
        else if (!values.FromFile())
            s.*row.field = row.defaultValue;
    }
}

std::string readTextOrKeep(const ConfigValues& values, const char* section, const std::string& key,
                           const std::string& current, std::string_view profileDefault)
{
    if (!values.FromFile())
        return values.ReadText(section, key, profileDefault);
    // The sentinel separates a missing text from an empty one: a file that stores an empty header
    // clears the header, a file without the key keeps it.
    std::string v = values.ReadText(section, key, kMissingTextSentinel);
    return v == kMissingTextSentinel ? current : v;
}

void checkFrequencyPlan(DocumentSettings& s)
{
    const bool analyser = s.hardwareType == kHardwareAnalyser;
    const double low = analyser ? -1e6 : 0.0;
    const double defaultMax = analyser ? 1e9 : 60e6;
    const double defaultMin = analyser ? 0.0 : 50000.0;
    double& max = s.maximumFrequency;
    double& min = s.minimumFrequency;
    // The tests are written as negated conditions so that NaN, which fails every comparison, also
    // takes the default. The maximum is settled first because the minimum is checked against it.
    if (!(low < max && max < 1e10))
        max = defaultMax;
    if (!(low <= min && min < 1e8 && min < max))
        min = defaultMin;
    // A kept maximum at or below the default minimum would leave an inverted band: both take defaults.
    if (!(min < max)) {
        // Without the analyser, a maximum of 40000 and a minimum of 45000 pass the first test and
        // the second, but a minimum of 50000 fails the second and becomes 50000 again. That is
        // above 40000, so the band becomes 50000 to 60000000.
        max = defaultMax;
        min = defaultMin;
    }
    // Start is settled before stop, which must not lie below it. With a band of 50000 to 60000000,
    // a start of 20e6 and a stop of 10e6 keep the start and move the stop to 60e6.
    if (!(min <= s.startFrequency && s.startFrequency < max))
        s.startFrequency = min;
    if (!(s.startFrequency <= s.stopFrequency && s.stopFrequency < max))
        s.stopFrequency = max;
    if (!(min <= s.centreFrequency && s.centreFrequency < max))
        s.centreFrequency = (min + max) / 2;
    if (!(0.0 <= s.spanFrequency && s.spanFrequency < max - min))
        s.spanFrequency = 1e6;
    // Record 0 mirrors the checked plan, so this copy has to come after every correction above.
    TransverterRecord& direct = s.transverters[0];
    direct.bandLow = min;
    direct.bandHigh = max;
    direct.start = s.startFrequency;
    direct.stop = s.stopFrequency;
    direct.centre = s.centreFrequency;
    direct.span = s.spanFrequency;
}

void readAnnotations(DocumentSettings& s, const ConfigValues& values)
{
    for (size_t i = 0; i < kAnnotationCount; ++i) {
        TraceLabelRecord& label = s.annotations[i];
        const int n = static_cast<int>(i);
        // Unlike the header and footer, a text missing from a file is read as empty and replaces
        // the one held before.
        label.text = values.ReadText(kAnnotation, cfmt("Annotation %d", n), "");
        if (!label.text.empty()) {
            label.shown = 1;
            label.layoutFlag = 1;
        }
        const std::string data = values.ReadText(kAnnotation, cfmt("Annotation Data %d", n), "");
        const auto f = scanFields(data, {Field::Int, Field::Float, Field::Float, Field::Float, Field::Float,
                                         Field::Int, Field::Hex});
        // The data counts only as a whole: with fewer than seven values the position, size and
        // colour stay as they are, though a label with text has already been marked as shown.
        if (f.size() != 7)
            continue;
        // The stored flag can hide a label that is shown, but a 1 does not bring up one that is
        // not.
        if (label.shown) {
            label.shown = std::get<int32_t>(f[0]) != 0 ? 1 : 0;
            label.layoutFlag = label.shown;
        }
        // Out-of-range numbers move to the nearest end instead of being refused: a position of
        // 12.5 becomes 10, an offset of -3 becomes -1.
        auto position = [](double v) { return v <= 0.0 ? 0.0 : (v >= 10.0 ? 10.0 : v); };
        auto offset = [](double v) { return v <= -1.0 ? -1.0 : (v >= 1.0 ? 1.0 : v); };
        label.x = position(std::get<double>(f[1]));
        label.y = position(std::get<double>(f[2]));
        label.extra1 = offset(std::get<double>(f[3]));
        label.extra2 = offset(std::get<double>(f[4]));
        label.size = std::clamp(std::get<int32_t>(f[5]), 0, 2);
        label.colour = std::get<uint32_t>(f[6]);
    }
}

void readTdrSets(const ConfigValues& values, ConfigContext& context)
{
    for (size_t i = 0; i < context.tdrSets.size(); ++i) {
        ScanDataSet* set = context.tdrSets[i];
        // A slot without a data set is skipped, and its key is not read.
        if (!set)
            continue;
        const std::string text = values.ReadText(kSetup, cfmt("Tdr Config Data %d", static_cast<int>(i)), kTdrDefault);
        const auto f = scanFields(text, {Field::Int, Field::Int, Field::Double, Field::Double, Field::Int});
        // Here a partial text is used as far as it goes: "1, 5" sets the mode and window and
        // leaves the times and the flag alone. A missing key gives the default text for a file as
        // well.
        if (f.size() > 0)
            set->tdrMode = std::get<int32_t>(f[0]);
        if (f.size() > 1)
            set->tdrWindow = std::get<int32_t>(f[1]);
        if (f.size() > 2)
            set->tdrStartTime = std::get<double>(f[2]);
        if (f.size() > 3)
            set->tdrEndTime = std::get<double>(f[3]);
        if (f.size() > 4)
            set->tdrOnDisplayedSpan = std::get<int32_t>(f[4]);
        // The mode and the window index the transform's tables (modes 0-1, windows 0-11).
        if (set->tdrMode < 0 || set->tdrMode > 1)
            set->tdrMode = 0;
        // Mode and window are checked even when the text did not supply them, so a bad value held
        // from before is replaced too: window 12 becomes 3.
        if (set->tdrWindow < 0 || set->tdrWindow > 11)
            set->tdrWindow = 3;
    }
}

} // namespace

void ReadConfigurationValues(DocumentSettings& s, const ConfigValues& values, ConfigContext& context)
{
    const bool fromFile = values.FromFile();
    // A copy taken before anything is read. KeepSettingsInLimits restores from it, so a changed
    // number outside its limits returns to the earlier value, not to the table default.
    const DocumentSettings before = s;
    readIntRows(s, values);
    readDoubleRows(s, values);
    // This must come before the hardware type, the frequencies or the harmonic mode are used
    // below.
    KeepSettingsInLimits(s, before, context.refusedKeys);

    s.headerText = readTextOrKeep(values, kSetup, "Header Text", s.headerText, "");
    s.footerText = readTextOrKeep(values, kSetup, "Footer Text", s.footerText, "");
    {
        std::string dll = values.ReadText(kSetup, "Custom VNA DLL name",
                                          fromFile ? kMissingTextSentinel : std::string_view(kDefaultPluginName));
        // A missing name or one shorter than two characters keeps the current name without being
        // reported; a longer one that is not a bare plugin name is refused and its key recorded.
        if (dll != kMissingTextSentinel && dll.size() >= 2) {
            if (IsBarePluginName(dll))
                s.customVnaDllName = dll;
            else
                context.refusedKeys.emplace_back("Custom VNA DLL name");
        }
    }

    // The pattern of most blocks below: if loading fails, a file leaves the setting to what the
    // document holds, while a profile resets it. Record 0 is left out of this reset because it is
    // rebuilt next in either case.
    if (!LoadTransverters(values.ReadBlock(kSetup, "Transverter Data"), s.transverters) && !fromFile) {
        for (size_t i = 1; i < s.transverters.size(); ++i)
            s.transverters[i] = TransverterRecord{};
    }
    // Whatever the block held for the direct path is dropped. The band set here is provisional;
    // checkFrequencyPlan writes the final band and plan.
    s.transverters[0] = TransverterRecord{};
    s.transverters[0].enabled = 1;
    s.transverters[0].bandLow = s.minimumFrequency;
    s.transverters[0].bandHigh = s.maximumFrequency;

    if (!LoadFlagSets(values.ReadBlock(kSetup, "Marker Measurement Types"), std::span(&s.markerMeasurementTypes, 1)) &&
        !fromFile)
        s.markerMeasurementTypes = FlagSet128{};
    if (!LoadSwitches(values.ReadBlock(kSetup, "Switch Data"), s.switches) && !fromFile)
        s.switches = DefaultSwitches();
    if (!LoadAttenuators(values.ReadBlock(kSetup, "Attenuator Data"), s.attenuators) && !fromFile)
        s.attenuators = DefaultAttenuators();

    s.currentCalibFile = readTextOrKeep(values, kSetup, "Current Calib File", s.currentCalibFile, "default.cfg");
    {
        std::string port = readTextOrKeep(values, kSetup, "Parallel Port Name", s.parallelPortName, "LPT1");
        // The test also covers a name kept from the document, so the key can be recorded as
        // refused even when the file does not hold it.
        if (IsParallelPortName(port))
            s.parallelPortName = port;
        else
            context.refusedKeys.emplace_back("Parallel Port Name");
    }

    // Runs after the number tables, which supply its input, and after record 0 was rebuilt, which
    // would otherwise wipe the plan copied there.
    checkFrequencyPlan(s);

    if (!DeserializeMarkers(values.ReadBlock(kSetup, "Marker Data"), s.markers)) {
        // Default markers start in the middle of the scan: for a scan from 1 MHz to 3 MHz, at 2
        // MHz.
        if (!fromFile)
            for (MarkerRecord& m : s.markers)
                m.SetDefaults((context.scanStart + context.scanStop) / 2);
        // Markers kept from before are brought into range as a loaded block is.
        DeserializeMarkers(SerializeMarkers(s.markers), s.markers);
    }
    if (!LoadFlagSets(values.ReadBlock(kSetup, "Set extended filesave types"), s.extendedFilesaveTypes) && !fromFile)
        s.extendedFilesaveTypes = {};
    // The result is not used, so no profile default is applied here; the same holds for the
    // decimal point data and the voltmeter calibration further down.
    LoadPens(values.ReadBlock(kSetup, "Pen Colours"), s.penColours);
    if (!LoadDisplaySelections(values.ReadBlock(kSetup, "View Data Structure"), s.viewData) && !fromFile)
        s.viewData = DefaultDisplaySelections();
    LoadInt32s(values.ReadBlock(kSetup, "VVM Decimal Point Data"), s.vvmDecimalPointData);

    // Only the low byte is replaced: 0x1203 with mode 5 becomes 0x1205. This relies on the mode
    // lying within 0 to 255, since higher bits would mix into the rest of the word.
    if (context.calibrationModeWord)
        *context.calibrationModeWord = (*context.calibrationModeWord & ~0xFF) | s.cdsHarmonicMode;

    readAnnotations(s, values);

    if (!LoadCursors(values.ReadBlock(kSetup, "Horizontal Cursors"), s.horizontalCursors) && !fromFile)
        s.horizontalCursors = DefaultCursors();
    if (!s.msaHardware.Load(values.ReadBlock(kSetup, "MSA Hardware")) && !fromFile)
        s.msaHardware.SetDefaults();
    if (!LoadCursors(values.ReadBlock(kSetup, "Vertical Cursors"), s.verticalCursors) && !fromFile)
        s.verticalCursors = DefaultCursors();
    if (!LoadLogFont(values.ReadBlock(kSetup, "Printer Log Font"), s.printerLogFont) && !fromFile)
        s.printerLogFont = LogFontRecord{};
    if (!LoadLogFont(values.ReadBlock(kSetup, "Printer Log Trace Font"), s.printerLogTraceFont) && !fromFile)
        s.printerLogTraceFont = LogFontRecord{};
    LoadVvmCalibration(values.ReadBlock(kSetup, "Current VVM Calibration Data"), s.vvmCalibrationData);

    readTdrSets(values, context);

    static const char* const kLabelDefaults[kEquationCount] = {"F0", "F1", "F2", "T-Check"};
    for (size_t i = 0; i < kEquationCount; ++i) {
        const int n = static_cast<int>(i);
        s.equationLabels[i] =
            readTextOrKeep(values, kCalculation, cfmt("Label %d", n), s.equationLabels[i], kLabelDefaults[i]);
        // The last equation has a formula as its profile default, matching the T-Check label at
        // the same index; the other three start empty.
        s.equations[i] = readTextOrKeep(values, kCalculation, cfmt("Equation %d", n), s.equations[i],
                                        i == 3 ? kDefaultTCheckEquation : "");
    }
    for (size_t i = 0; i < kRecentEquationCount; ++i)
        s.recentEquations[i] = readTextOrKeep(values, kCalculation, cfmt("Recent %d", static_cast<int>(i)),
                                              s.recentEquations[i], "");
    if (!LoadBooleanBytes(values.ReadBlock(kCalculation, "Calc Display Type Flags"), s.calcDisplayTypeFlags) &&
        !fromFile)
        s.calcDisplayTypeFlags = {0, 0, 0, 0};
    // These flags default to on in a profile, while the display type flags above default to off.
    if (!LoadBooleanBytes(values.ReadBlock(kCalculation, "Trace Calc Display Flags"), s.traceCalcDisplayFlags) &&
        !fromFile)
        s.traceCalcDisplayFlags = {1, 1, 1, 1};

    // Keys count from 1, so index 0 reads "Store 1". A name missing from a file is cleared and not
    // kept, unlike the recent equations.
    for (size_t i = 0; i < kStoreCount; ++i)
        s.storeFileNames[i] = values.ReadText(kRecentFiles, cfmt("Store %d", static_cast<int>(i + 1)), "");
}

} // namespace corvane
