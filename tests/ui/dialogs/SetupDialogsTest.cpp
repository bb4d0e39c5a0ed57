// The TDR, reference plane, options and trace equation dialogs against a real document, answered
// without exec(): what each loads, what it refuses and what its OK writes; the graph view's Configure
// TDR command.

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/headless/HeadlessUi.h"
#include "corvane/ui/dialogs/CDialogConfigureTDR.h"
#include "corvane/ui/dialogs/CDialogEditEquation.h"
#include "corvane/ui/dialogs/CDialogOptions.h"
#include "corvane/ui/dialogs/CReflModeRefPlaneOffset.h"
#include "corvane/ui/graph/CCorvaneView.h"
#include "tests/ui/QtTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace corvane {
namespace {

// Tests the TDR, reference plane, options and equation dialogs against a document built fresh for
// each test. The usual path is to set document fields, construct a dialog that loads them, check
// or change its controls by id, call OnOK, and compare the document again. OnShowWindow is called
// by hand where a test plays the moment of showing, as no window is ever run modally. The units
// differ on the two sides: the document keeps picoseconds and hertz, the edits show microseconds
// and megahertz. Options refusals are read from the headless UI's messages, equation errors from a
// label in the dialog.
class SetupDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::qtApp();
        context.ui = &ui;
        doc = std::make_unique<CCorvaneDoc>(context);
    }
    static QString text(const IdDialog& d, int id) { return d.itemAs<QLineEdit>(id)->text(); }
    // setText raises textChanged but not textEdited, so dialogs under test can follow these
    // entries only through textChanged.
    static void type(IdDialog& d, int id, const char* value)
    {
        d.itemAs<QLineEdit>(id)->setText(QString::fromUtf8(value));
    }
    // Maps a TDR row to its data: row 0 is the corrected scan, row r after that is stores[r - 1].
    ScanDataSet& set(int row) { return row == 0 ? doc->correctedScan : doc->stores[size_t(row - 1)]; }

    // The document is declared last and so destroyed first, before the context and UI it was built
    // from.
    test::TempXdg xdg;
    HeadlessUi ui;
    ApplicationContext context;
    std::unique_ptr<CCorvaneDoc> doc;
};

using Tdr = CDialogConfigureTDR;

// --- Configure TDR ---

