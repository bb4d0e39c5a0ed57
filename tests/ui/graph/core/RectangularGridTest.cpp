/*
 * Draws the rectangular grid into a painter that records its operations as text, then checks lines
 * and labels by their pixel positions. Lines and Texts turn the recorded strings back into
 * numbers, and the narrower helpers pick out the frequency axis by position. Expected positions
 * are worked out separately in the tests, with the plot box taking the middle 80 % of the chart.
 * The recording grows with every draw, so a test that draws more than once clears it first. The
 * last test needs no document and checks the label formatting functions directly.
 */
#include "GraphTestFixture.h"

#include "corvane/ui/base/RecordingPainter.h"
#include "corvane/ui/graph/core/AxisLabelText.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using namespace corvane;
using corvane::test::GraphFixture;

namespace {

constexpr int kSize = 1000;
// A square of 1000 makes one per cent ten pixels: the plot box runs from 100 to 900 both ways.
const ChartArea kArea{0, 0, kSize, kSize};

struct Line {
    int x1, y1, x2, y2;
};
struct Text {
    int x, y, align;
    std::string text;
};

// Operations that do not yield four numbers after "line" are dropped. The drawing order is kept,
// and the cursor check relies on it.
std::vector<Line> Lines(const RecordingPainter& p)
{
    std::vector<Line> out;
    for (const std::string& op : p.ops) {
        Line l;
        if (std::sscanf(op.c_str(), "line %d %d %d %d", &l.x1, &l.y1, &l.x2, &l.y2) == 4)
            out.push_back(l);
    }
    return out;
}

std::vector<Text> Texts(const RecordingPainter& p)
{
    std::vector<Text> out;
    for (const std::string& op : p.ops) {
        Text t;
        int used = 0;
        // %n is not counted in sscanf's result, so a result of 3 does not prove that the opening
        // quote matched; a nonzero offset does.
        if (std::sscanf(op.c_str(), "text %d %d %d '%n", &t.x, &t.y, &t.align, &used) == 3 && used > 0) {
            // The length leaves out the closing quote. In "text 500 950 6 '0.5'" the offset is 16
            // and the size 20, which leaves 3 characters; an empty text gives an empty string and
            // is still kept.
            t.text = op.substr(size_t(used), op.size() - size_t(used) - 1);
            out.push_back(t);
        }
    }
    return out;
}

// Full-height frequency grid lines (graticule on) by x.
std::vector<int> FrequencyLines(const RecordingPainter& p)
{
    std::vector<int> xs;
    // The test is by shape alone, so any other vertical line from 100 down to 900 would be counted
    // too.
    for (const Line& l : Lines(p))
        if (l.x1 == l.x2 && l.y1 == kSize / 10 && l.y2 == 9 * kSize / 10)
            xs.push_back(l.x1);
    return xs;
}

// Frequency-axis value labels between the start and stop labels.
std::vector<std::string> InnerFrequencyLabels(const RecordingPainter& p)
{
    std::vector<std::string> out;
    // The start and stop labels share this row and are told apart by their x, not by their text.
    for (const Text& t : Texts(p))
        if (t.y == 92 * kSize / 100 && t.x != kSize / 10 && t.x != 9 * kSize / 10)
            out.push_back(t.text);
    return out;
}

// The frequency's share of the log span is scaled to 80 % of the width after a 10 % margin: 10 MHz
// in 1 to 100 MHz is half way, so x is 500. The result is truncated, so a different order of
// operations could shift an expected line by one pixel. The start must be above zero.
int LogX(double f, double start, double stop)
{
    return int((((std::log10(f) - std::log10(start)) * 0.8) / (std::log10(stop) - std::log10(start)) + 0.1) * kSize);
}

class RectangularGridTest : public GraphFixture {
protected:
    void DrawLogSpan(double start, double stop)
    {
        doc->lockDisplayToScan = 0;
        doc->displayStartFreq = start;
        doc->displayStopFrequency = stop;
        // FrequencyLines finds full-height lines only, so the graticule has to be on.
        doc->graticuleGreyLevel = 1;
        core->SetLogFrequencyScale(true);
        core->DrawRectangularGrid(painter, kArea);
    }

