/*
 * Converts a calibration table to text and back. Writing formats the rows and replaces the file
 * atomically. Reading goes from whole file to lines to rows, then sorts and merges them, and hands
 * the result to the caller only after the file has passed its checks. Lines that do not parse are
 * dropped without being reported.
 */
#include "corvane/document/tools/VvmCalibrationFile.h"

#include "corvane/document/tools/VvmCalibrationTable.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Cfmt.h"
#include "platform/base/TextLines.h"

#include <cmath>
#include <cstring>

namespace corvane {

namespace {

constexpr const char* kHeader = "#Frequency,    Actual (V),    ADC1 (V),      ADC2 (V)\n";
// A hundred rows with comments fit in a few kilobytes; anything far larger is not such a file.
constexpr size_t kMaxFileBytes = size_t(1) << 20;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Four numbers as "%e,%e,%e,%e" reads them: blanks before each number, the comma straight after it,
// anything after the fourth ignored.
bool parseRow(std::string_view line, VvmCalEntry& row)
{
    std::string text(line);
    const char* p = text.c_str();
    double values[4];
    for (int k = 0; k < 4; ++k) {
        if (k > 0) {
            // The pointer stands right behind the previous number here, so a blank before the
            // comma rejects the row.
            if (*p != ',')
                return false;
            ++p;
        }
        size_t used = 0;
        values[k] = cstrtod(p, &used);
        if (used == 0 || !std::isfinite(values[k]))
            return false;
        p += used;
    }
    row = {values[0], values[1], values[2], values[3]};
    return row.frequency > 0.0 && row.actual >= 0.0 && row.adc1 >= 0.0 && row.adc2 >= 0.0;
}

} // namespace

std::string VvmCalibrationFileText(const VvmCalibrationTable& table, int count)
{
    std::string text = kHeader;
    for (int i = 0; i < count && i < int(kVvmCalibrationRows); ++i) {
        const VvmCalEntry& r = table[size_t(i)];
        // %e keeps seven significant digits: 123456789 Hz is written as 1.234568e+08.
        text += cfmt("%e, %e, %e, %e\n", r.frequency, r.actual, r.adc1, r.adc2);
    }
    return text;
}

bool WriteVvmCalibrationFile(const std::string& path, const VvmCalibrationTable& table, int count, std::string* error)
{
    return writeFileAtomically(path, VvmCalibrationFileText(table, count), error);
}

int ParseVvmCalibrationText(std::string_view text, VvmCalibrationTable& rows)
{
    int count = 0;
    for (std::string_view line : splitLines(text)) {
        if (count >= int(kVvmCalibrationRows))
            break;
        size_t i = 0;
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i == line.size() || line[i] == '#' || line[i] == ';')
            continue;
        VvmCalEntry row;
        // The count advances only for an accepted row, so skipped lines leave no gaps and do not
        // use up the row limit.
        if (parseRow(line.substr(i), row))
            rows[size_t(count++)] = row;
    }
    VvmTerminate(rows, count);
    return count;
}

VvmFileResult ReadVvmCalibrationFile(const std::string& path, VvmCalibrationTable& rows, int& count)
{
    std::string bytes;
    if (!readWholeFile(path, bytes, nullptr, kMaxFileBytes))
        return VvmFileResult::kCannotOpen;
    if (bytes.find('\0') != std::string::npos)
        return VvmFileResult::kNotText;
    // Parsed into a local table so that the early returns above leave the caller's rows and count
    // alone. A text file without a single valid row still succeeds, and replaces the table with an
    // empty one.
    VvmCalibrationTable read{};
    int n = ParseVvmCalibrationText(bytes, read);
    VvmSortRows(read, n);
    rows = read;
    count = n;
    return VvmFileResult::kOk;
}

} // namespace corvane
