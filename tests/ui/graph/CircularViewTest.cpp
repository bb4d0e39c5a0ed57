// The graph view over a real document on the Smith chart: the circular layer and the markers drawn
// through the hooks the view installs, the incremental segment with zoom and pan, and the document
// side of the marker services.
#include "tests/ui/graph/core/GraphTestFixture.h"

#include "corvane/document/headless/HeadlessMainFrame.h"
#include "corvane/ui/base/RecordingPainter.h"
#include "corvane/ui/graph/CCorvaneView.h"
#include "platform/base/Cfmt.h"

#include <QImage>

#include <algorithm>
#include <cmath>

using namespace corvane;
using corvane::test::GraphFixture;

namespace {

constexpr int kW = 600;
constexpr int kH = 450;
constexpr int kModRho = 8;   // |Rho|: a reflection quantity, so the polar display is a Smith chart
constexpr int kAngleRho = 9; // <Rho in degrees
constexpr int kPoints = 201;
constexpr int kResonance = 100; // 6 MHz, the grid's middle point

// Series R = 20 ohm, L = 2 uH, resonant at 6 MHz, swept 1-11 MHz on 50 ohms: at resonance
// gamma = (20 - 50) / (20 + 50) = -3/7, the trace's smallest magnitude.
Complex Gamma(int k)
{
    const double L = 2e-6;
    const double C = 1.0 / (std::pow(2 * M_PI * 6e6, 2) * L);
    const double w = 2 * M_PI * (1e6 + k * 10e6 / (kPoints - 1));
    const Complex z(20.0, w * L - 1.0 / (w * C));
    return cdiv(z - 50.0, z + 50.0);
}

bool Has(const RecordingPainter& p, const std::string& op)
{
    return std::find(p.ops.begin(), p.ops.end(), op) != p.ops.end();
}

std::string PenOp(const PenSetting& pen) { return cfmt("pen %06X %d 0", unsigned(pen.colour), int(pen.width)); }

class CircularViewTest : public GraphFixture {
protected:
    void SetUp() override
    {
        GraphFixture::SetUp();
        ShowScanTrace(0, kModRho, kPoints, 1e6, 11e6, [](int k) { return std::abs(Gamma(k)); });
        ShowScanTrace(1, kAngleRho, kPoints, 1e6, 11e6, [](int k) { return std::arg(Gamma(k)) * 180.0 / M_PI; });
        doc->smithPolarView = 1;
        view = std::make_unique<CCorvaneView>(*doc);
        view->resize(kW, kH);
        view->SetFontPixelHeight(12);
        view->UpdateFromDocument();
    }
    void TearDown() override
    {
        view.reset();
        GraphFixture::TearDown();
    }

    // Marker 1 tracks the minimum of the scan's left trace, marker 2 stays at 9 MHz.
    void PlaceTwoMarkers()
    {
        MarkerRecord& r = doc->markers[0];
        r.source = 2;
        r.placement = kTracking;
        r.target = kMinimum;
        r.enabled = 1;
        MarkerRecord& manual = doc->markers[1];
        manual.source = 2;
        manual.placement = kManual;
        manual.frequency = 9e6;
        manual.enabled = 1;
        doc->markerPlacementPending = 1;
    }

    RecordingPainter Repaint()
    {
        RecordingPainter p;
        view->Core().DrawChart(p, area, 12);
        return p;
    }

    double Mag(int k) const { return doc->displayArrays[kModRho][size_t(k)]; }
    double Angle(int k) const { return doc->displayArrays[kAngleRho][size_t(k)]; }

    const ChartArea area{0, 0, kW, kH};
    std::unique_ptr<CCorvaneView> view;
};

} // namespace

