#include "corvane/ui/graph/polar/PolarGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace corvane;

namespace {

// Reflection coefficient of impedance z on a z0 line: (z - z0) / (z + z0).
Complex gammaOf(Complex z, double z0) { return cdiv(z - z0, z + z0); }

} // namespace

TEST(PolarGeometry, RadiusAndCentreFollowAreaZoomAndPan)
{
    const ChartArea area{0, 0, 1000, 600};
    const PolarFrame unzoomed = MakePolarFrame(area, 1.0, {0, 0});
    EXPECT_EQ(unzoomed.baseRadius, 270);
    EXPECT_EQ(unzoomed.radius, 270);
    EXPECT_EQ(unzoomed.centreX, 500);
    EXPECT_EQ(unzoomed.centreY, 300);
    EXPECT_EQ(unzoomed.circle, (PixelRect{230, 30, 770, 570}));

    // Two zoom-in steps of 1.2: trunc(270 x 1.44) = 388, past the 600-pixel height.
    const PolarFrame zoomed = MakePolarFrame(area, 1.2 * 1.2, {0, 0});
    EXPECT_EQ(zoomed.radius, 388);
    EXPECT_LT(zoomed.circle.top, 0);

    const PolarFrame panned = MakePolarFrame(ChartArea{20, 10, 1000, 600}, 1.0, {-40, 25});
    EXPECT_EQ(panned.centreX, 20 + 500 - 40);
    EXPECT_EQ(panned.centreY, 10 + 300 + 25);
}

TEST(PolarGeometry, ReflectionCoefficientsLandWhereTheClosedFormPutsThem)
{
    const PolarFrame f = MakePolarFrame(ChartArea{0, 0, 1000, 600}, 1.0, {0, 0});
    struct Case {
        const char* what;
        Complex gamma;
        double x, y;
    } cases[] = {
        {"matched load: centre", gammaOf({50, 0}, 50), 500, 300},
        {"open: right end of the axis", {1, 0}, 770, 300},
        {"short: left end", {-1, 0}, 230, 300},
        {"+j: top of the circle", {0, 1}, 500, 30},
        {"-j: bottom", {0, -1}, 500, 570},
        // 100 ohm on 50: gamma = 1/3, x = 500 + trunc(270/3).
        {"100 ohm", gammaOf({100, 0}, 50), 590, 300},
        // j50 on 50: gamma = j, inductive reactance plots above the axis.
        {"+j50 ohm", gammaOf({0, 50}, 50), 500, 30},
        // |gamma| 0.5 at 45 degrees: offsets trunc(135 cos 45) = 95, trunc(-135 sin 45) = -95.
        {"0.5 at 45 degrees", std::polar(0.5, std::numbers::pi / 4), 595, 205},
        {"magnitude above 1 lies outside the circle", {1.5, 0}, 905, 300},
    };
    for (const Case& c : cases) {
        const PointD p = ReflectionPixel(f, c.gamma);
        EXPECT_DOUBLE_EQ(p.x, c.x) << c.what;
        EXPECT_DOUBLE_EQ(p.y, c.y) << c.what;
    }

    // Zoomed 1.44 and panned: R = 388, gamma 0.5 at -60 degrees.
    const PolarFrame z = MakePolarFrame(ChartArea{0, 0, 1000, 600}, 1.44, {30, -20});
    const PointD p = ReflectionPixel(z, std::polar(0.5, -std::numbers::pi / 3));
    EXPECT_DOUBLE_EQ(p.x, 530 + std::trunc(194 * 0.5));
    EXPECT_DOUBLE_EQ(p.y, 280 + std::trunc(194 * std::sin(std::numbers::pi / 3)));
}

TEST(PolarGeometry, ArcsRunCounterClockwiseOnScreen)
{
    std::vector<PointD> arc;
    // From the rightmost point to the top: the upper quarter, y decreasing (screen up).
    AppendArc(arc, 0, 0, 100, {100, 0}, {0, -100});
    ASSERT_GE(arc.size(), 9u);
    EXPECT_NEAR(arc.front().x, 100, 1e-9);
    EXPECT_NEAR(arc.back().y, -100, 1e-9);
    for (const PointD& p : arc) {
        EXPECT_LE(p.y, 1e-9);
        EXPECT_NEAR(std::hypot(p.x, p.y), 100, 1e-9);
    }
    // Equal rays: the whole circle.
    arc.clear();
    AppendArc(arc, 10, 10, 50, {60, 10}, {60, 10});
    EXPECT_NEAR(arc.front().x, arc.back().x, 1e-9);
    bool reachedLeft = false;
    for (const PointD& p : arc)
        reachedLeft = reachedLeft || p.x < -39;
    EXPECT_TRUE(reachedLeft);
}

TEST(PolarGeometry, SegmentsAreCutToTheDisc)
{
    struct Case {
        PointD a, b;
        bool inside;
        PointD wantA, wantB;
    } cases[] = {
        {{-5, 0}, {5, 0}, true, {-5, 0}, {5, 0}},        // wholly inside
        {{-20, 0}, {20, 0}, true, {-10, 0}, {10, 0}},    // through
        {{0, 0}, {0, 30}, true, {0, 0}, {0, 10}},        // leaves
        {{-20, 15}, {20, 15}, false, {}, {}},            // passes by
        {{20, 0}, {30, 0}, false, {}, {}},               // on the line, outside
    };
    for (const Case& c : cases) {
        PointD a = c.a;
        PointD b = c.b;
        ASSERT_EQ(ClipSegmentToCircle(a, b, 0, 0, 10), c.inside);
        if (c.inside) {
            EXPECT_NEAR(a.x, c.wantA.x, 1e-12);
            EXPECT_NEAR(a.y, c.wantA.y, 1e-12);
            EXPECT_NEAR(b.x, c.wantB.x, 1e-12);
            EXPECT_NEAR(b.y, c.wantB.y, 1e-12);
        }
    }
}
