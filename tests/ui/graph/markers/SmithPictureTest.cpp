#include "MarkerFixture.h"

#include "corvane/ui/base/QtChartPainter.h"
#include "corvane/ui/graph/markers/MarkerReadouts.h"
#include "corvane/ui/graph/polar/CircularChart.h"

#include <QImage>
#include <QPainter>

#include <cmath>

using namespace corvane;

namespace {

using SmithPictureTest = corvane::test::MarkerFixture;

// Windows colour value (red in the low byte) as the QImage pixel.
QRgb rgbOf(uint32_t c) { return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

} // namespace

// A series RLC resonance swept across the chart, two markers on it; the picture goes to /tmp for a look.
TEST_F(SmithPictureTest, SmithChartWithMarkersRendersThroughQPainter)
{
    // Z = 20 + j(wL - 1/wC) with resonance at 6 MHz, on 50 ohms.
    const int n = 201;
    std::vector<double> mag(n), ang(n);
    const double L = 2e-6;
    const double C = 1.0 / (std::pow(2 * M_PI * 6e6, 2) * L);
    for (int k = 0; k < n; ++k) {
        const double w = 2 * M_PI * (1e6 + k * 10e6 / (n - 1));
        const Complex z(20.0, w * L - 1.0 / (w * C));
        const Complex g = cdiv(z - 50.0, z + 50.0);
        mag[size_t(k)] = std::abs(g);
        ang[size_t(k)] = std::arg(g) * 180.0 / M_PI;
    }
    trace = mag;
    scan.pointCount = n;
    view.leftTypes[0] = 8;
    view.leftAxisType = 8;
    view.rightTypes[0] = 9;
    view.rightAxisType = 9;
    view.rightScanArrays[0] = &ang;
    view.polarDisplay = view.smithChart = true;
    view.textExtent = {30, 13};
    settings.leftAxisTop = 1.0;
    settings.leftAxisBottom = 0.0;
    marker(0, kTracking, kMinimum);            // the resonance: 20 ohm, |rho| = 3/7
    marker(1, kManual).frequency = 9e6;

    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter qp(&image);
        QtChartPainter p(qp);
        p.setFont("Arial", 13, false);
        p.setBrush(settings.penColours[19].colour);
        CircularChart chart(settings, view);
        ChartSources sources{};
        sources[0] = {&scan, true};
        chart.SetSources(sources);
        const ChartArea area{0, 0, 800, 600};
        chart.Draw(p, area, true, true);
        MarkerContext ctx = context();
        PlaceMarkers(ctx, points);
        MarkerDrawOptions o;
        o.polar = true;
        DrawMarkers(p, area, o, ctx, points, view);
    }
    ASSERT_TRUE(image.save("/tmp/corvane-smith-markers.png"));

    // The minimum sits at gamma = -3/7 on the real axis: R = 270, x = 400 - trunc(270 x 3/7).
    ASSERT_TRUE(points[0].Placed);
    EXPECT_NEAR(points[0].Value, 3.0 / 7.0, 1e-3);
    EXPECT_NEAR(points[0].Position, 6e6, 50e3);
    EXPECT_EQ(marker::GlyphX(settings.markers[0]), 400 - 115);
    EXPECT_EQ(marker::GlyphY(settings.markers[0]), 300);
    // The glyph's fill just above its tip, and the trace colour on the trace near the resonance.
    EXPECT_EQ(image.pixel(285, 297), rgbOf(settings.penColours[19].colour));
    int traceColoured = 0;
    for (int dx = -3; dx <= 3; ++dx)
        for (int dy = -3; dy <= 3; ++dy)
            traceColoured += image.pixel(285 + dx, 310 + dy) == rgbOf(settings.penColours[2].colour);
    EXPECT_GT(traceColoured, 0);
}
