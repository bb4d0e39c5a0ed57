#pragma once
// What the markers say on the chart: the glyph at each placed marker, the block of read-out lines in
// the marker's colour, the difference or Q lines of the two arithmetic rows, and the measurement
// columns of the marker measurements window. Draws through the ChartPainter inside the graph view's
// paint (UI thread); writes the block rectangles of the view state and the records' glyph positions.

#include "corvane/ui/base/ChartPainter.h"
#include "corvane/ui/graph/core/ChartMapping.h"
#include "corvane/ui/graph/markers/MarkerPlacement.h"

#include <optional>
#include <string>

namespace corvane {

// The read-out line of marker i (0..8), at most 255 characters.
std::string MarkerReadoutLine(int i, const MarkerPoint& m, bool polar, const DocumentSettings& s);

// The line of an arithmetic row for markers p and q, or nothing when the shown quantity (Q, or the
// value difference) is not below 1e9 in magnitude.
std::optional<std::string> ArithmeticLine(int p, int q, const MarkerPoint& a, const MarkerPoint& b, bool showQ,
                                          const DocumentSettings& s);

// Filled triangle with its tip at (x, y), 2 size high, in the marker pen, filled with `fill`; a
// number >= 0 is written right- and bottom-aligned at its top-left corner.
void DrawMarkerGlyph(ChartPainter& p, const PenSetting& pen, uint32_t fill, int x, int y, int number, int size);

struct MarkerDrawOptions {
    bool polar = false;
    bool printing = false;
    bool imageCopy = false; // the chart is rendered for the clipboard
    int glyphSize = 3;      // "Marker display size", or the print size scaled to the page
};

// Glyphs, read-out lines, arithmetic rows and the measurement block; always 1.
int DrawMarkers(ChartPainter& p, const ChartArea& area, const MarkerDrawOptions& options, MarkerContext& ctx,
                const MarkerPoints& points, GraphViewState& view);

} // namespace corvane
