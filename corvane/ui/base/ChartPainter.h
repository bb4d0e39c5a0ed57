#pragma once
// The small painter interface charts draw through. Coordinates arrive as doubles and reach pixels
// through one helper (toPixel: truncated towards zero, clamped to +-kPixelLimit); a shape with a
// non-finite coordinate is skipped, and a polyline breaks at a non-finite point. Colours are Windows
// colour values (red in the low byte), as the document's pens hold them. Implemented over QPainter and
// by a recorder for tests; used on the UI thread by the view that owns it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace corvane {

// Beyond this the raster engine's fixed-point coordinates overflow; nothing visible lies there.
constexpr double kPixelLimit = 1048576.0;

// The pixel of a finite coordinate.
inline int finiteToPixel(double value) { return int(std::clamp(value, -kPixelLimit, kPixelLimit)); }

inline std::optional<int> toPixel(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    return finiteToPixel(value);
}

struct PointD {
    double x;
    double y;
};
struct PixelPoint {
    int x;
    int y;
    bool operator==(const PixelPoint&) const = default;
};
struct PixelRect {
    int left;
    int top;
    int right;
    int bottom;
    bool operator==(const PixelRect&) const = default;
};
struct TextExtent {
    int width;
    int height;
};

enum class PenStyle { Solid, Dash, Dot, DashDot, None };

// Text alignment relative to the anchor point.
enum TextAlign : int {
    kAlignLeft = 0x01,
    kAlignRight = 0x02,
    kAlignHCentre = 0x04,
    kAlignTop = 0x10,
    kAlignBottom = 0x20,
    kAlignVCentre = 0x40,
};

class ChartPainter {
public:
    virtual ~ChartPainter() = default;

    virtual void setPen(uint32_t colour, int width, PenStyle style) = 0;
    // Fill of rectangles and ellipses; nothing: hollow.
    virtual void setBrush(std::optional<uint32_t> colour) = 0;
    // Font by family and pixel height.
    virtual void setFont(const std::string& family, int pixelHeight, bool bold) = 0;
    virtual void setTextColour(uint32_t colour) = 0;
    virtual TextExtent textExtent(const std::string& text) const = 0;
    virtual void clearClip() = 0;

    void drawLine(double x1, double y1, double x2, double y2);
    void drawPolyline(std::span<const PointD> points);
    void drawRect(double left, double top, double right, double bottom);
    void fillRect(double left, double top, double right, double bottom, uint32_t colour);
    void drawEllipse(double left, double top, double right, double bottom);
    void drawText(double x, double y, const std::string& text, int align = kAlignLeft | kAlignTop);
    void setClip(double left, double top, double right, double bottom);

protected:
    virtual void line(PixelPoint from, PixelPoint to) = 0;
    virtual void polyline(std::span<const PixelPoint> points) = 0;
    virtual void rect(PixelRect r) = 0;
    virtual void fill(PixelRect r, uint32_t colour) = 0;
    virtual void ellipse(PixelRect r) = 0;
    virtual void text(PixelPoint anchor, const std::string& text, int align) = 0;
    virtual void clip(PixelRect r) = 0;

private:
    std::vector<PixelPoint> m_run; // drawPolyline's pixels, kept for the next call
};

} // namespace corvane