TEST_F(CircularViewTest, SmithChartIsDrawnThroughTheViewsHooks)
{
    ASSERT_TRUE(view->Core().State().smithChart);
    EXPECT_EQ(doc->leftAxisTop, 1.0);
    EXPECT_EQ(doc->leftAxisBottom, 0.0);
    const RecordingPainter p = Repaint();

    // R = 18 x 450 / 40 = 202 about the centre (300, 225): the border circle, the real axis.
    EXPECT_EQ(view->Core().State().chartCircle, (PixelRect{98, 23, 502, 427}));
    EXPECT_TRUE(Has(p, "ellipse 98 23 502 427"));
    EXPECT_TRUE(Has(p, "line 502 225 98 225"));
    // The trace in pen 2, through the resonance at gamma = -3/7: x = 300 - trunc(202 x 3/7).
    const auto pen = std::find(p.ops.begin(), p.ops.end(), PenOp(doc->penColours[2]));
    ASSERT_NE(pen, p.ops.end());
    const auto trace = std::find_if(pen, p.ops.end(), [](const std::string& op) { return op.rfind("polyline", 0) == 0; });
    ASSERT_NE(trace, p.ops.end());
    EXPECT_NE(trace->find(" 214 225"), std::string::npos) << *trace;
    // No rectangular plot box on the circular chart.
    EXPECT_FALSE(Has(p, cfmt("clip %d %d %d %d", kW / 10, kH / 10, 9 * kW / 10, 9 * kH / 10)));
}

TEST_F(CircularViewTest, MarkersOnTheSmithChartAppearInAFullRepaint)
{
    PlaceTwoMarkers();
    const RecordingPainter p = Repaint();
    EXPECT_EQ(doc->markerPlacementPending, 0);
    const MarkerPoints& points = view->Layers().Points();
    ASSERT_TRUE(points[0].Placed);
    EXPECT_EQ(points[0].PointIndex, kResonance);
    ASSERT_TRUE(points[1].Placed);
    EXPECT_EQ(points[1].PointIndex, 160); // (9 - 1) MHz / 50 kHz

    // Glyph at radius |rho| R and angle -<rho about the centre, outlined in marker 1's pen.
    const double r = Mag(kResonance) * 202;
    const double theta = -Angle(kResonance) * M_PI / 180.0;
    const int x = 300 + int(std::cos(theta) * r);
    const int y = 225 + int(std::sin(theta) * r);
    EXPECT_EQ(marker::GlyphX(doc->markers[0]), x);
    EXPECT_EQ(marker::GlyphY(doc->markers[0]), y);
    const int s = doc->markerDisplaySize;
    EXPECT_TRUE(Has(p, cfmt("polyline %d %d %d %d %d %d %d %d", x, y, x - s, y - 2 * s, x + s, y - 2 * s, x, y)));
    // The read-out lines: magnitude, angle and frequency.
    for (const std::string& line : {cfmt("Mkr 1, %.3f, %.3f, 6.000000 MHz", Mag(kResonance), Angle(kResonance)),
                                    cfmt("Mkr 2, %.3f, %.3f, 9.000000 MHz", Mag(160), Angle(160))})
        EXPECT_TRUE(std::any_of(p.ops.begin(), p.ops.end(), [&](const std::string& op) {
            return op.rfind("text ", 0) == 0 && op.find("'" + line + "'") != std::string::npos;
        })) << line;

    // Hidden markers keep their places but draw neither glyph nor read-out.
    doc->hideMarkers = 1;
    const RecordingPainter hidden = Repaint();
    EXPECT_FALSE(std::any_of(hidden.ops.begin(), hidden.ops.end(),
                             [](const std::string& op) { return op.find("'Mkr ") != std::string::npos; }));

    // The same picture through QPainter, kept for a look.
    doc->hideMarkers = 0;
    doc->markerPlacementPending = 1;
    const QImage& image = view->RenderNow();
    EXPECT_TRUE(image.save("/tmp/corvane-view-smith.png"));
    EXPECT_NE(image.pixel(x, y - 1) & 0xFFFFFF, 0xFFFFFFu);
}

