/*
 * Formats fit results for display and for a log, both from one table of string ids and scales. A
 * row number is at once the index into that table, the index into the results and the bit in the
 * mask, so header and data line built from the same mask have matching columns. The log is put
 * together in memory and written back whole.
 */
#include "corvane/document/eqcct/EqCctResultRows.h"

#include "corvane/res/StringTable.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Cfmt.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace corvane {

namespace {

constexpr size_t kRowTextLimit = 255;
constexpr size_t kHeaderProbe = 255; // bytes of the file's first line compared with the header
constexpr int kSpareRow = 483;

// The position in the list is the row number, so reordering entries changes what every mask and
// result array means. A scale of 1e-6 turns 8000000 into 8. Rows past the end of the list get the
// spare text and scale 0.
constexpr std::array<EqCctRowFormat, kEqCctRowCount> makeFormats()
{
    std::array<EqCctRowFormat, kEqCctRowCount> f{};
    const EqCctRowFormat used[] = {
        {468, 1e-6}, {469, 1e-6}, {485, 1e-6}, {470, 1e-6}, {471, 1e-6}, {472, 1e-6},
        {473, 1e-6}, {484, 1e-6}, {474, 1.0},  {475, 1.0},  {476, 1000.0}, {477, 1e12},
        {478, 1.0},  {479, 1.0},  {480, 1e12}, {482, 1.0},  {481, 1.0},
    };
    for (size_t i = 0; i < f.size(); ++i)
        f[i] = i < std::size(used) ? used[i] : EqCctRowFormat{kSpareRow, 0.0};
    return f;
}

// Trailing blanks off, a final comma off, trailing blanks off again.
std::string trimList(std::string s)
{
    auto trimRight = [](std::string& t) {
        while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
            t.pop_back();
    };
    trimRight(s);
    if (!s.empty() && s.back() == ',')
        s.pop_back();
    trimRight(s);
    return s;
}

bool shown(uint32_t mask, int row) { return (mask >> row) & 1u; }

} // namespace

const std::array<EqCctRowFormat, kEqCctRowCount> kEqCctRowFormats = makeFormats();

std::string FormatResultRow(int row, double value)
{
    if (row < 0 || row >= kEqCctRowCount)
        return {};
    const EqCctRowFormat& f = kEqCctRowFormats[size_t(row)];
    // The loaded string is itself the format, so each string named in the table must take exactly
    // one floating-point value.
    std::string text = cfmt(LoadText(f.stringId), value * f.scale);
    if (text.size() > kRowTextLimit)
        text.resize(kRowTextLimit);
    return text;
}

std::string EqCctLogHeader(uint32_t mask)
{
    std::string line = "ident, ";
    for (int row = 0; row < kEqCctRowCount; ++row) {
        if (!shown(mask, row))
            continue;
        const std::string text = LoadText(kEqCctRowFormats[size_t(row)].stringId);
        // "Zero phase: %.8f MHz" gives the name "Zero phase". A text with neither sign is kept
        // whole, since substr accepts npos as a length.
        line += text.substr(0, text.find_first_of(":=")) + ", ";
    }
    // Removes the separator left by the last row; with an empty mask "ident, " becomes "ident".
    return trimList(line);
}

std::string EqCctLogDataLine(const std::string& label, const EqCctResults& results, uint32_t mask)
{
    std::string line = label + ", ";
    for (int row = 0; row < kEqCctRowCount; ++row)
        if (shown(mask, row))
            line += cfmt("%#+012.8e,", results[size_t(row)]);
    return trimList(line);
}

bool AppendEqCctLog(const std::string& path, const std::string& label, const EqCctResults& results, uint32_t mask,
                    std::string* error)
{
    std::string content;
    {
        // Binary mode keeps the "\r\n" line ends as they are, for the comparison below and for
        // writing back.
        std::ifstream in(path, std::ios::binary);
        if (in.is_open()) {
            content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (in.bad()) {
                if (error)
                    *error = std::strerror(errno);
                return false;
            }
        }
    }
    const std::string header = EqCctLogHeader(mask);
    if (content.empty()) {
        content = header + "\r\n";
    } else {
        const std::string probe = content.substr(0, kHeaderProbe);
        // Only the first line of the file is compared. A log begun with other columns therefore
        // gets a header before each line added with this mask, even if the previous addition used
        // the same one.
        if (probe.substr(0, probe.find_first_of("\r\n")) != header)
            content += header + "\r\n";
    }
    content += EqCctLogDataLine(label, results, mask) + "\r\n";
    return writeFileAtomically(path, content, error);
}

} // namespace corvane
