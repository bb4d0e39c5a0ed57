#pragma once
// The marker measurements table without its window: column headings for the ticked markers, one row
// per selected display quantity, the cell texts and the ten column texts the chart draws, and the
// comma-separated copy. Plain data; UI thread; owned by CMarkerMeasurementDialog.

#include "corvane/document/records/FlagSet128.h"

#include <array>
#include <span>
#include <string>
#include <vector>

namespace corvane {

class MarkerMeasurementTable {
public:
    static constexpr int kColumnTexts = 10;

    // Columns: "Parameter", then "Marker %d" for each marker i + 1 with bit i of `markerFlags`; rows:
    // "Frequency (MHz)", then the name of each display type in `types`, ascending. Cells blank.
    void Rebuild(int markerFlags, const FlagSet128& types);

    // The cell text ("%f" of value when placed, else one blank) into (row, column); row 0 replaces
    // the column text, other rows append a line to it. Out-of-table cells change nothing.
    std::string SetCell(int row, int column, bool placed, double value);

    const std::vector<std::string>& Headers() const { return m_headers; }
    int RowCount() const { return int(m_cells.size()); }
    const std::string& Cell(int row, int column) const { return m_cells[size_t(row)][size_t(column)]; }
    const std::array<std::string, kColumnTexts>& ColumnTexts() const { return m_columnTexts; }

    // Rows `rows` (all rows when empty), each its cells in `columnOrder` joined by ", " and ended by
    // CR LF; the heading row is not included.
    std::string CopyText(std::span<const int> rows, std::span<const int> columnOrder) const;

private:
    std::vector<std::string> m_headers;
    std::vector<std::vector<std::string>> m_cells; // [row][column], column 0 the labels
    std::array<std::string, kColumnTexts> m_columnTexts;
};

} // namespace corvane