TEST_F(SetupDialogs, TdrLoadsRowsInMicrosecondsAndHalvesOneWayDisplayTimes)
{
    // Each row gets different values, so a row loaded from the wrong data set shows up. Times are
    // in picoseconds: 250000 is 0.25 µs, and the end time of row 1, 1000001, must read 1.000001,
    // so the edit may not round off the last picosecond.
    doc->tdrEnableFlags = 0;
    for (int r = 0; r < Tdr::kRows; ++r) {
        set(r).tdrWindow = r + 2;
        set(r).tdrMode = r % 2;
        set(r).tdrStartTime = 250000.0 * r;
        set(r).tdrEndTime = 1e6 + r;
        set(r).tdrOnDisplayedSpan = r == 3;
    }
    // With round trip off, the display times are shown one way: the stored 200000 ps are 0.2 µs
    // there and back and appear as 0.1. OK doubles them again, which is why the stored range comes
    // out unchanged.
    doc->tdrShowRoundTripTime = 0;
    doc->tdrDisplayStartTime = 0.0;
    doc->tdrDisplayEndTime = 200000.0;
    doc->tdrVelocityFactor = 0.66;
    doc->tdrDisplayType = 0;
    Tdr d(nullptr, doc.get());
    d.OnShowWindow();
    for (int r = 0; r < Tdr::kRows; ++r) {
        EXPECT_EQ(d.itemAs<QComboBox>(Tdr::ControlId(r, Tdr::kWindow))->currentIndex(), r + 2) << r;
        EXPECT_EQ(d.itemAs<QComboBox>(Tdr::ControlId(r, Tdr::kMode))->currentIndex(), r % 2) << r;
        EXPECT_DOUBLE_EQ(text(d, Tdr::ControlId(r, Tdr::kStart)).toDouble(), 0.25 * r) << r;
        EXPECT_DOUBLE_EQ(text(d, Tdr::ControlId(r, Tdr::kEnd)).toDouble(), 1.0 + r * 1e-6) << r;
        EXPECT_EQ(d.itemAs<QCheckBox>(Tdr::ControlId(r, Tdr::kOnDisplay))->isChecked(), r == 3) << r;
    }
    EXPECT_EQ(d.itemAs<QComboBox>(1431)->itemText(11), QStringLiteral("Lanczos"));
    EXPECT_EQ(d.itemAs<QComboBox>(1018)->itemText(1), QStringLiteral("Lowpass"));
    EXPECT_EQ(text(d, 1446), QStringLiteral("0"));
    EXPECT_EQ(text(d, 1447), QStringLiteral("0.1"));
    EXPECT_TRUE(d.itemAs<QRadioButton>(1474)->isChecked());
    EXPECT_FALSE(d.itemAs<QCheckBox>(1473)->isChecked());
    EXPECT_TRUE(d.itemAs<QCheckBox>(1023)->isChecked()); // ticked whatever the document says
    // Display type 0 is time, so the time edits are open and the distance edits locked.
    EXPECT_TRUE(d.item(1446)->isEnabled());
    EXPECT_FALSE(d.item(1448)->isEnabled());

    // Unchanged, OK enables TDR and stores the same round-trip range.
    ASSERT_TRUE(d.OnOK());
    EXPECT_EQ(doc->tdrEnableFlags, 1);
    EXPECT_DOUBLE_EQ(doc->tdrDisplayStartTime, 0.0);
    EXPECT_DOUBLE_EQ(doc->tdrDisplayEndTime, 200000.0);
    for (int r = 0; r < Tdr::kRows; ++r) {
        // The single enable box is copied into each data set as well as into the document's flags.
        EXPECT_EQ(set(r).tdrEnable, 1) << r;
        EXPECT_EQ(set(r).tdrWindow, r + 2) << r;
        EXPECT_DOUBLE_EQ(set(r).tdrEndTime, 1e6 + r) << r;
    }
}

TEST_F(SetupDialogs, TdrTimeEditShowsItsDistance)
{
    // 0.01 µs at 0.66 of the speed of light is 1e-8 × 299792458 × 0.66 = 1.978630 m. With round
    // trip on, the time is used as it stands and not halved.
    doc->tdrVelocityFactor = 0.66;
    doc->tdrShowRoundTripTime = 1;
    doc->tdrDisplayEndTime = 10000.0; // 0.01 µs
    Tdr d(nullptr, doc.get());
    EXPECT_EQ(text(d, 1449), QStringLiteral("1.978630"));
    type(d, 1446, "0.02");
    EXPECT_EQ(text(d, 1448), QStringLiteral("3.957260"));
}

