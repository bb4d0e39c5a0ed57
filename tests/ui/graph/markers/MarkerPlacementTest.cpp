#include "MarkerFixture.h"

#include <cmath>

using namespace corvane;
using corvane::test::MarkerFixture;

namespace {

using PlacementTest = MarkerFixture;

} // namespace

TEST_F(PlacementTest, RunsOnlyWhenPendingAndClearsTheRequest)
{
    marker(0, kTracking, kMaximum);
    MarkerContext ctx = context();
    placementPending = 0;
    EXPECT_EQ(PlaceMarkers(ctx, points), -1);
    EXPECT_FALSE(points[0].Placed);
    placementPending = 1;
    EXPECT_EQ(PlaceMarkers(ctx, points), 1);
    EXPECT_EQ(placementPending, 0);
    EXPECT_TRUE(points[0].Placed);
    // Tracking markers write their placed position back into the record.
    EXPECT_DOUBLE_EQ(settings.markers[0].frequency, 6e6);
}

TEST_F(PlacementTest, TrackingTargetsOnSyntheticTraces)
{
    struct Case {
        const char* what;
        std::vector<double> y;
        int target;
        double level;
        int index; // -1: not placed
    } cases[] = {
        {"maximum twice: the first wins", {0, 3, 1, 3, 0}, kMaximum, 0, 1},
        {"minimum", {2, 1, -4, -4, 5}, kMinimum, 0, 2},
        {"cross up 1st: starts above, only falls", {5, 4, 3, 2, 1}, 2, 2.5, -1},
        {"cross up 1st: starts above, dips, rises", {5, 1, 0, 3, 4}, 2, 2.5, 3},
        {"cross down 1st: the start does not count", {1, 0, 3, 1, 0}, 3, 2.5, 3},
        {"cross down 2nd needs two passages", {3, 1, 3, 3, 1, 0}, 5, 2.5, 4},
        {"cross down 2nd with one passage", {3, 1, 1, 1, 1, 0}, 5, 2.5, -1},
        {"cross up 3rd", {0, 3, 0, 3, 0, 3}, 6, 2.5, 5},
        {"flat at the level: no upward crossing", {2, 2, 2, 2}, 2, 2.0, -1},
        {"flat at the level: no downward crossing", {2, 2, 2, 2}, 3, 2.0, -1},
    };
    for (const Case& c : cases) {
        setTrace(c.y);
        scan.stop = scan.start + 1e6 * (scan.pointCount - 1);
        marker(0, kTracking, c.target, c.level);
        const MarkerPoint& m = place(0);
        EXPECT_EQ(m.Placed, c.index >= 0) << c.what;
        if (c.index >= 0) {
            EXPECT_EQ(m.PointIndex, c.index) << c.what;
            EXPECT_DOUBLE_EQ(m.Position, 1e6 + 1e6 * c.index) << c.what;
            EXPECT_DOUBLE_EQ(m.Value, c.y[size_t(c.index)]) << c.what;
        }
    }
}

TEST_F(PlacementTest, CrossingFitsMatchTheirClosedForms)
{
    // y = sqrt(f / 1 MHz): f is a quadratic in y, so the inverse quadratic fit is exact at any level.
    std::vector<double> y;
    for (int k = 0; k < 11; ++k)
        y.push_back(std::sqrt(1.0 + k));
    setTrace(y);
    const double level = 2.5; // crossed between 6 MHz (2.449) and 7 MHz (2.646)
    marker(0, kTracking, 2, level);

    settings.markerCurveFit = 1;
    EXPECT_NEAR(place(0).Position, 6.25e6, 1e-3);
    EXPECT_EQ(points[0].PointIndex, 6);
    EXPECT_DOUBLE_EQ(points[0].Value, level);

    settings.markerCurveFit = 2; // the straight line through points 5 and 6
    const double linear = 6e6 + (level - y[5]) * 1e6 / (y[6] - y[5]);
    EXPECT_NEAR(place(0).Position, linear, 1e-6);

    settings.markerCurveFit = 0;
    EXPECT_DOUBLE_EQ(place(0).Position, 7e6);
    EXPECT_DOUBLE_EQ(points[0].Value, y[6]);

    // A crossing at the last point is fitted through n-3, n-2, n-1 (9, 10, 11 MHz: x = 8 MHz + y);
    // point n-4 is off that line, so a fit through it would miss.
    setTrace({0, 0, 0, 0, 0, 0, 0, -5, 1, 2, 3});
    settings.markerCurveFit = 1;
    marker(0, kTracking, 2, 2.8);
    EXPECT_NEAR(place(0).Position, 10.8e6, 1e-3);
    EXPECT_EQ(points[0].PointIndex, 10);
}

