// The window's repaint over its kept grid layer against a full repaint of the same state drawn
// without it, through a sequence of changes: the pictures stay equal pixel for pixel, and the layer
// is drawn again exactly when something it shows changed. A printed page leaves the screen's picture
// as it was.
#include "tests/ui/graph/core/GraphTestFixture.h"

#include "corvane/ui/base/QtChartPainter.h"
#include "corvane/ui/graph/CCorvaneView.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <cmath>
#include <functional>

using namespace corvane;
using corvane::test::GraphFixture;

namespace {

constexpr int kPoints = 201;
constexpr int kS11Db = 25;
constexpr int kModS21 = 26; // |S21|
constexpr int kModRho = 8;
constexpr int kAngleRho = 9;
constexpr int kFont = 12;

// Swings between -65 and -15 dB. A new phase moves the curve and leaves that range alone, so it
// can stand for another scan on the same axis.
double Wave(int i, double phase) { return -40.0 + 25.0 * std::sin(i * 0.05 + phase); }

class GridLayerTest : public GraphFixture {
protected:
    void SetUp() override
    {
        GraphFixture::SetUp();
        ShowScanTrace(0, kS11Db, kPoints, 1e6, 51e6, [](int i) { return Wave(i, 0.0); });
        ShowScanTrace(1, kModS21, kPoints, 1e6, 51e6, [](int i) { return 0.5 + 0.4 * std::cos(i * 0.03); });
        // A marker and an annotation drawn over the traces in every state.
        MarkerRecord& marker = doc->markers[0];
        marker.source = 2;
        marker.placement = kManual;
        marker.frequency = 20e6;
        marker.enabled = 1;
        doc->markerPlacementPending = 1;
        TraceLabelRecord& note = doc->annotations[0];
        note.text = "Note";
        note.x = 3.0;
        note.y = 3.0;
        note.size = 1;
        note.layoutFlag = 1; // shown
        view = std::make_unique<CCorvaneView>(*doc);
        view->resize(420, 300);
        view->SetFontPixelHeight(kFont);
        view->UpdateFromDocument();
    }
    void TearDown() override
    {
        // The view goes before the base teardown because it was built on the document and
        // unregisters from it when destroyed.
        view.reset();
        GraphFixture::TearDown();
    }

