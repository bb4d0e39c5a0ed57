#pragma once
// The cells of the report table: column titles and one text per row and column, shown read-only by
// the report view. UI thread; owned by the report view (its Qt parent).

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <vector>

namespace corvane {

class ReportTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ReportTableModel(QObject* parent = nullptr);

    // New columns and `rows` empty rows; every earlier cell goes.
    void Reset(const QStringList& titles, int rows);
    // Writes one cell without telling the views; CellsChanged tells them once for a batch.
    void SetCellQuiet(int row, int column, QString text);
    void CellsChanged(int firstRow, int lastRow);
    QString Cell(int row, int column) const;
    QString Title(int column) const { return m_titles.value(column); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_titles;
    int m_rows = 0;
    std::vector<QString> m_cells; // row-major
};

} // namespace corvane