    RecordingPainter painter;
};

} // namespace

TEST_F(RectangularGridTest, LogFrequencyAxisLinesAndLabels)
{
    // Lines fall on whole multiples of each decade, without those on the box edges. The spans
    // longer than a decade label just the powers of ten; the shorter ones label the lines between,
    // except close to the stop. In the second case 7 MHz, at x 822, has no label, while in the
    // fourth 70 MHz, at 791, still has one.
    const struct {
        double start, stop;
        std::vector<double> linesMHz;
        std::vector<std::string> labels;
    } cases[] = {
        {3e6, 70e6, {4, 5, 6, 7, 8, 9, 10, 20, 30, 40, 50, 60}, {"10.00"}},
        {2e6, 8e6, {3, 4, 5, 6, 7}, {"3.00", "4.00", "5.00", "6.00"}},
        // A start on a power of ten draws its decades; a stop rounding up to 10 keeps 90 MHz.
        {1e6, 100e6, {2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 30, 40, 50, 60, 70, 80, 90}, {"10.00"}},
        {10e6, 95e6, {20, 30, 40, 50, 60, 70, 80, 90}, {"20.00", "30.00", "40.00", "50.00", "60.00", "70.00"}},
    };
    for (const auto& c : cases) {
        painter.ops.clear();
        DrawLogSpan(c.start, c.stop);
        std::vector<int> want;
        for (double f : c.linesMHz)
            want.push_back(LogX(f * 1e6, c.start, c.stop));
        EXPECT_EQ(FrequencyLines(painter), want) << c.start << ".." << c.stop;
        EXPECT_EQ(InnerFrequencyLabels(painter), c.labels) << c.start << ".." << c.stop;
    }
}

TEST_F(RectangularGridTest, LogAxisFromZeroHasNoStartLabelAndLargeValuesStayInPlace)
{
    // Zero has no logarithm, so the axis starts at 10 Hz instead, as the expected position below
    // assumes, and the start label is left out.
    DrawLogSpan(0.0, 5e9);
    for (const Text& t : Texts(painter))
        EXPECT_FALSE(t.x == kSize / 10 && t.y == 92 * kSize / 100) << t.text;
    const std::vector<int> xs = FrequencyLines(painter);
    ASSERT_FALSE(xs.empty());
    // 4e9 does not fit a 32-bit int, so this also checks that large frequencies keep their place.
    EXPECT_EQ(xs.back(), LogX(4e9, 10.0, 5e9));
}

TEST_F(RectangularGridTest, DivisionSizeUnitsAndLinearLines)
{
    // The span is split into ten divisions. Exactly 1000 stays in the smaller unit, so 1 MHz a
    // division reads as 1000 kHz, and 2 MHz moves up to MHz.
    const struct {
        double span;
        const char* text;
    } cases[] = {
        {10e6, "1000.000000 kHz / div"},
        {10e3, "1000.000000 Hz / div"},
        {20e6, "2.000000 MHz / div"},
    };
    for (const auto& c : cases) {
        painter.ops.clear();
        doc->lockDisplayToScan = 0;
        doc->displayStartFreq = 1e6;
        doc->displayStopFrequency = 1e6 + c.span;
        core->DrawRectangularGrid(painter, kArea);
        bool seen = false;
        for (const Text& t : Texts(painter))
            seen = seen || (t.x == kSize / 2 && t.y == 95 * kSize / 100 && t.text == c.text);
        EXPECT_TRUE(seen) << c.text;
    }
    // Nine vertical lines at trunc((10 + 80 i / 10) W / 100).
    std::vector<int> xs = FrequencyLines(painter);
    EXPECT_EQ(xs, (std::vector<int>{180, 260, 340, 420, 500, 580, 660, 740, 820}));
}

TEST_F(RectangularGridTest, TdrOnlyWithoutTimeAxisWritesAnEmptyDivisionText)
{
    // With neither a frequency nor a time axis to describe, the text is still drawn at its usual
    // place, but empty.
    doc->tdrModeOnly = 1;
    doc->tdrEnableFlags = 0;
    core->DrawRectangularGrid(painter, kArea);
    bool empty = false;
    for (const Text& t : Texts(painter))
        empty = empty || (t.x == kSize / 2 && t.y == 95 * kSize / 100 && t.text.empty());
    EXPECT_TRUE(empty);
}

