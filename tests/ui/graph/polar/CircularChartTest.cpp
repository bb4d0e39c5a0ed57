/*
 * Tests the Smith and polar charts by drawing into a recording painter and reading the recorded
 * operations back. A chart draws from the settings, from the view's type slots and array pointers,
 * and from the sources given to SetSources; the tests fill these, draw, and then look for exact
 * operations or turn polylines back into points for geometric checks. The area of 1000 by 600 puts
 * the centre at (500, 300) and, without zoom, the outer radius at 270, from which most expected
 * pixels follow. Order matters as well: the pen of a trace is taken from the operation recorded
 * just before it.
 */
#include "corvane/ui/graph/polar/CircularChart.h"

#include "corvane/ui/base/RecordingPainter.h"
#include "platform/base/Cfmt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace corvane;

namespace {

struct Polyline {
    std::vector<PixelPoint> points;
};

// Turns the recorded polylines back into points, in drawing order. Other operations are passed
// over, including the single "line" segments.
std::vector<Polyline> polylines(const RecordingPainter& p)
{
    std::vector<Polyline> out;
    for (const std::string& op : p.ops) {
        // rfind with position 0 can match only at the start, so this is a prefix test.
        if (op.rfind("polyline ", 0) != 0)
            continue;
        std::istringstream in(op.substr(9));
        Polyline line;
        int x, y;
        // Reading stops at the end of the text, where the next extraction fails.
        while (in >> x >> y)
            line.points.push_back({x, y});
        out.push_back(line);
    }
    return out;
}

bool has(const RecordingPainter& p, const std::string& op)
{
    return std::find(p.ops.begin(), p.ops.end(), op) != p.ops.end();
}

// Has to agree with the colours and the width of 1 set in SetUp, or no pen would be recognised.
std::string penOp(int pen) { return cfmt("pen %06X 1 0", unsigned(0x100 + pen)); }

// Pens 0x100 + index, width 1, so the recording names the pen drawn with.
class CircularChartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (size_t i = 0; i < settings.penColours.size(); ++i)
            settings.penColours[i] = {uint32_t(0x100 + i), 1};
        // A source is drawn only for types with which its validity shares a bit, so a scan without
        // this would draw nothing.
        scan.validity = kValidS11;
    }

    // Left slot k holds magnitude type `left[k]`, right slot k angle type `right[k]`; each source's
    // arrays are `mag` and `ang`.
    void listTypes(std::initializer_list<int> left, std::initializer_list<int> right)
    {
        // Slots beyond the end of a list keep what they held; a shorter list does not clear an
        // earlier one. Left and right slots belong together by index.
        int k = 0;
        for (int t : left)
            view.leftTypes[size_t(k++)] = t;
        k = 0;
        for (int t : right)
            view.rightTypes[size_t(k++)] = t;
    }
    // The view gets pointers to the two member vectors, which stay valid when a later call
    // replaces the contents. Every slot of the scan and of the stores shares them, so all these
    // traces have the same shape and differ only in their pen.
    void setTrace(std::vector<double> m, std::vector<double> a)
    {
        mag = std::move(m);
        ang = std::move(a);
        scan.pointCount = int(mag.size());
        for (size_t k = 0; k < 3; ++k) {
            view.leftScanArrays[k] = &mag;
            view.rightScanArrays[k] = &ang;
            for (auto& s : view.leftStoreArrays)
                s[k] = &mag;
            for (auto& s : view.rightStoreArrays)
                s[k] = &ang;
        }
    }

    DocumentSettings settings;
    GraphViewState view;
    RecordingPainter painter;
    ScanDataSet scan;
    std::vector<double> mag, ang;
    const ChartArea area{0, 0, 1000, 600};
};

} // namespace

