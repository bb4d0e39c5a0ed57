/*
 * Turns the text of a measurement file into a ParsedDataSet and copies an accepted one into a
 * ScanDataSet. ParseDataSetText picks the Touchstone or the CSV parser by the first line that
 * starts with '!' or '"', or by the extension when there is no such line. Both parsers use
 * parseOptionLine, checkFrequency and addFrequency, which build up the multiplier, reference,
 * point count and frequency range in the ParsedDataSet. A refusal carries a message id and, for a
 * bad line, its number. CommitDataSet is a separate later step, so parsing does not touch the
 * target.
 */
#include "corvane/document/files/DataSetReader.h"

#include "corvane/document/files/DataSetSavePlan.h"
#include "corvane/document/files/FastNumbers.h"
#include "corvane/document/files/TouchstoneMath.h"
#include "corvane/document/files/CsvDataSetColumns.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Cfmt.h"
#include "platform/base/TextLines.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace corvane {

namespace {

// A data-set file of 50001 two-port points is about 7 MB; anything far larger is not one.
constexpr size_t kMaxFileBytes = size_t(256) << 20;
constexpr size_t kMaxLineLength = 65536;

std::string lowerCase(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Splits at blanks and tabs into at most `capacity` tokens; returns the number of tokens, or
// capacity + 1 when there are more.
size_t blankTokens(std::string_view line, std::string_view* tokens, size_t capacity)
{
    size_t count = 0;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        size_t start = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        if (i > start) {
            // Another token was found with the array full; returning here keeps the write below in
            // bounds.
            if (count == capacity)
                return capacity + 1;
            tokens[count++] = line.substr(start, i - start);
        }
    }
    return count;
}

DataSetReadResult refusal(int messageId, int line = 0)
{
    DataSetReadResult r;
    r.messageId = messageId;
    r.line = line;
    return r;
}

// Spacing of the frequencies as written: a logarithmic plan keeps the ratio of neighbours, a linear
// one their difference (both within 1e-5).
class ScaleTest {
public:
    // Takes the frequencies in file order. The first two set the reference ratio and difference,
    // and each later one is compared with its predecessor. For 100, 200, 400 the ratio is 2 and
    // the difference 100; the third point gives (400 / 200) / 2 = 1, which keeps logarithmic, and
    // |200 - 100| / 100 = 1, which rules out linear.
    void Add(double f)
    {
        ++m_count;
        if (m_count == 1) {
            m_first = f;
        } else if (m_count == 2) {
            m_ratio = f / m_first;
            m_difference = f - m_first;
        } else {
            double r = (f / m_previous) / m_ratio;
            // Written as a negated range so that a NaN ratio also rules out a logarithmic plan.
            if (!(r >= 0.99999 && r <= 1.00001))
                m_logarithmic = false;
            if (std::fabs(((f - m_previous) - m_difference) / m_first) > 1e-5)
                m_linear = false;
        }
        m_previous = f;
    }
    // Decides only when exactly one flag survives. With fewer than three points nothing has been
    // compared, so both flags are still true and the answer is Unclear.
    FrequencyScale Scale() const
    {
        if (m_logarithmic && !m_linear)
            return FrequencyScale::Logarithmic;
        if (m_linear && !m_logarithmic)
            return FrequencyScale::Linear;
        return FrequencyScale::Unclear;
    }

private:
    int m_count = 0;
    double m_first = 0.0;
    double m_previous = 0.0;
    double m_ratio = 0.0;
    double m_difference = 0.0;
    bool m_logarithmic = true;
    bool m_linear = true;
};

// What the '#' line declared. The defaults stand for S-parameters as magnitude and angle, and
// apply when the file has no option line or the line leaves them out.
struct OptionState {
    bool seen = false;
    char parameter = 's';
    char format = 'm';
    int error = 0; // the last option error set
};

// Applies the options in order, so a later token overrides an earlier one of its kind. '# MHz S DB
// R 75' sets multiplier 1e6, parameter 's', format 'd' and referenceR 75. Errors are noted in
// options.error, which the parsers look at after the data lines, so a bad data line is reported
// first.
void parseOptionLine(std::string_view line, OptionState& options, ParsedDataSet& out)
{
    if (options.seen) {
        options.error = kMsgTwoOptionLines;
        return;
    }
    options.seen = true;
    // An option line without a unit means GHz, while a file without an option line keeps the
    // ParsedDataSet default of 1.0, hertz.
    out.multiplier = 1e9;
    // The mark is the '#' itself; a comment may follow the options.
    line.remove_prefix(1);
    line = line.substr(0, line.find('!'));
    const std::string lower = lowerCase(line);
    std::string_view tokens[32];
    const size_t count = blankTokens(lower, tokens, 32);
    if (count > 32) {
        options.error = kMsgUnknownOption;
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        const std::string_view t = tokens[i];
        if (t == "hz")
            out.multiplier = 1.0;
        else if (t == "khz")
            out.multiplier = 1e3;
        else if (t == "mhz")
            out.multiplier = 1e6;
        else if (t == "ghz")
            out.multiplier = 1e9;
        else if (t == "ma" || t == "db" || t == "ri")
            options.format = t[0];
        else if (t == "s" || t == "y" || t == "z" || t == "h" || t == "g")
            options.parameter = t[0];
        else if (t == "r") {
            std::optional<double> r;
            // Moves i on to the number after 'r', so that it is not taken for an unknown option.
            // An 'r' at the end of the line leaves the value empty and gets the same error as
            // zero, a negative value or 1e20.
            if (i + 1 < count)
                r = ParseNumber(tokens[++i]);
            if (r && *r > 0.0 && *r < 1e20)
                out.referenceR = *r;
            else
                options.error = kMsgReferenceOutOfRange;
        } else {
            options.error = kMsgUnknownOption;
        }
    }
}

bool isOptionLine(std::string_view line) { return line.size() > 1 && line[0] == '#'; }

// Accepts a frequency as written: finite and above the previous one.
int checkFrequency(double f, const ParsedDataSet& out)
{
    if (!std::isfinite(f))
        return kMsgNotANumber;
    // A repeated frequency is refused too. Both values are in the file's own unit, before the
    // multiplier.
    if (out.pointCount > 0 && !(f > out.highest))
        return kMsgFrequencyOrder;
    if (out.pointCount >= kMaxFilePoints)
        return kMsgTooManyPoints;
    return 0;
}

void addFrequency(double f, ParsedDataSet& out, ScaleTest& scale)
{
    if (out.pointCount == 0)
        out.lowest = f;
    out.highest = f;
    ++out.pointCount;
    scale.Add(f);
}

PairFormat pairFormatOf(char format)
{
    return format == 'd' ? PairFormat::DecibelAngle : format == 'r' ? PairFormat::RealImaginary
                                                                     : PairFormat::MagnitudeAngle;
}

// The lines of a text as splitLines gives them (ended by CR, LF or CR LF), one at a time.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : m_p(text.data()), m_end(text.data() + text.size()) {}