TEST_F(SetupDialogs, TdrOkWritesEveryDataSetInPicoseconds)
{
    // The flags mark a finished result. OK must clear them, since results computed with the old
    // settings no longer fit.
    for (int r = 0; r < Tdr::kRows; ++r)
        set(r).tdrResultFlags = kTdrPlanValid | kTdrS11;
    Tdr d(nullptr, doc.get());
    for (int r = 0; r < Tdr::kRows; ++r) {
        // The windows run backwards and the modes are swapped against the loading test, so a row
        // index mixed up on writing cannot go unseen.
        d.itemAs<QComboBox>(Tdr::ControlId(r, Tdr::kWindow))->setCurrentIndex(11 - r);
        d.itemAs<QComboBox>(Tdr::ControlId(r, Tdr::kMode))->setCurrentIndex(1 - r % 2);
        d.itemAs<QLineEdit>(Tdr::ControlId(r, Tdr::kStart))->setText(QString::number(0.125 * r));
        d.itemAs<QLineEdit>(Tdr::ControlId(r, Tdr::kEnd))->setText(QString::number(2.5 + r));
        d.itemAs<QCheckBox>(Tdr::ControlId(r, Tdr::kOnDisplay))->setChecked(r % 2 == 1);
    }
    d.itemAs<QCheckBox>(1023)->setChecked(false);
    // With round trip ticked, the times are stored without doubling: 0.5 µs becomes 500000 ps.
    d.itemAs<QCheckBox>(1473)->setChecked(true);
    type(d, 1454, "0.8");
    type(d, 1446, "0.5");
    type(d, 1447, "1.5");
    ASSERT_TRUE(d.OnOK());
    for (int r = 0; r < Tdr::kRows; ++r) {
        const ScanDataSet& s = set(r);
        EXPECT_EQ(s.tdrResultFlags, 0u) << r;
        EXPECT_EQ(s.tdrEnable, 0) << r;
        EXPECT_EQ(s.tdrWindow, 11 - r) << r;
        EXPECT_EQ(s.tdrMode, 1 - r % 2) << r;
        EXPECT_DOUBLE_EQ(s.tdrStartTime, 0.125e6 * r) << r;
        EXPECT_DOUBLE_EQ(s.tdrEndTime, (2.5 + r) * 1e6) << r;
        EXPECT_EQ(s.tdrOnDisplayedSpan, r % 2) << r;
    }
    EXPECT_EQ(doc->tdrEnableFlags, 0);
    EXPECT_EQ(doc->tdrShowRoundTripTime, 1);
    EXPECT_EQ(doc->tdrDisplayType, 0);
    EXPECT_DOUBLE_EQ(doc->tdrVelocityFactor, 0.8);
    EXPECT_DOUBLE_EQ(doc->tdrDisplayStartTime, 500000.0);
    EXPECT_DOUBLE_EQ(doc->tdrDisplayEndTime, 1500000.0);
}

TEST_F(SetupDialogs, TdrDistanceEntryStoresRoundTripPicoseconds)
{
    struct Case {
        int roundTrip;
        const char* velocity;
        const char* metres;
        const char* shown; // µs in the time edit
        double stored;     // ps
    };
    // The time light needs for 3 m. With round trip off, the edit still shows 0.010007 µs, but OK
    // stores twice that; at half the velocity the time itself doubles, to 0.020014 µs.
    const double oneWay = 3.0 / 299792458.0 * 1e12; // 10006.92 ps
    const Case cases[] = {{1, "1", "3", "0.010007", oneWay},
                          {0, "1", "3", "0.010007", 2.0 * oneWay},
                          {1, "0.5", "3", "0.020014", 2.0 * oneWay}};
    for (const Case& c : cases) {
        doc->tdrShowRoundTripTime = c.roundTrip;
        Tdr d(nullptr, doc.get());
        type(d, 1454, c.velocity);
        d.itemAs<QRadioButton>(1475)->click(); // reads the velocity factor, swaps the enabled edits
        EXPECT_FALSE(d.item(1447)->isEnabled());
        EXPECT_TRUE(d.item(1449)->isEnabled());
        type(d, 1448, "0");
        type(d, 1449, c.metres);
        EXPECT_EQ(text(d, 1447), QString::fromLatin1(c.shown)) << c.velocity;
        ASSERT_TRUE(d.OnOK());
        EXPECT_EQ(doc->tdrDisplayType, 1);
        EXPECT_DOUBLE_EQ(doc->tdrDisplayStartTime, 0.0);
        // The tolerance is far finer than the text. The edit's 0.010007 µs would give 10007 ps,
        // while 10006.92 is expected, so OK must compute from the distance and not from the
        // rounded time.
        EXPECT_NEAR(doc->tdrDisplayEndTime, c.stored, 1e-6) << c.roundTrip << " " << c.velocity;
    }
}

