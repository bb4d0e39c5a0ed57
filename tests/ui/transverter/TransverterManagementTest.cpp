// The transverter management dialog against a real document, answered without exec(): what it
// loads, the settings it refuses (and that a refusal changes nothing), what its OK writes.

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/headless/HeadlessUi.h"
#include "corvane/ui/transverter/CTransverterManagementDialog.h"
#include "tests/ui/QtTestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>
#include <vector>

namespace corvane {
namespace {

using Dialog = CTransverterManagementDialog;

// Record 0 has no row in the dialog: row r (0-9) edits record r + 1. Dialog texts are in MHz and
// record fields in Hz, so setRow(d, 3, "116", ...) and setRecord(4, 116e6, ...) address the same
// local oscillator.
class TransverterManagement : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs an application object before a widget is built, and each test here builds a
        // dialog.
        test::qtApp();
        context.ui = &ui;
        doc = std::make_unique<CCorvaneDoc>(context);
        // The boundary rows of kRefusals are worked out from these four limits; change one and the
        // rows "exactly at the minimum" or "exactly at the maximum" no longer sit on the edge.
        doc->minimumFrequency = 1e6;
        doc->maximumFrequency = 60e6;
        doc->transverterFreqLimitLow = 1e6;
        doc->transverterFreqLimitHigh = 10e9;
    }
    static QLineEdit* edit(const Dialog& d, int id) { return d.itemAs<QLineEdit>(id); }
    static QCheckBox* check(const Dialog& d, int row) { return d.itemAs<QCheckBox>(Dialog::kRowIds[size_t(row)].enabled); }
    // Fills row `row` (0-9) and enables it.
    static void setRow(Dialog& d, int row, const char* lo, const char* low, const char* high, const char* name)
    {
        // Texts go in as a user would type them, unchecked; the checks run in OnOK. The strings
        // are read as UTF-8, which the accented-name case relies on.
        const Dialog::RowIds& ids = Dialog::kRowIds[size_t(row)];
        check(d, row)->setChecked(true);
        edit(d, ids.localOscillator)->setText(QString::fromUtf8(lo));
        edit(d, ids.bandLow)->setText(QString::fromUtf8(low));
        edit(d, ids.bandHigh)->setText(QString::fromUtf8(high));
        edit(d, ids.name)->setText(QString::fromUtf8(name));
    }
    // Takes hertz and a record index, not a row. It leaves the record's other fields, such as
    // start, as they were.
    void setRecord(int index, double lo, double low, double high, const char* name, bool enabled = true)
    {
        TransverterRecord& r = doc->transverters[size_t(index)];
        r.enabled = enabled ? 1 : 0;
        r.localOscillator = lo;
        r.bandLow = low;
        r.bandHigh = high;
        r.name = name;
    }

    // The document is declared last, so it is destroyed first, while the ui and context it was
    // built with still exist.
    test::TempXdg xdg;
    HeadlessUi ui;
    ApplicationContext context;
    std::unique_ptr<CCorvaneDoc> doc;
};