    // Cuts the text at the next LF, or at a CR before it, without copying, so the views are valid
    // only as long as the text. A line break at the very end does not give a further empty line.
    bool Next(std::string_view& line)
    {
        if (m_p >= m_end)
            return false;
        const char* lf = static_cast<const char*>(std::memchr(m_p, '\n', static_cast<size_t>(m_end - m_p)));
        const char* stop = lf ? lf : m_end;
        const char* cr = static_cast<const char*>(std::memchr(m_p, '\r', static_cast<size_t>(stop - m_p)));
        if (cr) {
            line = std::string_view(m_p, static_cast<size_t>(cr - m_p));
            m_p = cr + 1;
            // Takes CR LF as one break; otherwise an empty line would follow each real one and
            // shift the line numbers.
            if (m_p < m_end && *m_p == '\n')
                ++m_p;
        } else {
            line = std::string_view(m_p, static_cast<size_t>(stop - m_p));
            m_p = lf ? lf + 1 : m_end;
        }
        return true;
    }

private:
    const char* m_p;
    const char* m_end;
};

// The number of the first line after `lineNumber` longer than kMaxLineLength, or 0.
int laterLongLine(LineCursor& cursor, int lineNumber)
{
    // Moves the cursor on to the long line or to the end, so the caller cannot resume parsing with
    // it afterwards.
    std::string_view line;
    while (cursor.Next(line)) {
        ++lineNumber;
        if (line.size() > kMaxLineLength)
            return lineNumber;
    }
    return 0;
}