TEST_F(SetupDialogs, TdrRefusesTextAndKeepsTheRangeWithoutAVelocityFactor)
{
    struct Case {
        int id;
        const char* value;
    };
    // An empty edit and the unfinished exponent "1e" are refused just like words.
    const Case refused[] = {{1432, "abc"}, {1445, ""}, {1454, "fast"}, {1447, "1e"}};
    for (const Case& c : refused) {
        // The enable box starts ticked, so an OK that wrote anything before refusing would turn
        // this 0 into 1.
        doc->tdrEnableFlags = 0;
        Tdr d(nullptr, doc.get());
        type(d, c.id, c.value);
        EXPECT_FALSE(d.OnOK()) << c.id;
        EXPECT_EQ(doc->tdrEnableFlags, 0) << c.id;
    }

    // Distances through a velocity factor of 0 have no time: "??" on screen, the range kept.
    doc->tdrDisplayStartTime = 1000.0;
    doc->tdrDisplayEndTime = 9000.0;
    Tdr d(nullptr, doc.get());
    type(d, 1454, "0");
    d.itemAs<QRadioButton>(1475)->click();
    type(d, 1449, "3");
    EXPECT_EQ(text(d, 1447), QStringLiteral("??"));
    ASSERT_TRUE(d.OnOK());
    // OK still goes through and stores the other settings; just the display range is left as it
    // was.
    EXPECT_EQ(doc->tdrEnableFlags, 1);
    EXPECT_DOUBLE_EQ(doc->tdrDisplayStartTime, 1000.0);
    EXPECT_DOUBLE_EQ(doc->tdrDisplayEndTime, 9000.0);
}

TEST_F(SetupDialogs, TdrWithoutDocumentWritesNothing)
{
    Tdr d(nullptr, nullptr);
    // Blank edits make OK refuse, so each time edit and the velocity factor get a number first.
    // What is left to test is that OK copes with a null document.
    for (int r = 0; r < Tdr::kRows; ++r) {
        type(d, Tdr::ControlId(r, Tdr::kStart), "0");
        type(d, Tdr::ControlId(r, Tdr::kEnd), "1");
    }
    type(d, 1446, "0");
    type(d, 1447, "1");
    type(d, 1454, "1");
    EXPECT_TRUE(d.OnOK());
}

TEST_F(SetupDialogs, GraphViewConfigureTdrAppliesOnlyOnOk)
{
    CCorvaneView view(*doc);
    doc->tdrEnableFlags = 0;
    doc->markerPlacementPending = 0;
    // The runner stands in for showing the dialog, and its return value is the user's answer:
    // false is Cancel. The second runner returns the result of OnOK, so the view applies only what
    // the dialog accepted.
    view.SetDialogRunner([](IdDialog&) { return false; });
    view.OnConfigureTdr();
    EXPECT_EQ(doc->tdrEnableFlags, 0);
    EXPECT_EQ(doc->markerPlacementPending, 0);
    int opened = 0;
    view.SetDialogRunner([&opened](IdDialog& d) {
        opened = d.templateId();
        return d.OnOK();
    });
    view.OnConfigureTdr();
    EXPECT_EQ(opened, 240);
    EXPECT_EQ(doc->tdrEnableFlags, 1);
    EXPECT_EQ(doc->stores[3].tdrEnable, 1);
    EXPECT_EQ(doc->markerPlacementPending, 1); // the document applied its settings
}

// --- Reference plane offset ---

TEST_F(SetupDialogs, RefPlaneRewritesTheFourValuesAsEntered)
{
    doc->refPlaneCableLoss = 0.1;
    doc->refPlaneCableVelocityFactor = 0.66;
    // One third has no finite decimal form. The exact comparison after an untouched OK therefore
    // fails if the value is cut down to the digits shown.
    doc->refPlaneCableLength = 1.0 / 3.0;
    doc->refPlaneCableImpedance = 75.0;
    {
        CReflModeRefPlaneOffset d(nullptr, doc.get());
        // The impedance edit and the list 1452 are hidden, yet OK still carries the impedance of
        // 75 through unchanged.
        EXPECT_TRUE(d.item(1455)->isHidden());
        EXPECT_FALSE(d.item(1455)->isEnabled());
        EXPECT_TRUE(d.item(1452)->isHidden());
        EXPECT_EQ(d.itemAs<QComboBox>(1452)->count(), 0);
        ASSERT_TRUE(d.OnOK());
    }
    EXPECT_EQ(doc->refPlaneCableLoss, 0.1);
    EXPECT_EQ(doc->refPlaneCableVelocityFactor, 0.66);
    EXPECT_EQ(doc->refPlaneCableLength, 1.0 / 3.0);
    EXPECT_EQ(doc->refPlaneCableImpedance, 75.0);

    CReflModeRefPlaneOffset d(nullptr, doc.get());
    type(d, 1453, "0.25");
    // A velocity factor of 0 and a negative length are taken as entered; the dialog checks that
    // the text is a number, not its range.
    type(d, 1454, "0");
    type(d, 1456, "-2.5");
    ASSERT_TRUE(d.OnOK());
    EXPECT_EQ(doc->refPlaneCableLoss, 0.25);
    EXPECT_EQ(doc->refPlaneCableVelocityFactor, 0.0);
    EXPECT_EQ(doc->refPlaneCableLength, -2.5);
    EXPECT_EQ(doc->refPlaneCableImpedance, 75.0);
}

