// The axis, frequency, cursor and markers dialogs against a real document, answered without exec().

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/headless/HeadlessUi.h"
#include "corvane/ui/dialogs/CDialogCursors.h"
#include "corvane/ui/dialogs/CDialogSetFreqAxis.h"
#include "corvane/ui/dialogs/CMarkersDialog.h"
#include "corvane/ui/dialogs/CSetAxesDialog.h"
#include "tests/ui/QtTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace corvane {
namespace {

// Fills the axis, frequency, cursor and marker dialogs as a user would and checks what their OK
// leaves behind. SetUp starts the Qt application first, because widgets need one, then puts the
// headless UI into the context before the document is built from it. The tests find controls by
// numeric id, change them, and call OnOK directly, so no modal loop runs. Results are read back
// either from local variables whose addresses the dialog was given or from the document's cursor
// and marker records.
class GraphDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::qtApp();
        context.ui = &ui;
        doc = std::make_unique<CCorvaneDoc>(context);
    }
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand. Without it, a dialog that listens to activated would show the new
    // item but never react to it.
    void pick(IdDialog& d, int id, int index)
    {
        auto* list = d.itemAs<QComboBox>(id);
        list->setCurrentIndex(index);
        Q_EMIT list->activated(index);
    }
    // Members are destroyed in reverse order, so doc goes first, while the context and UI it was
    // built from still exist.
    test::TempXdg xdg;
    HeadlessUi ui;
    ApplicationContext context;
    std::unique_ptr<CCorvaneDoc> doc;
};

TEST_F(GraphDialogs, FreqAxisEntryModes)
{
    // The second case is centre and span: 145 MHz with a span of 10 MHz gives 145 - 5 = 140 to 145
    // + 5 = 150 MHz. In the third, the typed 1 and 99 must leave the 1 to 2 MHz range alone.
    struct Case {
        int scanType;       // list index
        const char* first;  // MHz
        const char* second;
        int entryMode;
        double start, stop;
    };
    // Start/Per Step: 10 MHz, 0.5 MHz a step, 200 steps: 110 MHz. From Zero changes only the mode.
    const Case cases[] = {{7, "10", "0.5", 6, 10e6, 110e6}, {1, "145", "10", 0, 140e6, 150e6},
                          {4, "1", "99", 3, 1e6, 2e6}};
    for (const Case& c : cases) {
        double start = 1e6, stop = 2e6;
        // The mode starts at 1, which no case expects, so a match can come only from OK writing
        // it. In these cases the stored mode is one less than the list index: 7 gives 6, 1 gives
        // 0, 4 gives 3.
        int32_t mode = 1, linear = 6, log = 2, perDiv = 1, steps = 200, divisions = 10;
        uint8_t also = 0;
        CDialogSetFreqAxis d(nullptr, doc->markers, &start, &stop, &also, &mode, &linear, &log, &perDiv, &steps,
                             &divisions, nullptr, nullptr, false);
        pick(d, 1024, c.scanType);
        d.itemAs<QLineEdit>(1015)->setText(QString::fromLatin1(c.first));
        d.itemAs<QLineEdit>(1016)->setText(QString::fromLatin1(c.second));
        ASSERT_TRUE(d.OnOK());
        EXPECT_EQ(mode, c.entryMode) << c.scanType;
        EXPECT_DOUBLE_EQ(start, c.start) << c.scanType;
        EXPECT_DOUBLE_EQ(stop, c.stop) << c.scanType;
        EXPECT_EQ(also, 1) << c.scanType;
    }
}

