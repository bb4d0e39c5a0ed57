/*
 * Renders a dB ramp through the graph view and checks chosen pixels, then checks that points drawn
 * one at a time lead to the same picture as a fresh view. The tests share one order of calls: put
 * the trace in the document, make a view on it, call UpdateFromDocument, then render. Expected
 * positions are worked out here from the plot box fractions, not asked of the view.
 */
#include "tests/ui/graph/core/GraphTestFixture.h"

#include "corvane/ui/graph/CCorvaneView.h"

#include <QImage>

#include <cmath>

using namespace corvane;
using corvane::test::GraphFixture;

namespace {

constexpr int kW = 400;
constexpr int kH = 300;
constexpr int kS11Db = 25;
constexpr int kPoints = 101;

// A ramp from -60 dB to -20 dB over 1-11 MHz on an axis of 0 .. -80 dB.
double Ramp(int i) { return -60.0 + 40.0 * i / (kPoints - 1); }

class GraphRenderTest : public GraphFixture {
protected:
    std::unique_ptr<CCorvaneView> MakeView()
    {
        auto view = std::make_unique<CCorvaneView>(*doc);
        view->resize(kW, kH);
        view->SetFontPixelHeight(12);
        return view;
    }
    void ShowRamp() { ShowScanTrace(0, kS11Db, kPoints, 1e6, 11e6, Ramp); }
};

// Accepts the colour anywhere in the 3 x 3 block around (x, y), which absorbs the truncation to
// whole pixels. Neighbours off the image are skipped and alpha is ignored.
bool NearColour(const QImage& image, int x, int y, QRgb colour)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.valid(x + dx, y + dy) && (image.pixel(x + dx, y + dy) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
    return false;
}

} // namespace

TEST_F(GraphRenderTest, KnownTraceLandsOnItsPixels)
{
    ShowRamp();
    auto view = MakeView();
    view->UpdateFromDocument();
    ASSERT_EQ(doc->leftAxisTop, 0.0);
    ASSERT_EQ(doc->leftAxisBottom, -80.0);
    const QImage& image = view->RenderNow();
    ASSERT_EQ(image.size(), QSize(kW, kH));
    image.save("/tmp/corvane-graph-render.png");

    // Pen 2 ("Trace 1") is red; trace point i sits at x = (0.1 + 0.8 i / 100) W, y by the dB scale.
    const QRgb red = qRgb(255, 0, 0);
    for (int i : {10, 50, 90}) {
        const int x = int((0.1 + 0.8 * i / (kPoints - 1)) * kW);
        // Point 50 is -40 dB, halfway down the axis: x = 0.5 x 400 = 200, y = 0.5 x 300 = 150.
        const int y = int(((1.0 - (Ramp(i) + 80.0) / 80.0) * 0.8 + 0.1) * kH);
        EXPECT_TRUE(NearColour(image, x, y, red)) << "point " << i;
        // The ramp climbs 120 pixels over a width of 320, so 15 pixels higher is clear of the
        // line.
        EXPECT_FALSE(NearColour(image, x, y - 15, red)) << "above point " << i;
    }
    // Outside the plot box the picture stays white.
    EXPECT_EQ(image.pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(GraphRenderTest, PointByPointScanThenRepaintEqualsAFreshRepaint)
{
    ShowRamp();
    auto view = MakeView();
    view->UpdateFromDocument();
    doc->pointsReceived = 0;
    // Copied, because DrawNewPoints goes on to change the retained picture.
    const QImage empty = view->RenderNow().copy();
    for (int k = 1; k <= kPoints; ++k) {
        doc->pointsReceived = k;
        view->DrawNewPoints();
    }
    EXPECT_NE(view->Image(), empty); // the segments went into the retained picture
    const QImage incremental = view->RenderNow().copy();

    auto fresh = MakeView();
    fresh->UpdateFromDocument();
    EXPECT_EQ(fresh->RenderNow(), incremental);
}

TEST_F(GraphRenderTest, NonFiniteValuesAreSkippedAndViewUnregisters)
{
    ShowScanTrace(0, kS11Db, kPoints, 1e6, 11e6, [](int i) {
        return i == 40 ? NAN : i == 60 ? INFINITY : Ramp(i);
    });
    {
        auto view = MakeView();
        EXPECT_EQ(doc->GetGraphView(), view.get());
        view->UpdateFromDocument();
        const QImage& image = view->RenderNow();
        const int x = int((0.1 + 0.8 * 20 / (kPoints - 1)) * kW);
        // Point 20 comes before the NaN at 40 and the infinity at 60; its -52 dB lands near (104,
        // 186).
        const int y = int(((1.0 - (Ramp(20) + 80.0) / 80.0) * 0.8 + 0.1) * kH);
        EXPECT_TRUE(NearColour(image, x, y, qRgb(255, 0, 0)));
    }
    EXPECT_EQ(doc->GetGraphView(), nullptr);
}