TEST_F(SetupDialogs, RefPlaneRefusesTextAndStartsAtZeroWithoutDocument)
{
    for (int id : {1453, 1454, 1456}) {
        doc->refPlaneCableLength = 4.0;
        CReflModeRefPlaneOffset d(nullptr, doc.get());
        // A valid new length is entered beside the bad field, so an OK that wrote field by field
        // would store 5 before refusing. For id 1456 the bad text replaces the 5.
        type(d, 1456, "5");
        type(d, id, "x1");
        EXPECT_FALSE(d.OnOK()) << id;
        EXPECT_EQ(doc->refPlaneCableLength, 4.0) << id;
    }
    CReflModeRefPlaneOffset d(nullptr, nullptr);
    // The hidden impedance edit 1455 starts at zero too.
    for (int id : {1453, 1454, 1456, 1455})
        EXPECT_EQ(text(d, id), QStringLiteral("0")) << id;
    EXPECT_TRUE(d.OnOK());
}

// --- Options ---

TEST_F(SetupDialogs, OptionsLoadInMegahertzAndWriteBackInHertz)
{
    // Frequencies are divided by a million for the edits, so 2.5e9 reads 2500. The load resistance
    // is not a frequency and is shown as it is.
    doc->ddsClockLimitHigh = 400e6;
    doc->ddsClockLimitLow = 10e6;
    doc->transverterFreqLimitHigh = 2.5e9;
    doc->displayLowFrequencyLimit = 0.0;
    doc->displayHighFrequencyLimit = 200e6;
    doc->rLoadMax = 500.0;
    doc->hideTransverterControls = 1;
    doc->showDebugControls = 1;
    doc->clipPolarTraceToChartArea = 0;
    // 6 is binary 110, so the retry box starts empty. Ticking it sets bit 0 and gives 7, with the
    // other two bits kept.
    doc->ioErrorRetry = 6;
    doc->dialogWarningFlags1 = 7;
    CDialogOptions d(nullptr, doc.get());
    d.OnShowWindow();
    EXPECT_EQ(text(d, 1144), QStringLiteral("400"));
    EXPECT_EQ(text(d, 1154), QStringLiteral("2500"));
    EXPECT_EQ(text(d, 1146), QStringLiteral("500"));
    EXPECT_TRUE(d.itemAs<QCheckBox>(1156)->isChecked());
    EXPECT_TRUE(d.itemAs<QCheckBox>(1449)->isChecked());
    EXPECT_FALSE(d.itemAs<QCheckBox>(1043)->isChecked());
    EXPECT_FALSE(d.itemAs<QCheckBox>(1209)->isChecked()); // bit 0 of 6
    EXPECT_FALSE(d.itemAs<QCheckBox>(1023)->isChecked());
    EXPECT_FALSE(d.item(1027)->isEnabled());

    type(d, 1144, "500");
    type(d, 1158, "300"); // display limits: Lower above Upper is stored as entered
    type(d, 1159, "100");
    d.itemAs<QCheckBox>(1156)->setChecked(false);
    d.itemAs<QCheckBox>(1043)->setChecked(true);
    d.itemAs<QCheckBox>(1209)->setChecked(true);
    ASSERT_TRUE(d.OnOK());
    EXPECT_DOUBLE_EQ(doc->ddsClockLimitHigh, 500e6);
    EXPECT_DOUBLE_EQ(doc->ddsClockLimitLow, 10e6);
    EXPECT_DOUBLE_EQ(doc->transverterFreqLimitHigh, 2.5e9);
    EXPECT_DOUBLE_EQ(doc->displayLowFrequencyLimit, 300e6);
    EXPECT_DOUBLE_EQ(doc->displayHighFrequencyLimit, 100e6);
    EXPECT_DOUBLE_EQ(doc->rLoadMax, 500.0);
    EXPECT_EQ(doc->hideTransverterControls, 0);
    EXPECT_EQ(doc->showDebugControls, 1);
    EXPECT_EQ(doc->clipPolarTraceToChartArea, 1);
    EXPECT_EQ(doc->ioErrorRetry, 7);
    EXPECT_EQ(doc->dialogWarningFlags1, 7); // "Reset Warnings" not ticked
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(SetupDialogs, OptionsResetWarningsAndClearRetryBitOnly)
{
    // 5 is binary 101. Clearing bit 0 leaves 4, so the upper bit survives here as well.
    doc->ioErrorRetry = 5;
    doc->dialogWarningFlags1 = 1;
    CDialogOptions d(nullptr, doc.get());
    d.OnShowWindow();
    EXPECT_TRUE(d.itemAs<QCheckBox>(1209)->isChecked());
    d.itemAs<QCheckBox>(1209)->setChecked(false);
    d.itemAs<QCheckBox>(1023)->setChecked(true);
    ASSERT_TRUE(d.OnOK());
    EXPECT_EQ(doc->ioErrorRetry, 4);
    // The reset box is an action, not a stored setting: ticked at OK, it clears the warning flags
    // to 0.
    EXPECT_EQ(doc->dialogWarningFlags1, 0);
}

TEST_F(SetupDialogs, OptionsRefuseSillyLimitsInOrder)
{
    // Upper and lower limits must differ and be in order, so 100 with 100 is refused like 100 with
    // 200. The transverter's upper limit may be exactly 1.0 but not 0.99. The standards in 706
    // must be above zero, however small, which is why 0.001 passes. With several bad entries, the
    // transverter test comes before the clock test, and one message is shown.
    struct Case {
        std::vector<std::pair<int, const char*>> entries;
        int message; // 0: accepted
    };
    const Case cases[] = {
        {{{1154, "1.0"}, {1155, "0.5"}}, 0},
        {{{1154, "0.99"}, {1155, "0.5"}}, 703},
        {{{1154, "100"}, {1155, "100"}}, 703},
        {{{1144, "0.5"}, {1145, "0"}}, 704},
        {{{1144, "100"}, {1145, "200"}}, 704},
        {{{1152, "0"}, {1153, "-1"}}, 705},
        {{{1147, "0"}}, 706},
        {{{1151, "-1"}}, 706},
        {{{1150, "0.001"}}, 0},
        {{{1155, "1e12"}, {1145, "1e12"}, {1146, "0"}}, 703}, // the first failing test speaks
        {{{1145, "1e12"}, {1146, "0"}}, 704},
    };
    for (const Case& c : cases) {
        // Accepted cases write to the document, so each case gets a new one with the default
        // limits.
        doc = std::make_unique<CCorvaneDoc>(context);
        const double before = doc->transverterFreqLimitHigh;
        ui.shown.clear();
        CDialogOptions d(nullptr, doc.get());
        d.OnShowWindow();
        for (const auto& [id, value] : c.entries)
            type(d, id, value);
        EXPECT_EQ(d.OnOK(), c.message == 0) << c.message << " " << c.entries.front().second;
        if (c.message) {
            ASSERT_EQ(ui.shown.size(), 1u);
            EXPECT_EQ(ui.shown[0].stringId, c.message);
            EXPECT_EQ(ui.shown[0].style, unsigned(kMbOk));
            // The transverter limit is the sentinel: a refusal must come before the writing
            // starts, also when the fault lies in a later pair.
            EXPECT_EQ(doc->transverterFreqLimitHigh, before);
        } else {
            EXPECT_TRUE(ui.shown.empty());
        }
    }
    EXPECT_EQ(tableText(703), QStringLiteral("That transverter limit is too silly !"));
    EXPECT_EQ(tableText(706), QStringLiteral("Now come on, calibration  standard limits must be > zero !"));
}

TEST_F(SetupDialogs, OptionsRefuseTextWithoutWriting)
{
    CDialogOptions d(nullptr, doc.get());
    d.OnShowWindow();
    type(d, 1159, "wide");
    // The reset box is ticked as well, so a dialog that cleared the flags before reading the edits
    // would be caught.
    d.itemAs<QCheckBox>(1023)->setChecked(true);
    doc->dialogWarningFlags1 = 1;
    EXPECT_FALSE(d.OnOK());
    EXPECT_EQ(doc->dialogWarningFlags1, 1);
}

// --- Trace equation editor ---

TEST_F(SetupDialogs, EquationLoadsTheEquationAndShowsWhetherItCompiles)
{
    // The broken formula is loaded as it is and compiled at once, so its error shows before the
    // user touches anything.
    doc->equations[1] = "(1+2";
    doc->equationLabels[1] = "Gain";
    doc->calcDisplayTypeFlags[1] = 1;
    doc->equationSmithChart[1] = 1;
    doc->recentEquations[0] = "1+2";
    doc->recentEquations[1] = "";
    doc->recentEquations[2] = "3*4";
    CDialogEditEquation d(nullptr, doc.get(), 1);
    d.OnShowWindow();
    EXPECT_EQ(d.itemAs<QPlainTextEdit>(1269)->toPlainText(), QStringLiteral("(1+2"));
    EXPECT_EQ(text(d, 1268), QStringLiteral("Gain"));
    EXPECT_TRUE(d.itemAs<QCheckBox>(1270)->isChecked());
    EXPECT_TRUE(d.itemAs<QCheckBox>(1271)->isChecked());
    auto* recent = d.itemAs<QComboBox>(1267);
    // The list keeps all ten places, blanks included, so a list index is also the index into
    // recentEquations.
    ASSERT_EQ(recent->count(), 10);
    EXPECT_EQ(recent->itemText(2), QStringLiteral("3*4"));
    EXPECT_EQ(d.itemAs<QLabel>(1264)->text(), QStringLiteral("Missing closing parenthesis."));

    // A recent formula replaces the formula; an empty one empties it and the status stays.
    recent->setCurrentIndex(2);
    // Changing the index from code does not emit activated, so the handler is called directly.
    d.OnRecentSelected();
    EXPECT_EQ(d.itemAs<QPlainTextEdit>(1269)->toPlainText(), QStringLiteral("3*4"));
    recent->setCurrentIndex(1);
    d.OnRecentSelected();
    EXPECT_EQ(d.itemAs<QPlainTextEdit>(1269)->toPlainText(), QString());
    EXPECT_EQ(d.itemAs<QLabel>(1264)->text(), QStringLiteral("Missing closing parenthesis."));
    // Checking an empty formula clears the old status instead of reporting an error.
    d.OnCheck();
    EXPECT_EQ(d.itemAs<QLabel>(1264)->text(), QString());
}

TEST_F(SetupDialogs, EquationOkRefusesWhatDoesNotCompile)
{
    // Each formula fails for a different reason: a bracket left open or closed too often, an
    // unknown name, an operator without its left value, and two values where one is wanted.
    const std::pair<const char*, const char*> cases[] = {
        {"(1+2", "Missing closing parenthesis."},
        {"1+2)", "Missing opening parenthesis."},
        {"abc", " A Malformed string , in other words a syntax error!"},
        {"+5", "There are too few arguments for the function."},
        {"1,2", "There are too many values in argument for function."},
    };
    for (const auto& [formula, message] : cases) {
        doc->equations[2] = "1";
        CDialogEditEquation d(nullptr, doc.get(), 2);
        d.itemAs<QPlainTextEdit>(1269)->setPlainText(QString::fromLatin1(formula));
        EXPECT_FALSE(d.OnOK()) << formula;
        EXPECT_EQ(d.itemAs<QLabel>(1264)->text(), QString::fromLatin1(message)) << formula;
        // A refusal leaves both the stored formula and the recent list untouched; the dialog stays
        // open with the reason in its label.
        EXPECT_EQ(doc->equations[2], "1") << formula;
        EXPECT_EQ(doc->recentEquations[0], "") << formula;
    }
}

TEST_F(SetupDialogs, EquationOkStoresNameFormulaAndFlags)
{
    CDialogEditEquation d(nullptr, doc.get(), 0);
    d.itemAs<QPlainTextEdit>(1269)->setPlainText(QString::fromLatin1(kDefaultTCheckEquation));
    // An empty name is not stored: slot 0 falls back to "Display 0". The label of slot 1 is
    // compared too, to show that just the chosen slot is written.
    d.itemAs<QLineEdit>(1268)->clear();
    d.itemAs<QCheckBox>(1270)->setChecked(true);
    d.itemAs<QCheckBox>(1271)->setChecked(false);
    ASSERT_TRUE(d.OnOK());
    EXPECT_EQ(doc->equations[0], kDefaultTCheckEquation);
    EXPECT_EQ(doc->equationLabels[0], "Display 0");
    EXPECT_EQ(doc->calcDisplayTypeFlags[0], 1);
    EXPECT_EQ(doc->equationSmithChart[0], 0);
    EXPECT_EQ(doc->recentEquations[0], kDefaultTCheckEquation);
    EXPECT_EQ(doc->equationLabels[1], "F1");
}

TEST_F(SetupDialogs, EquationOkPutsTheFormulaAtTheHeadOfTheRecentList)
{
    struct Case {
        const char* formula;
        std::array<const char*, 10> expected;
    };
    // The head differs from the plain digits, so its move is easy to follow. A formula already at
    // the head changes nothing. A known one moves up and those before it shift down: "2" leaves
    // index 2 and the rest stay. A new one, "10", pushes the last entry "9" out.
    const std::array<const char*, 10> start = {"7+1", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    const Case cases[] = {
        {"7+1", start},
        {"2", {"2", "7+1", "1", "3", "4", "5", "6", "7", "8", "9"}},
        {"9", {"9", "7+1", "1", "2", "3", "4", "5", "6", "7", "8"}},
        {"10", {"10", "7+1", "1", "2", "3", "4", "5", "6", "7", "8"}},
    };
    for (const Case& c : cases) {
        // The previous case reordered the list, so it is filled again before the next dialog.
        for (size_t i = 0; i < 10; ++i)
            doc->recentEquations[i] = start[i];
        CDialogEditEquation d(nullptr, doc.get(), 3);
        d.itemAs<QPlainTextEdit>(1269)->setPlainText(QString::fromLatin1(c.formula));
        ASSERT_TRUE(d.OnOK()) << c.formula << ": " << d.itemAs<QLabel>(1264)->text().toStdString();
        for (size_t i = 0; i < 10; ++i)
            EXPECT_EQ(doc->recentEquations[i], c.expected[i]) << c.formula << " entry " << i;
    }
}

TEST_F(SetupDialogs, EquationWithoutDocumentOrIndexStoresNothing)
{
    // Without a document the recent list is empty and OK accepts a valid formula, having nowhere
    // to store it.
    CDialogEditEquation alone(nullptr, nullptr, 0);
    alone.OnShowWindow();
    EXPECT_EQ(alone.itemAs<QComboBox>(1267)->count(), 0);
    alone.itemAs<QPlainTextEdit>(1269)->setPlainText(QStringLiteral("1+2"));
    EXPECT_TRUE(alone.OnOK());

    // These are copies of the whole arrays. Index 4 is one past the last slot, so a missing range
    // check could write beside the arrays or into a wrong slot; comparing them complete shows the
    // latter.
    const auto labels = doc->equationLabels;
    const auto equations = doc->equations;
    CDialogEditEquation outside(nullptr, doc.get(), 4);
    EXPECT_EQ(outside.itemAs<QPlainTextEdit>(1269)->toPlainText(), QString());
    outside.itemAs<QPlainTextEdit>(1269)->setPlainText(QStringLiteral("1+2"));
    EXPECT_TRUE(outside.OnOK());
    EXPECT_EQ(doc->equationLabels, labels);
    EXPECT_EQ(doc->equations, equations);
}

} // namespace
} // namespace corvane