TEST_F(TransverterManagement, LoadsTheTenRecordsInMegahertz)
{
    setRecord(1, 116e6, 144e6, 146e6, "2 m");
    setRecord(10, 1152e6, 1296e6, 1298.5e6, "23 cm", false);
    // Record 0 gets a name so that an off-by-one in the mapping shows: if row 0 loaded record 0,
    // edit 1052 would read "not shown" instead of "2 m".
    doc->transverters[0].name = "not shown";
    Dialog d(nullptr, *doc);
    EXPECT_EQ(d.templateId(), 173);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Transverter Management"));
    ASSERT_NE(d.itemAs<QPushButton>(1), nullptr);
    ASSERT_NE(d.itemAs<QPushButton>(2), nullptr);
    for (int row = 0; row < Dialog::kRows; ++row) {
        const Dialog::RowIds& ids = Dialog::kRowIds[size_t(row)];
        ASSERT_NE(check(d, row), nullptr) << row;
        for (int id : {ids.localOscillator, ids.bandLow, ids.bandHigh, ids.name})
            ASSERT_NE(edit(d, id), nullptr) << row << " " << id;
    }
    EXPECT_TRUE(check(d, 0)->isChecked());
    // The ids are written out instead of taken from kRowIds, so a wrong entry in that table fails
    // here. They are not a fixed step per row: the local oscillator is 1015 in row 0 but 1026, not
    // 1024, in row 9.
    EXPECT_EQ(edit(d, 1015)->text(), QStringLiteral("116.000000"));
    EXPECT_EQ(edit(d, 1027)->text(), QStringLiteral("144.000000"));
    EXPECT_EQ(edit(d, 1040)->text(), QStringLiteral("146.000000"));
    EXPECT_EQ(edit(d, 1052)->text(), QStringLiteral("2 m"));
    // A disabled record still loads its values. Six decimals of a megahertz resolve 1 Hz: 1298.5e6
    // becomes "1298.500000".
    EXPECT_FALSE(check(d, 9)->isChecked());
    EXPECT_EQ(edit(d, 1026)->text(), QStringLiteral("1152.000000"));
    EXPECT_EQ(edit(d, 1051)->text(), QStringLiteral("1298.500000"));
    EXPECT_EQ(edit(d, 1066)->text(), QStringLiteral("23 cm"));
    EXPECT_FALSE(check(d, 4)->isChecked());
    // Row 4 shows record 5, which was not filled: a zero frequency appears as a number, not as an
    // empty field.
    EXPECT_EQ(edit(d, 1019)->text(), QStringLiteral("0.000000"));
}

TEST_F(TransverterManagement, FormatsInTheCLocaleUnderADecimalCommaLocale)
{
    setRecord(3, 116.25e6, 144e6, 146e6, "2 m");
    // setlocale returns the name of the locale now in force, or null when it cannot be set. In
    // that case the locale is unchanged and the skip has nothing to restore. Under a decimal
    // comma, printf-style output would give "116,250000" and strtod would stop reading "116.125"
    // at the point.
    const char* old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    if (!old)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    Dialog d(nullptr, *doc);
    const QString loaded = edit(d, 1017)->text();
    setRow(d, 2, "116.125", "144", "146", "2 m");
    const bool accepted = d.OnOK();
    // LC_NUMERIC belongs to the whole process, so it is set back before the results are judged;
    // they wait in locals until then. Left in place, it would reach the tests that run later.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(loaded, QStringLiteral("116.250000"));
    EXPECT_TRUE(accepted);
    EXPECT_DOUBLE_EQ(doc->transverters[3].localOscillator, 116.125e6);
}

// One setting typed into a row, in MHz, with the single message it must raise. The edge checks use
// the distance from the local oscillator: 100 with a high edge of 160.5 gives 60.5 MHz, above the
// 60 MHz maximum, while 500 with a low edge of 440 gives exactly 60 and passes.
struct Refusal {
    const char* what;
    const char* lo;
    const char* low;
    const char* high;
    const char* name;
    int message; // 0: accepted
};

