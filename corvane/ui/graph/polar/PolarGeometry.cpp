/*
 * Turns areas, polar values and circles into pixel coordinates for the circular charts. A frame
 * fixes centre and radius, offsets are computed relative to that centre, and arcs and clipped
 * segments work in absolute pixels. Nothing is kept between calls.
 */
#include "corvane/ui/graph/polar/PolarGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvane {

PolarFrame MakePolarFrame(const ChartArea& area, double zoom, PixelPoint pan)
{
    PolarFrame f;
    const int W = area.width;
    const int H = area.height;
    // An area of 800 by 600 gives 18 * 600 / 40 = 270, and a zoom of 1.5 makes the radius 405.
    f.baseRadius = 18 * std::min(W, H) / 40;
    f.radius = int(f.baseRadius * zoom);
    f.centreX = (area.left + area.left + W) / 2 + pan.x;
    f.centreY = (area.top + area.top + H) / 2 + pan.y;
    f.circle = {f.centreX - f.radius, f.centreY - f.radius, f.centreX + f.radius, f.centreY + f.radius};
    return f;
}

PointD PolarOffset(double rho, double thetaDegrees)
{
    // The angle is negated because screen y grows downward: 90 degrees gives (0, -rho), straight
    // up.
    const double phi = -thetaDegrees * std::numbers::pi / 180.0;
    return {std::trunc(rho * std::cos(phi)), std::trunc(rho * std::sin(phi))};
}

PointD ReflectionPixel(const PolarFrame& f, Complex gamma)
{
    const double degrees = std::atan2(gamma.imag(), gamma.real()) * 180.0 / std::numbers::pi;
    return AtCentre(f, PolarOffset(std::abs(gamma) * f.radius, degrees));
}

void AppendArc(std::vector<PointD>& out, double cx, double cy, double r, PointD from, PointD to)
{
    // Angles counter-clockwise on screen: y is flipped.
    const double a1 = std::atan2(-(from.y - cy), from.x - cx);
    double a2 = std::atan2(-(to.y - cy), to.x - cx);
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    // The end angle must exceed the start for a counter-clockwise sweep; equal angles become a
    // full turn.
    while (a2 <= a1)
        a2 += kTwoPi;
    if (a2 - a1 > kTwoPi - 1e-12)
        a2 = a1 + kTwoPi;
    const double sweep = a2 - a1;
    // Chord steps of about 2 pixels, bounded so a huge zoomed circle stays cheap.
    const int steps = std::clamp(int(std::ceil(sweep * r / 2.0)), 8, 4096);
    // Both ends are included, so steps + 1 points are appended. A full circle of radius 270 takes
    // 849 steps.
    for (int i = 0; i <= steps; ++i) {
        const double a = a1 + sweep * i / steps;
        out.push_back({cx + r * std::cos(a), cy - r * std::sin(a)});
    }
}

bool ClipSegmentToCircle(PointD& a, PointD& b, double cx, double cy, double r)
{
    // |a + t (b - a) - c|^2 = r^2: t^2 dd + 2 t (d.e) + (e.e - r^2) = 0 with d = b - a, e = a - c.
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double ex = a.x - cx;
    const double ey = a.y - cy;
    const double dd = dx * dx + dy * dy;
    const double de = dx * ex + dy * ey;
    const double ee = ex * ex + ey * ey - r * r;
    // A segment of no length would divide by zero below, so it is judged as a point.
    if (dd == 0.0)
        return ee <= 0.0;
    const double disc = de * de - dd * ee;
    // Written as a negation so that NaN is rejected too.
    if (!(disc >= 0.0))
        return false;
    const double root = std::sqrt(disc);
    // For a segment from the centre to (300, 0) and r = 270, t0 is 0 and t1 is 0.9, so b becomes
    // (270, 0).
    const double t0 = std::max(0.0, (-de - root) / dd);
    const double t1 = std::min(1.0, (-de + root) / dd);
    if (t0 > t1)
        return false;
    // The new b still needs the old a, so a is replaced last.
    const PointD start{a.x + t0 * dx, a.y + t0 * dy};
    b = {a.x + t1 * dx, a.y + t1 * dy};
    a = start;
    return true;
}

} // namespace corvane
