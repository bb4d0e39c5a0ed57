/*
 * Keeps a recorded chart layer as an image and copies it to the output painter, replaying the
 * recording only when its operations, place or size change.
 */
#include "corvane/ui/graph/KeptChartLayer.h"

#include "corvane/ui/base/QtChartPainter.h"

#include <QPainter>

namespace corvane {

void KeptChartLayer::Show(const ChartLayer& layer, const ChartArea& area)
{
    const QSize size(std::max(1, area.width), std::max(1, area.height));
    const bool sameArea = m_pixels.size() == size && m_area.left == area.left && m_area.top == area.top;
    if (!sameArea || !(layer == m_layer)) {
        if (m_pixels.size() != size)
            m_pixels = QImage(size, QImage::Format_RGB32);
        QPainter painter(&m_pixels);
        // The recording holds output coordinates, so the shift brings area.left and area.top to
        // pixel 0,0.
        painter.translate(-area.left, -area.top);
        QtChartPainter chart(painter);
        layer.Replay(chart);
        m_layer = layer;
        m_area = area;
        ++m_redraws;
    }
    if (m_output)
        m_output->drawImage(area.left, area.top, m_pixels);
}

} // namespace corvane