TEST_F(CircularChartTest, SmithGridCirclesLieOnTheUnitCircleAndItsResistanceCircles)
{
    CircularChart chart(settings, view);
    chart.DrawSmithGrid(painter, area);

    // Nine tenths of the height of 600 is the diameter, so the radius is 270: 500 - 270 = 230 and
    // 300 - 270 = 30.
    EXPECT_EQ(view.chartCircle, (PixelRect{230, 30, 770, 570}));
    // Border pen for the filled outer circle, graticule for the grid after it.
    auto border = std::find(painter.ops.begin(), painter.ops.end(), "ellipse 230 30 770 570");
    // The neighbours of this entry are read next, so the test has to stop here if it was not
    // found.
    ASSERT_NE(border, painter.ops.end());
    EXPECT_EQ(*(border - 1), penOp(0));
    EXPECT_EQ(*(border + 1), penOp(1));
    EXPECT_TRUE(has(painter, "line 770 300 230 300"));

    const std::vector<Polyline> lines = polylines(painter);
    // 67 polylines in all. The horizontal axis is recorded as a plain line and is not among them.
    EXPECT_EQ(lines.size(), 22u * 2 + 23u);
    // Every grid line stays inside the unit circle (1 pixel for truncation).
    for (const Polyline& l : lines)
        for (const PixelPoint& q : l.points)
            ASSERT_LE(std::hypot(q.x - 500, q.y - 300), 271.5) << q.x << "," << q.y;

    // r = 1: centre trunc(R/2) = 135 right of the chart centre, radius 135, drawn whole; it passes
    // through the chart centre.
    bool unitResistance = false;
    for (const Polyline& l : lines) {
        // The number of points tells a circle drawn whole from a short arc that happens to lie on
        // it.
        bool onCircle = l.points.size() > 100;
        bool throughCentre = false;
        for (const PixelPoint& q : l.points) {
            // Truncation moves x and y by up to a pixel each, hence the tolerance of 1.5.
            onCircle = onCircle && std::fabs(std::hypot(q.x - 635, q.y - 300) - 135) < 1.5;
            throughCentre = throughCentre || (std::abs(q.x - 500) <= 1 && std::abs(q.y - 300) <= 1);
        }
        unitResistance = unitResistance || (onCircle && throughCentre);
    }
    EXPECT_TRUE(unitResistance);

    // Reactance 0.5: label at (trunc(-0.6 R), -6 - trunc(0.8 R)) and its mirror, right/baseline.
    const int rightBase = kAlignRight | kAlignBottom;
    // With no resistance and reactance 0.5 the reflection is (-1 + 0.5j) / (1 + 0.5j) = -0.6 +
    // 0.8j. That gives 500 - 162 = 338 and 300 - 6 - 216 = 78.
    EXPECT_TRUE(has(painter, cfmt("text 338 78 %d '0.5'", rightBase)));
    // Below the axis the offset is larger, 300 + 216 + 16 = 532, so the two labels are not exact
    // mirror images.
    EXPECT_TRUE(has(painter, cfmt("text 338 532 %d '0.5'", rightBase)));
    EXPECT_TRUE(has(painter, cfmt("text 220 306 %d '0'", kAlignHCentre | kAlignBottom)));
    // Resistance 2: "2" at (trunc(0.333 R), 6).
    EXPECT_TRUE(has(painter, cfmt("text 589 306 %d '2'", kAlignHCentre | kAlignBottom)));
}

TEST_F(CircularChartTest, SmithCaptionNamesThePairOrTheEquationAlone)
{
    const int leftBase = kAlignLeft | kAlignBottom;
    // A right type of -1 stands for an empty slot. For the pairs 47/48 and 51/52 the left name
    // alone is the caption, although both slots are filled.
    struct Case {
        int left, right;
        PixelPoint pan;
        const char* text;
    } cases[] = {
        {8, 9, {0, 0}, "|Rho| + <Rho"},
        {8, -1, {0, 0}, "|Rho|"},
        {47, 48, {0, 0}, "F0"},
        {51, 52, {0, 0}, "F2"},
        {8, 9, {40, -30}, "|Rho| + <Rho"}, // the pan does not move it
    };
    for (const Case& c : cases) {
        RecordingPainter p;
        view.leftAxisType = c.left;
        view.rightAxisType = c.right;
        view.panOffset = c.pan;
        CircularChart(settings, view).DrawSmithGrid(p, area);
        // x = -9 W / 20 = -450, y = -9 H / 20 - 5 = -275 from the unpanned centre.
        EXPECT_TRUE(has(p, cfmt("text 50 25 %d '%s'", leftBase, c.text))) << c.text;
    }
    RecordingPainter narrow;
    // The axis types stay at 8 and 9 from the last row of the table, hence the same caption as
    // there.
    view.panOffset = {};
    // With a height of 400 the baseline is at 200 - 180 - 5 = 15.
    CircularChart(settings, view).DrawSmithGrid(narrow, ChartArea{0, 0, 500, 400});
    // W < 600: x = -(W / 2).
    EXPECT_TRUE(has(narrow, cfmt("text 0 15 %d '|Rho| + <Rho'", leftBase)));
}

