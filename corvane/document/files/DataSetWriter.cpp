/*
 * Turns a ScanDataSet into the text of a file in one of six layouts and saves it.
 * FormatDataSetFile picks the formatter; each one writes its header lines and then one row a
 * point, with frequencies from set.Frequencies() and values from the S arrays or the display
 * arrays. The display arrays must be computed beforehand and are indexed by quantity number, then
 * by point. Header lines matter beyond their wording, since the reader tells the forms apart by
 * the first line that starts with a quote or '!'.
 */
#include "corvane/document/files/DataSetWriter.h"

#include "corvane/document/files/DisplayQuantityNames.h"
#include "corvane/document/files/FastNumbers.h"
#include "corvane/document/files/TouchstoneMath.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Cfmt.h"
#include "platform/base/Cp1252.h"

#include <cmath>
#include <limits>
#include <locale.h>

namespace corvane {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The option line's R: a whole number as "%.0f", any other value with the fewest digits that read
// back to the same double, so a one-port Y or Z file converts with the impedance it was made with.
std::string ReferenceImpedanceText(double z0)
{
    // 50 gives '50' here, while 49.9 goes to the loop: one digit and two digits both read back as
    // 50, three read back as 49.9 and end it.
    if (std::isfinite(z0) && z0 == std::floor(z0) && std::fabs(z0) < 1e15)
        return cfmt("%.0f", z0);
    for (int digits = 1; digits < 17; ++digits) {
        std::string text = cfmt("%.*g", digits, z0);
        if (cstrtod(text.c_str()) == z0)
            return text;
    }
    return cfmt("%.17g", z0);
}

// Value of array `a` at point i, 0 when the array does not hold it.
Complex pointOf(const std::vector<Complex>& a, int i)
{
    // Lets a short array be written as zeros instead of being read past its end.
    return static_cast<size_t>(i) < a.size() ? a[static_cast<size_t>(i)] : Complex(0.0, 0.0);
}

// Display quantity q at point i; NaN when the caller did not provide it.
double quantityAt(const double* const* display, int q, int i)
{
    // display itself may be null, and so may single entries; AppendRangedValue later turns the NaN
    // into its out-of-range text.
    if (!display || !display[q])
        return kNaN;
    return display[q][i];
}

void appendFrequency(std::string& out, int width, double f, const char* separator)
{
    AppendFixed2(out, f, width);
    out += separator;
}

void appendComplexCsv(std::string& out, Complex x)
{
    AppendScientific8(out, x.real());
    out += ", ";
    AppendScientific8(out, x.imag());
}

void appendLabelLines(std::string& out, const TraceLabelRecord& label)
{
    if (label.text.empty())
        return;
    // Both lines are quoted, so parseCsv does not take them for data rows; it looks for labels in
    // its first pass.
    out += "\"the label line format is: Label 'the label', rectX, RectY, PolarX, PolarY, nSize, nDeltaY, "
           "nLinkType, nLinkIndex, nDataIndex\"";
    out += kCrLf;
    // nDeltaY is the offset from the trace, nLinkType the link mode, nLinkIndex the linked display
    // type and nDataIndex the linked point index.
    out += cfmt("\"Label '%s', %f, %f, %f, %f, %d, %d, %d, %d, %d\"", utf8ToCp1252(label.text).c_str(), label.x,
                label.y, label.extra1, label.extra2, label.size, label.layoutC, label.layoutA, label.layoutB,
                label.index2);
    out += kCrLf;
}

void formatPlain(std::string& out, const ScanDataSet& set, const DataSetWriteSettings& settings)
{
    const int mode = settings.instrumentMode;
    // The opening quote makes ParseDataSetText read the file as CSV, whatever its extension.
    out += "\"Corvane data file\"";
    out += kCrLf;
    appendLabelLines(out, set.label);

    struct Group {
        uint32_t bit;
        const char* name;
        const std::vector<Complex>* array;
    };
    const bool sParameterMode = mode == 3;
    // The column line and the rows both walk this table, which keeps names and values in step.
    // Outside S-parameter mode only the first two groups are written, so S11 and S21 must stay in
    // front.
    const Group groups[] = {
        {kValidS11, sParameterMode ? "S11 Real, S11 Imag" : "Rho (real), Rho(imag)", &set.S11},
        {kValidS21, sParameterMode ? "S21 Real, S21 Imag" : "Gain (Real) , Gain (imag)", &set.S21},
        {kValidS22, "S22 Real, S22 Imag", &set.S22},
        {kValidS12, "S12 Real, S12 Imag", &set.S12},
    };
    const int groupCount = sParameterMode ? 4 : 2;
    const bool named = mode >= 0 && mode <= 3;

    out += " Freq. (Hz), ";
    bool first = true;
    for (int g = 0; g < groupCount && named; ++g) {
        if (!(set.validity & groups[g].bit))
            continue;
        if (!first)
            out += ", ";
        out += groups[g].name;
        first = false;
    }
    out += kCrLf;

    const int width = FrequencyFieldWidth(set.stop);
    const std::vector<double> f = set.Frequencies();
    for (int i = 0; i < set.pointCount; ++i) {
        appendFrequency(out, width, f[static_cast<size_t>(i)], ", ");
        first = true;
        for (int g = 0; g < groupCount; ++g) {
            if (!(set.validity & groups[g].bit))
                continue;
            if (!first)
                out += ", ";
            appendComplexCsv(out, pointOf(*groups[g].array, i));
            first = false;
        }
        out += kCrLf;
    }
}

// Undoes the separator AppendRangedValue leaves after the last value of a row. With no quantity
// selected it removes the one after the frequency instead.
void removeTrailingSeparator(std::string& out)
{
    if (out.size() >= 2 && out.compare(out.size() - 2, 2, ", ") == 0)
        out.resize(out.size() - 2);
}

void formatExtended(std::string& out, const ScanDataSet& set, const double* const* display,
                    const DataSetWriteSettings& settings)
{
    out += "\"Corvane extended data file\"";
    out += kCrLf;
    appendLabelLines(out, set.label);

    std::vector<int> quantities;
    for (int q = 0; q < kFileDisplayQuantityCount; ++q) {
        if (settings.extendedSelection.TestBit(q))
            quantities.push_back(q);
    }
    out += " Freq. (Hz), ";
    for (int q : quantities) {
        out += DisplayQuantityName(q);
        out += ", ";
    }
    removeTrailingSeparator(out);
    out += kCrLf;

    const int width = FrequencyFieldWidth(set.stop);
    const std::vector<double> f = set.Frequencies();
    for (int i = 0; i < set.pointCount; ++i) {
        appendFrequency(out, width, f[static_cast<size_t>(i)], ", ");
        for (int q : quantities)
            AppendRangedValue(out, quantityAt(display, q, i));
        removeTrailingSeparator(out);
        out += kCrLf;
    }
}

void formatRaw(std::string& out, const ScanDataSet& set)
{
    out += "\"Corvane Raw data file\"";
    out += kCrLf;
    out += " Freq. (Hz), ";
    if (set.validity & kValidS11)
        out += "\"refl  fwd real\", \"refl  fwd imag\", ";
    if (set.validity & kValidS21)
        out += "\"trans fwd real\", \"trans fwd imag\", ";
    if (set.validity & kValidS22)
        out += "\"refl  rev real\", \"refl  rev imag\", ";
    if (set.validity & kValidS12)
        out += "\"trans rev real\", \"trans rev imag\"";
    out += kCrLf;

    // Must list the parameters in the order of the names above: 11, 21, 22, 12, with the last two
    // the other way round from Touchstone.
    const std::pair<uint32_t, const std::vector<Complex>*> order[] = {
        {kValidS11, &set.S11}, {kValidS21, &set.S21}, {kValidS22, &set.S22}, {kValidS12, &set.S12}};
    const int width = FrequencyFieldWidth(set.stop);
    const std::vector<double> f = set.Frequencies();
    for (int i = 0; i < set.pointCount; ++i) {
        appendFrequency(out, width, f[static_cast<size_t>(i)], ", ");
        for (const auto& [bit, array] : order) {
            if (!(set.validity & bit))
                continue;
            Complex x = pointOf(*array, i);
            AppendScientific8(out, x.real());
            out += ", ";
            AppendScientific8(out, x.imag());
            out += ", ";
        }
        out += kCrLf;
    }
}

// The first line of the header text: up to its first CR or LF, leading line breaks skipped.
std::string firstHeaderLine(const std::string& text)
{
    // A text of CR LF, 'Lab A', CR LF, 'Bench 2' gives 'Lab A'. The result holds no line break,
    // which keeps the quoted header text on one line of the file.
    size_t begin = text.find_first_not_of("\r\n");
    if (begin == std::string::npos)
        return {};
    size_t end = text.find_first_of("\r\n", begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

void formatTollan(std::string& out, const ScanDataSet& set, const double* const* display,
                  const DataSetWriteSettings& settings, TollanPart part)
{
    out += "\"Tollan file format for Brek VNA from Corvane by Kelsworth \"\r\n\r\n";
    out += "\"Data collected on " + CollectionTimeText(settings.saveTime) + "\"\r\n";
    out += "\"Using Corvane\"\r\n\r\n";
    out += '"';
    out += utf8ToCp1252(firstHeaderLine(settings.headerText));
    out += "\"\r\n\r\n";
    out += cfmt("\"# averages per point =  %d\"\r\n", settings.traceAverage);
    // Integer division drops the remainder: 2500 is written as 2 ms.
    out += cfmt("\"ADC settling time = %d ms\"\r\n\r\n", settings.adcCurrentStepDelay / 1000);
    if (part == TollanPart::Reflection)
        out += "\"Reflection mode\"\r\n\r\n";
    if (part == TollanPart::Transmission)
        out += "\"Transmission mode\"\r\n\r\n";
    out += "\"Frequency Hz \",";
    if (settings.instrumentMode >= 0 && settings.instrumentMode <= 2) {
        if (part == TollanPart::Reflection)
            out += "\"Rs ohms\",\"Xs ohms\"";
        if (part == TollanPart::Transmission)
            out += "\"Mag\",\"deg\"";
    }
    out += kCrLf;

    // Rs and Xs (ohms), or |G| and <G (linear, degrees).
    const int first = part == TollanPart::Reflection ? 0 : 41;
    const int second = part == TollanPart::Reflection ? 1 : 43;
    const int width = FrequencyFieldWidth(set.stop);
    const std::vector<double> f = set.Frequencies();
    for (int i = 0; i < set.pointCount; ++i) {
        appendFrequency(out, width, f[static_cast<size_t>(i)], ", ");
        // Without a part a row holds the frequency alone; first and second are then 41 and 43 but
        // are not used.
        if (part != TollanPart::None)
            out += cfmt("%.12g, %.12g", quantityAt(display, first, i), quantityAt(display, second, i));
        out += kCrLf;
    }
}

void formatTouchstone(std::string& out, const ScanDataSet& set, const double* const* display,
                      const DataSetWriteSettings& settings, bool twoPort)
{
    // Parameters other than S, Y and Z are written as S, and formats other than MA, DB and RI as
    // MA, so that the option line always describes the values that follow it.
    int parameter = settings.touchstoneFileParameter;
    if (parameter < 0 || parameter > 2)
        parameter = 0;
    int format = settings.touchstoneFileFormat;
    if (format < 0 || format > 2)
        format = 0;
    // Index 0, 1 and 2 mean S, Y and Z, and for the format MA, DB and RI, whose two letters the
    // option line takes from two strings. The limits above keep the indices inside them. Parameter
    // 0 with format 1 and 50 ohms gives '# HZ S DB R 50'.
    const char letter = "SYZ"[parameter];
    const PairFormat pairFormat = format == 1   ? PairFormat::DecibelAngle
                                  : format == 2 ? PairFormat::RealImaginary
                                                : PairFormat::MagnitudeAngle;
    const double z0 = settings.systemReferenceZ;

    out += "! Touchstone file format V1.1 from Corvane by Kelsworth\r\n";
    out += "! Data collected on " + CollectionTimeText(settings.saveTime) + "\r\n";
    out += cfmt("# HZ %c %c%c R %s\r\n", letter, "MDR"[format], "ABI"[format], ReferenceImpedanceText(z0).c_str());

    const char* firstName = format == 0 ? "  mag" : format == 1 ? "magDB" : " real";
    const char* secondName = format == 2 ? " imag" : "  ang";
    // 21 before 12 is the two-port order of Touchstone, and parseTouchstone fills its arrays in
    // the same order; bits below has to match it.
    const char* positions[] = {"11", "21", "12", "22"};
    const int positionCount = twoPort ? 4 : 1;
    out += "! freq      ";
    for (int p = 0; p < positionCount; ++p) {
        out += cfmt("%s%c%s          %s%c%s", firstName, letter, positions[p], secondName, letter, positions[p]);
        if (!twoPort || p < positionCount - 1)
            out += "          ";
    }
    out += kCrLf;

    const int width = FrequencyFieldWidth(set.stop);
    const std::vector<double> f = set.Frequencies();
    const uint32_t bits[] = {kValidS11, kValidS21, kValidS12, kValidS22};
    for (int i = 0; i < set.pointCount; ++i) {
        appendFrequency(out, width, f[static_cast<size_t>(i)], " ");
        if (twoPort) {
            FourPort s;
            for (int p = 0; p < 4; ++p)
                s[p] = (set.validity & bits[p]) ? pointOf(*set.ArrayFor(bits[p]), i) : Complex(0.0, 0.0);
            const FourPort x = parameter == 1 ? NormalisedYFromS(s) : parameter == 2 ? NormalisedZFromS(s) : s;
            // The eight values go through one buffer and one append.
            char line[8 * (kScientific8Room + 2)];
            // The array just fits: eight numbers of up to kScientific8Room characters plus 16
            // others, namely 6 spaces between the four pairs, 8 inside them and CR LF. A further
            // value or separator needs a larger array.
            char* end = line;
            for (int p = 0; p < 4; ++p) {
                NumberPair pair;
                // Y and Z mix all four values, so x[p] may be nonzero for a missing parameter; it
                // is passed over and the pair keeps its default value.
                if (set.validity & bits[p])
                    pair = PairFromComplex(x[p], pairFormat);
                if (p > 0) {
                    *end++ = ' ';
                    *end++ = ' ';
                }
                end = FormatScientific8(end, pair.a);
                *end++ = ' ';
                *end++ = ' ';
                end = FormatScientific8(end, pair.b);
            }
            *end++ = '\r';
            *end++ = '\n';
            out.append(line, static_cast<size_t>(end - line));
            continue;
        } else {
            Complex x = pointOf(set.S11, i);
            if (parameter != 0) {
                // Y and Z come from display quantities 0 and 1, resistance and reactance in ohms,
                // divided by z0. 100 ohms at z0 = 50 gives z = 2 and y = 0.5, which the reader
                // scales back with the R of the option line. S needs no display arrays.
                Complex z = cdiv(Complex(quantityAt(display, 0, i), quantityAt(display, 1, i)), Complex(z0, 0.0));
                x = parameter == 1 ? cdiv(1.0, z) : z;
            }
            NumberPair pair = PairFromComplex(x, pairFormat);
            AppendScientific8(out, pair.a);
            out += ' ';
            AppendScientific8(out, pair.b);
        }
        out += kCrLf;
    }
}

} // namespace

// Room for the whole digits, the point and two decimals. 3e9 has 10 whole digits, so 9 + 4 = 13,
// the length of 3000000000.00. The minimum of 8 also serves a stop that is zero, negative, NaN or
// infinite.
int FrequencyFieldWidth(double stop)
{
    if (!(stop > 0.0) || !std::isfinite(stop))
        return 8;
    return std::max(8, static_cast<int>(std::trunc(std::log10(stop))) + 4);
}

// Gives local time in the C locale, month/day/year and a 24-hour clock, so the text does not
// change with the user's language settings.
std::string CollectionTimeText(std::time_t when)
{
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    std::tm local{};
    localtime_r(&when, &local);
    char date[64] = {};
    char time[64] = {};
    strftime_l(date, sizeof date, "%x", &local, cLocale);
    strftime_l(time, sizeof time, "%X", &local, cLocale);
    return std::string(date) + " at " + time;
}

// Writes a value with its separator, or a quoted text for magnitudes outside 1e-20 to 1e20. Both
// limits are exclusive; zero and infinity each fail one comparison and NaN fails both, so they are
// written as text.
void AppendRangedValue(std::string& out, double v)
{
    const double magnitude = std::fabs(v);
    if (magnitude > 1e-20 && magnitude < 1e20) {
        AppendScientific8(out, v);
        out += ", ";
    } else {

        out += "\"out of range  \", ";
    }
}

// Plain, Raw and two-port Touchstone do not read display, so it may be null for them; Extended,
// Tollan and one-port Y or Z do. A layout outside the cases returns an empty string.
std::string FormatDataSetFile(DataSetLayout layout, const ScanDataSet& set, const double* const* display,
                              const DataSetWriteSettings& settings, TollanPart tollanPart)
{
    std::string out;
    // A negative count is clamped first, because the cast to size_t would turn it into a huge
    // reservation. 201 points reserve 201 * 160 + 1024 = 33184 bytes.
    out.reserve(static_cast<size_t>(std::max(set.pointCount, 0)) * 160 + 1024);
    switch (layout) {
    case DataSetLayout::Plain:
        formatPlain(out, set, settings);
        break;
    case DataSetLayout::Extended:
        formatExtended(out, set, display, settings);
        break;
    case DataSetLayout::Raw:
        formatRaw(out, set);
        break;
    case DataSetLayout::Tollan:
        formatTollan(out, set, display, settings, tollanPart);
        break;
    case DataSetLayout::TouchstoneOnePort:
        formatTouchstone(out, set, display, settings, false);
        break;
    case DataSetLayout::TouchstoneTwoPort:
        formatTouchstone(out, set, display, settings, true);
        break;
    }
    return out;
}

// The whole text is built in memory before the write starts. A Tollan part still to be asked for
// has to be settled by then, as None saves the frequencies without values.
bool SaveDataSetFile(const std::string& path, DataSetLayout layout, const ScanDataSet& set,
                     const double* const* display, const DataSetWriteSettings& settings,
                     TollanPart tollanPart, std::string* error)
{
    return writeFileAtomically(path, FormatDataSetFile(layout, set, display, settings, tollanPart), error);
}

} // namespace corvane