    // The same state drawn straight into a fresh picture, everything anew.
    QImage Uncached()
    {
        // The new image has undefined contents and is not filled here, so the comparison also
        // needs DrawChart to paint every pixel, background included.
        QImage image(view->size(), QImage::Format_RGB32);
        QPainter painter(&image);
        QtChartPainter chart(painter);
        // Uses the view's own core, so zoom, axes and markers are those of the kept picture; only
        // the route through RenderNow is left out.
        view->Core().DrawChart(chart, {0, 0, view->width(), view->height()}, kFont);
        return image;
    }

public:
    // Public because the step functions reach it through a GridLayerTest reference from a derived
    // test class, where protected access would not compile.
    void ShowSmithPair()
    {
        // The selections are emptied first so that the dB and |S21| traces do not stay chosen
        // beside the new pair.
        doc->leftSingleTypes = FlagSet128{};
        doc->rightSingleTypes = FlagSet128{};
        doc->leftDisplayMask = FlagSet128{};
        doc->rightDisplayMask = FlagSet128{};
        // Magnitude grows from 0.2 to 0.8 while the angle runs from 0 to -340 degrees: a spiral of
        // almost one turn inside the unit circle.
        ShowScanTrace(0, kModRho, kPoints, 1e6, 51e6, [](int i) { return 0.2 + 0.003 * i; });
        ShowScanTrace(1, kAngleRho, kPoints, 1e6, 51e6, [](int i) { return -1.7 * i; });
        doc->smithPolarView = 1;
    }

protected:
    std::unique_ptr<CCorvaneView> view;
};

struct Step {
    const char* name;
    std::function<void(GridLayerTest&, CCorvaneView&, CCorvaneDoc&)> change;
    // Whether the change, or the repaint after it, must draw the grid layer again.
    bool layerRedrawn;
};

TEST_F(GridLayerTest, KeptLayerRepaintEqualsFullRepaintThroughChanges)
{
    // The steps build on one another and their order matters: "unchanged" needs the first repaint
    // before it, and the cursor, colours and logarithmic axis stay set for later steps.
    const Step steps[] = {
        {"first repaint", [](auto&, auto&, auto&) {}, true},
        {"unchanged", [](auto&, auto&, auto&) {}, false},
        {"next scan",
         [](auto&, auto&, CCorvaneDoc& d) {
             // New values on the same axes touch only the trace, so the layer has to be reused.
             for (int i = 0; i < kPoints; ++i)
                 d.displayArrays[size_t(kS11Db)][size_t(i)] = Wave(i, 1.0);
         },
         false},
        {"axis top", [](auto&, auto&, CCorvaneDoc& d) { d.leftAxisTop = 10.0; }, true},
        {"divisions", [](auto&, CCorvaneView& v, CCorvaneDoc& d) { d.verticalDivisions = 5; v.UpdateFromDocument(); }, true},
        {"graticule colour", [](auto&, auto&, CCorvaneDoc& d) { d.penColours[1].colour = 0x00C000; }, true},
        {"background colour", [](auto&, auto&, CCorvaneDoc& d) { d.penColours[19].colour = 0xC0FFFF; }, true},
        {"caption colour", [](auto&, auto&, CCorvaneDoc& d) { d.penColours[2].colour = 0x802020; }, true},
        {"cursor",
         [](auto&, auto&, CCorvaneDoc& d) {
             // A redraw is expected here, so cursors count as part of what the layer shows.
             d.horizontalCursors[0].field24 = 1;
             d.horizontalCursors[0].value16 = -30.0;
             d.horizontalCursors[0].field28 = 0x0000FF;
             d.horizontalCursors[0].field8 = 1;
         },
         true},
        {"log frequency axis", [](auto&, CCorvaneView& v, auto&) { v.SetLogFrequencyScale(true); }, true},
        {"resize", [](auto&, CCorvaneView& v, auto&) { v.resize(520, 360); }, true},
        {"printed", [](auto&, CCorvaneView& v, auto&) {
             // The PDF output is discarded; what matters is that neither printing nor the next
             // screen repaint draws the layer again.
             QPrinter printer(QPrinter::HighResolution);
             printer.setOutputFormat(QPrinter::PdfFormat);
             printer.setOutputFileName(QStringLiteral("/dev/null"));
             v.PrintTo(printer);
         },
         false},
        {"Smith chart", [](GridLayerTest& t, CCorvaneView& v, auto&) { t.ShowSmithPair(); v.UpdateFromDocument(); }, true},
        {"Smith next scan",
         [](auto&, auto&, CCorvaneDoc& d) { d.displayArrays[size_t(kAngleRho)][10] = 33.0; },
         false},
        {"zoomed", [](auto&, CCorvaneView& v, auto&) { v.OnZoomIn(); }, true},
        {"polar chart",
         [](auto&, CCorvaneView& v, CCorvaneDoc& d) {
             // Only the left selection is replaced. The angle stays on the right and
             // smithPolarView is still 1 from the Smith step, but |S21| is not a reflection
             // quantity, so the chart becomes polar.
             d.leftSingleTypes = FlagSet128{};
             d.leftDisplayMask = FlagSet128{};
             d.leftSingleTypes.SetBit(kModS21);
             d.leftDisplayMask.SetBit(kModS21);
             d.displayArrays[size_t(kModS21)].assign(size_t(kPoints), 0.6);
             v.UpdateFromDocument();
         },
         true},
        {"rectangular again", [](auto&, CCorvaneView& v, CCorvaneDoc& d) { d.smithPolarView = 0; v.UpdateFromDocument(); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Read before the change, so redraws made inside the step itself count too, while those of
        // the previous step do not.
        const int before = view->GridLayer().Redraws();
        step.change(*this, *view, *doc);
        // Copied so that the kept picture cannot change while the uncached one is drawn from the
        // same core.
        const QImage kept = view->RenderNow().copy();
        // Tests for an increase, not for exactly one, since a step may cause several redraws.
        EXPECT_EQ(view->GridLayer().Redraws() > before, step.layerRedrawn);
        const QImage full = Uncached();
        // Stops before the pixel comparison if the sizes differ, as they could after the step from
        // 420 x 300 to 520 x 360.
        ASSERT_EQ(kept.size(), full.size());
        EXPECT_TRUE(kept == full);
    }
}

} // namespace

TEST_F(GridLayerTest, PrintingLeavesTheScreenPictureAsItWas)
{
    doc->annotations[0].size = 0; // small: the derived label font
    const QImage before = view->RenderNow().copy();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QStringLiteral("/dev/null"));
    // The printer works at a much higher resolution than the screen, so a font or size left over
    // from the page would show up in the next repaint.
    view->PrintTo(printer);
    EXPECT_TRUE(view->RenderNow() == before);
}