TEST_F(CircularChartTest, PolarGridRingsSpokesAndScaleLabels)
{
    // Ring k has the radius trunc(k x 270 / 8), and the eighth is the outer circle itself.
    settings.verticalDivisions = 8;
    settings.leftAxisTop = 1.0;
    settings.leftAxisBottom = 0.0;
    listTypes({42, 26}, {43, -1});
    CircularChart chart(settings, view);
    chart.DrawPolarGrid(painter, area);

    int ellipses = 0;
    for (const std::string& op : painter.ops)
        ellipses += op.rfind("ellipse ", 0) == 0;
    EXPECT_EQ(ellipses, 8); // the outer circle and seven rings
    EXPECT_TRUE(has(painter, "ellipse 264 64 736 536")); // ring 7: 7 x 270 / 8 = 236
    EXPECT_TRUE(has(painter, "ellipse 467 267 533 333")); // ring 1: 33
    EXPECT_TRUE(has(painter, "line 365 533 635 67"));     // 60-degree spoke: b = 135, a = 233
    EXPECT_TRUE(has(painter, cfmt("text 774 300 %d '0'", kAlignLeft | kAlignBottom)));
    // Angles run anticlockwise, so 270 degrees is at the bottom, just under the circle's edge at
    // 570.
    EXPECT_TRUE(has(painter, cfmt("text 500 572 %d '270'", kAlignHCentre | kAlignTop)));
    // Negative decimals: printf's default of six.
    EXPECT_TRUE(has(painter, cfmt("text 770 302 %d '1.000000'", kAlignHCentre | kAlignTop)));
    // Half of the range from 0 to 1 lies at half the radius: 500 + 135 = 635.
    EXPECT_TRUE(has(painter, cfmt("text 635 302 %d '0.500000'", kAlignHCentre | kAlignTop)));
    // One caption a slot, overprinting.
    EXPECT_TRUE(has(painter, cfmt("text 50 25 %d 'G(dB) + <G'", kAlignLeft | kAlignBottom)));
    // The second slot has no right type, so its caption is the left name alone.
    EXPECT_TRUE(has(painter, cfmt("text 50 25 %d '|S21|'", kAlignLeft | kAlignBottom)));

    RecordingPainter two;
    settings.leftAxisDecimalPoints = 2;
    CircularChart(settings, view).DrawPolarGrid(two, area);
    EXPECT_TRUE(has(two, cfmt("text 770 302 %d '1.00'", kAlignHCentre | kAlignTop)));
}

TEST_F(CircularChartTest, SmithTracesPairSlotsAndRotatePens)
{
    // Two left slots, one right: only the first pair is drawn.
    listTypes({8, 23}, {9});
    setTrace({0.0, 1.0, -0.5, 1.0}, {0.0, 90.0, 0.0, 180.0});
    ScanDataSet store;
    store.validity = kValidS11;
    store.pointCount = 4;
    ChartSources sources{};
    sources[0] = {&scan, true};
    sources[1] = {&store, true};
    sources[2] = {&store, false}; // not shown
    CircularChart chart(settings, view);
    chart.SetSources(sources);
    // The result is 1 for the one complete pair, although two sources draw it.
    EXPECT_EQ(chart.DrawSmithTraces(painter, area, false), 1);

    // Centre, straight above at the circle, a negative magnitude at the centre, left end.
    const std::string trace = "polyline 500 300 500 30 500 300 230 300";
    // Collects the operation before each matching trace, which is its pen. The loop starts at 1
    // because it looks one entry back.
    std::vector<std::string> drawn;
    for (size_t i = 1; i < painter.ops.size(); ++i)
        if (painter.ops[i] == trace)
            drawn.push_back(painter.ops[i - 1]);
    EXPECT_EQ(drawn, (std::vector<std::string>{penOp(2), penOp(3)}));
    // Two traces used pens 2 and 3. The source that is not shown takes no pen, otherwise this
    // would be 5.
    EXPECT_EQ(view.nextTracePen, 4);
}

TEST_F(CircularChartTest, PenRotationReturnsToFourAfterNine)
{
    listTypes({8, 23}, {9, 24});
    setTrace({0.1, 0.2}, {0.0, 10.0});
    ScanDataSet store;
    store.validity = kValidS11 | kValidS21;
    store.pointCount = 2;
    ScanDataSet noReflection;
    noReflection.validity = kValidS21; // shares no bit with the S11 types: skipped
    noReflection.pointCount = 2;
    ChartSources sources{};
    sources[0] = {&scan, true};
    for (int s = 1; s <= 4; ++s)
        sources[size_t(s)] = {&store, true};
    sources[5] = {&noReflection, true};
    view.leftSimArrays[0] = &mag;
    view.rightSimArrays[0] = &ang;
    CircularChart chart(settings, view);
    chart.SetSources(sources);
    chart.DrawSmithTraces(painter, area, false);

    std::vector<std::string> pens;
    for (size_t i = 1; i < painter.ops.size(); ++i)
        if (painter.ops[i].rfind("polyline", 0) == 0)
            pens.push_back(painter.ops[i - 1]);
    std::vector<std::string> want;
    // Two slot pairs times five drawn sources make ten traces. Pens 2 and 3 come up only once:
    // after 9 the rotation goes back to 4.
    for (int pen : {2, 3, 4, 5, 6, 7, 8, 9, 4, 5})
        want.push_back(penOp(pen));
    EXPECT_EQ(pens, want);
}

