// The graph view driven as a user drives it: mouse drags and clicks on the widget, its command ids,
// a printed PDF page and the clipboard picture, over a real document.

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/ui/base/IdDialog.h"
#include "corvane/ui/graph/CCorvaneView.h"
#include "corvane/ui/graph/markers/MarkerPoint.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>

namespace corvane {
namespace {

constexpr int kW = 500;
constexpr int kH = 400;

class GraphViewCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = std::filesystem::temp_directory_path() /
                 ("corvane-gcmd-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_root / "config");
        std::filesystem::create_directories(m_root / "data");
        ::setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        ApplicationContext context;
        context.applicationName = "CorvaneGraphCommandsTest";
        doc = std::make_unique<CCorvaneDoc>(context);
        doc->lockDisplayToScan = 0;
        doc->displayStartFreq = 1e6;
        doc->displayStopFrequency = 11e6;
        doc->displayLowFrequencyLimit = 0.0;
        doc->displayHighFrequencyLimit = 100e6;
        doc->lowerFrequencyLimit = 0.0;
        doc->leftAxisTop = 0.0;
        doc->leftAxisBottom = -80.0;
        view = std::make_unique<CCorvaneView>(*doc);
        view->resize(kW, kH);
        view->Core().State().leftAxisType = 25;
    }
    void TearDown() override
    {
        view.reset();
        doc.reset();
        std::filesystem::remove_all(m_root);
    }
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(view.get(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(view.get(), &move);
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, to);
    }

