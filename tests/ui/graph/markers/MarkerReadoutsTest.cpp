/*
 * Checks marker read-outs at two levels: formatting and unit conversion on hand-made points, then
 * whole drawing passes into a painter that records its operations as strings. In the glyph tests
 * PlaceMarkers must run first, because DrawMarkers takes its positions and values from the points
 * that call fills. Drawing also writes back: the text box rectangles land in the view and the
 * glyph pixels in the marker records, and the tests read both. Since the recorded strings are
 * compared literally, a shift of one pixel or a changed number format fails a test.
 */
#include "MarkerFixture.h"

#include "corvane/ui/base/RecordingPainter.h"
#include "corvane/ui/graph/markers/MarkerReadouts.h"
#include "platform/base/Cfmt.h"

#include <clocale>

using namespace corvane;
using corvane::test::MarkerFixture;

namespace {

// Builds a point as if placement had succeeded, so formatting can be tested without a trace. The
// position is in hertz, or in picoseconds when time is set.
MarkerPoint at(double position, double value, double value2 = 0.0, bool time = false)
{
    MarkerPoint m;
    m.Position = position;
    m.Value = value;
    m.Value2 = value2;
    m.TimeAxis = time;
    m.Placed = true;
    return m;
}

bool has(const RecordingPainter& p, const std::string& op)
{
    return std::find(p.ops.begin(), p.ops.end(), op) != p.ops.end();
}

} // namespace

TEST(MarkerReadouts, LinesAreFormattedAsTheChartShowsThem)
{
    // A decimal-comma locale must not reach the read-outs.
    const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    // Only tdrDisplayType is changed below, so the time rows rest on the default settings.
    // Position 10000 is 10 ns there and back, hence 5 ns or 0.005000 us one way; 0.989315 m is
    // what 5 ns gives at 0.66 of the speed of light.
    DocumentSettings s;
    struct Case {
        const char* what;
        int i;
        MarkerPoint m;
        bool polar;
        int tdrType;
        const char* line;
    } cases[] = {
        {"frequency", 2, at(14.318e6, -3.0124), false, 0, "Mkr 3, -3.012, 14.318000 MHz"},
        {"large value", 0, at(14.318e6, 2.5e6), false, 0, "Mkr 1, 2.500e+06, 14.318000 MHz"},
        {"polar pair", 1, at(7e6, 0.5, -45.25), true, 0, "Mkr 2, 0.500, -45.250, 7.000000 MHz"},
        {"polar large", 1, at(7e6, 3e6, 1.0), true, 0, "Mkr 2, 3.000e+06, 1.000e+00, 7.000000 MHz"},
        {"distance, one way", 4, at(10000, 0.25, 0, true), false, 1, "Mkr 5, 0.250, 0.989315 m"},
        {"time, one way", 4, at(10000, 0.25, 0, true), true, 0, "Mkr 5, 0.250, 0.005000 us"},
    };
    for (const Case& c : cases) {
        s.tdrDisplayType = c.tdrType;
        // In a polar pair one large value puts both into exponent form: 1.0 beside 3e6 is printed
        // as 1.000e+00.
        EXPECT_EQ(MarkerReadoutLine(c.i, c.m, c.polar, s), c.line) << c.what;
    }

    // Differences are first marker minus second: -3.01 - (-0.01) = -3.000 and 10 - 9.5 = 0.5 MHz.
    EXPECT_EQ(ArithmeticLine(0, 1, at(10e6, -3.01), at(9.5e6, -0.01), false, s), "Mkr 1-2, -3.000, 0.500000 MHz");
    // Q is the mean frequency over the difference: 10 MHz / 0.2 MHz = 50. A geometric mean would
    // give about 49.9975 and miss the expected text.
    EXPECT_EQ(ArithmeticLine(0, 1, at(10.1e6, 0), at(9.9e6, 0), true, s), "Mkr 1-2, Q=50.000");
    EXPECT_EQ(ArithmeticLine(0, 1, at(10e6 + 1, 0), at(10e6, 0), true, s), "Mkr 1-2, Q=1.000e+07");
    EXPECT_EQ(ArithmeticLine(2, 3, at(5e6, 0), at(5e6, 0), true, s), std::nullopt); // infinite Q
    EXPECT_EQ(ArithmeticLine(0, 1, at(1e6, -2e9), at(1e6, 0), false, s), std::nullopt);
    // The locale belongs to the whole process, so it is put back for the tests that run after this
    // one.
    if (comma)
        std::setlocale(LC_ALL, "C");
}

