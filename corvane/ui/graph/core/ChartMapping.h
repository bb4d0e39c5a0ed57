#pragma once
// The one mapping from axis values to chart pixels. The plot box spans 10%..90% of the drawing area in
// both directions; y grows downwards. Results are doubles: the painter truncates them toward zero and
// clamps them (toPixel), and skips non-finite ones. Plain functions; any thread.

namespace corvane {

// Drawing area: origin and size in pixels.
struct ChartArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// x = left + (((v - start) * 0.8) / (stop - start) + 0.1) * W
inline double MapX(double v, double start, double stop, const ChartArea& a)
{
    return a.left + ((((v - start) * 0.8) / (stop - start)) + 0.1) * a.width;
}

// y = top + ((1 - (v - bottom) / (top - bottom)) * 0.8 + 0.1) * H
inline double MapY(double v, double bottom, double top, const ChartArea& a)
{
    return a.top + ((1.0 - (v - bottom) / (top - bottom)) * 0.8 + 0.1) * a.height;
}

// Division line i of n: trunc((10 + 80 i / n) * size / 100), in doubles.
inline double DivisionLine(int i, int n, int size) { return (10.0 + 80.0 * i / n) * size / 100.0; }

} // namespace corvane
