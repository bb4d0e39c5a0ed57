// The printed page and the clipboard picture with notes: header, the chart scaled with the screen's
// aspect ratio, the marker-measurement block, the body text and the footer, laid out anew for every
// page; then the chart is drawn into the rectangle found.

#include "corvane/ui/graph/CCorvaneView.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/ToolWindowPort.h"
#include "corvane/res/StringTable.h"
#include "corvane/ui/base/QtChartPainter.h"
#include "corvane/ui/graph/markers/MarkerServices.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>
#include <ctime>
#include <string>

namespace corvane {

namespace {

constexpr int kWrap = Qt::TextWordWrap | Qt::TextExpandTabs;
constexpr int kBasePointTenths = 10 * 10; // 10 pt when no printer font is chosen
constexpr int kBlockGap = 10;

// The notes' text with the printing time appended when asked (strftime, the locale's formats).
QString withDate(const std::string& text, bool date)
{
    std::string out = text;
    if (date) {
        std::string format = LoadText(415);
        const size_t hash = format.find("%#x");
        if (hash != std::string::npos)
            format.replace(hash, 3, "%x"); // the '#' flag is the other platform's; same date here
        char buffer[128];
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        if (std::strftime(buffer, sizeof buffer, format.c_str(), &local))
            out += buffer;
    }
    return QString::fromUtf8(out.c_str());
}

QFont pointFont(int tenths)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(tenths / 10.0);
    return font;
}

} // namespace

struct CCorvaneView::PageLayout {
    QRect chart;        // the chart's drawing rectangle, before the centring offset
    QPoint offset;      // where its top-left lands on the page
    int footerBottom = 0;
    int basePointTenths = kBasePointTenths;
};

CCorvaneView::PageLayout CCorvaneView::LayOutPage(QPainter& painter, const QRect& page, bool printing)
{
    CCorvaneDoc& d = m_doc;
    GraphViewState& s = m_core.State();
    PageLayout out;
    const int L = page.left(), T = page.top(), R = page.right() + 1, B = page.bottom() + 1;
    const int Cw = std::max(1, width()), Ch = std::max(1, height());
    painter.save();
    if (d.printerFontPointSize)
        painter.setFont(pointFont(d.printerFontPointSize));
    const QString header = withDate(d.headerText, d.putDateInHeader);
    const QString footer = withDate(d.footerText, d.putDateInFooter);
    const QString body = QString::fromUtf8(d.printNotesBody.c_str());
    const QRect measure(R / 10, 0, 8 * R / 10, 20);
    const QFontMetrics fm = painter.fontMetrics();
    auto heightOf = [&](const QString& text, int flags) {
        return text.isEmpty() ? 0 : fm.boundingRect(measure, flags, text).height();
    };
    int bodyHeight = heightOf(body, kWrap);
    const int headerHeight = heightOf(header, kWrap | Qt::AlignHCenter);
    const int footerHeight = heightOf(footer, kWrap | Qt::AlignHCenter);

    const MarkerMeasurementSink* block = nullptr;
    int blockHeight = 0;
    if (d.markerMeasurementsShown)
        block = dynamic_cast<const MarkerMeasurementSink*>(d.GetToolWindow(ToolWindowKind::MarkerMeasurement));
    if (block) {
        blockHeight = kBlockGap;
        if (block->ShowOnPrintout())
            blockHeight += heightOf(QString::fromUtf8(block->ColumnTexts()[0].c_str()), 0);
    }

    // The chart keeps the screen's aspect ratio, corrected by the device's pixel aspect. It spans the
    // page's width when it then fits the height the header, footer, marker block and notes leave, else
    // it takes that height. Notes that do not fit beside it get at most a third of the page; empty notes
    // take nothing.
    const double aspect = double(painter.device()->logicalDpiX()) / painter.device()->logicalDpiY();
    const double sx = double(R - L) / Cw;
    const int widthFitHeight = int(Ch * sx * aspect);
    const int fixedHeight = headerHeight + footerHeight + blockHeight;
    if (widthFitHeight + bodyHeight > (B - T) - fixedHeight)
        bodyHeight = std::min(bodyHeight, (B - T) / 3);
    const int room = std::max(1, (B - T) - fixedHeight - bodyHeight);
    QRect D;
    if (widthFitHeight <= room) {
        s.fontScale = sx;
        D = QRect(L, T, R - L, std::max(1, widthFitHeight));
    } else {
        const double sy = double(room) / Ch;
        s.fontScale = sy;
        D = QRect(L, T, std::clamp(int(Cw * sy / aspect), 1, R - L), room);
    }
    if (printing)
        d.CreateTracePens(true);
    d.markerPlacementPending = 1;

    const int chartTop = T + headerHeight;
    const int blockTop = chartTop + D.height();
    const int bodyTop = blockTop + blockHeight;
    const int footerTop = printing ? B - footerHeight : bodyTop + bodyHeight;
    if (block && block->ShowOnPrintout()) {
        int x = R / 10;
        for (const std::string& column : block->ColumnTexts()) {
            if (column.empty())
                continue;
            const QString text = QString::fromUtf8(column.c_str());
            const QRect r = fm.boundingRect(QRect(x, blockTop, 1, 1), Qt::AlignLeft | Qt::AlignTop, text);
            painter.drawText(r, Qt::AlignLeft | Qt::AlignTop, text);
            x = r.right() + 1 + kBlockGap;
        }
    }
    painter.drawText(QRect(L, T, R - L, headerHeight), kWrap | Qt::AlignHCenter, header);
    painter.drawText(QRect(R / 10, bodyTop, 8 * R / 10, bodyHeight), kWrap, body);
    painter.drawText(QRect(L, footerTop, R - L, footerHeight), kWrap | Qt::AlignHCenter, footer);
    painter.restore();

    out.chart = D;
    out.offset = QPoint(L + (R - L - D.width()) / 2, chartTop);
    out.footerBottom = footerTop + footerHeight;
    out.basePointTenths = d.printerFontTracePointSize ? d.printerFontTracePointSize : kBasePointTenths;
    s.fontHeight = 0;
    return out;
}

