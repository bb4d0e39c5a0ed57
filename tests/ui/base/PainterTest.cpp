// The chart painter: doubles reach pixels through one clamp that skips non-finite values; the
// QPainter implementation puts the pixels where the recorder says.

#include "corvane/ui/base/QtChartPainter.h"
#include "corvane/ui/base/RecordingPainter.h"
#include "tests/ui/QtTestSupport.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <limits>

namespace corvane {
namespace {

// Exercises one double-to-int conversion at three levels: toPixel alone, the recorder that logs
// shapes as text, and the QPainter-backed painter on a real image. Each level is fed non-finite
// values next to ordinary ones, so a test shows both that the bad shape vanishes and that its
// neighbours still draw. The image test is the one that calls qtApp() first.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ToPixel, TruncatesClampsAndSkipsNonFinite)
{
    // Truncation is toward zero, so -3.9 gives -3 where floor would give -4. 1e12 is finite and is
    // clamped to kPixelLimit; an infinity gives nullopt instead of the limit.
    struct Case {
        double in;
        std::optional<int> out;
    } cases[] = {
        {3.9, 3}, {-3.9, -3}, {0.0, 0}, {1e12, int(kPixelLimit)}, {-1e12, -int(kPixelLimit)},
        {kNaN, std::nullopt}, {kInf, std::nullopt}, {-kInf, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toPixel(c.in), c.out) << c.in;
}

TEST(RecordingPainter, NonFiniteShapesAreSkippedAndPolylinesBreak)
{
    RecordingPainter p;
    p.drawLine(0, 0, kNaN, 5);
    p.drawLine(1.5, 2.5, 10.9, 20.1);
    // The two non-finite points cut the trace into 0-1, 3-4 and a lone 6; a single point has no
    // segment, so two polylines are expected.
    const PointD trace[] = {{0, 0}, {1, 1}, {2, kInf}, {3, 3}, {4, 4}, {5, kNaN}, {6, 6}};
    p.drawPolyline(trace);
    p.drawText(kNaN, 0, "lost");
    p.fillRect(0, 0, 4, 4, 0x0000FF);
    EXPECT_EQ(p.ops, (std::vector<std::string>{"line 1 2 10 20", "polyline 0 0 1 1", "polyline 3 3 4 4",
                                               "fill 0 0 4 4 0000FF"}));
}

TEST(QtChartPainter, DrawsWindowsColoursAtTheClampedPixels)
{
    test::qtApp();
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter qp(&image);
        QtChartPainter p(qp);
        p.setPen(0x0000FF, 1, PenStyle::Solid); // red in the low byte
        p.drawLine(5.7, 10.2, 30.9, 10.8);
        p.drawLine(kNaN, 0, 39, 39);            // skipped, not cast
        // The arguments are corners, not a size: 20 to 25 covers pixels 20 to 24.
        p.fillRect(20, 20, 25, 25, 0xFF0000);   // blue
    }
    EXPECT_EQ(image.pixelColor(5, 10), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(30, 10), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(39, 39), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(22, 22), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(25, 25), QColor(Qt::white)) << "right and bottom edges are exclusive";
}

} // namespace
} // namespace corvane