TEST(MarkerReadouts, PolarUnitsOfAMatchedLoad)
{
    struct Case {
        int units;
        double value, value2;
    } cases[] = {
        {1, 50.0, 0.0}, // Rs, Xs
        {2, 50.0, 0},   // Rp (Xp is -1 / 0: infinite)
    };
    for (const Case& c : cases) {
        MarkerPoint m = at(1e6, 0.0, 0.0);
        // Converts in place: Value and Value2 go in as magnitude and angle in degrees and come out
        // as the chosen pair. A reflection of 0 is the reference impedance itself, here 50 ohms.
        PolarMarkerToUnits(m, c.units, 50.0);
        EXPECT_NEAR(m.Value, c.value, 1e-9) << c.units;
        // With units 2 the second value is infinite, so a tolerance check on it would be
        // meaningless.
        if (c.units == 1) {
            EXPECT_NEAR(m.Value2, c.value2, 1e-9);
        }
    }
    // rho = j on 50 ohms: Z = j50. Ls = 50e6 / (2 pi 1 MHz) uH; Cs infinite sign-free check.
    MarkerPoint l = at(1e6, 1.0, 90.0);
    PolarMarkerToUnits(l, 4, 50.0);
    EXPECT_NEAR(l.Value, 0.0, 1e-9);
    // The position supplies the frequency for the conversion: at 1 MHz, 50 ohms of reactance is
    // about 7.958 uH.
    EXPECT_NEAR(l.Value2, 50.0 / (2 * M_PI), 1e-9);
    MarkerPoint c = at(1e6, 1.0, -90.0); // Z = -j50: Cs = 1e12 / (2 pi f 50) pF
    PolarMarkerToUnits(c, 3, 50.0);
    // About 3183.1 pF. The negative reactance must come out as a positive capacitance.
    EXPECT_NEAR(c.Value2, 1e12 / (2 * M_PI * 1e6 * 50.0), 1e-6);
    MarkerPoint unchanged = at(1e6, 0.3, 10.0);
    // A unit number without a conversion leaves the magnitude as it was.
    PolarMarkerToUnits(unchanged, 7, 50.0);
    EXPECT_EQ(unchanged.Value, 0.3);
}

namespace {

class ReadoutDrawTest : public MarkerFixture {
protected:
    void SetUp() override
    {
        // The base class supplies the scan, the trace and the view's type slots; the lines below
        // only add to them, so it has to run first.
        MarkerFixture::SetUp();
        // A colour of its own for each pen lets a recorded colour name the pen: 00010A is pen 10.
        for (size_t i = 0; i < settings.penColours.size(); ++i)
            settings.penColours[i] = {uint32_t(0x100 + i), 1};
        settings.leftAxisTop = 10.0;
        settings.leftAxisBottom = -10.0;
        // The height of 12 sets the line spacing in the text blocks, the width of 28 the width of
        // the marker box.
        view.textExtent = {28, 12};
    }
    RecordingPainter painter;
    const ChartArea area{0, 0, 1000, 600};
};

} // namespace

TEST_F(ReadoutDrawTest, RectangularBlockGlyphsAndArithmeticRows)
{
    marker(0, kTracking, kMaximum);             // 5 at 6 MHz
    marker(1, kTracking, kMinimum);             // 0 at 1 MHz
    MarkerRecord& row = settings.markers[9];
    row.enabled = 1;
    // In this record the first marker's index sits in source from bit 8 upwards and the second's
    // in target. 0 and 1 therefore give the row "Mkr 1-2".
    row.source = 0 << 8;
    row.target = 1;
    MarkerContext ctx = context();
    PlaceMarkers(ctx, points);
    MarkerDrawOptions o;
    EXPECT_EQ(DrawMarkers(painter, area, o, ctx, points, view), 1);

    // Block at (1.0 x 0.1 x 1000 + 6, 1.0 x 0.1 x 600 + 5) = (106, 65), one line a 12 pixels.
    const int topLeft = kAlignLeft | kAlignTop;
    EXPECT_TRUE(has(painter, cfmt("text 106 65 %d 'Mkr 1, 5.000, 6.000000 MHz'", topLeft)));
    EXPECT_TRUE(has(painter, cfmt("text 106 77 %d 'Mkr 2, 0.000, 1.000000 MHz'", topLeft)));
    EXPECT_TRUE(has(painter, cfmt("text 106 89 %d 'Mkr 1-2, 5.000, 5.000000 MHz'", topLeft)));
    // Marker 1's line in its pen's colour, then back to black.
    auto line = std::find(painter.ops.begin(), painter.ops.end(),
                          cfmt("text 106 65 %d 'Mkr 1, 5.000, 6.000000 MHz'", topLeft));
    EXPECT_EQ(*(line - 1), "textcolour 00010A");
    EXPECT_EQ(*(line + 1), "textcolour 000000");
    // Three lines of 12 pixels take the bottom from 65 to 101. The width is seven text extents,
    // 196 pixels, and does not follow the length of the lines.
    EXPECT_EQ(view.markerBoxRect, (PixelRect{106, 65, 106 + 7 * 28, 101}));

    // Glyph of marker 1 at x = (0.5 x 0.8 + 0.1) x 1000, y = ((1 - 15/20) x 0.8 + 0.1) x 600.
    EXPECT_EQ(marker::GlyphX(settings.markers[0]), 500);
    EXPECT_EQ(marker::GlyphY(settings.markers[0]), 180);
    // A closed triangle with its tip on the marker's point and its base 6 pixels above, 3 pixels
    // to either side.
    EXPECT_TRUE(has(painter, "polyline 500 180 497 174 503 174 500 180"));
}

