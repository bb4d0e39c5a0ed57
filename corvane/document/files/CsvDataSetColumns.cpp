/*
 * Reads single lines of a comma-separated data file: the column line becomes column numbers, which
 * are then passed in with each data row to pick out its complex values, and a label line becomes a
 * label that is limited to valid ranges when applied. The four-element arrays all use the order
 * S11, S21, S12, S22, and the bit tables must keep to it. No state is held between calls.
 */
#include "corvane/document/files/CsvDataSetColumns.h"

#include "corvane/document/files/FastNumbers.h"
#include "platform/base/Cfmt.h"
#include "platform/base/Cp1252.h"

#include <cctype>
#include <cmath>
#include <vector>

namespace corvane {

namespace {

std::string lowerCase(std::string_view s)
{
    std::string out(s);
    // The cast matters for bytes above 127: tolower is undefined for negative values other than
    // EOF.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Splits at every comma, quoted or not, and keeps empty fields: "1,,3" gives "1", "" and "3". An
// empty line gives one empty field, so fields[0] always exists. The fields are views and last only
// as long as the line's text.
std::vector<std::string_view> commaFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (true) {
        size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return fields;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Parameter index (S11 0, S21 1, S12 2, S22 3) that a column name belongs to, or -1.
int parameterOfName(std::string_view name)
{
    // The prefixes are tested in lower case at the very start, so the name must come trimmed and
    // lower-cased.
    if (startsWith(name, "rh") || startsWith(name, "s11"))
        return 0;
    if (startsWith(name, "gain") || startsWith(name, "s21"))
        return 1;
    if (startsWith(name, "s12"))
        return 2;
    if (startsWith(name, "s22"))
        return 3;
    return -1;
}

bool readField(std::string_view field, double& value)
{
    field = trimBlanks(field);
    // A quoted field counts as a number only if it holds the out-of-range text; any other quoted
    // text fails and leaves value untouched.
    if (!field.empty() && field.front() == '"') {
        if (lowerCase(field).find("out of range") == std::string::npos)
            return false;
        value = 0.0;
        return true;
    }
    std::optional<double> v = ParseNumber(field);
    if (!v)
        return false;
    value = *v;
    return true;
}

// strtok over ",'" (line ends are already gone): skips leading delimiters, returns the token and
// moves past the one delimiter that ends it.
std::string_view nextToken(std::string_view line, size_t& pos)
{
    auto isDelimiter = [](char c) { return c == ',' || c == '\''; };
    while (pos < line.size() && isDelimiter(line[pos]))
        ++pos;
    size_t start = pos;
    while (pos < line.size() && !isDelimiter(line[pos]))
        ++pos;
    std::string_view token = line.substr(start, pos - start);
    if (pos < line.size())
        ++pos;
    return token;
}

// A NaN fails both comparisons and comes back unchanged; ParseCsvLabelLine accepts only finite
// numbers for the values limited here.
double limit(double v, double low, double high) { return v <= low ? low : v >= high ? high : v; }

} // namespace

uint32_t CsvColumns::Validity() const
{
    const uint32_t bits[4] = {kValidS11, kValidS21, kValidS12, kValidS22};
    uint32_t v = 0;
    for (int p = 0; p < 4; ++p) {
        // Column 0 is the frequency, so a usable column number is above 0. A parameter with only
        // one of its two parts is treated as absent.
        if (real[p] > 0 && imag[p] > 0)
            v |= bits[p];
    }
    return v;
}

bool IsCsvColumnLine(std::string_view line)
{
    if (line.empty() || line[0] == '"' || line[0] == '!' || line[0] == '#')
        return false;
    // Without a comma find gives npos and the whole line is the first field. " Frequency(Hz),S11
    // real" is trimmed and matches on its first four letters.
    std::string_view first = trimBlanks(line.substr(0, line.find(',')));
    return startsWith(lowerCase(first.substr(0, 4)), "freq");
}

CsvColumns ParseCsvColumnLine(std::string_view line)
{
    CsvColumns columns;
    const std::vector<std::string_view> fields = commaFields(line);
    // Starts at 1 because field 0 is the frequency.
    for (size_t k = 1; k < fields.size(); ++k) {
        const std::string name = lowerCase(trimBlanks(fields[k]));
        const int p = parameterOfName(name);
        if (p < 0)
            continue;
        // The first match wins: in "freq,s11 real,s11 imag,rh real" S11 takes columns 1 and 2, and
        // column 3 is ignored because the real part is already set.
        if (columns.real[p] < 0 && name.find("real") != std::string::npos)
            columns.real[p] = static_cast<int>(k);
        else if (columns.imag[p] < 0 && name.find("imag") != std::string::npos)
            columns.imag[p] = static_cast<int>(k);
    }
    return columns;
}

// Use the row only when the result is Ok: a later failure leaves the frequency and any earlier
// parameters already written. Parameters without both columns keep the values they came in with.
CsvRowStatus ParseCsvRow(std::string_view line, const CsvColumns& columns, CsvRow& row)
{
    const std::vector<std::string_view> fields = commaFields(line);
    std::optional<double> f = ParseNumber(trimBlanks(fields[0]));
    if (!f)
        return CsvRowStatus::NotData;
    row.frequency = *f;
    const uint32_t valid = columns.Validity();
    const uint32_t bits[4] = {kValidS11, kValidS21, kValidS12, kValidS22};
    for (int p = 0; p < 4; ++p) {
        if (!(valid & bits[p]))
            continue;
        const size_t re = static_cast<size_t>(columns.real[p]);
        const size_t im = static_cast<size_t>(columns.imag[p]);
        // Checked row by row, since a line may be shorter than the column line: with the imaginary
        // part in column 3, a row of three fields ends at index 2 and is refused.
        if (re >= fields.size() || im >= fields.size())
            return CsvRowStatus::MissingColumn;
        double a = 0.0;
        double b = 0.0;
        if (!readField(fields[re], a) || !readField(fields[im], b))
            return CsvRowStatus::NotANumber;
        row.values[p] = Complex(a, b);
    }
    return CsvRowStatus::Ok;
}

bool ParseCsvLabelLine(std::string_view line, FileLabel& label)
{
    // Seven characters are the opening quote plus the six of "label ".
    if (line.size() < 7 || line[0] != '"' || lowerCase(line.substr(1, 6)) != "label ")
        return false;
    size_t pos = 0;
    // In "Label 1 'Peak',2.5,3,0,0,1,0,0,12,40" (outer quotes included) the first token runs up to
    // the apostrophe and is dropped, and the second is Peak. The text ends at its first comma or
    // apostrophe.
    nextToken(line, pos);
    const std::string_view text = nextToken(line, pos);
    if (text.empty())
        return false;
    std::string_view rest = line.substr(pos);
    // The closing apostrophe was consumed with the text, so the comma after it would otherwise
    // make an empty first field and shift the nine numbers.
    while (!rest.empty() && rest.front() == ',')
        rest.remove_prefix(1);

    std::vector<std::string_view> fields = commaFields(rest);
    if (fields.size() < 9)
        return false;
    // The line's closing quote clings to the ninth number: 40" becomes 40. Fields after the ninth
    // are ignored.
    std::string_view last = trimBlanks(fields[8]);
    while (!last.empty() && (last.back() == '"' || last.back() == ' '))
        last.remove_suffix(1);
    fields[8] = last;

    double d[4];
    long long n[5];
    for (int i = 0; i < 4; ++i) {
        std::optional<double> v = ParseNumber(trimBlanks(fields[static_cast<size_t>(i)]));
        if (!v || !std::isfinite(*v))
            return false;
        d[i] = *v;
    }
    for (int i = 0; i < 5; ++i) {
        std::optional<long long> v = parseInteger(fields[static_cast<size_t>(4 + i)]);
        // Tested before the casts to int32_t below, which would otherwise change the value.
        if (!v || *v < INT32_MIN || *v > INT32_MAX)
            return false;
        n[i] = *v;
    }
    // The label is filled only after all nine numbers have been read, so a refused line leaves it
    // as it was.
    label.found = true;
    label.text = cp1252ToUtf8(text);
    label.rectX = d[0];
    label.rectY = d[1];
    label.polarX = d[2];
    label.polarY = d[3];
    label.nSize = static_cast<int32_t>(n[0]);
    label.nDeltaY = static_cast<int32_t>(n[1]);
    label.nLinkType = static_cast<int32_t>(n[2]);
    label.nLinkIndex = static_cast<int32_t>(n[3]);
    label.nDataIndex = static_cast<int32_t>(n[4]);
    return true;
}

// Coordinates outside their range move to the nearest bound, while a bad size, link type or link
// index falls back to a default: size 5 becomes 1, link type 7 becomes 0.
void ApplyFileLabel(const FileLabel& file, int pointCount, TraceLabelRecord& label)
{
    label.text = file.text;
    label.x = limit(file.rectX, 0.0, 10.0);
    label.y = limit(file.rectY, 0.0, 10.0);
    label.extra1 = limit(file.polarX, -1.0, 1.0);
    label.extra2 = limit(file.polarY, -1.0, 1.0);
    label.size = (file.nSize < 0 || file.nSize > 2) ? 1 : file.nSize;
    // nDeltaY is the offset from the trace, nLinkType the link mode, nLinkIndex the linked display
    // type and nDataIndex the linked point index.
    label.layoutC = file.nDeltaY;
    label.layoutA = (file.nLinkType < 0 || file.nLinkType > 3) ? 0 : file.nLinkType;
    label.layoutB = (file.nLinkIndex < 0 || file.nLinkIndex > 66) ? 0 : file.nLinkIndex;
    // With 400 points index 399 is kept, and 400 or -1 becomes the middle point, 200. With no
    // points the result is 0.
    label.index2 = (file.nDataIndex < 0 || file.nDataIndex > pointCount - 1) ? pointCount / 2 : file.nDataIndex;
    label.shown = 1;
}

} // namespace corvane
