#pragma once
// Geometry of the circular charts: chart radius and centre from the drawing area, zoom and pan, the
// pixel of a polar point or a reflection coefficient, arcs as polylines and segment clipping to the
// chart circle. Plain functions; any thread.

#include "corvane/ui/base/ChartPainter.h"
#include "corvane/ui/graph/core/ChartMapping.h"
#include "platform/base/ComplexMath.h"

#include <vector>

namespace corvane {

struct PolarFrame {
    int centreX = 0;    // chart centre, pixels of the caller (pan included)
    int centreY = 0;
    int baseRadius = 0; // m = 18 min(W, H) / 40, integer
    int radius = 0;     // R = trunc(m * zoom)
    PixelRect circle{}; // centre +- R: the square around the chart circle
};

// Centre ((left + right) / 2 + pan x, (top + bottom) / 2 + pan y), R = trunc(trunc(18 min(W, H) / 40) zoom).
PolarFrame MakePolarFrame(const ChartArea& area, double zoom, PixelPoint pan);

// Offset from the centre of radius rho at theta degrees counter-clockwise from the right-hand axis:
// (trunc(rho cos phi), trunc(rho sin phi)) with phi = -theta pi / 180 (screen y grows downward).
PointD PolarOffset(double rho, double thetaDegrees);

// Pixel of a point given relative to the frame's centre.
inline PointD AtCentre(const PolarFrame& f, PointD offset) { return {f.centreX + offset.x, f.centreY + offset.y}; }

// Pixel of reflection coefficient gamma on a Smith chart: radius |gamma| R, angle arg(gamma).
PointD ReflectionPixel(const PolarFrame& f, Complex gamma);

// Appends the arc of the circle (cx, cy, r) drawn counter-clockwise as seen on screen from the ray
// through `from` to the ray through `to`; equal rays give the whole circle. Steps of about 2 pixels.
void AppendArc(std::vector<PointD>& out, double cx, double cy, double r, PointD from, PointD to);

// Cuts segment a-b to the disc (cx, cy, r); false when no part of it lies inside.
bool ClipSegmentToCircle(PointD& a, PointD& b, double cx, double cy, double r);

} // namespace corvane