TEST_F(RectangularGridTest, AxisLabelsDecimalsAlignmentAndBlocks)
{
    ShowScanTrace(0, 23, 11, 1e6, 2e6, [](int) { return 0.2; });
    core->UpdateFromDocument();
    doc->leftAxisTop = 0.5;
    doc->leftAxisBottom = 0.0;
    // 7 lies outside the fixed settings 0 to 6, so the decimals are chosen automatically: a
    // division of 0.5 / 8 = 0.0625 needs four.
    doc->leftAxisDecimalPoints = 7;
    doc->leftAxisLabelXLocn = 8.0; // past the middle: held at W/2
    doc->graticuleGreyLevel = 0;
    // The positions below count on a line height of 10, so the font is set before the extent is
    // measured.
    painter.setFont("Arial", 10, false);
    core->State().textExtent = painter.textExtent("VSWR");
    core->DrawRectangularGrid(painter, kArea);
    const int h = 10;
    const int right = kAlignRight | kAlignTop;
    std::set<std::string> seen;
    for (const Text& t : Texts(painter))
        seen.insert(t.text + "@" + std::to_string(t.x) + "," + std::to_string(t.y) + "/" + std::to_string(t.align));
    // Text, position and alignment must all match, so a right text in the wrong place fails.
    auto has = [&](const std::string& text, int x, int y, int align) {
        return seen.count(text + "@" + std::to_string(x) + "," + std::to_string(y) + "/" + std::to_string(align)) == 1;
    };
    // Axis values end 6 pixels left of the box edge at 100 and are raised by half a line to centre
    // them on their grid line.
    EXPECT_TRUE(has("0.5000", 94, 100 - h / 2, right));
    EXPECT_TRUE(has("0.0000", 94, 900 - h / 2, right));
    EXPECT_TRUE(has("0.2500", 94, 500 - h / 2, right));
    EXPECT_TRUE(has("|S11|", 500, 250, right));
    EXPECT_TRUE(has("0.0625", 500, 250 + 2 * h, right));
    EXPECT_TRUE(has("/ Div", 500, 250 + 4 * h, right));
    // Label 1's block grows leftwards by its widest text ("0.0625", 7 px a character).
    EXPECT_EQ(core->State().axisLabels[0].hit, (PixelRect{500 - 42, 250, 500, 250 + 5 * h}));

    // No right types: no right texts, and with the graticule off no right-hand ticks.
    for (const Line& l : Lines(painter))
        EXPECT_FALSE(l.x1 == 9 * kSize / 10 && l.x2 == 91 * kSize / 100) << l.y1;
    for (const Text& t : Texts(painter))
        EXPECT_NE(t.x, 9 * kSize / 10 + 6) << t.text;
}

TEST_F(RectangularGridTest, LogVerticalGridAndCursors)
{
    ShowScanTrace(0, 23, 11, 1e6, 2e6, [](int) { return 0.2; });
    core->UpdateFromDocument();
    core->State().logVertical = true;
    doc->leftAxisTop = 1.0;
    doc->leftAxisBottom = 1e-3;
    // The log range is derived from the limits, so this call has to follow them.
    core->UpdateLogAxisLimits();
    doc->graticuleGreyLevel = 1;
    doc->horizontalCursors[0].field24 = 1; // shown
    doc->horizontalCursors[0].field4 = 4;  // unknown style: solid
    doc->horizontalCursors[0].value16 = 0.01;
    doc->verticalCursors[1].field24 = 1;
    doc->verticalCursors[1].value16 = 9e6; // outside the display: not drawn
    doc->lockDisplayToScan = 0;
    doc->displayStartFreq = 1e6;
    doc->displayStopFrequency = 2e6;
    core->DrawRectangularGrid(painter, kArea);
    std::vector<int> ys;
    for (const Line& l : Lines(painter))
        if (l.y1 == l.y2 && l.x1 == kSize / 10 && l.x2 == 9 * kSize / 10)
            ys.push_back(l.y1);
    // 2e-3 .. 9e-3, 1e-2 .. 9e-2, 1e-1 .. 9e-1 (1e-3 and 1 lie on the box edges), then the cursor at 1e-2.
    ASSERT_EQ(ys.size(), 27u);
    // 1e-2 is one decade above the bottom of three, so it lies two thirds of the way down the box,
    // at y 633.
    const int cursorY = int(((1.0 - (-2.0 + 3.0) / 3.0) * 0.8 + 0.1) * kSize);
    EXPECT_EQ(ys.back(), cursorY);
    int pixel = 0;
    // The grid leaves the cursor's pixel position in these bytes; memcpy reads the int without
    // relying on their alignment. The cursor outside the display keeps 0.
    std::memcpy(&pixel, doc->horizontalCursors[0].reserved32, sizeof pixel);
    EXPECT_EQ(pixel, cursorY);
    std::memcpy(&pixel, doc->verticalCursors[1].reserved32, sizeof pixel);
    EXPECT_EQ(pixel, 0);
}

