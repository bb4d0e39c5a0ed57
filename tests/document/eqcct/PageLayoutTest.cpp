// The view's page: plot box and grid, trace points, lines at the characteristic points, result rows,
// the picture, and the printed area that keeps the screen's proportions.
#include "corvane/document/eqcct/EqCctPageLayout.h"
#include "corvane/document/eqcct/CrystalFit.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace corvane;

TEST(PageLayout, PlotBoxGridAndPicture)
{
    EqCctPage page = LayoutEqCctPage(1000, 800, 10, 8, true);
    EXPECT_EQ(page.frame, (EqCctRect{500, 40, 950, 400}));
    EXPECT_EQ(page.plotClip, (EqCctRect{20, 40, 950, 400}));
    ASSERT_EQ(page.grid.size(), 9u + 7u);
    EXPECT_EQ(page.grid[0], (EqCctLine{545, 40, 545, 400}));   // 4.5 % of the width apart
    EXPECT_EQ(page.grid[8], (EqCctLine{905, 40, 905, 400}));   // the last at 90.5 %
    EXPECT_EQ(page.grid[9], (EqCctLine{500, 85, 950, 85}));
    EXPECT_EQ(page.picture, (EqCctRect{10, 400, 10 + 450 - 10, 400 + 360}));
    EXPECT_TRUE(LayoutEqCctPage(1000, 800, 1, 1, true).grid.empty());
    EXPECT_TRUE(LayoutEqCctPage(1000, 800, 10, 8, false).grid.empty());
    // A small view keeps the picture below the buttons.
    EXPECT_EQ(LayoutEqCctPage(400, 300, 10, 8, true).picture.top, 280);
}

TEST(PageLayout, TracePointsAndMarkerLines)
{
    const double values[] = {0.0, 0.5, 1.0, std::nan(""), 0.25};
    EqCctTraceScale scale{1000.0, 1400.0, 1.0, 0.0};
    // Points from 900 to 1500 Hz: the first lies below the origin, the last above the set's stop.
    auto points = EqCctTracePoints(values, 5, 900.0, 1300.0, scale, 1000, 800);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].x, 500.0);
    EXPECT_EQ(points[0].y, 220.0); // (0.5 x 0.45 + 0.05) x 800
    EXPECT_EQ(points[1].x, 612.0); // 500 + 450 x 100 / 400, truncated
    EXPECT_EQ(points[1].y, 40.0);
    EXPECT_TRUE(std::isnan(points[2].x));
    EXPECT_EQ(points[3].x, 837.0);
    EXPECT_EQ(EqCctMarkerLine(1000, 2001, 1000, 800), (EqCctLine{724, 40, 724, 400}));
    EXPECT_EQ(EqCctTracePen(0, 1, 1), 5);
    EXPECT_EQ(EqCctTracePen(2, 0, 0), 4);
}

TEST(PageLayout, ResultRowsAndLabels)
{
    double results[kEqCctRowCount] = {};
    results[kRowRm] = 10.0;
    results[kRowQ] = 1000.0;
    auto rows = EqCctResultTextRows(results, (1u << kRowRm) | (1u << kRowQ), 1000, 800, 16);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].x, 500);
    EXPECT_EQ(rows[0].y, 416);
    EXPECT_EQ(rows[0].text, "Rm = 10.000000 ohms");
    EXPECT_EQ(rows[1].y, 432);
    EXPECT_EQ(rows[1].text, "Q = 1000.00");
    const std::string labels[] = {"a", "b", "c", "d"};
    EXPECT_EQ(EqCctLabelRows(labels, false).size(), 3u);
    auto all = EqCctLabelRows(labels, true);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[3].y, 160);
}

TEST(PageLayout, PrintAreaKeepsTheScreenProportionsInsideThePage)
{
    const EqCctRect page{0, 0, 1000, 1400};
    // A wide screen: the full width, the height cut.
    EXPECT_EQ(EqCctPrintArea(page, 800, 600, 1.0), (EqCctRect{0, 0, 1000, 750}));
    // A tall screen whose full-width height would leave the page: the full height, the width cut.
    EXPECT_EQ(EqCctPrintArea(page, 600, 1000, 1.0), (EqCctRect{0, 0, 840, 1400}));
    // Non-square printer pixels.
    EXPECT_EQ(EqCctPrintArea(page, 800, 600, 2.0), (EqCctRect{0, 0, 933, 1400}));
}