TEST_F(PlacementTest, CurveFitOnALogarithmicPlanWorksOnLog10OfFrequency)
{
    // 1 MHz .. 1 GHz in 4 points: one decade a step.
    scan.start = 1e6;
    scan.stop = 1e9;
    scan.axisFlags = kAxisLogarithmic;
    settings.displayStopFrequency = 1e9;
    // y = log10(f) - 6: every fit on log10 f is exact, 1.5 lies at 10^7.5 Hz.
    setTrace({0, 1, 2, 3});
    marker(0, kTracking, 2, 1.5);
    settings.markerCurveFit = 1;
    EXPECT_NEAR(place(0).Position, std::pow(10.0, 7.5), 1.0);
    settings.markerCurveFit = 2;
    EXPECT_NEAR(place(0).Position, std::pow(10.0, 7.5), 1.0);
}

TEST_F(PlacementTest, ManualMarkersStayOnTheDisplayAndSnapToTheGrid)
{
    struct Case {
        double position;
        bool placed;
        double snapped;
    } cases[] = {
        {11e6, true, 11e6},       // exactly on "Display Stop Frequency"
        {11e6 + 1, false, 0},     // just outside
        {3.7e6, true, 3e6},       // truncated to the grid point below
        {1e6, true, 1e6},
    };
    for (const Case& c : cases) {
        marker(0, kManual).frequency = c.position;
        const MarkerPoint& m = place(0);
        EXPECT_EQ(m.Placed, c.placed) << c.position;
        if (c.placed) {
            EXPECT_DOUBLE_EQ(m.Position, c.snapped);
        }
        // A manual marker's typed position is never rewritten.
        EXPECT_DOUBLE_EQ(settings.markers[0].frequency, c.position);
    }
}

TEST_F(PlacementTest, LinkedWalksFindTheOffsetLevel)
{
    // dB-like trace with its maximum 0 at 5 MHz (index 4).
    setTrace({-20, -12, -6, -2, 0, -1, -2.5, -4, -9, -15, -20});
    marker(0, kTracking, kMaximum);
    MarkerRecord& up = marker(1, kLinkedUp, 0, -3.0);
    up.linked = 0;
    MarkerRecord& down = marker(2, kLinkedDown, 0, -3.0);
    down.linked = 0;
    MarkerRecord& same = marker(3, kLinked);
    same.linked = 0;
    place(0);
    EXPECT_EQ(points[1].PointIndex, 7); // first point at or below -3 going up: -4
    EXPECT_DOUBLE_EQ(points[1].Value, -3.0);
    EXPECT_DOUBLE_EQ(points[1].Position, 8e6);
    EXPECT_EQ(points[2].PointIndex, 2); // going down: -6
    EXPECT_DOUBLE_EQ(points[2].Value, -3.0);
    EXPECT_TRUE(points[3].Placed);
    EXPECT_DOUBLE_EQ(points[3].Value, 0.0);
    EXPECT_DOUBLE_EQ(points[3].Position, points[0].Position);

    // Linear fit through the segment each walk last crossed: 7..8 MHz going up, 3..4 MHz going down.
    settings.markerCurveFit = 2;
    place(0);
    EXPECT_NEAR(points[1].Position, 7e6 + (-3.0 - -2.5) * 1e6 / (-4.0 - -2.5), 1e-6);
    EXPECT_NEAR(points[2].Position, 3e6 + (-3.0 - -6.0) * 1e6 / (-2.0 - -6.0), 1e-6);
}

