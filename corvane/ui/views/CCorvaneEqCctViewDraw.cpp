// Drawing of the equivalent-circuit view: labels, plot frame and grid, traces, the lines at the
// characteristic points, the result rows and the circuit picture, on the screen and on a printed page.

#include "corvane/ui/views/CCorvaneEqCctView.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/eqcct/EqCctPageLayout.h"
#include "corvane/document/records/InstrumentMode.h"
#include "corvane/ui/base/ControlIds.h"
#include "corvane/ui/base/QtChartPainter.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSvgRenderer>

#include <algorithm>

namespace corvane {

namespace {

constexpr int kFramePen = 0;
constexpr int kGridPen = 1;
// Render adds the marker index 0 to 3 to this base, so the characteristic lines use pens 6 to 9.
constexpr int kMarkerPen = 6;
// Render takes the larger of half the area's height and this value, so it decides only for areas
// less than 560 units high.
constexpr int kPictureTop = 280;

// The pictures are drawn as SVG from the view's resources, named after the document's pictures.
QString pictureResource(const std::string& name)
{
    // Only the last extension is cut, so a.b.bmp gives :/eqcct/a.b.svg. Without a dot rfind
    // returns npos and the whole name is kept.
    const std::string base = name.substr(0, name.rfind('.'));
    return QString::fromStdString(":/eqcct/" + base + ".svg");
}

void usePen(QtChartPainter& p, const CCorvaneDoc& doc, int pen)
{
    // An index outside the document's table changes nothing, so whatever is drawn next uses the
    // pen set before.
    if (pen < 0 || size_t(pen) >= doc.penColours.size())
        return;
    p.setPen(doc.penColours[size_t(pen)].colour, int(doc.penColours[size_t(pen)].width), PenStyle::Solid);
}

} // namespace

void CCorvaneEqCctView::SetPicture(const char* name)
{
    // PlacePicture reads the name from the member, so it is stored first. The pointer must not be
    // null.
    m_pictureName = name;
    PlacePicture(width(), height());
}

void CCorvaneEqCctView::PlacePicture(int w, int h)
{
    const EqCctPage page = LayoutEqCctPage(w, h, 1, 1, false);
    // The floor of one pixel keeps the pixmap below from being null, as a null pixmap cannot be
    // painted on.
    const QRect r(page.picture.left, page.picture.top, std::max(1, page.picture.right - page.picture.left),
                  std::max(1, page.picture.bottom - page.picture.top));
    m_picture->setGeometry(r);
    QSvgRenderer renderer(pictureResource(m_pictureName));
    // Without a usable SVG the label is emptied, otherwise the circuit of the earlier selection
    // would stay visible.
    if (!renderer.isValid()) {
        m_picture->clear();
        return;
    }
    QPixmap pixmap(r.size());
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    QSizeF size = renderer.defaultSize();
    // The picture keeps its proportions and is centred: a 200 x 100 drawing in a 300 x 300 label
    // becomes 300 x 150, placed 75 pixels down.
    size.scale(r.size(), Qt::KeepAspectRatio);
    renderer.render(&painter, QRectF(QPointF((r.width() - size.width()) / 2, (r.height() - size.height()) / 2), size));
    painter.end();
    m_picture->setPixmap(pixmap);
}

// Screen and page share this path but differ in two parts: the labels are drawn only on the
// screen, and the picture only on the page, because on the screen m_picture shows it.
void CCorvaneEqCctView::Render(QPainter& painter, int w, int h, bool printing)
{
    painter.fillRect(QRect(0, 0, w, h), Qt::white);
    painter.setPen(Qt::black);
    if (!printing)
        for (const EqCctTextRow& row : EqCctLabelRows(m_labels.data(), m_doc.instrumentMode == kModeTransmission))
            painter.drawText(QRect(row.x, row.y, w, h), Qt::AlignLeft | Qt::AlignTop, qtext(row.text));
    // Measured with the painter's own device, so the spacing of the result rows follows the
    // printer's resolution as well as the screen's. It must precede the result rows, which take it
    // as input.
    m_textHeight = QFontMetrics(painter.font(), painter.device()).boundingRect(qtext(m_labels[0].substr(0, 4))).height();

    const EqCctPage page = LayoutEqCctPage(w, h, m_doc.horizontalDivisions, m_doc.verticalDivisions,
                                           m_doc.graticuleGreyLevel != 0);
    m_resultsDrawn = false;
    if (FitDataPresent() && m_fit.resultsValid) {
        // Row positions are tops, while drawText with a point expects the baseline, hence the
        // added ascent.
        for (const EqCctTextRow& row : EqCctResultTextRows(m_fit.results.data(), m_fit.resultMask, w, h, m_textHeight))
            painter.drawText(QPoint(row.x, row.y + QFontMetrics(painter.font(), painter.device()).ascent()),
                             qtext(row.text));
        m_resultsDrawn = true;
    }

    QtChartPainter chart(painter);
    usePen(chart, m_doc, kFramePen);
    chart.setBrush(std::nullopt);
    chart.drawRect(page.frame.left, page.frame.top, page.frame.right, page.frame.bottom);
    usePen(chart, m_doc, kGridPen);
    for (const EqCctLine& l : page.grid)
        chart.drawLine(l.x1, l.y1, l.x2, l.y2);
    // Traces and marker lines can run past the plot, so both are drawn under this clip. It is
    // lifted before the picture, which has a box of its own.
    chart.setClip(page.plotClip.left, page.plotClip.top, page.plotClip.right, page.plotClip.bottom);
    DrawTraces(painter, w, h);
    if (m_fit.resultsValid && m_resultsDrawn && m_sourceDataSet) {
        for (int k = 0; k < 4; ++k) {
            // A negative index means the fit has no point for this line; the other lines are still
            // drawn.
            if (m_fit.markerIndex[size_t(k)] < 0)
                continue;
            usePen(chart, m_doc, kMarkerPen + k);
            const EqCctLine l = EqCctMarkerLine(m_fit.markerIndex[size_t(k)], m_sourceDataSet->pointCount, w, h);
            chart.drawLine(l.x1, l.y1, l.x2, l.y2);
        }
    }
    chart.clearClip();

    if (printing) {
        QSvgRenderer renderer(pictureResource(m_pictureName));
        if (renderer.isValid()) {
            // For an area of 1000 x 800 the box starts at y 400 and measures 440 x 360. The
            // drawing sits in its top left corner instead of being centred.
            const QRectF box(page.picture.left, std::max(h / 2, kPictureTop), w * 45 / 100 - 10, h * 45 / 100);
            QSizeF size = renderer.defaultSize();
            size.scale(box.size(), Qt::KeepAspectRatio);
            renderer.render(&painter, QRectF(box.topLeft(), size));
        }
    }
}

void CCorvaneEqCctView::DrawTraces(QPainter& painter, int w, int h)
{
    if (!m_sourceDataSet)
        return;
    QtChartPainter chart(painter);
    const double origin = m_doc.fromZero ? 0.0 : m_doc.scanStart;
    const ScanDataSet& set = *m_sourceDataSet;
    // Source 0 is the scan, which needs data and at least four processed points before its trace
    // appears. For a store this test is always true.
    const bool sourceShown = !(m_dataSource == 0 && (!m_doc.scanDataPresent || m_doc.processedPointCount < 4));
    const bool simulationShown = m_doc.showSimulationData && m_doc.networkSimulationSet.pointCount >= 2;
    struct Side {
        int type;
        double top, bottom;
        // Index 0 holds the source's values and index 1 the simulation's; the visibility test and
        // the pen choice below rely on that order.
        const double* values[2];
    };
    const Side sides[2] = {
        {m_leftAxisType, m_leftAxisTop, m_leftAxisBottom, {m_leftArray, m_leftSimArray}},
        {m_rightAxisType, m_rightAxisTop, m_rightAxisBottom, {m_rightArray, m_rightSimArray}},
    };
    for (int side = 0; side < 2; ++side) {
        const Side& s = sides[side];
        if (s.type == -1)
            continue;
        for (int k = 0; k < 2; ++k) {
            if (!s.values[k] || !(k == 0 ? sourceShown : simulationShown))
                continue;
            const auto points = EqCctTracePoints(s.values[k], set.pointCount, set.start, set.stop,
                                                 {origin, m_doc.scanStop, s.top, s.bottom}, w, h);
            std::vector<PointD> line;
            line.reserve(points.size());
            for (const EqCctTracePoint& p : points)
                line.push_back({p.x, p.y});
            usePen(chart, m_doc, EqCctTracePen(m_dataSource, side, k));
            chart.drawPolyline(line);
        }
    }
}

void CCorvaneEqCctView::Print(QPrinter& printer)
{
    QPainter painter(&printer);
    if (!painter.isActive())
        return;
    const QRect pageRect = printer.pageRect(QPrinter::DevicePixel).toRect();
    const EqCctRect page{0, 0, pageRect.width(), pageRect.height()};
    // Printers may resolve the two directions differently: 600 by 300 dots per inch (vertical by
    // horizontal) gives 2.0. An unknown horizontal resolution counts as square dots.
    const double aspect = printer.physicalDpiX() > 0 ? double(printer.physicalDpiY()) / printer.physicalDpiX() : 1.0;
    const EqCctRect area = EqCctPrintArea(page, std::max(width(), 1), std::max(height(), 1), aspect);
    // The pens belong to the document and Render reads them from there, so they are switched back
    // afterwards; otherwise the next screen paint would use the print pens.
    m_doc.CreateTracePens(true);
    Render(painter, area.right - area.left, area.bottom - area.top, true);
    m_doc.CreateTracePens(false);
}

void CCorvaneEqCctView::PrintCommand(bool withDialog)
{
    QPrinter printer(QPrinter::HighResolution);
    if (withDialog) {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    Print(printer);
}

void CCorvaneEqCctView::PrintPreview()
{
    QPrintPreviewDialog preview(this);
    // The dialog emits this each time it needs its pages again, so Print may run several times for
    // one preview.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) { Print(*printer); });
    preview.exec();
}

} // namespace corvane