// Baseband 1-60 MHz, LO limits 1 MHz to 10 GHz.
const Refusal kRefusals[] = {
    {"2 m from 116 MHz", "116", "144", "146", "2 m", 0},
    {"band below the LO", "470", "432", "440", "70 cm low side", 0},
    {"LO at the lower limit", "1", "2", "3", "low LO", 0},
    {"LO at the upper limit", "10000", "10010", "10050", "3 cm", 0},
    {"LO below its limit", "0.999", "2", "3", "x", Dialog::kMsgLoTooLow},
    {"LO above its limit", "10000.001", "10010", "10050", "x", Dialog::kMsgLoTooHigh},
    {"low edge equal to high edge", "116", "144", "144", "x", Dialog::kMsgBandInverted},
    {"low edge above high edge", "116", "146", "144", "x", Dialog::kMsgBandInverted},
    {"LO inside the band", "145", "144", "146", "x", Dialog::kMsgBandStraddlesLo},
    {"LO at the low edge", "144", "144", "146", "x", Dialog::kMsgBandStraddlesLo},
    // Not a straddle, but the high edge then reaches the analyser at 0 Hz.
    {"LO at the high edge", "146", "144", "146", "x", Dialog::kMsgHighEdgeOutOfRange},
    {"above: low edge nearer than the minimum", "143.5", "144", "146", "x", Dialog::kMsgLowEdgeOutOfRange},
    {"above: low edge exactly at the minimum", "143", "144", "146", "ok", 0},
    {"above: high edge beyond the maximum", "100", "144", "160.5", "x", Dialog::kMsgHighEdgeOutOfRange},
    {"above: high edge exactly at the maximum", "100", "144", "160", "ok", 0},
    {"below: low edge beyond the maximum", "500", "439", "440", "x", Dialog::kMsgLowEdgeOutOfRange},
    {"below: low edge exactly at the maximum", "500", "440", "450", "ok", 0},
    {"below: high edge nearer than the minimum", "500", "440", "499.5", "x", Dialog::kMsgHighEdgeOutOfRange},
    {"below: high edge exactly at the minimum", "500", "440", "499", "ok", 0},
    {"empty name", "116", "144", "146", "", Dialog::kMsgBadName},
    {"19 characters", "116", "144", "146", "abcdefghijklmnopqrs", 0},
    {"20 characters", "116", "144", "146", "abcdefghijklmnopqrst", Dialog::kMsgBadName},
    // One byte each in the file's Windows-1252 text.
    {"19 accented characters", "116", "144", "146", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 0},
};

TEST_F(TransverterManagement, ChecksEachEnabledSetting)
{
    for (const Refusal& r : kRefusals) {
        SCOPED_TRACE(r.what);
        // Record 4 is put back for each case because an accepted case has overwritten it. The
        // shown messages are cleared as well, so shownIds() holds only this case's.
        setRecord(4, 50e6, 51e6, 52e6, "before");
        ui.shown.clear();
        const TransverterArray before = doc->transverters;
        Dialog d(nullptr, *doc);
        setRow(d, 3, r.lo, r.low, r.high, r.name);
        const bool accepted = d.OnOK();
        EXPECT_EQ(accepted, r.message == 0);
        if (r.message) {
            // Exactly one message is expected even when several rules are broken, so the order of
            // the checks matters. With the oscillator at the low edge (144, 144, 146) the low edge
            // is also 0 MHz away, under the 1 MHz minimum, yet the straddle message must win.
            EXPECT_EQ(ui.shownIds(), std::vector<int>{r.message});
            EXPECT_EQ(doc->transverters[4].name, before[4].name);
            EXPECT_DOUBLE_EQ(doc->transverters[4].localOscillator, before[4].localOscillator);
        } else {
            EXPECT_TRUE(ui.shown.empty());
            // The comparison is on UTF-8 bytes: the 19 accented characters take 38 bytes in the
            // record, although the length limit counts each as one.
            EXPECT_EQ(doc->transverters[4].name, r.name);
        }
    }
}

TEST_F(TransverterManagement, NonNumbersAreRefusedWithoutChangingTheDocument)
{
    // "144x" guards against accepting a number's prefix. Parsers like strtod read "nan" and "inf"
    // as numbers, and an ordered comparison with a NaN is false, so range checks alone could let
    // one through.
    for (const char* text : {"", "abc", "144x", "nan", "inf"}) {
        SCOPED_TRACE(text);
        setRecord(2, 50e6, 51e6, 52e6, "before");
        ui.shown.clear();
        Dialog d(nullptr, *doc);
        // Only the low edge is bad, so the refusal can come from nothing else. Unlike the refusals
        // in kRefusals, it shows no message.
        setRow(d, 1, "116", text, "146", "2 m");
        EXPECT_FALSE(d.OnOK());
        EXPECT_TRUE(ui.shown.empty());
        EXPECT_EQ(doc->transverters[2].name, "before");
    }
}