TEST_F(PlacementTest, LinkedWalkStoppingAtPointZeroFitsThroughTheFirstThreePoints)
{
    // Linear over points 0-2 (1, 2, 3 at 1, 2, 3 MHz), steep after: only a fit through 0, 1, 2
    // gives 1.5 MHz at level 1.5.
    setTrace({1, 2, 3, 10, 20, 30, 40, 50, 60, 70, 80});
    marker(0, kTracking, kMaximum);
    MarkerRecord& down = marker(1, kLinkedDown, 0, -78.5);
    down.linked = 0;
    settings.markerCurveFit = 1;
    place(0);
    ASSERT_TRUE(points[1].Placed);
    EXPECT_EQ(points[1].PointIndex, 0);
    EXPECT_NEAR(points[1].Position, 1.5e6, 1e-3);
    // A walk off the end is not placed.
    down.level = -200.0;
    EXPECT_FALSE(place(1).Placed);
}

TEST_F(PlacementTest, LinkOrderAndTraceChoice)
{
    marker(0, kTracking, kMaximum);
    MarkerRecord& m2 = marker(1, kLinked);
    m2.linked = 4; // marker 5, itself linked: placed only after marker 2's turn
    MarkerRecord& m5 = marker(4, kLinked);
    m5.linked = 0;
    place(0);
    EXPECT_FALSE(points[1].Placed);
    EXPECT_TRUE(points[4].Placed);
    m2.linked = 0;
    m5.linked = 1;
    place(0);
    EXPECT_TRUE(points[1].Placed);
    EXPECT_TRUE(points[4].Placed);

    struct Case {
        const char* what;
        uint32_t source;
        bool placed;
    } cases[] = {
        {"default on the right axis without a right trace", 3, false},
        {"a parameter naming type 25", 2 | (26u << 16), true},
        {"a parameter naming a type not on the axis", 2 | (24u << 16), false},
        {"no data set bit", 0, false},
    };
    for (const Case& c : cases) {
        marker(0, kTracking, kMaximum).source = c.source;
        EXPECT_EQ(place(0).Placed, c.placed) << c.what;
    }

    // The last display type, 66, is selected by parameter 67.
    std::vector<double> tdr(11, 1.0);
    view.leftTypes[1] = 66;
    view.leftScanArrays[1] = &tdr;
    scan.validity = kValidS11 | kValidS22;
    scan.tdrStartTime = 0;
    scan.tdrEndTime = 1000;
    marker(0, kTracking, kMaximum).source = 2 | (67u << 16);
    EXPECT_TRUE(place(0).Placed);
    EXPECT_TRUE(points[0].TimeAxis);
    EXPECT_DOUBLE_EQ(points[0].Position, 0.0);
}

TEST_F(PlacementTest, SetsWithoutPointsOrValidityPlaceNothing)
{
    marker(0, kTracking, kMaximum);
    setTrace({1});
    EXPECT_FALSE(place(0).Placed);
    setTrace({1, 2, 3});
    scan.validity = 0;
    EXPECT_FALSE(place(0).Placed);
    scan.validity = kValidS11;
    // A scan the first pass may not use (no data, not shown) places nothing either.
    MarkerContext ctx = context();
    ctx.sources[0].usable = false;
    placementPending = 1;
    PlaceMarkers(ctx, points);
    EXPECT_FALSE(points[0].Placed);
}