void CCorvaneView::DrawPage(QPainter& painter, const QRect& page, bool printing)
{
    painter.fillRect(page, Qt::white);
    const PageLayout layout = LayOutPage(painter, page, printing);
    m_layers.SetOutput(printing, !printing);
    painter.save();
    painter.translate(layout.offset);
    QtChartPainter chart(painter);
    // Base font: the chosen point size in device pixels.
    const int pixels = std::max(1, int(layout.basePointTenths / 10.0 * painter.device()->logicalDpiY() / 72.0));
    m_core.DrawChart(chart, {0, 0, layout.chart.width(), layout.chart.height()}, pixels);
    painter.restore();
    m_layers.SetOutput(false, false);
    m_core.State().fontScale = 1.0; // the screen's label fonts follow its own font alone
    m_doc.CreateTracePens(false);
    m_doc.markerPlacementPending = 1;
    m_doc.printNotesDrawing = 0;
}

void CCorvaneView::PrintTo(QPrinter& printer)
{
    QPainter painter(&printer);
    DrawPage(painter, QRect(0, 0, painter.device()->width(), painter.device()->height()), true);
}

void CCorvaneView::PrintCommand(bool withDialog)
{
    QPrinter printer(QPrinter::HighResolution);
    if (withDialog) {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    PrintTo(printer);
    Invalidate();
}

void CCorvaneView::PrintPreview()
{
    QPrintPreviewDialog preview(this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) { PrintTo(*printer); });
    preview.exec();
    Invalidate();
}

bool CCorvaneView::CopyToClipboard()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    if (!m_doc.printNotesDrawing) {
        clipboard->setImage(RenderNow().copy());
        return true;
    }
    // First pass on twice the client height finds the footer's bottom; the picture is cut there.
    const QRect first(0, 0, std::max(1, width()), 2 * std::max(1, height()));
    QImage probe(first.size(), QImage::Format_RGB32);
    int bottom = first.height();
    {
        QPainter painter(&probe);
        bottom = LayOutPage(painter, first, false).footerBottom;
    }
    QImage picture(QSize(first.width(), std::max(1, bottom)), QImage::Format_RGB32);
    {
        QPainter painter(&picture);
        DrawPage(painter, QRect(QPoint(0, 0), picture.size()), false);
    }
    clipboard->setImage(picture);
    Invalidate();
    return true;
}

} // namespace corvane