// Fields a profile may hold whatever the reader let through: the grid draws at most the bounded
// number of divisions and decimals (2^31 - 1 of either hung the start-up).
TEST_F(RectangularGridTest, HugeDivisionsAndDecimalsAreBoundedWhereDrawn)
{
    doc->lockDisplayToScan = 0;
    doc->displayStartFreq = 1e6;
    doc->displayStopFrequency = 2e6;
    doc->graticuleGreyLevel = 1;
    doc->horizontalDivisions = 2147483647;
    doc->verticalDivisions = 2147483647;
    doc->freqAxisDecimalsLinear = 100000000;
    doc->leftAxisDecimalPoints = 2147483647;
    doc->rightAxisDecimalPoints = 2147483647;
    core->DrawRectangularGrid(painter, kArea);
    EXPECT_LE(FrequencyLines(painter).size(), size_t(kMaxDivisions));
    // A loose ceiling on all drawing together: eight operations for each permitted division, plus
    // 100 that do not depend on the divisions.
    EXPECT_LE(painter.ops.size(), size_t(8 * kMaxDivisions + 100));
    for (const Text& t : Texts(painter))
        EXPECT_LE(t.text.size(), 64u) << t.text.substr(0, 64);
}

namespace corvane {
namespace {

TEST(AxisLabelText, NeverMinusZeroAndAutomaticDecimalsTellNeighboursApart)
{
    // The sign goes only when every printed digit is zero: -0.4 without decimals is "0", while
    // -0.01 with two decimals keeps its minus.
    EXPECT_EQ(AxisValueText(2, -1e-15), "0.00");
    EXPECT_EQ(AxisValueText(2, -0.0), "0.00");
    EXPECT_EQ(AxisValueText(0, -0.4), "0");
    EXPECT_EQ(AxisValueText(2, -0.01), "-0.01");
    EXPECT_EQ(AxisValueText(1, -37.0), "-37.0");

    // Both -1 and 7 ask for automatic decimals, which follow the size of one division: 1e-4 needs
    // four, while 5e5 needs none. Without a span the limit is the 15 significant digits a double
    // holds reliably; 60 uses two of them, which leaves 13.
    const struct {
        int setting;
        double bottom, top;
        int divisions;
        int decimals;
    } cases[] = {
        {3, 0.0, 100.0, 10, 3},            // a setting of 0 to 6 holds
        {-1, 0.0, 100.0, 10, 2},           // the usual 2
        {-1, -40.0, 0.0, 8, 2},
        {-1, 0.0, 0.5, 8, 4},
        {-1, 0.0, 5e6, 10, 0},
        {-1, 60.0 - 1e-6, 60.0 + 1e-6, 8, 7}, // a flat trace: 2.5e-7 a division
        {-1, 1.0, 1.001, 10, 4},
        {7, 60.0, 60.0, 8, 13},            // no span: as far as a double of 60 holds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        EXPECT_EQ(AxisLabelDecimals(c.setting, c.bottom, c.top, c.divisions), c.decimals);
    }
}

} // namespace
} // namespace corvane
