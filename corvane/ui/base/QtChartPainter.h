#pragma once
// ChartPainter over a QPainter (a widget, a QImage, a printer page). Borrows the painter for its own
// lifetime; UI thread.

#include "corvane/ui/base/ChartPainter.h"

#include <QPolygon>

class QPainter;

namespace corvane {

class QtChartPainter : public ChartPainter {
public:
    explicit QtChartPainter(QPainter& painter);

    void setPen(uint32_t colour, int width, PenStyle style) override;
    void setBrush(std::optional<uint32_t> colour) override;
    void setFont(const std::string& family, int pixelHeight, bool bold) override;
    void setTextColour(uint32_t colour) override;
    TextExtent textExtent(const std::string& text) const override;
    void clearClip() override;

protected:
    void line(PixelPoint from, PixelPoint to) override;
    void polyline(std::span<const PixelPoint> points) override;
    void rect(PixelRect r) override;
    void fill(PixelRect r, uint32_t colour) override;
    void ellipse(PixelRect r) override;
    void text(PixelPoint anchor, const std::string& text, int align) override;
    void clip(PixelRect r) override;

private:
    QPainter& m_painter;
    uint32_t m_textColour = 0;
    QPolygon m_polygon; // polyline's points, kept for the next call
};

} // namespace corvane
