#pragma once
// A chart layer as the pixel-level operations its drawing gave a ChartPainter, in order: equal layers
// draw equal pixels, so a screen can keep the pixels of a layer and show them again while its
// recording stays the same. Plain data and painters; UI thread; owned by whoever records.

#include "corvane/ui/base/ChartPainter.h"
#include "corvane/ui/graph/core/ChartMapping.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

class ChartLayer {
public:
    void Clear();
    bool operator==(const ChartLayer&) const = default;

    // Every operation into p, as the recorded drawing gave them.
    void Replay(ChartPainter& p) const;
    // Only the state changes (pen, brush, font, text colour, clip): p is left in the state the
    // recorded drawing left its painter in.
    void ReplayState(ChartPainter& p) const;

private:
    friend class ChartLayerRecorder;
    // State changes first, then the drawing operations from Line on.
    enum class Kind : uint8_t { Pen, Brush, NoBrush, Font, TextColour, NoClip, Clip, Line, Polyline, Rect, Fill, Ellipse, Text };
    struct Op {
        Kind kind;
        int v[4];         // coordinates; a pen's width; a font's height; a polyline's first point and count
        uint32_t colour;  // pen, brush, fill or text colour
        int flags;        // pen style, bold, text alignment
        std::string text; // text, font family
        bool operator==(const Op&) const = default;
    };
    // `points`: a polyline's buffer, needed for drawing operations only.
    void Apply(ChartPainter& p, const Op& op, std::vector<PointD>* points) const;

    std::vector<Op> m_ops;
    std::vector<PixelPoint> m_points; // of all polylines
};

// Records into a ChartLayer; fonts go on to `measure` as well, whose text extents it answers with.
class ChartLayerRecorder : public ChartPainter {
public:
    ChartLayerRecorder(ChartLayer& layer, ChartPainter& measure) : m_layer(layer), m_measure(measure) {}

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
    using Kind = ChartLayer::Kind;
    void Push(Kind kind, int a = 0, int b = 0, int c = 0, int d = 0, uint32_t colour = 0, int flags = 0,
              const std::string& text = {});

    ChartLayer& m_layer;
    ChartPainter& m_measure;
};

// Where a chart's unchanging layer (background, grid, scales, captions) goes on a screen.
class ChartLayerCache {
public:
    virtual ~ChartLayerCache() = default;
    // Puts `layer` into the output over `area`: from pixels kept from an equal layer over an area of
    // the same place and size, else drawn anew and kept.
    virtual void Show(const ChartLayer& layer, const ChartArea& area) = 0;
};

} // namespace corvane