// Converts the pairs as written, held in the arrays (11, 21, 12, 22 for two-port files), into
// S-parameters in place.
void convertTouchstone(const OptionState& options, const DataSetReadSettings& settings, ParsedDataSet& out)
{
    // Runs after the last line, since an option line may come after data. Parameters 'h' and 'g'
    // are refused before the call, which leaves 's', 'y' and 'z' here.
    const PairFormat format = pairFormatOf(options.format);
    const double r = out.referenceR;
    const size_t n = static_cast<size_t>(out.pointCount);
    const auto fromPair = [format](Complex x) { return ComplexFromPair(NumberPair{x.real(), x.imag()}, format); };
    if (out.ports == 2) {
        if (format == PairFormat::RealImaginary && options.parameter != 'z' && options.parameter != 'y')
            return; // already S-parameters as real and imaginary parts
        std::vector<Complex>* arrays[4] = {&out.S11, &out.S21, &out.S12, &out.S22};
        for (size_t i = 0; i < n; ++i) {
            FourPort v;
            for (int p = 0; p < 4; ++p)
                v[p] = fromPair((*arrays[p])[i]);
            if (options.parameter == 'z' || options.parameter == 'y') {
                // The file holds Y and Z normalised to R: z * R gives ohms and y / R siemens. With
                // R = 50, a z of 2 is 100 ohms and a y of 2 is 0.04 siemens.
                for (auto& x : v)
                    x = options.parameter == 'z' ? x * r : x / r;
                v = SFromZ(options.parameter == 'y' ? ZFromY(v) : v, r);
            }
            for (int p = 0; p < 4; ++p)
                (*arrays[p])[i] = v[p];
        }
        return;
    }
    // One-port Y and Z are converted to the system reference of the settings, not to the file's R;
    // S values keep the reference they were written with.
    const double z0 = settings.systemReferenceZ;
    for (size_t i = 0; i < n; ++i) {
        Complex x = fromPair(out.S11[i]);
        // The reciprocal of a normalised admittance is the normalised impedance, so both kinds
        // share the next step. For y = 0.5 and R = z0 = 50, x becomes 2 and then (100 - 50) / (100
        // + 50) = 0.333.
        if (options.parameter == 'y')
            x = cdiv(1.0, x);
        if (options.parameter == 'z' || options.parameter == 'y')
            x = cdiv(x * r - z0, x * r + z0);
        out.S11[i] = x;
    }
}

// One pass over the text: no list of lines, the pairs go straight into the arrays.
DataSetReadResult parseTouchstone(std::string_view text, const DataSetReadSettings& settings,
                                  OptionState& options, ParsedDataSet& out)
{
    // ports is 0 for a file that is Touchstone by its '!' line but has another extension; it is
    // read as one-port, three values a line.
    const bool twoPort = out.ports == 2;
    const size_t values = twoPort ? 9 : 3;
    const int pairsPerPoint = twoPort ? 4 : 1;
    std::vector<Complex>* arrays[4] = {&out.S11, &out.S21, &out.S12, &out.S22};
    // About 150 characters a two-port point and 50 a one-port point as written here.
    const size_t expected = text.size() / (twoPort ? 100 : 32) + 16;
    for (int p = 0; p < pairsPerPoint; ++p)
        arrays[p]->reserve(expected);
    bool nonZero[4] = {false, false, false, false};
    ScaleTest scale;
    LineCursor cursor(text);
    std::string_view line;
    int lineNumber = 0;
    // An over-long line anywhere in the file is reported before any other refusal.
    const auto refuse = [&](int messageId) {
        const int longLine = laterLongLine(cursor, lineNumber);
        return longLine ? refusal(kMsgLineTooLong, longLine) : refusal(messageId, lineNumber);
    };
    while (cursor.Next(line)) {
        ++lineNumber;
        if (line.size() > kMaxLineLength)
            return refusal(kMsgLineTooLong, lineNumber);
        if (isOptionLine(line)) {
            parseOptionLine(line, options, out);
            continue;
        }
        if (!line.empty() && (line[0] == '!' || line[0] == '#'))
            continue;
        double numbers[9];
        const int count = ParseNumberFields(line.substr(0, line.find('!')), numbers, 9);
        if (count == 0)
            continue;
        if (count < 0)
            return refuse(kMsgNotANumber);
        // Noise parameters (five values a line) follow the two-port data from a frequency that
        // does not rise; they end the network data.
        if (twoPort && count == 5 && out.pointCount > 0 && numbers[0] <= out.highest) {
            if (int longLine = laterLongLine(cursor, lineNumber))
                return refusal(kMsgLineTooLong, longLine);
            break;
        }
        // A point has to be complete on its own line: nine values for two ports, three for one. A
        // five-value line above the last frequency is refused here as well.
        if (count != static_cast<int>(values))
            return refuse(kMsgBadValueCount);
        if (int error = checkFrequency(numbers[0], out))
            return refuse(error);
        addFrequency(numbers[0], out, scale);
        for (int p = 0; p < pairsPerPoint; ++p) {
            const double a = numbers[1 + 2 * p];
            const double b = numbers[2 + 2 * p];
            if (a != 0.0 || b != 0.0)
                nonZero[p] = true;
            arrays[p]->emplace_back(a, b);
        }
    }
    out.scale = scale.Scale();
    if (options.parameter == 'h' || options.parameter == 'g')
        options.error = kMsgParameterNotSupported;
    if (options.error)
        return refusal(options.error);

    convertTouchstone(options, settings, out);
    // "Ignore zeros" drops S-parameters written as 0 0 at every point; other parameters are kept.
    const bool ignoreZeros = settings.touchstoneFileIgnoreZeros != 0 && options.parameter == 's';
    const uint32_t bits[4] = {kValidS11, kValidS21, kValidS12, kValidS22};
    out.validity = twoPort ? (kValidS11 | kValidS21 | kValidS12 | kValidS22) : kValidS11;
    for (int p = 0; p < pairsPerPoint; ++p) {
        if (ignoreZeros && !nonZero[p])
            out.validity &= ~bits[p];
    }
    for (uint32_t bit : bits) {
        if (!(out.validity & bit))
            out.ArrayFor(bit)->clear();
    }
    DataSetReadResult ok;
    ok.ok = true;
    return ok;
}