TEST_F(GraphDialogs, FreqAxisCentresOnMarkerAndShowsHzWithOneDecimal)
{
    // OnMarker(1) moves the centre to 145 MHz and keeps the span of 110 - 100 = 10 MHz, which
    // gives 140 to 150 MHz.
    doc->markers[1].enabled = 1;
    doc->markers[1].frequency = 145e6;
    double start = 100e6, stop = 110e6;
    int32_t mode = 6, linear = 6, log = 2, perDiv = 1, steps = 200, divisions = 10;
    uint8_t also = 0;
    double tdrStart = 5.0, tdrEnd = 7.0;
    CDialogSetFreqAxis d(nullptr, doc->markers, &start, &stop, &also, &mode, &linear, &log, &perDiv, &steps, &divisions,
                         &tdrStart, &tdrEnd, false);
    EXPECT_FALSE(d.item(1029)->isEnabled());
    EXPECT_FALSE(d.item(1017)->isEnabled()); // no TDR: times neither enabled nor written
    pick(d, 1024, 2);                        // Start/Stop, then Hz
    pick(d, 1018, 2);
    EXPECT_EQ(d.itemAs<QLineEdit>(1015)->text(), QStringLiteral("100000000.0"));
    d.OnMarker(1);
    ASSERT_TRUE(d.OnOK());
    EXPECT_DOUBLE_EQ(start, 140e6);
    EXPECT_DOUBLE_EQ(stop, 150e6);
    EXPECT_EQ(mode, 0); // Start/Per Step became Centre/Span
    EXPECT_EQ(tdrStart, 5.0);
}

TEST_F(GraphDialogs, PolarAxesWriteOnlyTheRadialAxis)
{
    // The left axis starts at 0 to 1 and the right at 4 to 5, so a write to the wrong axis would
    // show.
    double lt = 1, lb = 0, rt = 5, rb = 4;
    int32_t ll = 0, rl = 0, ld = -1, rd = 2;
    CSetAxesDialog d(nullptr, &lt, &lb, &rt, &rb, &ll, &rl, &ld, &rd, true, true, true);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Set Polar View Scale"));
    EXPECT_FALSE(d.item(1060)->isEnabled());
    d.itemAs<QLineEdit>(1058)->setText(QStringLiteral("2.5"));
    d.itemAs<QLineEdit>(1059)->setText(QStringLiteral("abc")); // not a number: 0
    // The stored division value is one less than the list index: item 4 reads "3" and is stored as
    // 3.
    d.itemAs<QComboBox>(1064)->setCurrentIndex(4);           // "3"
    d.itemAs<QCheckBox>(1061)->setChecked(true);
    ASSERT_TRUE(d.OnOK());
    EXPECT_EQ(lt, 2.5);
    EXPECT_EQ(lb, 0.0);
    EXPECT_EQ(ll, 1);
    EXPECT_EQ(ld, 3);
    EXPECT_EQ(rt, 5.0);
    EXPECT_EQ(rd, 2);
}

TEST_F(GraphDialogs, CursorsRefuseABadValueAndCancelKeepsColours)
{
    doc->horizontalCursors[0].field8 = 2;
    doc->verticalCursors[0].field0 = 7;
    {
        // The dialog goes out of scope without OnOK, which is how Cancel is played here. The
        // colour set in it must not reach the record, which still holds 0xFF below.
        CDialogCursors d(nullptr, *doc);
        EXPECT_EQ(d.itemAs<QComboBox>(1239)->currentText(), QStringLiteral("3"));
        EXPECT_EQ(d.item(0), nullptr);
        d.SetColour(0, 0x00FF00);
        // Cancel: nothing written.
    }
    EXPECT_EQ(doc->horizontalCursors[0].field28, 0xFF);
    CDialogCursors d(nullptr, *doc);
    // A refused OK leaves the dialog usable: the same object is corrected and accepted afterwards.
    d.itemAs<QLineEdit>(1256)->setText(QStringLiteral("12x"));
    EXPECT_FALSE(d.OnOK());
    d.itemAs<QLineEdit>(1256)->setText(QStringLiteral("7e6"));
    d.itemAs<QCheckBox>(1257)->setChecked(true);
    // Rows run through both cursor arrays: row 0 is the first horizontal cursor, row 3 the first
    // vertical one.
    d.SetColour(3, 0x123456);
    ASSERT_TRUE(d.OnOK());
    EXPECT_EQ(doc->verticalCursors[0].value16, 7e6);
    EXPECT_EQ(doc->verticalCursors[0].field24, 1);
    EXPECT_EQ(doc->verticalCursors[0].field28, 0x123456);
    EXPECT_EQ(doc->verticalCursors[0].field0, 7); // no axis list on a vertical row
}

