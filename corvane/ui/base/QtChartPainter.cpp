/*
 * Draws chart primitives by turning the program's colours, pen styles and pixel rectangles into
 * QPainter calls. Pen, brush, font and clip live in the borrowed painter, while the text colour is
 * held here and becomes the pen only while text is drawn. Text is measured with the painter's
 * current font, so setFont has to come before textExtent and text for the sizes to agree.
 */
#include "corvane/ui/base/QtChartPainter.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

namespace corvane {

namespace {

// Windows colour value: red in bits 0-7, green 8-15, blue 16-23.
QColor toColour(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

Qt::PenStyle toStyle(PenStyle s)
{
    switch (s) {
    case PenStyle::Solid: return Qt::SolidLine;
    case PenStyle::Dash: return Qt::DashLine;
    case PenStyle::Dot: return Qt::DotLine;
    case PenStyle::DashDot: return Qt::DashDotLine;
    case PenStyle::None: return Qt::NoPen;
    }
    // Reached by a value that no case handles; such a pen draws solid.
    return Qt::SolidLine;
}

// PixelRect's right and bottom are exclusive, but QRect's corner constructor includes both
// corners, hence the minus one: left 10 and right 20 give a QRect of width 10.
QRect toQRect(PixelRect r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

} // namespace

QtChartPainter::QtChartPainter(QPainter& painter) : m_painter(painter) {}

void QtChartPainter::setPen(uint32_t colour, int width, PenStyle style)
{
    QPen pen(toColour(colour));
    pen.setWidth(width);
    pen.setStyle(toStyle(style));
    m_painter.setPen(pen);
}

void QtChartPainter::setBrush(std::optional<uint32_t> colour)
{
    m_painter.setBrush(colour ? QBrush(toColour(*colour)) : QBrush(Qt::NoBrush));
}

void QtChartPainter::setFont(const std::string& family, int pixelHeight, bool bold)
{
    QFont font(QString::fromStdString(family));
    // Qt does not accept a pixel size of zero or less, so such heights become 1.
    font.setPixelSize(pixelHeight > 0 ? pixelHeight : 1);
    font.setBold(bold);
    m_painter.setFont(font);
}

void QtChartPainter::setTextColour(uint32_t colour) { m_textColour = colour; }

TextExtent QtChartPainter::textExtent(const std::string& s) const
{
    const QFontMetrics metrics(m_painter.font());
    return {metrics.horizontalAdvance(QString::fromUtf8(s.c_str())), metrics.height()};
}

void QtChartPainter::clearClip() { m_painter.setClipping(false); }

void QtChartPainter::line(PixelPoint from, PixelPoint to) { m_painter.drawLine(from.x, from.y, to.x, to.y); }

void QtChartPainter::polyline(std::span<const PixelPoint> points)
{
    m_polygon.resize(qsizetype(points.size()));
    QPoint* q = m_polygon.data();
    for (const PixelPoint& p : points)
        *q++ = QPoint(p.x, p.y);
    m_painter.drawPolyline(m_polygon);
}

void QtChartPainter::rect(PixelRect r) { m_painter.drawRect(toQRect(r)); }

void QtChartPainter::fill(PixelRect r, uint32_t colour) { m_painter.fillRect(toQRect(r), toColour(colour)); }

void QtChartPainter::ellipse(PixelRect r) { m_painter.drawEllipse(toQRect(r)); }

void QtChartPainter::text(PixelPoint anchor, const std::string& s, int align)
{
    const QString t = QString::fromUtf8(s.c_str());
    const QFontMetrics metrics(m_painter.font());
    const int w = metrics.horizontalAdvance(t);
    int x = anchor.x;
    if (align & kAlignRight)
        x -= w;
    else if (align & kAlignHCentre)
        x -= w / 2;
    // drawText wants the baseline, so top alignment moves down by the ascent. With ascent 12,
    // descent 4 and anchor y 100, the baseline is 112 for top, 96 for bottom and 104 for centre.
    int y = anchor.y + metrics.ascent();
    if (align & kAlignBottom)
        y = anchor.y - metrics.descent();
    else if (align & kAlignVCentre)
        y = anchor.y + (metrics.ascent() - metrics.descent()) / 2;
    // QPainter draws text in the pen's colour, so the current pen is saved and put back for the
    // next line or outline.
    const QPen pen = m_painter.pen();
    m_painter.setPen(toColour(m_textColour));
    m_painter.drawText(x, y, t);
    m_painter.setPen(pen);
}

void QtChartPainter::clip(PixelRect r) { m_painter.setClipRect(toQRect(r)); }

} // namespace corvane