// Makes two passes. The first settles columns and label, so a column line also governs the rows
// above it; the second reads the points. The format and parameter of an option line do not change
// the values here, while its multiplier and reference are kept.
DataSetReadResult parseCsv(const std::vector<std::string_view>& lines, OptionState& options, ParsedDataSet& out)
{
    // The last column line and the last good label line hold for the whole file.
    CsvColumns columns;
    for (const std::string_view line : lines) {
        if (IsCsvColumnLine(line))
            columns = ParseCsvColumnLine(line);
        else if (FileLabel label; ParseCsvLabelLine(line, label))
            out.label = label;
    }
    out.validity = columns.Validity();

    ScaleTest scale;
    const uint32_t bits[4] = {kValidS11, kValidS21, kValidS12, kValidS22};
    for (size_t l = 0; l < lines.size(); ++l) {
        const std::string_view line = lines[l];
        const int lineNumber = static_cast<int>(l) + 1;
        if (isOptionLine(line)) {
            parseOptionLine(line, options, out);
            continue;
        }
        if (line.empty() || line[0] == '"' || line[0] == '!' || line[0] == '#')
            continue;
        CsvRow row;
        const CsvRowStatus status = ParseCsvRow(line, columns, row);
        if (status == CsvRowStatus::NotData)
            continue;
        if (status != CsvRowStatus::Ok)
            return refusal(status == CsvRowStatus::MissingColumn ? kMsgBadValueCount : kMsgNotANumber, lineNumber);
        if (int error = checkFrequency(row.frequency, out))
            return refusal(error, lineNumber);
        addFrequency(row.frequency, out, scale);
        for (int p = 0; p < 4; ++p) {
            if (out.validity & bits[p])
                out.ArrayFor(bits[p])->push_back(row.values[p]);
        }
    }
    out.scale = scale.Scale();
    if (options.error)
        return refusal(options.error);
    DataSetReadResult ok;
    ok.ok = true;
    return ok;
}

} // namespace

