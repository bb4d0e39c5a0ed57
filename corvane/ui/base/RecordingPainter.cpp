/*
 * Turns each drawing or state call into one line of text in ops, in call order, and draws nothing.
 * Colours are written as the raw value in six hex digits. The font height is the only other state,
 * kept because textExtent answers from it, so setFont affects later measurements as well as the
 * record.
 */
#include "corvane/ui/base/RecordingPainter.h"

#include "platform/base/Cfmt.h"

namespace corvane {

namespace {

// The edges are printed as passed in, with no width or height worked out from them.
std::string rectText(const char* name, PixelRect r) { return cfmt("%s %d %d %d %d", name, r.left, r.top, r.right, r.bottom); }

} // namespace

void RecordingPainter::setPen(uint32_t colour, int width, PenStyle style)
{
    // The style is written as the enumerator's number, so reordering PenStyle changes the recorded
    // text.
    ops.push_back(cfmt("pen %06X %d %d", unsigned(colour), width, int(style)));
}

void RecordingPainter::setBrush(std::optional<uint32_t> colour)
{
    ops.push_back(colour ? cfmt("brush %06X", unsigned(*colour)) : std::string("brush none"));
}

void RecordingPainter::setFont(const std::string& family, int pixelHeight, bool bold)
{
    m_fontHeight = pixelHeight;
    ops.push_back(cfmt("font %s %d %d", family.c_str(), pixelHeight, bold ? 1 : 0));
}

void RecordingPainter::setTextColour(uint32_t colour) { ops.push_back(cfmt("textcolour %06X", unsigned(colour))); }

// The size counts bytes, so a two-byte UTF-8 character is 14 wide; "abc" at height 12 measures 21
// by 12.
TextExtent RecordingPainter::textExtent(const std::string& text) const { return {int(text.size()) * 7, m_fontHeight}; }

void RecordingPainter::clearClip() { ops.push_back("noclip"); }

void RecordingPainter::line(PixelPoint a, PixelPoint b) { ops.push_back(cfmt("line %d %d %d %d", a.x, a.y, b.x, b.y)); }

void RecordingPainter::polyline(std::span<const PixelPoint> points)
{
    // An empty span still records the bare word.
    std::string s = "polyline";
    for (const PixelPoint& p : points)
        s += cfmt(" %d %d", p.x, p.y);
    ops.push_back(std::move(s));
}

void RecordingPainter::rect(PixelRect r) { ops.push_back(rectText("rect", r)); }

void RecordingPainter::fill(PixelRect r, uint32_t colour)
{
    ops.push_back(rectText("fill", r) + cfmt(" %06X", unsigned(colour)));
}

void RecordingPainter::ellipse(PixelRect r) { ops.push_back(rectText("ellipse", r)); }

void RecordingPainter::text(PixelPoint a, const std::string& s, int align)
{
    ops.push_back(cfmt("text %d %d %d '%s'", a.x, a.y, align, s.c_str()));
}

void RecordingPainter::clip(PixelRect r) { ops.push_back(rectText("clip", r)); }

} // namespace corvane
