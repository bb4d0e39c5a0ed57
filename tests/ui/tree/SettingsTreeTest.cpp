// The settings tree's groups and items for known documents: labels, values, ticks and tips.

#include "tests/ui/tree/TreeFixture.h"

namespace corvane {
namespace {

using test::TreeTest;
using G = CLeftView;

// Nothing is set before build(), so this pins the tree that the document's defaults give. The
// groups are read by position, because groupItem() would find a group wherever it stood.
TEST_F(TreeTest, DefaultDocumentShowsSeventeenGroupsInOrder)
{
    build();
    QStringList groups;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        groups << tree->topLevelItem(i)->text(0);
    // One joined string checks number, order and wording together, and a failure prints the whole
    // list.
    EXPECT_EQ(groups.join(QStringLiteral("|")).toStdString(),
              "Instrument Mode|Display Sets|Display Left|Display Left (Calc, Time)|Display Right|"
              "Display Right (Calc, Time)|Trace Calculation|Display Options|Print Options|Calibration|"
              "Reference Standards|Load & Store Data|VNA Hardware|Choose Trace Colours|Transverters|"
              "Network Settings|Switch and Attenuators");
    EXPECT_EQ(group(G::kDebug), nullptr);
    // Without calibration data the Calibration group is selected and open.
    EXPECT_EQ(tree->currentItem(), group(G::kCalibration));
    EXPECT_TRUE(group(G::kCalibration)->isExpanded());
}

// Four hide flags remove four of the default 17 groups and showDebugControls at 0 adds Debug: 17 -
// 4 + 1 = 14. The flags have to be set before build(), because visibility is settled there.
TEST_F(TreeTest, HiddenGroupsStayAbsentAfterTheirSettingClears)
{
    doc->hideDisplaySets = 1;
    doc->hideTransverterControls = 1;
    doc->hideNetworkControls = 1;
    doc->hideSwitchAndAttenControls = 1;
    doc->showDebugControls = 0;
    build();
    EXPECT_EQ(tree->topLevelItemCount(), 14);
    for (auto g : {G::kDisplaySets, G::kTransverters, G::kNetwork, G::kSwitches})
        EXPECT_EQ(group(g), nullptr);
    EXPECT_EQ(texts(G::kDebug).size(), 14);
    // Clearing the flag does not bring Display Sets back, since refresh and fill work on the
    // groups that exist. FillDisplayGroups() therefore has to cope with a display group that is
    // null.
    doc->hideDisplaySets = 0;
    tree->RefreshTree();
    tree->FillDisplayGroups();
    EXPECT_EQ(tree->topLevelItemCount(), 14);
}

// Mode numbers pick the ticked entry: sParamCalibrationMode 2 ticks "10 Term Calibration" and
// leaves "5 Term Calibration" clear, and llcQMode 2 ticks the ATC100B model.
TEST_F(TreeTest, GroupItemsOfAKnownDocument)
{
    doc->traceAverage = 16;
    doc->verticalDivisions = 10;
    doc->smithPolarView = 1;
    doc->instrumentMode = 1;
    doc->rldOhms = 1.0;
    doc->copPf = 1.01;
    doc->llcQMode = 2;
    doc->sParamCalibrationMode = 2;
    doc->adcCurrentStepDelay = 1500;
    doc->rfDdsOffsetFrequency = 2.5e6;
    doc->equationLabels[0] = "Eq";
    compileEquation(0, "1");
    build();
    // Texts are whole labels, so number formats are part of the expectation: 1.0 ohm reads
    // "1.0000" while the 50 ohm system reference reads "50.00". For toggles the image is the tick,
    // 0 clear and 1 set.
    const struct {
        G::Group group;
        const char* text;
        int image; // -1: only its presence
    } rows[] = {
        {G::kInstrumentMode, "Transmission", 1},
        {G::kInstrumentMode, "Reflection", 0},
        {G::kInstrumentMode, "Trace Averages 16", 0},
        {G::kInstrumentMode, "Reflection data port 1", 0},
        {G::kInstrumentMode, "Import configuration", 6},
        {G::kInstrumentMode, "Export configuration", 7},
        {G::kDisplayOptions, "Vertical Divisions 10", 0},
        {G::kDisplayOptions, "Smith / Polar View", 1},
        {G::kDisplayOptions, "Snap to 125 on Autoscale", 1},
        {G::kDisplayOptions, "Marker size 3", 0},
        {G::kPrintOptions, "Print Pen Width 5", 0},
        {G::kCalibration, "10 Term Calibration", 1},
        {G::kCalibration, "5 Term Calibration", 0},
        {G::kCalibration, "Calibration Data Summary", 9},
        {G::kCalibration, "Save Calibration Data", 7},
        {G::kCalibration, "Isolation Average  5", 0},
        {G::kReference, "Rld (ohms) 1.0000", 0},
        {G::kReference, "Cop (pF) 1.01", 0},
        {G::kReference, "LLC Q @ Freq (MHz) 1", 0},
        {G::kReference, "LLC Q model ATC100B", 1},
        {G::kReference, "Load Reference Data", 6},
        {G::kReference, "Save Stds data in Cal files", 1},
        {G::kHardware, "ADC Step Delay (µs) 1500", 0},
        {G::kHardware, "System Reference (ohms) 50.00", 0},
        {G::kHardware, "Power Down DDS when Idle", 1},
        {G::kHardware, "RF DDS Frequency Offset", 0},
        {G::kTraceCalculation, "Eq", 0},
        {G::kTraceCalculation, "Network Simulation Setup", 4},
        {G::kTransverters, "None", 1},
        {G::kTransverters, "Configure Transverters", 2},
        {G::kLoadStore, "Save Scan to Store 3", 7},
        {G::kLoadStore, "Display Store 2", 0},
        {G::kLoadStore, "Load File to Store ...", 6},
        {G::kColours, "Marker 9", 0},
        {G::kNetwork, "Accept Remote Connections", 0},
        {G::kDisplaySets, "|G|(dB) + <G", -1},
        {G::kDisplaySets, "Eq", 0},
        {G::kDisplayRightTime, "Eq Real", 0},
    };
    // fromUtf8 is needed for the µ in the ADC label. The ASSERT stops at a missing item before
    // ItemImage() is handed a null one.
    for (const auto& r : rows) {
        QTreeWidgetItem* item = find(r.group, QString::fromUtf8(r.text));
        ASSERT_NE(item, nullptr) << r.text;
        if (r.image >= 0) {
            EXPECT_EQ(CLeftView::ItemImage(item), r.image) << r.text;
        }
    }
    // The rows prove presence; the counts catch an extra or doubled item.
    EXPECT_EQ(texts(G::kInstrumentMode).size(), 18);
    EXPECT_EQ(texts(G::kCalibration).size(), 20);
    EXPECT_EQ(texts(G::kLoadStore).size(), 19);
    EXPECT_EQ(texts(G::kColours).size(), 20);
    // Polar transmission: |G|(dB) + <G then |G| + <G; the invalid equations are left out.
    EXPECT_EQ(texts(G::kDisplaySets).join(QStringLiteral("|")).toStdString(), "|G|(dB) + <G||G| + <G|Eq");
    EXPECT_EQ(find(G::kDisplayLeftTime, QStringLiteral("Eq Real")), nullptr);
}

// Type 1 gives shorter lists: 9 instrument-mode items and 10 calibration items, against 18 and 20
// for the document above.
TEST_F(TreeTest, SpectrumAnalyserHardwareLists)
{
    doc->hardwareType = 1;
    build();
    EXPECT_EQ(texts(G::kInstrumentMode).size(), 9);
    EXPECT_EQ(texts(G::kCalibration).size(), 10);
    EXPECT_EQ(texts(G::kHardware).size(), 9);
}

TEST_F(TreeTest, OneSwitchLineHidesLineOneAndClearsItsSettings)
{
    link.switchLines = 1;
    doc->switchS1 = 1;
    doc->switch1InvertedDuringScan = 1;
    doc->switches[0].name = "Bridge";
    build();
    EXPECT_EQ(texts(G::kSwitches).join(QStringLiteral("|")).toStdString(),
              "Configure Settings|Bridge|Attenuator 0|Attenuator 1|Attenuator 2|Attenuator 3|Attenuator 4|"
              "Attenuator 5|Attenuator 6|Attenuator 7|Enable Bridge in reverse scan|Set Attenuator automatically|"
              "Invert Bridge during scan");
    EXPECT_EQ(doc->switchS1, 0);
    EXPECT_EQ(doc->switch1InvertedDuringScan, 0);
    EXPECT_EQ(image(G::kSwitches, QStringLiteral("Attenuator 0")), 1);

    // A failed request counts as one line; during a run the count read before it is kept.
    link.switchLines = 3;
    // Three lines are numbered 0 to 2, so "Switch 2" is the third, and finding it shows that a
    // fill asks the link again.
    tree->FillSwitchGroup();
    EXPECT_NE(find(G::kSwitches, QStringLiteral("Switch 2")), nullptr);
    link.running = true;
    link.switchLines = std::nullopt;
    // A request now would return nullopt and shrink the list to one line. The unchanged counter
    // and the surviving "Switch 2" show that a refresh during a run does not ask.
    const int queries = link.switchQueries;
    tree->RefreshTree();
    EXPECT_EQ(link.switchQueries, queries);
    EXPECT_NE(find(G::kSwitches, QStringLiteral("Switch 2")), nullptr);
    link.running = false;
    tree->FillSwitchGroup();
    EXPECT_EQ(find(G::kSwitches, QStringLiteral("Switch 1")), nullptr);
}

// Expanding one group refills others too: Display Options is opened, yet the checks look in
// Instrument Mode and Load & Store. Bit 0 of storesShown is store 1, so 0b10 ticks store 2, even
// with storesHoldingData at 0.
TEST_F(TreeTest, ExpandingRefillsTheGroupsFromTheDocument)
{
    build();
    doc->traceAverage = 7;
    doc->storesHoldingData = 0;
    doc->storesShown = 0b10;
    group(G::kDisplayOptions)->setExpanded(true);
    QCoreApplication::processEvents(); // the refill waits for Qt's expansion to return
    EXPECT_NE(find(G::kInstrumentMode, QStringLiteral("Trace Averages 7")), nullptr);
    EXPECT_EQ(image(G::kLoadStore, QStringLiteral("Display Store 2")), 1);
    doc->traceAverage = 9;
    tree->FillInstrumentModeGroup();
    EXPECT_NE(find(G::kInstrumentMode, QStringLiteral("Trace Averages 9")), nullptr);
}

// Selecting a child of a collapsed group as a user does: the choice runs after Qt's selection
// handling, which its refill of the groups would otherwise pull the items from under.
TEST_F(TreeTest, ASelectedItemActsAfterTheSelectionHandlingReturns)
{
    build();
    const int before = doc->autoLoadSaveTraceData;
    QTreeWidgetItem* item = find(G::kLoadStore, QStringLiteral("Auto load/save trace data"));
    ASSERT_NE(item, nullptr);
    // The group is collapsed so that the choice has to open it, and that expansion queues a refill
    // of its own.
    group(G::kLoadStore)->setExpanded(false);
    tree->setCurrentItem(item);
    EXPECT_EQ(doc->autoLoadSaveTraceData, before) << "not inside the selection change";
    QCoreApplication::processEvents();
    EXPECT_NE(doc->autoLoadSaveTraceData, before);
    // The group becomes current in place of the item, so picking the same item again counts as a
    // new selection change. By now `item` may point to a deleted row, so the last check finds it
    // by text.
    EXPECT_EQ(tree->currentItem(), group(G::kLoadStore));
    EXPECT_TRUE(group(G::kLoadStore)->isExpanded());
    QCoreApplication::processEvents();
    EXPECT_NE(find(G::kLoadStore, QStringLiteral("Auto load/save trace data")), nullptr);
}

// displayInfoTips is read when a tip is asked for, so switching it off empties the tip without a
// refill.
TEST_F(TreeTest, InfoTips)
{
    build();
    EXPECT_EQ(tree->InfoTip(group(G::kInstrumentMode)).toStdString(),
              "This control sets the instrument mode (Reflection, Transmission, Signal Gen etc)");
    // Items without a record show their own text.
    EXPECT_EQ(tree->InfoTip(find(G::kColours, QStringLiteral("Border"))).toStdString(), "Border");
    doc->displayInfoTips = 0;
    EXPECT_TRUE(tree->InfoTip(group(G::kInstrumentMode)).isEmpty());
}

} // namespace
} // namespace corvane
