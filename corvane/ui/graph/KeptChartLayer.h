#pragma once
// The graph window's kept grid layer: the pixels of the last recording shown, drawn again only when a
// recording or the area differs, and copied into the output painter set for the repaint. UI thread;
// owned by the view.

#include "corvane/ui/graph/core/ChartLayer.h"

#include <QImage>

class QPainter;

namespace corvane {

class KeptChartLayer : public ChartLayerCache {
public:
    // Where Show puts the layer; null until set, and Show then only keeps it.
    void SetOutput(QPainter* painter) { m_output = painter; }
    void Show(const ChartLayer& layer, const ChartArea& area) override;
    // How many times the layer's pixels were drawn.
    int Redraws() const { return m_redraws; }

private:
    QImage m_pixels;
    ChartLayer m_layer;
    ChartArea m_area{};
    QPainter* m_output = nullptr;
    int m_redraws = 0;
};

} // namespace corvane