TEST_F(GraphDialogs, MarkersDialogEnablesRowsAndWritesTheRecords)
{
    doc->markerFrequencyUnitsIndex = 1; // kHz
    doc->markers[3].frequency = 14.318e6;
    doc->markerCurveFit = 1;
    CMarkersDialog d(*doc);
    const int r = 3;
    EXPECT_EQ(d.itemAs<QLineEdit>(CMarkersDialog::ControlId(r, CMarkersDialog::kPosition))->text(),
              QStringLiteral("14318.000"));
    // Choosing a mode also ticks the row's display box, and that tick is what later stores enabled
    // as 1.
    pick(d, CMarkersDialog::ControlId(r, CMarkersDialog::kMode), 1); // Manual
    EXPECT_TRUE(d.item(CMarkersDialog::ControlId(r, CMarkersDialog::kPosition))->isEnabled());
    for (int c : {CMarkersDialog::kTarget, CMarkersDialog::kValue, CMarkersDialog::kLink})
        EXPECT_FALSE(d.item(CMarkersDialog::ControlId(r, c))->isEnabled()) << c;
    EXPECT_TRUE(d.itemAs<QCheckBox>(CMarkersDialog::ControlId(r, CMarkersDialog::kDisplay))->isChecked());
    // Tracking Maximum: no value; Cross up 1st: value.
    pick(d, CMarkersDialog::ControlId(0, CMarkersDialog::kMode), 0);
    pick(d, CMarkersDialog::ControlId(0, CMarkersDialog::kTarget), 0);
    EXPECT_FALSE(d.item(CMarkersDialog::ControlId(0, CMarkersDialog::kValue))->isEnabled());
    pick(d, CMarkersDialog::ControlId(0, CMarkersDialog::kTarget), 2);
    EXPECT_TRUE(d.item(CMarkersDialog::ControlId(0, CMarkersDialog::kValue))->isEnabled());
    // Row 3's link list skips its own marker: item 2 is Marker 4.
    auto* link = d.itemAs<QComboBox>(CMarkersDialog::ControlId(2, CMarkersDialog::kLink));
    EXPECT_EQ(link->itemText(2), QStringLiteral("Marker 4"));
    // Item 2 is stored as marker index 3, because leaving out the row's own marker moves the later
    // ones up by one place.
    link->setCurrentIndex(2);
    // A change of unit rewrites the shown text but not the frequency: 14318.000 kHz becomes
    // 14.318000 MHz, and OK still stores 14.318e6 Hz.
    pick(d, 1050, 0); // MHz
    EXPECT_EQ(d.itemAs<QLineEdit>(CMarkersDialog::ControlId(r, CMarkersDialog::kPosition))->text(),
              QStringLiteral("14.318000"));
    d.itemAs<QComboBox>(CMarkersDialog::ControlId(4, CMarkersDialog::kSource))->setCurrentIndex(8); // Right Store 3
    auto* linear = d.itemAs<QCheckBox>(1391);
    linear->setChecked(true);
    // setChecked does not emit clicked, so it is sent by hand to let the dialog untick the other
    // curve fit box.
    Q_EMIT linear->clicked(true);
    EXPECT_FALSE(d.itemAs<QCheckBox>(1390)->isChecked());
    ASSERT_TRUE(d.OnOK());
    EXPECT_EQ(doc->markers[3].placement, 1);
    EXPECT_EQ(doc->markers[3].enabled, 1);
    EXPECT_DOUBLE_EQ(doc->markers[3].frequency, 14.318e6);
    EXPECT_EQ(doc->markers[2].linked, 3);
    // The store number sits in the second byte counted from zero, so Store 3 is 2 << 8 = 512; with
    // 4 and 1 the low 16 bits are 0x205. Higher bits are masked off and not checked.
    EXPECT_EQ(doc->markers[4].source & 0xFFFF, 4u | 1u | (2u << 8));
    EXPECT_EQ(doc->markerCurveFit, 2);
    EXPECT_EQ(doc->markerFrequencyUnitsIndex, 0);
}

} // namespace
} // namespace corvane
