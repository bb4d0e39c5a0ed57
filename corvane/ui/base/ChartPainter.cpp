/*
 * Turns shapes in double coordinates into whole pixels and hands them to the protected virtual
 * functions that a concrete painter implements. Points and rectangles convert all or nothing: one
 * non-finite coordinate means the virtual function is not called.
 */
#include "corvane/ui/base/ChartPainter.h"

namespace corvane {

namespace {

// Infinity gives no point, while a large finite value is clamped: 3.9 becomes 3, -3.9 becomes -3
// and 2000000 becomes 1048576.
std::optional<PixelPoint> toPoint(double x, double y)
{
    auto px = toPixel(x);
    auto py = toPixel(y);
    if (!px || !py)
        return std::nullopt;
    return PixelPoint{*px, *py};
}

std::optional<PixelRect> toRect(double left, double top, double right, double bottom)
{
    auto a = toPoint(left, top);
    auto b = toPoint(right, bottom);
    if (!a || !b)
        return std::nullopt;
    return PixelRect{a->x, a->y, b->x, b->y};
}

} // namespace

void ChartPainter::drawLine(double x1, double y1, double x2, double y2)
{
    auto a = toPoint(x1, y1);
    auto b = toPoint(x2, y2);
    if (a && b)
        line(*a, *b);
}

void ChartPainter::drawPolyline(std::span<const PointD> points)
{
    std::vector<PixelPoint>& run = m_run;
    // Sized for the longest possible run, with all points finite, so run[n++] stays in bounds.
    run.resize(points.size());
    size_t n = 0;
    // Draws the run gathered so far and starts a new one; a lone point is dropped, so A, B, NaN, C
    // gives just the line A to B.
    auto flush = [&] {
        if (n >= 2)
            polyline(std::span<const PixelPoint>(run.data(), n));
        n = 0;
    };
    for (const PointD& p : points) {
        if (std::isfinite(p.x) && std::isfinite(p.y))
            run[n++] = {finiteToPixel(p.x), finiteToPixel(p.y)};
        else
            flush();
    }
    flush();
}

void ChartPainter::drawRect(double left, double top, double right, double bottom)
{
    if (auto r = toRect(left, top, right, bottom))
        rect(*r);
}

void ChartPainter::fillRect(double left, double top, double right, double bottom, uint32_t colour)
{
    if (auto r = toRect(left, top, right, bottom))
        fill(*r, colour);
}

void ChartPainter::drawEllipse(double left, double top, double right, double bottom)
{
    if (auto r = toRect(left, top, right, bottom))
        ellipse(*r);
}

void ChartPainter::drawText(double x, double y, const std::string& s, int align)
{
    if (auto a = toPoint(x, y))
        text(*a, s, align);
}

void ChartPainter::setClip(double left, double top, double right, double bottom)
{
    // Without a valid rectangle clip() is not called.
    if (auto r = toRect(left, top, right, bottom))
        clip(*r);
}

} // namespace corvane
