/*
 * Converts an analyser path calibration table to text and back. Import makes two passes over the
 * same clipped lines: the first classifies each line to settle the table's kind and count the data
 * lines, the second scans the data lines into entries and runs only for a magnitude table. Both
 * passes use one classifier, so they agree on what counts as data. Export writes starred lines and
 * a version line that the import skips, and the keyword that marks a magnitude table.
 */
#include "corvane/document/files/MsaPathFile.h"

#include "platform/base/Cfmt.h"
#include "platform/base/TextLines.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace corvane {

namespace {

constexpr size_t kMaxLine = 254;

bool startsWithNoCase(std::string_view line, std::string_view word)
{
    if (line.size() < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != std::tolower(static_cast<unsigned char>(word[i])))
            return false;
    return true;
}

// "%d %lf %lf" as sscanf reads it: the fields converted before the first that does not convert.
struct DataFields {
    int count = 0;
    long reading = 0;
    double dbm = 0.0, phase = 0.0;
};

DataFields scanDataLine(std::string_view line)
{
    DataFields f;
    // The view need not end in a NUL, which strtol requires, so the scan works on a copy.
    std::string text(line);
    const char* p = text.c_str();
    char* end = nullptr;
    // strtol reports overflow only through errno, so a value left by an earlier call would reject
    // a good line.
    errno = 0;
    const long reading = std::strtol(p, &end, 10);
    if (end == p || errno != 0)
        return f;
    f.reading = reading;
    f.count = 1;
    p = end;
    // "120 -35.5" ends with count 2 and phase still 0.0, since nothing is left to convert for the
    // third field.
    for (double* out : {&f.dbm, &f.phase}) {
        size_t used = 0;
        const double v = cstrtod(p, &used);
        if (used == 0)
            return f;
        *out = v;
        ++f.count;
        p += used;
    }
    return f;
}

enum class LineKind { kSkip, kMagnitudeKeyword, kFrequencyKeyword, kData };

LineKind classify(std::string_view line)
{
    if (line.empty() || line[0] == '*' || startsWithNoCase(line, "CalVersion"))
        return LineKind::kSkip;
    if (startsWithNoCase(line, "MagTable"))
        return LineKind::kMagnitudeKeyword;
    if (startsWithNoCase(line, "FreqTabl"))
        return LineKind::kFrequencyKeyword;
    // Whatever is not recognised counts as data, even a line of blanks; the scan drops it later.
    return LineKind::kData;
}

} // namespace

MsaPathFileContents ParseMsaPathFile(std::string_view text)
{
    MsaPathFileContents c;
    std::vector<std::string_view> lines = splitLines(text);
    for (std::string_view& line : lines)
        line = line.substr(0, kMaxLine);
    for (std::string_view line : lines) {
        // With several keywords in the text the last one decides the kind.
        switch (classify(line)) {
        case LineKind::kMagnitudeKeyword: c.kind = MsaPathFileContents::kMagnitudeTable; break;
        case LineKind::kFrequencyKeyword: c.kind = MsaPathFileContents::kFrequencyTable; break;
        case LineKind::kData: ++c.dataLines; break;
        case LineKind::kSkip: break;
        }
    }
    if (c.kind != MsaPathFileContents::kMagnitudeTable)
        return c;
    double phase = 0.0;
    for (std::string_view line : lines) {
        if (classify(line) != LineKind::kData)
            continue;
        const DataFields f = scanDataLine(line);
        // The dBm test is written as a negated range so that NaN, which fails every comparison, is
        // dropped too.
        if (f.count < 2 || f.reading < -65537 || f.reading > 65537 || !(f.dbm >= -200.0 && f.dbm < 100.0))
            continue;
        // After the first valid phase, a line without one repeats the last: "10 -50 30" then "20
        // -40" gives both entries phase 30.
        if (f.count >= 3 && f.phase >= -360.0 && f.phase <= 360.0) {
            phase = f.phase;
            c.flags = MsaPathDescriptor::kPhaseColumn;
        } else if (c.flags == MsaPathDescriptor::kMagnitudeOnly) {
            phase = 0.0;
        }
        c.entries.push_back({int32_t(f.reading), f.dbm, phase});
    }
    return c;
}

std::string FormatMsaPathFile(int filterIndex, double centreHz, double bandwidthHz, std::span<const MsaPathEntry> entries)
{
    std::string out = cfmt("*Filter Path %d: CenterFreq=%.6f MHz; Bandwidth=%.6f KHz\r\n", filterIndex + 1,
                           centreHz / 1e6, bandwidthHz / 1000.0);
    out += "*Calibrated ?""?/?""?/?""? at ?""? MHz.\r\n";
    out += "CalVersion= 1.03\r\n";
    out += "MagTable=\r\n";
    out += "*  ADC      dbm      Phase   in increasing order of ADC\r\n";
    for (const MsaPathEntry& e : entries)
        out += cfmt("%7d %8.2f %8.2f\r\n", e.reading, e.dbm, e.phase);
    return out;
}

} // namespace corvane