TEST_F(ReadoutDrawTest, PolarGlyphOutsideTheZoomedCircleIsNotDrawnButItsLineIs)
{
    std::vector<double> angle(11, 0.0);
    setTrace({0.1, 0.2, 0.3, 1.4, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1});
    view.polarDisplay = true;
    view.smithChart = true;
    view.rightTypes[0] = 9;
    view.rightAxisType = 9;
    view.rightScanArrays[0] = &angle;
    settings.leftAxisTop = 1.0;
    settings.leftAxisBottom = 0.0;
    marker(0, kTracking, kMaximum); // |rho| 1.4: outside the unit circle
    marker(1, kTracking, kMinimum); // 0.1
    MarkerContext ctx = context();
    PlaceMarkers(ctx, points);
    MarkerDrawOptions o;
    o.polar = true;
    DrawMarkers(painter, area, o, ctx, points, view);
    // Block: x = -(18 x 1000) / 40 = -450, y = -R = -270 from the centre (500, 300).
    EXPECT_TRUE(has(painter, cfmt("text 50 30 %d 'Mkr 1, 1.400, 0.000, 4.000000 MHz'", kAlignLeft | kAlignTop)));
    // The pixel position is stored even though the glyph is not drawn: 1.4 x 270 = 378 right of
    // the centre.
    EXPECT_EQ(marker::GlyphX(settings.markers[0]), 500 + 378);
    EXPECT_FALSE(has(painter, "polyline 878 300 875 294 881 294 878 300"));
    // Marker 2 at 0.1 x 270 = 27 pixels from the centre lies inside the circle, so its triangle is
    // drawn.
    EXPECT_TRUE(has(painter, "polyline 527 300 524 294 530 294 527 300"));

    // Panned: the glyph follows the chart and its circle.
    view.panOffset = {-200, 0};
    RecordingPainter panned;
    DrawMarkers(panned, area, o, ctx, points, view);
    // Marker 2 again, 200 pixels to the left: 527 becomes 327. Had the circle stayed behind, the
    // visibility check would use the wrong centre.
    EXPECT_TRUE(has(panned, "polyline 327 300 324 294 330 294 327 300"));
}

TEST_F(ReadoutDrawTest, MeasurementBlockDrawsTheWindowColumnsSideBySide)
{
    struct Sink : MarkerMeasurementSink {
        bool ShowOnTraceDisplay() const override { return true; }
        bool ShowOnPrintout() const override { return false; }
        int SetCell(int, int, bool, double) override { return 0; }
        const std::array<std::string, kColumnCount>& ColumnTexts() const override { return texts; }
        std::array<std::string, kColumnCount> texts{"Frequency (MHz)\nRs", "6.000000\n50.000000", "", "7.0\n1.0"};
    } sink;
    // PlaceMarkers is not called, so no marker is placed and the measurement block starts at the
    // top of the text area.
    MarkerContext ctx = context();
    ctx.measurements = &sink;
    MarkerDrawOptions o;
    DrawMarkers(painter, area, o, ctx, points, view);
    const int topLeft = kAlignLeft | kAlignTop;
    // Columns 15 x 7 and 9 x 7 pixels wide (7 a character), 5 apart; the empty column is skipped.
    EXPECT_TRUE(has(painter, cfmt("text 106 65 %d 'Frequency (MHz)'", topLeft)));
    EXPECT_TRUE(has(painter, cfmt("text 106 77 %d 'Rs'", topLeft)));
    // 106 + 15 x 7 + 5 = 216, and the next column starts at 216 + 9 x 7 + 5 = 284. The empty
    // column adds neither width nor gap.
    EXPECT_TRUE(has(painter, cfmt("text 216 65 %d '6.000000'", topLeft)));
    EXPECT_TRUE(has(painter, cfmt("text 284 77 %d '1.0'", topLeft)));
    // The last column is three characters, 21 pixels, wide; two lines of 12 end at 65 + 24 = 89.
    EXPECT_EQ(view.measureBoxRect, (PixelRect{106, 65, 284 + 21, 89}));

    RecordingPainter printed;
    // When printing, ShowOnPrintout decides instead of ShowOnTraceDisplay; the sink answers false,
    // so the block must be missing.
    o.printing = true;
    DrawMarkers(printed, area, o, ctx, points, view);
    EXPECT_FALSE(has(printed, cfmt("text 106 77 %d 'Rs'", topLeft)));
}
