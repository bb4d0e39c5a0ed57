#pragma once
// ChartPainter that records every primitive as a line of text with its pixel coordinates, for tests
// that check what a chart drew. Text extents are fixed: 7 pixels a character by the font's height.

#include "corvane/ui/base/ChartPainter.h"

#include <string>
#include <vector>

namespace corvane {

class RecordingPainter : public ChartPainter {
public:
    // One entry a primitive or state change: "line 1 2 3 4", "polyline 0 0 5 5 9 9", "rect ...",
    // "fill l t r b #colour", "ellipse ...", "text x y align 'text'", "clip ...", "pen colour width style",
    // "brush colour|none", "font family height bold", "textcolour colour", "noclip".
    std::vector<std::string> ops;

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
    int m_fontHeight = 12;
};

} // namespace corvane