TEST_F(TransverterManagement, OkWritesAllRowsKeepsDisabledValuesAndSelectsNoTransverter)
{
    setRecord(1, 116e6, 144e6, 146e6, "2 m");
    setRecord(2, 404e6, 432e6, 434e6, "70 cm");
    doc->transverters[2].start = 432.1e6;
    setRecord(5, 1.0, 2.0, 3.0, "broken", false); // disabled rows are not checked
    doc->selectedTransverter = 2;
    Dialog d(nullptr, *doc);
    // Row 0 is switched off and its name edited: OK must store the cleared flag but drop the
    // edited text, leaving record 1's old values.
    check(d, 0)->setChecked(false);
    edit(d, Dialog::kRowIds[0].name)->setText(QStringLiteral("edited but off"));
    setRow(d, 1, "404", "432", "436", "70 cm wide");
    setRow(d, 2, "116", "144", "146", "2 m again");
    ASSERT_TRUE(d.OnOK());
    EXPECT_TRUE(ui.shown.empty());

    const TransverterRecord& off = doc->transverters[1];
    EXPECT_EQ(off.enabled, 0);
    EXPECT_DOUBLE_EQ(off.localOscillator, 116e6);
    EXPECT_EQ(off.name, "2 m");
    const TransverterRecord& wide = doc->transverters[2];
    EXPECT_EQ(wide.enabled, 1);
    EXPECT_DOUBLE_EQ(wide.bandHigh, 436e6);
    EXPECT_EQ(wide.name, "70 cm wide");
    EXPECT_DOUBLE_EQ(wide.start, 432.1e6); // the saved plan is not the dialog's
    const TransverterRecord& added = doc->transverters[3];
    EXPECT_EQ(added.enabled, 1);
    EXPECT_DOUBLE_EQ(added.localOscillator, 116e6);
    EXPECT_DOUBLE_EQ(added.bandLow, 144e6);
    EXPECT_EQ(added.name, "2 m again");
    EXPECT_EQ(doc->transverters[5].enabled, 0);
    EXPECT_EQ(doc->transverters[5].name, "broken");

    // OK clears the selection although record 2 is still enabled; the dialog keeps the old index
    // for whoever needs it afterwards.
    EXPECT_EQ(doc->selectedTransverter, 0);
    EXPECT_EQ(d.previousTransverter(), 2);
}

TEST_F(TransverterManagement, ALaterFailingRowLeavesEveryRecordUnchanged)
{
    setRecord(3, 116e6, 144e6, 146e6, "2 m");
    doc->selectedTransverter = 3;
    Dialog d(nullptr, *doc);
    // Rows 0-5 pass and row 6 fails on its empty name. If OnOK stored each row as soon as it
    // passed, records 1-6 would already be changed, so the rows have to be checked before the
    // first write.
    for (int row = 0; row < 6; ++row)
        setRow(d, row, "116", "144", "146", "passes");
    setRow(d, 6, "116", "144", "146", "");
    EXPECT_FALSE(d.OnOK());
    EXPECT_EQ(ui.shownIds(), std::vector<int>{Dialog::kMsgBadName});
    EXPECT_EQ(doc->transverters[1].enabled, 0);
    EXPECT_EQ(doc->transverters[3].name, "2 m");
    EXPECT_EQ(doc->selectedTransverter, 3);
}

TEST_F(TransverterManagement, CancelChangesNothing)
{
    setRecord(1, 116e6, 144e6, 146e6, "2 m");
    doc->selectedTransverter = 1;
    Dialog d(nullptr, *doc);
    setRow(d, 0, "404", "432", "436", "changed");
    // The edited widgets are simply dropped; the record and the selection must both survive.
    d.reject();
    EXPECT_EQ(doc->transverters[1].name, "2 m");
    EXPECT_EQ(doc->selectedTransverter, 1);
}

} // namespace
} // namespace corvane
