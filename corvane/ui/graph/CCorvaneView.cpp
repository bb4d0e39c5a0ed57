/*
 * Keeps the chart in a retained image and copies that image to the screen on each paint. A change
 * that needs a new picture goes through Invalidate, which sets the dirty flag; paintEvent then
 * renders, or waits on a timer when the last render is too recent. DrawNewPoints instead adds to
 * the existing image and leaves the flag alone. The axis and scale methods pass their work to the
 * core, while the zoom and label methods write document fields directly.
 */
#include "corvane/ui/graph/CCorvaneView.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/ui/base/QtChartPainter.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace corvane {

namespace {

constexpr double kZoomStep = 1.2;
constexpr double kZoomMin = 1.0;
constexpr double kZoomMax = 10.0;

} // namespace

CCorvaneView::CCorvaneView(CCorvaneDoc& doc, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_core(doc), m_services(doc), m_layers(m_core, m_services)
{
    // The core is given the address of a member, which the destructor takes back before the
    // members are destroyed.
    m_core.SetLayerHooks(&m_layers);
    // The picture covers the whole client area: no background erase, no system double buffer needed.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_coalesce.setSingleShot(true);
    // A plain update is enough: the postponed paint left m_dirty set, so the next one renders.
    connect(&m_coalesce, &QTimer::timeout, this, [this] { update(); });
    m_doc.RegisterView(static_cast<GraphViewPort*>(this));
}

CCorvaneView::~CCorvaneView()
{
    m_core.SetLayerHooks(nullptr);
    m_doc.UnregisterView(static_cast<GraphViewPort*>(this));
}

ChartArea CCorvaneView::ClientArea() const { return {0, 0, width(), height()}; }

void CCorvaneView::SetFontPixelHeight(int pixels)
{
    m_fontPixelHeight = std::max(1, pixels);
    Invalidate();
}

void CCorvaneView::Invalidate()
{
    m_dirty = true;
    update();
}

void CCorvaneView::Render()
{
    // At least 1 x 1, because a QImage with a zero side is null and cannot be painted on.
    const QSize size(std::max(1, width()), std::max(1, height()));
    if (m_image.size() != size)
        m_image = QImage(size, QImage::Format_RGB32);
    QPainter painter(&m_image);
    QtChartPainter chart(painter);
    // The grid layer borrows the local painter for this one draw and must drop it before the
    // painter goes out of scope.
    m_gridLayer.SetOutput(&painter);
    m_core.DrawChart(chart, ClientArea(), m_fontPixelHeight, &m_gridLayer);
    m_gridLayer.SetOutput(nullptr);
    m_dirty = false;
    m_sinceRender.start();
}

const QImage& CCorvaneView::RenderNow()
{
    Render();
    return m_image;
}

void CCorvaneView::paintEvent(QPaintEvent* event)
{
    const bool resized = m_image.size() != QSize(std::max(1, width()), std::max(1, height()));
    if (m_dirty || resized) {
        // A new size is rendered at once, as the old image no longer fits the widget. Otherwise a
        // paint 5 ms after the last render starts the timer with 11 ms and shows the old picture
        // meanwhile.
        const qint64 elapsed = m_sinceRender.isValid() ? m_sinceRender.elapsed() : kRefreshIntervalMs;
        if (!resized && elapsed < kRefreshIntervalMs) {
            // A running timer is not restarted, so a stream of requests cannot keep pushing the
            // render back.
            if (!m_coalesce.isActive())
                m_coalesce.start(int(kRefreshIntervalMs - elapsed));
        } else {
            Render();
        }
    }
    QPainter painter(this);
    painter.drawImage(event->rect(), m_image, event->rect());
}

void CCorvaneView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_dirty = true;
}

void CCorvaneView::UpdateFromDocument()
{
    m_core.UpdateFromDocument();
    Invalidate();
}

void CCorvaneView::AutoscaleAxes()
{
    m_core.AutoscaleAxes();
    Invalidate();
}

// The segment goes into the retained picture, so a later repaint of an unchanged picture keeps it.
void CCorvaneView::DrawNewPoints()
{
    // An image that does not match the widget is left alone; the resize has set m_dirty, so the
    // next paint renders in full.
    if (m_image.isNull() || m_image.size() != QSize(width(), height()))
        return;
    QPainter painter(&m_image);
    QtChartPainter chart(painter);
    m_core.DrawNewPoints(chart, ClientArea());
    update();
}

void CCorvaneView::SetLogFrequencyScale(bool logarithmic)
{
    m_core.SetLogFrequencyScale(logarithmic);
    Invalidate();
}

void CCorvaneView::UpdateLogAxisLimits() { m_core.UpdateLogAxisLimits(); }

bool CCorvaneView::IsLogVertical() const { return m_core.State().logVertical; }

// The three lock setters ask for no repaint here, unlike the scale setters.
void CCorvaneView::SetLockLeftAxis(int state) { m_core.SetLockLeftAxis(state); }

void CCorvaneView::SetLockRightAxis(int state) { m_core.SetLockRightAxis(state); }

void CCorvaneView::SetLockFrequencyAxis(int state) { m_core.SetLockFrequencyAxis(state); }

void CCorvaneView::SetLogVerticalScale(int state)
{
    m_core.SetLogVerticalScale(state);
    Invalidate();
}

void CCorvaneView::OnLogFrequencyScale() { SetLogFrequencyScale(!m_core.State().logFrequencyAxis); }

// Left x 0.9, right x 9.0, label-1 y 1.0, label-2 y 2.1; left blocks anchored left, right ones right.
void CCorvaneView::OnResetLabelPositions()
{
    m_doc.leftAxisLabelXLocn = m_doc.leftAxisLabel2XLocn = 0.9;
    m_doc.rightAxisLabelXLocn = m_doc.rightAxisLabel2XLocn = 9.0;
    m_doc.leftAxisLabelYLocn = m_doc.rightAxisLabelYLocn = 1.0;
    m_doc.leftAxisLabel2YLocn = m_doc.rightAxisLabel2YLocn = 2.1;
    auto& labels = m_core.State().axisLabels;
    labels[0].anchor = labels[2].anchor = 0;
    labels[1].anchor = labels[3].anchor = 1;
    Invalidate();
}

void CCorvaneView::OnZoomIn()
{
    m_doc.zoomLevel = std::clamp(m_doc.zoomLevel * kZoomStep, kZoomMin, kZoomMax);
    m_doc.markerPlacementPending = 1;
    Invalidate();
}

void CCorvaneView::OnZoomOut()
{
    // Clamping makes the steps uneven at the top: zooming in from 9.0 stops at 10.0 instead of
    // 10.8, and zooming out from there gives 8.33.
    m_doc.zoomLevel = std::clamp(m_doc.zoomLevel / kZoomStep, kZoomMin, kZoomMax);
    m_doc.markerPlacementPending = 1;
    Invalidate();
}

void CCorvaneView::OnZoomReset()
{
    m_doc.zoomLevel = kZoomMin;
    m_doc.markerPlacementPending = 1;
    Invalidate();
}

} // namespace corvane
