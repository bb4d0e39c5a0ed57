/*
 * Turns drawing calls into a flat list of operations and plays them back into another painter. The
 * recorder appends to the layer's operations, while the points of all polylines share one array
 * that the operations index. Text sizes can't come from the recording, so the recorder asks a
 * second painter for them.
 */
#include "corvane/ui/graph/core/ChartLayer.h"

namespace corvane {

void ChartLayer::Clear()
{
    // Both lists go together, since polyline operations hold indices into the points.
    m_ops.clear();
    m_points.clear();
}

// Pixel coordinates pass the painter's conversion unchanged, so the replay reaches the same pixels.
void ChartLayer::Apply(ChartPainter& p, const Op& op, std::vector<PointD>* points) const
{
    const int* v = op.v;
    switch (op.kind) {
    case Kind::Pen: p.setPen(op.colour, v[0], PenStyle(op.flags)); break;
    case Kind::Brush: p.setBrush(op.colour); break;
    case Kind::NoBrush: p.setBrush(std::nullopt); break;
    case Kind::Font: p.setFont(op.text, v[0], op.flags != 0); break;
    case Kind::TextColour: p.setTextColour(op.colour); break;
    case Kind::NoClip: p.clearClip(); break;
    case Kind::Clip: p.setClip(v[0], v[1], v[2], v[3]); break;
    case Kind::Line: p.drawLine(v[0], v[1], v[2], v[3]); break;
    case Kind::Polyline:
        // One buffer serves all polylines of a replay, so the points of the one before must go
        // first.
        points->clear();
        for (int i = v[0]; i < v[0] + v[1]; ++i)
            points->push_back({double(m_points[size_t(i)].x), double(m_points[size_t(i)].y)});
        p.drawPolyline(*points);
        break;
    case Kind::Rect: p.drawRect(v[0], v[1], v[2], v[3]); break;
    case Kind::Fill: p.fillRect(v[0], v[1], v[2], v[3], op.colour); break;
    case Kind::Ellipse: p.drawEllipse(v[0], v[1], v[2], v[3]); break;
    case Kind::Text: p.drawText(v[0], v[1], op.text, op.flags); break;
    }
}

void ChartLayer::Replay(ChartPainter& p) const
{
    std::vector<PointD> points;
    for (const Op& op : m_ops)
        Apply(p, op, &points);
}

void ChartLayer::ReplayState(ChartPainter& p) const
{
    // Polyline, the one kind that uses the buffer, sorts after Line, so the null pointer passed
    // here is never followed.
    for (const Op& op : m_ops)
        if (op.kind < Kind::Line)
            Apply(p, op, nullptr);
}

// Slots an operation doesn't use get a fixed default, because layer equality compares every field
// and a stray value would force a redraw.
void ChartLayerRecorder::Push(Kind kind, int a, int b, int c, int d, uint32_t colour, int flags, const std::string& text)
{
    m_layer.m_ops.push_back({kind, {a, b, c, d}, colour, flags, text});
}

void ChartLayerRecorder::setPen(uint32_t colour, int width, PenStyle style)
{
    Push(Kind::Pen, width, 0, 0, 0, colour, int(style));
}

void ChartLayerRecorder::setBrush(std::optional<uint32_t> colour)
{
    // A separate kind for no brush keeps it distinct from a brush of colour 0.
    if (colour)
        Push(Kind::Brush, 0, 0, 0, 0, *colour);
    else
        Push(Kind::NoBrush);
}

void ChartLayerRecorder::setFont(const std::string& family, int pixelHeight, bool bold)
{
    Push(Kind::Font, pixelHeight, 0, 0, 0, 0, bold ? 1 : 0, family);
    // The measuring painter needs the font at once, or the next textExtent would answer for an
    // older one. Other state changes are only recorded.
    m_measure.setFont(family, pixelHeight, bold);
}

void ChartLayerRecorder::setTextColour(uint32_t colour) { Push(Kind::TextColour, 0, 0, 0, 0, colour); }

TextExtent ChartLayerRecorder::textExtent(const std::string& text) const { return m_measure.textExtent(text); }

void ChartLayerRecorder::clearClip() { Push(Kind::NoClip); }

void ChartLayerRecorder::line(PixelPoint a, PixelPoint b) { Push(Kind::Line, a.x, a.y, b.x, b.y); }

void ChartLayerRecorder::polyline(std::span<const PixelPoint> points)
{
    // The first index is read before the points are added: with 5 points stored and 3 new ones the
    // operation holds 5 and 3, and Apply reads points 5 to 7.
    Push(Kind::Polyline, int(m_layer.m_points.size()), int(points.size()));
    m_layer.m_points.insert(m_layer.m_points.end(), points.begin(), points.end());
}

void ChartLayerRecorder::rect(PixelRect r) { Push(Kind::Rect, r.left, r.top, r.right, r.bottom); }

void ChartLayerRecorder::fill(PixelRect r, uint32_t colour) { Push(Kind::Fill, r.left, r.top, r.right, r.bottom, colour); }

void ChartLayerRecorder::ellipse(PixelRect r) { Push(Kind::Ellipse, r.left, r.top, r.right, r.bottom); }

void ChartLayerRecorder::text(PixelPoint anchor, const std::string& s, int align)
{
    Push(Kind::Text, anchor.x, anchor.y, 0, 0, 0, align, s);
}

void ChartLayerRecorder::clip(PixelRect r) { Push(Kind::Clip, r.left, r.top, r.right, r.bottom); }

} // namespace corvane