TEST_F(CircularChartTest, PolarTracesScaleBetweenBottomAndTop)
{
    view.polarLinear = true;
    // The radius is (value - bottom) / (top - bottom) x 270, so 1.5 gives 135 and y = 300 - 135 =
    // 165. A bottom other than 0 shows that the scale starts there and not at zero.
    settings.leftAxisBottom = 1.0;
    settings.leftAxisTop = 2.0;
    listTypes({26}, {28});
    scan.validity = kValidS21;
    setTrace({0.5, 2.0, 1.5, std::nan("")}, {0.0, 0.0, 90.0, 0.0});
    ChartSources sources{};
    sources[0] = {&scan, true};
    CircularChart chart(settings, view);
    chart.SetSources(sources);
    chart.DrawPolarTraces(painter, area, false);
    // Below the bottom: centre; the top: the outer circle; half way at 90 degrees: above the centre.
    // The non-finite point is skipped.
    EXPECT_TRUE(has(painter, "polyline 500 300 770 300 500 165"));
}

TEST_F(CircularChartTest, ClippedTracesStayInsideTheCircle)
{
    // 270 x 1.44 = 388.8, truncated to a radius of 388.
    view.zoomFactor = 1.44;
    listTypes({8}, {9});
    setTrace({0.0, 1.5, 0.2, 2.0, 0.0}, {0.0, 0.0, 90.0, 225.0, 0.0});
    ChartSources sources{};
    sources[0] = {&scan, true};
    CircularChart chart(settings, view);
    chart.SetSources(sources);

    // Drawn without clipping first, to prove that this data does leave the circle; without that
    // the clipped check below could pass on harmless data.
    chart.DrawSmithTraces(painter, area, false);
    bool outside = false;
    for (const Polyline& l : polylines(painter))
        for (const PixelPoint& q : l.points)
            outside = outside || std::hypot(q.x - 500, q.y - 300) > 389;
    EXPECT_TRUE(outside);

    RecordingPainter clipped;
    chart.DrawSmithTraces(clipped, area, true);
    const std::vector<Polyline> lines = polylines(clipped);
    // With no polylines at all the loop below would pass without checking anything.
    ASSERT_FALSE(lines.empty());
    for (const Polyline& l : lines)
        for (const PixelPoint& q : l.points)
            EXPECT_LE(std::hypot(q.x - 500, q.y - 300), 389) << q.x << "," << q.y;
    // The first segment runs from the centre out to the circle edge at R = 388.
    EXPECT_EQ(lines.front().points.front(), (PixelPoint{500, 300}));
    // The second point has magnitude 1.5, so the segment is cut at the edge, 500 + 388 = 888, and
    // stays on the axis.
    EXPECT_NEAR(lines.front().points[1].x, 888, 1);
    EXPECT_EQ(lines.front().points[1].y, 300);
}

TEST_F(CircularChartTest, NewPointsDuringAScanFollowZoomAndPan)
{
    view.zoomFactor = 1.44;
    view.panOffset = {30, -20};
    listTypes({8}, {9});
    setTrace({0.0, 1.0, 0.5}, {0.0, 0.0, 90.0});
    CircularChart chart(settings, view);

    // The last argument is the number of points so far. One point makes no segment, so nothing may
    // be drawn yet.
    chart.DrawNewPoints(painter, area, 1);
    EXPECT_TRUE(painter.ops.empty());
    chart.DrawNewPoints(painter, area, 2);
    chart.DrawNewPoints(painter, area, 3);
    // Each call adds only the segment to the newest point. The pan moves the centre to (530, 280);
    // the radius of 388 gives 530 + 388 = 918, and half of it at 90 degrees 280 - 194 = 86. The
    // whole list is compared, so an earlier segment drawn again would fail.
    EXPECT_EQ(painter.ops, (std::vector<std::string>{"line 530 280 918 280", "line 918 280 530 86"}));
}