// Zoomed x2 and panned by (30, -20): the segment of points 99-100 sits where the repaint puts them.
TEST_F(CircularViewTest, NewPolarPointsFollowZoomAndPan)
{
    doc->zoomLevel = 2.0;
    view->Core().State().panOffset = {30, -20};
    const RecordingPainter full = Repaint();
    EXPECT_EQ(view->Core().State().zoomFactor, 2.0);

    auto at = [&](int k) {
        const double r = Mag(k) * 404; // trunc(202 x 2)
        const double a = -Angle(k) * M_PI / 180.0;
        return std::pair{330 + int(std::trunc(r * std::cos(a))), 205 + int(std::trunc(r * std::sin(a)))};
    };
    const auto [x1, y1] = at(kPoints - 2);
    const auto [x2, y2] = at(kPoints - 1);

    RecordingPainter p;
    doc->pointsReceived = 1;
    view->Core().DrawNewPoints(p, area);
    EXPECT_TRUE(std::none_of(p.ops.begin(), p.ops.end(), [](const std::string& op) { return op.rfind("line", 0) == 0; }));
    doc->pointsReceived = kPoints;
    view->Core().DrawNewPoints(p, area);
    EXPECT_TRUE(Has(p, cfmt("line %d %d %d %d", x1, y1, x2, y2)));
    EXPECT_TRUE(std::any_of(full.ops.begin(), full.ops.end(), [&](const std::string& op) {
        return op.rfind("polyline", 0) == 0 && op.find(cfmt(" %d %d %d %d", x1, y1, x2, y2)) != std::string::npos;
    }));

    // On the window the segment goes into the retained picture.
    const QImage before = view->RenderNow().copy();
    doc->leftAxisTop = 1.0;
    doc->displayArrays[kModRho][kPoints - 1] = 0.0; // the newest point moves to the centre
    view->DrawNewPoints();
    EXPECT_NE(view->Image(), before);
}

TEST_F(CircularViewTest, ServicesProcessOnePointAndReachTheFrame)
{
    ASSERT_TRUE(doc->AllocateBuffers(kPoints));
    ShowScanTrace(0, kModRho, kPoints, 1e6, 11e6, [](int) { return 0.0; });
    doc->correctedScan.S11.assign(kPoints, Complex(0.5, 0.0));
    constexpr int kVswr = 6;
    std::vector<double>& vswr = doc->displayArrays[kVswr];
    vswr.assign(kPoints, -1.0);
    FlagSet128 types;
    types.SetBit(kVswr);

    DocumentMarkerServices& services = view->Services();
    services.ProcessMarkerPoint(0, 7, types);
    EXPECT_NEAR(vswr[7], 3.0, 1e-12); // (1 + 0.5) / (1 - 0.5)
    EXPECT_EQ(vswr[6], -1.0);
    EXPECT_EQ(vswr[8], -1.0);
    // Points outside the set and unknown sources are left alone.
    services.ProcessMarkerPoint(0, kPoints, types);
    services.ProcessMarkerPoint(9, 7, types);

    HeadlessMainFrame frame;
    doc->RegisterMainFrame(&frame);
    services.SetStatusText("Mkr 1, 0.429, 180.000, 6.000000 MHz");
    EXPECT_EQ(frame.paneTexts[0], "Mkr 1, 0.429, 180.000, 6.000000 MHz");
    doc->UnregisterMainFrame(&frame);

    std::array<FlagSet128, 5> sets{};
    EXPECT_FALSE(services.ChooseMeasurementTypes(sets, 1144));
    services.SetTypeChooser([](std::array<FlagSet128, 5>& s, int titleId) {
        s[0].SetBit(titleId == 1144 ? 6 : 7);
        return true;
    });
    EXPECT_TRUE(services.ChooseMeasurementTypes(sets, 1144));
    EXPECT_TRUE(sets[0].TestBit(6));
}