// Refuses an oversized text first, then settles the form, parses, and checks the range in hertz.
// The extension alone sets ports, but the first marked line can override touchstone: an .s2p file
// whose first such line is quoted is parsed as CSV.
DataSetReadResult ParseDataSetText(std::string_view text, const std::string& fileName,
                                   const DataSetReadSettings& settings, ParsedDataSet& out)
{
    out = ParsedDataSet{};
    if (text.size() > kMaxFileBytes)
        return refusal(kMsgFileTooLarge);
    const std::string ext = FileExtension(fileName);
    out.ports = ext == "s1p" ? 1 : ext == "s2p" ? 2 : 0;
    out.touchstone = out.ports != 0;

    // The first comment line settles Touchstone, the first quoted line CSV.
    {
        LineCursor cursor(text);
        std::string_view line;
        while (cursor.Next(line)) {
            if (!line.empty() && (line[0] == '!' || line[0] == '"')) {
                out.touchstone = line[0] == '!';
                break;
            }
        }
    }

    OptionState options;
    DataSetReadResult r;
    if (out.touchstone) {
        r = parseTouchstone(text, settings, options, out);
    } else {
        const std::vector<std::string_view> lines = splitLines(text);
        for (size_t l = 0; l < lines.size(); ++l) {
            if (lines[l].size() > kMaxLineLength)
                return refusal(kMsgLineTooLong, static_cast<int>(l) + 1);
        }
        r = parseCsv(lines, options, out);
    }
    if (!r.ok) {
        // Drops the points read before the refused line, so that half a file cannot be committed.
        out = ParsedDataSet{};
        return r;
    }
    // The multiplier can push a finite frequency out of range: 1e300 in GHz is 1e309, which
    // overflows to infinity and is refused as not a number.
    if (out.pointCount == 0 || !std::isfinite(out.StartHz()) || !std::isfinite(out.StopHz())) {
        const int message = out.pointCount == 0 ? kMsgNoDataPoints : kMsgNotANumber;
        out = ParsedDataSet{};
        return refusal(message);
    }
    return r;
}

// A failed read returns with messageId 0 and the reason in systemError. The path is passed on only
// for its extension.
DataSetReadResult ReadDataSetFile(const std::string& path, const DataSetReadSettings& settings,
                                  ParsedDataSet& out)
{
    out = ParsedDataSet{};
    std::string bytes;
    DataSetReadResult r;
    if (!readWholeFile(path, bytes, &r.systemError, kMaxFileBytes))
        return r;
    return ParseDataSetText(bytes, path, settings, out);
}

bool NeedsGrowth(const ParsedDataSet& parsed, const ScanDataSet& target)
{
    for (uint32_t bit : {kValidS21, kValidS11, kValidS12, kValidS22}) {
        if ((parsed.validity & bit) && target.ArrayFor(bit)->size() < static_cast<size_t>(parsed.pointCount))
            return true;
    }
    return false;
}

// Expects a set from a successful parse, where each valid array holds pointCount values. The scale
// is the caller's decision; parsed.scale is not looked at. The separate frequencies were not kept
// by the parser, so just start, stop, count and the axis flag reach the target.
bool CommitDataSet(const ParsedDataSet& parsed, FrequencyScale scale, ScanDataSet& target)
{
    const int n = parsed.pointCount;
    if (NeedsGrowth(parsed, target)) {
        // Starts at one place more than the points and rises to the largest existing array: 201
        // points with arrays of 101 ask for 202, or for 1001 if one array already has that many.
        size_t size = static_cast<size_t>(n) + 1;
        for (uint32_t bit : {kValidS21, kValidS11, kValidS12, kValidS22})
            size = std::max(size, target.ArrayFor(bit)->size());
        if (!target.Allocate(static_cast<int>(size), true, true, !target.matrix.empty()))
            return false;
    }
    // Arrays of parameters the file lacks are not overwritten; the new validity below leaves their
    // bits clear.
    for (uint32_t bit : {kValidS21, kValidS11, kValidS12, kValidS22}) {
        if (parsed.validity & bit) {
            const std::vector<Complex>& src = *parsed.ArrayFor(bit);
            std::copy(src.begin(), src.begin() + n, target.ArrayFor(bit)->begin());
        }
    }
    target.start = parsed.StartHz();
    target.stop = parsed.StopHz();
    target.pointCount = n;
    target.validity = parsed.validity;
    // Unclear is treated like Linear here: anything but Logarithmic clears the flag.
    if (scale == FrequencyScale::Logarithmic)
        target.axisFlags |= kAxisLogarithmic;
    else
        target.axisFlags &= ~kAxisLogarithmic;
    target.referenceImpedance = parsed.referenceR;
    if (parsed.label.found)
        ApplyFileLabel(parsed.label, n, target.label);
    return true;
}

} // namespace corvane
