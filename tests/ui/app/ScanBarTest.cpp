// The scan bar, button bar and analyser bar operations against their tables: captions by run state,
// labels and enabling by entry mode, units, value formats and the read-back in the shown unit.

#include "tests/ui/app/FrameFixture.h"

#include "corvane/ui/base/ControlIds.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <clocale>

namespace corvane::test {
namespace {

// Adds lookups by control id to the frame fixture. The tests write through the frame's own calls,
// such as ShowScanFrequencies, and read back what the widgets then hold, so captions, enabling and
// number formats are checked as the user sees them.
class ScanBar : public FrameFixture {
protected:
    // Tries the kinds of control in turn. A control of another kind gives an empty string, which
    // looks the same as an empty field.
    QString text(int id) const
    {
        QWidget* w = findControl(frame.get(), id);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->text();
        if (auto* l = qobject_cast<QLabel*>(w))
            return l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            return b->text();
        return {};
    }
    // The id must belong to an existing control, as the pointer is used without a test.
    bool enabled(int id) const { return findControl(frame.get(), id)->isEnabled(); }
    QComboBox* list(int id) const { return findControlAs<QComboBox>(frame.get(), id); }
};

TEST_F(ScanBar, ButtonCaptionsFollowTheRunState)
{
    struct Case {
        int rep, single, cal;
        // The captions belong to buttons 1006 to 1009 in this order. The button of the running
        // scan turns into its stop button and the others keep their text.
        const char* captions[4];
    } cases[] = {
        {0, 0, 0, {"S&tart Scan", "&Single Scan", "&Calibrate", "&Autoscale"}},
        {1, 0, 0, {"Stop Scan", "&Single Scan", "&Calibrate", "&Autoscale"}},
        {0, 1, 0, {"S&tart Scan", "Stop Scan", "&Calibrate", "&Autoscale"}},
        {0, 0, 1, {"S&tart Scan", "&Single Scan", "Stop Scan", "&Autoscale"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frame->SetScanButtonCaptions(c.rep, c.single, c.cal), 1);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(text(1006 + i), c.captions[i]) << c.rep << c.single << c.cal << " button " << 1006 + i;
    }
    EXPECT_EQ(text(1010), "&Markers");
    // Takes one of the four buttons away. Qt removes a deleted widget from its parent, so the
    // frame does not delete it again later.
    delete findControl(frame.get(), 1009);
    EXPECT_EQ(frame->SetScanButtonCaptions(1, 1, 1), 0);
    // The last case left this caption, and the refused call would have made it "Stop Scan". The
    // buttons are therefore checked before the first caption is written.
    EXPECT_EQ(text(1006), "S&tart Scan") << "nothing changes with a button missing";
}

TEST_F(ScanBar, EntryModesSetLabelsAndEnablingAndAlwaysWriteValues)
{
    struct Case {
        int mode;
        const char* first;
        const char* second;
        bool firstOn, secondOn;
    } cases[] = {
        {0, "Centre", "Span", true, true},       {1, "Start", "Stop", true, true},
        {2, "", "", false, false},               {3, "", "Stop", false, true},
        {4, "Centre", "per step", true, true},   {5, "Centre", "per div", true, true},
        {6, "Start", "per step", true, true},    {7, "Start", "per div", true, true},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(frame->ShowScanFrequencies(c.mode, 0, 0, 0, 400, 8, 7e6, 1.5e6), 1);
        EXPECT_EQ(list(1024)->currentIndex(), c.mode);
        EXPECT_EQ(text(1004), c.first) << c.mode;
        EXPECT_EQ(text(1005), c.second) << c.mode;
        // 1002 and 1001 are the first value and its unit list, 1000 and 1003 the second value and
        // its list. A value and its unit are enabled together.
        EXPECT_EQ(enabled(1002), c.firstOn);
        EXPECT_EQ(enabled(1001), c.firstOn);
        EXPECT_EQ(enabled(1000), c.secondOn);
        EXPECT_EQ(enabled(1003), c.secondOn);
        EXPECT_EQ(text(1002), "7.000000") << "values are written also into disabled fields";
        EXPECT_EQ(text(1000), "1.500000");
        EXPECT_EQ(text(1384), "400");
        EXPECT_EQ(text(1385), "8");
    }
    // Mode 8 leaves labels and enabling as mode 7 left them.
    ASSERT_EQ(frame->ShowScanFrequencies(8, 0, 0, 0, 10, 1, 1e6, 2e6), 1);
    EXPECT_EQ(text(1004), "Start");
    EXPECT_EQ(text(1005), "per div");
}

TEST_F(ScanBar, UnitsScaleAndFormatByTheGHzSetting)
{
    // With GHz off, units 0 to 3 divide by 1e6, 1e3, 1 and 1e9; with it on, by 1e9, 1e6, 1e3 and
    // 1. The decimals reach down to one hertz: nine for GHz, six for MHz, three for kHz and none
    // for Hz, where 999.6 is rounded to 1000.
    struct Case {
        bool ghz;
        int unit;
        double hz;
        const char* shown;
    } cases[] = {
        {false, 0, 7e6, "7.000000"},  {false, 1, 1.5e6, "1500.000"}, {false, 2, 1234.4, "1234"},
        {false, 3, 2.5e9, "2.500000000"}, {true, 0, 2.5e9, "2.500000000"}, {true, 1, 7e6, "7.000000"},
        {true, 2, 1e3, "1.000"},       {true, 3, 999.6, "1000"},
    };
    for (const Case& c : cases) {
        frame->FillUnitCombos(c.ghz);
        ASSERT_EQ(frame->ShowScanFrequencies(1, c.unit, c.unit, c.ghz, 10, 1, c.hz, c.hz), 1);
        EXPECT_EQ(text(1002), c.shown) << c.ghz << " unit " << c.unit;
    }
    frame->FillUnitCombos(false);
    // Still three entries after many fills, so filling replaces the old ones. Unit 3 has a format
    // above but no entry in this list.
    EXPECT_EQ(list(1001)->count(), 3);
    EXPECT_EQ(list(1001)->itemText(2), "Hz");
    frame->FillUnitCombos(true);
    EXPECT_EQ(list(1003)->itemText(0), "GHz");
}

TEST_F(ScanBar, OutOfRangeUnitsChangeNothing)
{
    ASSERT_EQ(frame->ShowScanFrequencies(1, 0, 0, 0, 200, 1, 1e6, 2e6), 1);
    // One pair is too high in the first unit, the other too low in the second. A single bad unit
    // refuses the whole call, so the valid mode, steps and frequencies beside it are not written
    // either.
    for (auto [first, second] : {std::pair{4, 0}, std::pair{0, -1}}) {
        EXPECT_EQ(frame->ShowScanFrequencies(0, first, second, 0, 999, 9, 5e6, 6e6), 0);
        EXPECT_EQ(text(1004), "Start");
        EXPECT_EQ(text(1384), "200");
        EXPECT_EQ(text(1002), "1.000000");
    }
}

TEST_F(ScanBar, ReadBackConvertsByTheShownUnitSoAUnitChangeKeepsHertz)
{
    ASSERT_EQ(frame->ShowScanFrequencies(1, 0, 0, 0, 200, 1, 1e6, 2e6), 1);
    findControlAs<QLineEdit>(frame.get(), 1002)->setText("1.5");
    findControlAs<QLineEdit>(frame.get(), 1000)->setText("junk");
    list(1001)->setCurrentIndex(1); // the user picks kHz
    int first = 0, second = 0;
    double f1 = -1, f2 = -1;
    // The unit arguments go both ways. On entry they name the unit the text was written in, on
    // return the one now picked. The 1.5 is thus read as MHz, giving 1.5e6 Hz, although the list
    // already says kHz.
    ASSERT_EQ(frame->ReadScanFrequencies(f1, f2, &first, &second, 0), 1);
    EXPECT_DOUBLE_EQ(f1, 1.5e6);
    EXPECT_DOUBLE_EQ(f2, 0.0) << "no number reads as 0";
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // The document shows the plan again in the new unit.
    ASSERT_EQ(frame->ShowScanFrequencies(1, first, second, 0, 200, 1, f1, f2), 1);
    // The same 1.5e6 Hz divided by 1e3: the picked unit changes the text and not the frequency.
    EXPECT_EQ(text(1002), "1500.000");

    // 7 is no unit, so the call is refused and the argument comes back as it went in.
    int bad = 7;
    EXPECT_EQ(frame->ReadScanFrequencies(f1, f2, &bad, &second, 0), 0);
    EXPECT_EQ(bad, 7);
}

TEST_F(ScanBar, FormatsHoldUnderADecimalCommaLocale)
{
    const char* old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    if (!old)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    findControlAs<QLineEdit>(frame.get(), 1002);
    frame->ShowScanFrequencies(1, 0, 0, 0, 10, 1, 1.25e6, 2e6);
    // Formatting that follows the locale would write "1,250000" here.
    EXPECT_EQ(text(1002), "1.250000");
    int u1 = 0, u2 = 0;
    double f1 = 0, f2 = 0;
    // Reading must ignore the locale too: a parser expecting a comma would stop at the point and
    // return 1 MHz.
    frame->ReadScanFrequencies(f1, f2, &u1, &u2, 0);
    EXPECT_DOUBLE_EQ(f1, 1.25e6);
    // The locale belongs to the whole process, so it is set back for the tests that run after this
    // one.
    std::setlocale(LC_NUMERIC, "C");
}

TEST_F(ScanBar, AnalyserPathListShowsBandwidthsInKilohertz)
{
    const double bandwidths[] = {2200.0, 15000.0, 300.5};
    // The second argument is the zero-based index to select, while the labels count from 1: index
    // 1 is "Path 2".
    frame->FillMsaPathCombo(bandwidths, 1);
    QComboBox* paths = list(1416);
    ASSERT_EQ(paths->count(), 3);
    EXPECT_EQ(paths->itemText(0), "Path 1 (2.200kHz)");
    // 300.5 Hz is 0.3005 kHz and is shown with three decimals.
    EXPECT_EQ(paths->itemText(2), "Path 3 (0.300kHz)");
    EXPECT_EQ(paths->currentIndex(), 1);
    EXPECT_EQ(list(1421)->itemText(2), "Narrow");
    frame->SetBarCheck(1420, true);
    EXPECT_TRUE(frame->GetBarCheck(1420));
    frame->SetBarControlText(1417, "10.7");
    EXPECT_EQ(frame->GetBarControlText(1417), "10.7");
    EXPECT_FALSE(frame->HasBarControl(9999));
}

} // namespace
} // namespace corvane::test
