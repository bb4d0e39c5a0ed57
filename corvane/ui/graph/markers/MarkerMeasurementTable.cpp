/*
 * Holds the measurement texts twice: as a grid for the window and the copy, and as one text with
 * line breaks for each column. Rebuild fixes the headings and rows and blanks the values, and
 * SetCell then fills both forms. Because column texts grow by appending, each refresh has to write
 * a column from row 0 downwards.
 */
#include "corvane/ui/graph/markers/MarkerMeasurementTable.h"

#include "corvane/document/processing/PointProcessing.h"
#include "corvane/res/StringTable.h"
#include "platform/base/Cfmt.h"

namespace corvane {

namespace {

constexpr int kParameterText = 1149;
constexpr int kFrequencyText = 1177;

} // namespace

void MarkerMeasurementTable::Rebuild(int markerFlags, const FlagSet128& types)
{
    m_headers.assign(1, LoadText(kParameterText));
    // Unticked markers leave no gap, so flags of 5 give Marker 1 in column 1 and Marker 3 in
    // column 2.
    for (int k = 1; k <= 9; ++k)
        if ((markerFlags >> (k - 1)) & 1)
            m_headers.push_back(cfmt("Marker %d", k));
    m_columnTexts = {};
    m_columnTexts[0] = LoadText(kFrequencyText);
    m_cells.assign(1, std::vector<std::string>(m_headers.size()));
    m_cells[0][0] = m_columnTexts[0];
    for (int t = 0; t < kDisplayQuantityCount; ++t) {
        if (!types.TestBit(t))
            continue;
        // The labels are joined line by line in row order, which keeps them level with the values
        // in the other column texts.
        m_columnTexts[0] += '\n';
        m_columnTexts[0] += kDisplayQuantityNames[size_t(t)];
        m_cells.emplace_back(m_headers.size());
        m_cells.back()[0] = kDisplayQuantityNames[size_t(t)];
    }
}

std::string MarkerMeasurementTable::SetCell(int row, int column, bool placed, double value)
{
    const std::string text = placed ? cfmt("%f", value) : std::string(" ");
    // Column 0 holds the labels and is refused as well. The caller gets the formatted text even
    // when nothing is stored.
    if (row < 0 || row >= RowCount() || column < 1 || size_t(column) >= m_headers.size())
        return text;
    m_cells[size_t(row)][size_t(column)] = text;
    std::string& columnText = m_columnTexts[size_t(column)];
    if (row == 0)
        columnText = text;
    else
        columnText += '\n' + text;
    return text;
}

std::string MarkerMeasurementTable::CopyText(std::span<const int> rows, std::span<const int> columnOrder) const
{
    std::string out;
    auto appendRow = [&](int r) {
        if (r < 0 || r >= RowCount())
            return;
        bool first = true;
        for (int c : columnOrder) {
            if (c < 0 || size_t(c) >= m_headers.size())
                continue;
            // The separator depends on what was already written and not on the column number, so
            // reordered or skipped columns leave no stray comma.
            if (!first)
                out += ", ";
            out += m_cells[size_t(r)][size_t(c)];
            first = false;
        }
        out += "\r\n";
    };
    if (rows.empty())
        for (int r = 0; r < RowCount(); ++r)
            appendRow(r);
    else
        for (int r : rows)
            appendRow(r);
    return out;
}

} // namespace corvane
