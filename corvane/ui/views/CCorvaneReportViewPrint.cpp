// Printing of the report view: a rule, the column titles, one page's rows, a rule and the footer
// with the page numbers and the date printing began.

#include "corvane/ui/views/CCorvaneReportView.h"

#include "corvane/res/StringTable.h"
#include "corvane/ui/base/ControlIds.h"
#include "corvane/ui/views/ReportTableModel.h"
#include "platform/base/Cfmt.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>
#include <ctime>

namespace corvane {

namespace {

constexpr int kTextPageFooter = 451;
constexpr int kLeftIndent = 10; // device pixels before each column's text and the rules
// Lines of a page that carry no row: the top gap, the rule, the titles, the closing rule, the footer.
constexpr int kReservedLines = 5;

std::string printDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[128] = {};
    std::strftime(text, sizeof text, "%A, %d %B, %Y", &local);
    return text;
}

} // namespace

// The same pagination serves the page count and every page, so no row falls between pages.
ReportPrintLayout ComputeReportPrintLayout(int printableHeight, int lineHeight, int rowCount)
{
    ReportPrintLayout layout;
    if (lineHeight > 0)
        layout.linesPerPage = std::max(1, printableHeight / lineHeight - kReservedLines);
    const int rows = std::max(rowCount, 0);
    layout.pages = std::max(1, rows / layout.linesPerPage + (rows % layout.linesPerPage ? 1 : 0));
    return layout;
}

ReportPrintLayout CCorvaneReportView::PrintLayout(QPrinter& printer) const
{
    const QFontMetrics metrics(font(), &printer);
    return ComputeReportPrintLayout(int(printer.pageRect(QPrinter::DevicePixel).height()), metrics.height(),
                                    RowCount());
}

void CCorvaneReportView::Print(QPrinter& printer)
{
    const ReportPrintLayout layout = PrintLayout(printer);
    const std::string date = printDate();
    const int first = printer.fromPage() > 0 ? printer.fromPage() : 1;
    const int last = printer.toPage() > 0 ? std::min(printer.toPage(), layout.pages) : layout.pages;
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    painter.setFont(QFont(font(), &printer));
    for (int page = first; page <= last; ++page) {
        if (page > first)
            printer.newPage();
        PrintPage(painter, printer, page, layout, date);
    }
    painter.end();
}

void CCorvaneReportView::PrintPage(QPainter& painter, QPrinter& printer, int page, const ReportPrintLayout& layout,
                                   const std::string& date)
{
    const QRectF area = printer.pageRect(QPrinter::DevicePixel);
    const int right = int(area.width());
    const QFontMetrics metrics = painter.fontMetrics();
    const int line = metrics.height();
    const int ascent = metrics.ascent(); // text is placed by its top, as the rows are counted
    auto text = [&](int x, int y, const QString& s) { painter.drawText(x, y + ascent, s); };

    int y = line;
    painter.drawLine(kLeftIndent, y, right, y);
    y += line;

    // Columns in the order the user dragged them into, scaled from the screen to the page.
    const QHeaderView* header = horizontalHeader();
    int screenWidth = viewport()->width();
    if (screenWidth <= 0)
        screenWidth = std::max(1, header->length());
    const double scale = area.width() / screenWidth;
    std::vector<std::pair<int, int>> columns; // logical index, x
    double x = 0.0;
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        columns.emplace_back(logical, int(x));
        x += header->sectionSize(logical) * scale;
    }
    for (const auto& [column, cx] : columns)
        text(cx + kLeftIndent, y, m_model->Title(column));
    y += line;

    const int firstRow = (page - 1) * layout.linesPerPage;
    for (int row = firstRow; row < firstRow + layout.linesPerPage && row < RowCount(); ++row) {
        for (const auto& [column, cx] : columns)
            text(cx + kLeftIndent, y, m_model->Cell(row, column));
        y += line;
    }

    painter.drawLine(kLeftIndent, y + line / 2, right, y + line / 2);
    text(kLeftIndent, y + line, qtext(cfmt(LoadText(kTextPageFooter), page, layout.pages, date.c_str())));
}

void CCorvaneReportView::PrintCommand(bool withDialog)
{
    QPrinter printer(QPrinter::HighResolution);
    if (withDialog) {
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(1, PrintLayout(printer).pages);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    Print(printer);
}

void CCorvaneReportView::PrintPreview()
{
    QPrintPreviewDialog preview(this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) { Print(*printer); });
    preview.exec();
}

} // namespace corvane