    std::unique_ptr<CCorvaneDoc> doc;
    std::unique_ptr<CCorvaneView> view;
    std::filesystem::path m_root;
};

TEST_F(GraphViewCommands, DragInThePlotPansFrequencyAndTheLeftAxisTogether)
{
    // 40 pixels right in the left half: 40 / (0.8 W) of the 10 MHz span, 40 / (0.8 H) of the 80 dB.
    drag({150, 200}, {190, 240});
    EXPECT_NEAR(doc->displayStartFreq, 1e6 - 10e6 * 40 / (0.8 * kW), 1.0);
    EXPECT_NEAR(doc->displayStopFrequency, 11e6 - 10e6 * 40 / (0.8 * kW), 1.0);
    EXPECT_NEAR(doc->leftAxisTop, 80.0 * 40 / (0.8 * kH), 1e-9);
    EXPECT_NEAR(doc->leftAxisBottom, -80.0 + 80.0 * 40 / (0.8 * kH), 1e-9);
    EXPECT_FALSE(view->Core().State().dragging);
}

TEST_F(GraphViewCommands, BottomMarginZoomsAndRefusesASpanBelowOneTuningStep)
{
    drag({250, 380}, {290, 380}); // right: wider
    EXPECT_NEAR(doc->displayStopFrequency - doc->displayStartFreq, 10e6 * (1 + 2 * 40 / (0.8 * kW)), 1.0);
    // Narrow to almost nothing: 200 steps x 148 MHz / 2^32 is about 6.9 Hz; the last accepted range stays.
    doc->displayStartFreq = 1e6;
    doc->displayStopFrequency = 1e6 + 10.0;
    drag({250, 380}, {100, 380});
    EXPECT_EQ(doc->displayStopFrequency - doc->displayStartFreq, 10.0);
}

TEST_F(GraphViewCommands, StretchLeftAxisSnapsTo125OnRelease)
{
    doc->snapTo125 = 1;
    doc->verticalDivisions = 8;
    // 0..-80 stretched to about 0..-73 snaps back to NiceStep(9.125) x 8 = 80.
    const int dy = int(std::lround(7.0 / (80.0 / kH / 0.8 * 2)));
    drag({20, 150}, {20, 150 + dy});
    EXPECT_DOUBLE_EQ(doc->leftAxisBottom, -80.0);
}

TEST_F(GraphViewCommands, PressOnManualMarkerGlyphMovesItAlongTheAxis)
{
    MarkerRecord& m = doc->markers[2];
    m.enabled = 1;
    m.placement = kManual;
    marker::SetGlyph(m, 250, 200);
    doc->scanStart = 1e6;
    doc->scanStop = 11e6;
    drag({252, 198}, {300, 198});
    EXPECT_NEAR(m.frequency, (300 - 0.1 * kW) * 10e6 / kW / 0.8 + 1e6, 1.0);
    // Beyond the scan the position stops at the scan's end.
    marker::SetGlyph(m, 300, 198);
    drag({300, 198}, {kW - 1, 198});
    EXPECT_DOUBLE_EQ(m.frequency, 11e6);
}

TEST_F(GraphViewCommands, ReadoutAndRightClickCursorPlacement)
{
    doc->tdrEnableFlags = 0;
    view->Core().State().cursorPoint = {250, 200};
    ASSERT_TRUE(view->OnCommand(32820)); // "Put Horizontal Cursor 1 here"
    EXPECT_DOUBLE_EQ(doc->horizontalCursors[0].value16, -40.0);
    EXPECT_EQ(doc->horizontalCursors[0].field24, 1);
    ASSERT_TRUE(view->OnCommand(32824)); // "Put Vertical Cursor 2 here"
    EXPECT_DOUBLE_EQ(doc->verticalCursors[1].value16, 6e6);
    ASSERT_TRUE(view->OnCommand(32826)); // "Hide Horizontal Cursors"
    EXPECT_EQ(doc->horizontalCursors[0].field24, 0);
    EXPECT_EQ(doc->verticalCursors[1].field24, 1);
    ASSERT_TRUE(view->OnCommand(32828));
    EXPECT_EQ(doc->verticalCursors[1].field24, 0);
}

TEST_F(GraphViewCommands, CommandIdsReachTheirHandlers)
{
    struct Case {
        int id;
        std::function<bool()> changed;
    };
    doc->scanStart = 2e6;
    doc->scanStop = 3e6;
    const Case cases[] = {
        {32817, [&] { return doc->lockDisplayToScan == 1 && doc->displayStartFreq == 2e6; }},
        {32787, [&] { return doc->lockLeftAxis == 1; }},
        {32790, [&] { return doc->lockRightAxis == 1; }},
        {32791, [&] { return view->Core().State().frequencyAxisLocked; }},
        {32793, [&] { return view->Core().State().logFrequencyAxis; }},
        {32976, [&] { return view->Layers().MarkerUnits()[6] == 4; }}, // marker 7 "Rs, Ls"
        {32857, [&] { return view->Layers().MarkerUnits()[0] == 0; }},
        {32897, [&] { return doc->rightAxisLabelXLocn == 9.0; }},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(view->HasCommandHandler(c.id)) << c.id;
        EXPECT_TRUE(view->OnCommand(c.id)) << c.id;
        EXPECT_TRUE(c.changed()) << c.id;
    }
    EXPECT_FALSE(view->OnCommand(32796)); // the document's "Clear All Scan Data"
    for (int i = 0; i < 5; ++i)
        view->OnCommand(33001);
    EXPECT_NEAR(doc->zoomLevel, 2.48832, 1e-9);
    for (int i = 0; i < 20; ++i)
        view->OnCommand(33002);
    EXPECT_EQ(doc->zoomLevel, 1.0);
}

TEST_F(GraphViewCommands, FrequencyDialogResultOutsideTheLimitsIsDropped)
{
    // The dialog answers with what its edits hold; the view checks the range it gets back.
    view->SetDialogRunner([](IdDialog& d) {
        d.itemAs<QLineEdit>(1235)->setText(QStringLiteral("5"));
        d.itemAs<QLineEdit>(1236)->setText(QStringLiteral("500")); // above the 100 MHz limit
        return d.OnOK();
    });
    view->OnCommand(32795);
    EXPECT_EQ(doc->displayStartFreq, 1e6);
    view->SetDialogRunner([](IdDialog& d) {
        d.itemAs<QLineEdit>(1236)->setText(QStringLiteral("50"));
        return d.OnOK();
    });
    view->OnCommand(32795);
    EXPECT_EQ(doc->displayStopFrequency, 50e6);
}

// The view printed on an A4 page to a PDF file, rasterised by pdftoppm at 36 dpi; null on failure.
QImage PrintedPage(CCorvaneView& view, const std::filesystem::path& folder, QPageLayout::Orientation orientation,
                   const char* name)
{
    const std::string pdf = (folder / (std::string(name) + ".pdf")).string();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(orientation);
    printer.setResolution(72);
    view.PrintTo(printer);
    const std::string png = (folder / name).string();
    if (QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QStringLiteral("36"), QStringLiteral("-png"),
                           QStringLiteral("-singlefile"), QString::fromStdString(pdf), QString::fromStdString(png)}) != 0)
        return {};
    return QImage(QString::fromStdString(png + ".png"));
}

