/*
 * Holds the report's texts in one flat row-major vector and serves them to Qt views. Reset fixes
 * the shape; after that the owner fills cells quietly and announces a range of rows with
 * CellsChanged, so a large update costs one signal instead of one per cell.
 */
#include "corvane/ui/views/ReportTableModel.h"

namespace corvane {

ReportTableModel::ReportTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void ReportTableModel::Reset(const QStringList& titles, int rows)
{
    beginResetModel();
    m_titles = titles;
    m_rows = rows > 0 ? rows : 0;
    // Sized from the new titles and row count, so both must be set first. With 3 columns, row 2
    // column 1 lies at index 2 * 3 + 1 = 7.
    m_cells.assign(size_t(m_rows) * size_t(m_titles.size()), QString());
    endResetModel();
}

void ReportTableModel::SetCellQuiet(int row, int column, QString text)
{
    // A write outside the current shape is dropped, so a late update after a smaller Reset cannot
    // reach past the vector.
    if (row < 0 || row >= m_rows || column < 0 || column >= m_titles.size())
        return;
    m_cells[size_t(row) * size_t(m_titles.size()) + size_t(column)] = std::move(text);
}

void ReportTableModel::CellsChanged(int firstRow, int lastRow)
{
    if (m_rows == 0 || m_titles.isEmpty() || lastRow < firstRow)
        return;
    // The range spans all columns, and its rows are clamped to the table, so a caller may pass a
    // range that runs over either end.
    Q_EMIT dataChanged(index(qMax(firstRow, 0), 0), index(qMin(lastRow, m_rows - 1), int(m_titles.size()) - 1),
                       {Qt::DisplayRole});
}

QString ReportTableModel::Cell(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_titles.size())
        return {};
    return m_cells[size_t(row) * size_t(m_titles.size()) + size_t(column)];
}

// A table has no child rows, so a valid parent gives 0; Qt expects this of flat models.
int ReportTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int ReportTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return Cell(index.row(), index.column());
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return Title(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

} // namespace corvane
