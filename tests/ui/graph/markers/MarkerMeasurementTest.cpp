/*
 * Drives the marker measurement window through its own widgets and checks its table, clipboard
 * text and stored settings against literal expectations. The fixture hands the dialog the
 * settings, a shown flag and a placement request that the tests own, so what the window does can
 * be read from those variables, while a stub of the services counts or records the calls it makes
 * outward. Each test shows the dialog before anything else, since showing builds the rows and
 * columns on which the later steps work.
 */
#include "corvane/ui/graph/markers/CMarkerMeasurementDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QMimeData>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace corvane;

namespace {

class Services : public MarkerServices {
public:
    void ProcessMarkerPoint(int, int, const FlagSet128&) override {}
    void SetStatusText(const std::string&) override {}
    void UpdateMarkedTraces() override { ++markedTraces; }
    void UpdateAllViews() override { ++views; }
    bool ChooseMeasurementTypes(std::array<FlagSet128, 5>& sets, int titleId) override
    {
        title = titleId;
        // Each group carries one bit of its own, so a group wrongly left out or added shows up as
        // one particular type number in the resulting set.
        sets = {FlagSet128::bit(0), FlagSet128::bit(42), FlagSet128::bit(60), FlagSet128::bit(25), FlagSet128::bit(55)};
        return true;
    }
    int markedTraces = 0;
    int views = 0;
    int title = 0;
};

class MeasurementWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings.markerMeasurementFlags = 0b10010; // markers 2 and 5
        settings.markerMeasurementTypes.SetBit(0);  // Rs
        settings.markerMeasurementTypes.SetBit(6);  // VSWR
        dialog = std::make_unique<CMarkerMeasurementDialog>(nullptr, settings, shown, placementPending, services);
    }
    QTableWidget* list() const { return dialog->itemAs<QTableWidget>(CMarkerMeasurementDialog::kList); }
    std::vector<std::string> headers() const
    {
        std::vector<std::string> h;
        for (int c = 0; c < list()->columnCount(); ++c)
            h.push_back(utf8(list()->horizontalHeaderItem(c)->text()));
        return h;
    }

    DocumentSettings settings;
    uint8_t shown = 0;
    int32_t placementPending = 0;
    Services services;
    // Declared last, so it is destroyed first, while the settings, flags and services it was given
    // still exist.
    std::unique_ptr<CMarkerMeasurementDialog> dialog;
};

} // namespace

TEST_F(MeasurementWindowTest, ShowingBuildsColumnsForTheTickedMarkers)
{
    dialog->show();
    EXPECT_EQ(shown, 1);
    // Showing also requests a placement run, the step that supplies the cells with values.
    EXPECT_EQ(placementPending, 1);
    EXPECT_EQ(headers(), (std::vector<std::string>{"Parameter", "Marker 2", "Marker 5"}));
    // Two types are chosen, but row 0 is the frequency, so three rows result.
    ASSERT_EQ(list()->rowCount(), 3);
    EXPECT_EQ(utf8(list()->item(0, 0)->text()), "Frequency (MHz)");
    EXPECT_EQ(utf8(list()->item(2, 0)->text()), "VSWR");
    EXPECT_EQ(dialog->ColumnTexts()[0], "Frequency (MHz)\nRs\nVSWR");
    EXPECT_EQ(list()->columnWidth(1), 100);
    EXPECT_TRUE(dialog->findChild<QCheckBox*>(QStringLiteral("1027"))->isChecked());

    // Untick marker 2: only marker 5 stays; no marker at all leaves "Parameter" alone.
    dialog->itemAs<QCheckBox>(1027)->setChecked(false);
    // setChecked() does not emit clicked(), so the handler is called directly after each change.
    dialog->OnMarkerTicks();
    EXPECT_EQ(settings.markerMeasurementFlags, 0b10000);
    EXPECT_EQ(headers(), (std::vector<std::string>{"Parameter", "Marker 5"}));
    dialog->itemAs<QCheckBox>(1043)->setChecked(false);
    dialog->OnMarkerTicks();
    EXPECT_EQ(headers(), (std::vector<std::string>{"Parameter"}));
    EXPECT_EQ(list()->rowCount(), 3);
}

TEST_F(MeasurementWindowTest, CellsFillColumnsTopDownAndCopyAsCsvAndText)
{
    dialog->show();
    // Marker 2 placed, marker 5 not: blanks.
    dialog->SetCell(0, 1, true, 14.318);
    dialog->SetCell(1, 1, true, 50.0);
    dialog->SetCell(2, 1, true, 1.25);
    dialog->SetCell(0, 2, false, 3.0);
    dialog->SetCell(1, 2, false, 0.0);
    dialog->SetCell(2, 2, false, 0.0);
    EXPECT_EQ(dialog->ColumnTexts()[1], "14.318000\n50.000000\n1.250000");
    // An unplaced marker gives a single space whatever value came with it; the 3.0 passed above
    // must not appear.
    EXPECT_EQ(dialog->ColumnTexts()[2], " \n \n ");
    EXPECT_EQ(utf8(list()->item(1, 1)->text()), "50.000000");

    // Cells are joined by a comma and a space, so a blank cell leaves two spaces after the comma.
    // Each row ends in CR LF, the last one too.
    const std::string all = "Frequency (MHz), 14.318000,  \r\nRs, 50.000000,  \r\nVSWR, 1.250000,  \r\n";
    EXPECT_EQ(dialog->CopyText(), all);
    dialog->OnCopy();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data(QStringLiteral("text/csv")).toStdString(), all);
    EXPECT_EQ(utf8(data->text()), all);

    // Selected rows only, in the header's present order.
    list()->selectRow(2);
    list()->horizontalHeader()->moveSection(2, 0);
    // Marker 5's blank column now stands first, so the line opens with its space, followed by the
    // parameter name and marker 2's value.
    EXPECT_EQ(dialog->CopyText(), " , VSWR, 1.250000\r\n");
}

TEST_F(MeasurementWindowTest, ConfigureUnitesTheChoosersGroups)
{
    dialog->show();
    dialog->OnConfigure();
    EXPECT_EQ(services.title, 1144);
    FlagSet128 want;
    for (int t : {0, 42, 25, 55})
        want.SetBit(t);
    EXPECT_EQ(settings.markerMeasurementTypes, want); // set 2 is not used
    // Four types plus the frequency row.
    EXPECT_EQ(list()->rowCount(), 5);
}

TEST_F(MeasurementWindowTest, CloseHidesAndClearsTheShownFlagAndTheHeightStaysAtLeast100)
{
    dialog->show();
    dialog->OnShowOnTraceDisplay();
    EXPECT_FALSE(dialog->ShowOnTraceDisplay());
    dialog->itemAs<QCheckBox>(1428)->setChecked(true);
    dialog->OnShowOnTraceDisplay();
    EXPECT_TRUE(dialog->ShowOnTraceDisplay());
    // Earlier steps may already have raised the counter, so only the growth from here on counts.
    const int views = services.views;
    QTest::mouseClick(dialog->item(1), Qt::LeftButton);
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_GT(services.views, views);

    // The click only hid the window; the same object can be shown again.
    dialog->show();
    dialog->resize(400, 40);
    EXPECT_GE(dialog->height(), 100);
}