TEST_F(GraphViewCommands, PrintedPdfPageHoldsHeaderChartAndFooter)
{
    doc->headerText = "HEADER LINE";
    doc->footerText = "FOOTER LINE";
    const QImage page = PrintedPage(*view, m_root, QPageLayout::Portrait, "page");
    ASSERT_FALSE(page.isNull());
    // Dark pixels in a row band: text or grid lines.
    auto inkIn = [&](int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < page.width(); ++x)
                n += qGray(page.pixel(x, y)) < 128;
        return n;
    };
    const int h = page.height();
    EXPECT_GT(inkIn(0, h / 25), 0);                 // header at the top
    EXPECT_GT(inkIn(h - h / 25, h), 0);             // footer at the bottom of the page
    // The chart fills the width with the screen's aspect (4:5 page, 5:4 chart): its box ends
    // near 0.9 x (width x 4/5) below the header; below it up to the footer the page is blank.
    const int chartBottom = int(page.width() * 0.8) + h / 25;
    EXPECT_GT(inkIn(h / 25, chartBottom), 0);
    EXPECT_EQ(inkIn(chartBottom + h / 50, h - h / 25), 0);
}

// On a landscape page the width-fitted chart would run off the page: it takes the height between the
// header and the footer instead, and empty notes take none of it.
TEST_F(GraphViewCommands, LandscapePageChartFillsTheHeightBetweenHeaderAndFooter)
{
    doc->headerText = "HEADER LINE";
    doc->footerText = "FOOTER LINE";
    doc->printNotesBody.clear();
    const QImage page = PrintedPage(*view, m_root, QPageLayout::Landscape, "landscape");
    ASSERT_FALSE(page.isNull());
    ASSERT_GT(page.width(), page.height());
    // The chart's ink (grid and scales) between the header and footer lines.
    int top = page.height(), bottom = -1, left = page.width(), right = -1;
    const int band = page.height() / 20;
    for (int y = band; y < page.height() - band; ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(bottom, 0);
    // The plot box spans 10 % to 90 % of the chart: 0.8 of the page height less the two text lines.
    EXPECT_GT(bottom - top, int(0.7 * page.height())) << top << ".." << bottom;
    EXPECT_GT(left, 0);
    EXPECT_LT(right, page.width() - 1);
}

TEST_F(GraphViewCommands, ClipboardGetsTheChartPictureCutAtTheFooter)
{
    view->CopyToClipboard();
    QImage plain = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(plain.isNull());
    EXPECT_EQ(plain.size(), QSize(kW, kH));
    doc->footerText = "footer";
    doc->printNotesBody = "body";
    doc->printNotesDrawing = 1;
    view->CopyToClipboard();
    const QImage notes = QGuiApplication::clipboard()->image();
    EXPECT_EQ(notes.width(), kW);
    EXPECT_GT(notes.height(), kH);       // chart, body and footer
    EXPECT_LT(notes.height(), 2 * kH);
    EXPECT_EQ(doc->printNotesDrawing, 0);
}

} // namespace
} // namespace corvane