TEST_F(PlacementTest, LogMagnitudeFoldsSearchedAndReportedValues)
{
    setTrace({1, -7, 3, 2});
    view.logMagnitude = true;
    marker(0, kTracking, kMaximum);
    EXPECT_EQ(place(0).PointIndex, 1);
    EXPECT_DOUBLE_EQ(points[0].Value, 7.0);
}

TEST_F(PlacementTest, PolarMarkersTakeBothComponents)
{
    std::vector<double> angle(11, 45.0);
    setTrace({0.1, 0.2, 0.9, 0.3, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1});
    view.polarDisplay = true;
    view.smithChart = true;
    view.rightTypes[0] = 9;
    view.rightAxisType = 9;
    view.rightScanArrays[0] = &angle;
    marker(0, kTracking, kMaximum);
    EXPECT_DOUBLE_EQ(place(0).Value, 0.9);
    EXPECT_DOUBLE_EQ(points[0].Value2, 45.0);

    // "Rs, Xs" at rho = 0.9 at 45 degrees on 50 ohms: Z = 50 (1 + rho) / (1 - rho).
    MarkerContext ctx = context();
    ctx.markerUnits[0] = 1;
    placementPending = 1;
    PlaceMarkers(ctx, points);
    const Complex rho = std::polar(0.9, M_PI / 4);
    const Complex z = 50.0 * (1.0 + rho) / (1.0 - rho);
    EXPECT_NEAR(points[0].Value, z.real(), 1e-9);
    EXPECT_NEAR(points[0].Value2, z.imag(), 1e-9);
}

namespace {

struct RecordedCell {
    int row, column;
    bool placed;
    double value;
    bool operator==(const RecordedCell&) const = default;
};

class FakeSink : public MarkerMeasurementSink {
public:
    bool ShowOnTraceDisplay() const override { return true; }
    bool ShowOnPrintout() const override { return false; }
    int SetCell(int row, int column, bool placed, double value) override
    {
        cells.push_back({row, column, placed, value});
        return 0;
    }
    const std::array<std::string, kColumnCount>& ColumnTexts() const override { return texts; }
    std::vector<RecordedCell> cells;
    std::array<std::string, kColumnCount> texts;
};

class FakeServices : public MarkerServices {
public:
    void ProcessMarkerPoint(int source, int point, const FlagSet128&) override { processed.push_back({source, point}); }
    void SetStatusText(const std::string& text) override { status = text; }
    void UpdateMarkedTraces() override {}
    void UpdateAllViews() override {}
    bool ChooseMeasurementTypes(std::array<FlagSet128, 5>&, int) override { return false; }
    std::vector<std::pair<int, int>> processed;
    std::string status;
};

} // namespace

TEST_F(PlacementTest, MeasurementRefreshFillsOneColumnPerTickedMarker)
{
    settings.markerMeasurementFlags = 0b10010; // markers 2 and 5: columns 1 and 2
    settings.markerMeasurementTypes.SetBit(0);
    settings.markerMeasurementTypes.SetBit(6);
    displays[0].assign(11, 0.0);
    displays[6].assign(11, 0.0);
    displays[0][5] = 50.0;
    displays[6][5] = 1.5;
    marker(1, kTracking, kMaximum);
    marker(4, kManual).frequency = 100e6; // off the display: blank column
    FakeSink sink;
    FakeServices services;
    MarkerContext ctx = context();
    ctx.measurements = &sink;
    ctx.services = &services;
    PlaceMarkers(ctx, points);
    EXPECT_EQ(services.processed, (std::vector<std::pair<int, int>>{{0, 5}}));
    const std::vector<RecordedCell> want = {
        {0, 1, true, 6.0}, {1, 1, true, 50.0}, {2, 1, true, 1.5},
        {0, 2, false, points[4].Position / 1e6}, {1, 2, false, 0.0}, {2, 2, false, 0.0},
    };
    EXPECT_EQ(sink.cells, want);
}
