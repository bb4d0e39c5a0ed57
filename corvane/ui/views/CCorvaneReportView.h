#pragma once
// The report view: the right-hand pane that lists the scan plan's points with one column per
// displayed quantity of the scan, of each shown store and of the simulation; it gains a row's values
// point by point during a scan, copies single columns to the clipboard and prints itself as a
// paginated table. UI thread; a Qt child of the frame's splitter; registers with the document while
// it exists and serves the document's ReportViewPort and the frame's command route.

#include "corvane/document/ReportViewPort.h"
#include "corvane/ui/base/CommandRouter.h"
#include "corvane/ui/views/ReportColumns.h"

#include <QTableView>

#include <string>

class QMenu;
class QPainter;
class QPrinter;

namespace corvane {

class CCorvaneDoc;
class ReportTableModel;

// Pagination of a printed report: rows per page and page count for a printable height and a line
// height in device pixels. Five lines of every page go to the rules, the header and the footer; a
// page always holds one row at least, and an empty report still prints its one header page.
struct ReportPrintLayout {
    int linesPerPage = 1;
    int pages = 1;
};
ReportPrintLayout ComputeReportPrintLayout(int printableHeight, int lineHeight, int rowCount);

class CCorvaneReportView : public QTableView, public ReportViewPort, public CommandTarget {
    Q_OBJECT
public:
    static constexpr int kColumnWidth = 100;

    explicit CCorvaneReportView(CCorvaneDoc& doc, QWidget* parent = nullptr);
    ~CCorvaneReportView() override;

    // ReportViewPort
    void SetupColumns() override;
    void FillRows() override;
    void AddScanPoint() override;
    int RowCount() const override;
    std::vector<int> ColumnOrder() const override;
    bool IsRowSelected(int row) const override;
    std::string ItemText(int row, int column) const override;

    // CommandTarget: printing (57607 with the print dialog, 57608 at once, 57609 preview), the
    // document's copy of all columns (32811) and the column copies of the context menu.
    bool OnCommand(int id) override;
    bool HasCommandHandler(int id) const override;

    // Puts list column `column` (its logical index) on the clipboard: the selected rows' cells, or
    // every row's when none is selected, trimmed and each ended by CR LF, as "CSV" (text/csv) and as
    // plain text. A column that does not exist leaves the clipboard emptied; false then.
    bool CopyColumn(int column);
    // Prints every page the printer's range asks for (all when it names none).
    void Print(QPrinter& printer);
    // The pagination Print uses on this printer with the view's font and the present rows.
    ReportPrintLayout PrintLayout(QPrinter& printer) const;

    int ColumnCount() const;
    QString HeaderText(int column) const;
    const ReportColumns& Columns() const { return m_columns; }
    QMenu* ContextMenu() const { return m_menu; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void RebuildContextMenu();
    void WriteValues(const std::vector<double>* values, int column, int steps);
    void PrintPage(QPainter& painter, QPrinter& printer, int page, const ReportPrintLayout& layout,
                   const std::string& date);
    // 57607 asks for the printer and the pages first; 57608 prints every page on the default printer.
    void PrintCommand(bool withDialog);
    void PrintPreview();

    CCorvaneDoc& m_doc;
    ReportTableModel* m_model;
    QMenu* m_menu = nullptr;
    ReportColumns m_columns;
    unsigned m_storesShown = 0; // as the last column rebuild found them
};

} // namespace corvane
