/*
 * Checks how the graph core picks vertical axis ranges: rounding a step to 1-2-5, fitting limits
 * to the data, repairing limits for a log scale and loading defaults for the display type shown.
 * The tests write traces and settings into the fixture's document, let UpdateFromDocument bring
 * them into the core, run one operation and read the limits back from the document. Derived values
 * such as the scale kind and the log range are read from the core's State(). Document and core are
 * built anew for each test, so settings carry over between the steps of one test but not between
 * tests.
 */
#include "GraphTestFixture.h"

#include "corvane/ui/graph/core/GraphTables.h"

#include <cmath>

using namespace corvane;
using corvane::test::GraphFixture;

namespace {

// Display type numbers serve both as bit positions in the type masks and as indexes into the
// display arrays.
constexpr int kS11Db = 25;
constexpr int kS11Mag = 23;

class AxisScalingTest : public GraphFixture {};

} // namespace

TEST_F(AxisScalingTest, NiceStepRoundsUpToOneTwoFive)
{
    // A value already on a 1-2-5 step stays, 2.5 goes up to 5, and a negative input is rounded by
    // its magnitude, so -3 gives 5.
    const struct {
        double x, want;
    } cases[] = {
        {0.3, 0.5}, {7, 10}, {12, 20}, {1.0, 1.0}, {2.0, 2.0}, {0.07, 0.1}, {2.5, 5}, {-3, 5},
        {5.0, 5.0}, {1e-21, 1e-21}, {2e21, 2e21},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(core->NiceStep(c.x), c.want) << c.x;
    // On a log scale the 1-2-5 rounding is off and the value comes back as it went in.
    core->State().logVertical = true;
    EXPECT_DOUBLE_EQ(core->NiceStep(0.3), 0.3);
}

TEST_F(AxisScalingTest, AutoscaleWidensOrSnapsAndKeepsLockedAxes)
{
    ShowScanTrace(0, kS11Db, 21, 1e6, 2e6, [](int i) { return -20.0 + i; });
    core->UpdateFromDocument();

    // The trace runs from -20 to 0, and without snapping a tenth of that span, 2, is added at each
    // end.
    doc->snapTo125OnAutoscale = 0;
    core->AutoscaleAxes();
    EXPECT_DOUBLE_EQ(doc->leftAxisTop, 2.0);
    EXPECT_DOUBLE_EQ(doc->leftAxisBottom, -22.0);

    // Snapping replaces the margin: the range becomes 40, which is eight divisions of 5, and still
    // holds the whole trace.
    doc->snapTo125OnAutoscale = 1;
    core->AutoscaleAxes();
    EXPECT_DOUBLE_EQ(doc->leftAxisTop, 0.0);
    EXPECT_DOUBLE_EQ(doc->leftAxisBottom, -40.0);
    EXPECT_EQ(doc->markerPlacementPending, 1);

    // These limits match neither result above, so an autoscale that ignored the lock would show.
    doc->leftAxisTop = 3.0;
    doc->leftAxisBottom = -7.0;
    core->SetLockLeftAxis(1);
    core->AutoscaleAxes();
    EXPECT_DOUBLE_EQ(doc->leftAxisTop, 3.0);
    EXPECT_DOUBLE_EQ(doc->leftAxisBottom, -7.0);
}

TEST_F(AxisScalingTest, ConstantOrHugeDataKeepsLimitsAndAFlatAxisSnapsFinite)
{
    // A constant trace has no span to scale by, so the limits set below must survive.
    ShowScanTrace(0, kS11Db, 11, 1e6, 2e6, [](int) { return -5.0; });
    core->UpdateFromDocument();
    doc->snapTo125OnAutoscale = 0;
    doc->leftAxisTop = 10.0;
    doc->leftAxisBottom = -30.0;
    core->AutoscaleAxes();
    EXPECT_DOUBLE_EQ(doc->leftAxisTop, 10.0);
    EXPECT_DOUBLE_EQ(doc->leftAxisBottom, -30.0);

    // Extremes reaching 1e20 (here the minimum) leave the limits alone.
    doc->displayArrays[kS11Db][3] = -1e21;
    core->AutoscaleAxes();
    EXPECT_DOUBLE_EQ(doc->leftAxisBottom, -30.0);

    // With no usable data the snap starts from top equal to bottom. It must still open a finite
    // range, with the top no lower than the old value.
    doc->snapTo125OnAutoscale = 1;
    doc->leftAxisTop = doc->leftAxisBottom = -5.0;
    core->AutoscaleAxes();
    EXPECT_TRUE(std::isfinite(doc->leftAxisTop));
    EXPECT_TRUE(std::isfinite(doc->leftAxisBottom));
    EXPECT_GT(doc->leftAxisTop, doc->leftAxisBottom);
    EXPECT_GE(doc->leftAxisTop, -5.0);
}

TEST_F(AxisScalingTest, StoresIgnoreHugeValuesAndNeedNoValidity)
{
    ShowScanTrace(0, kS11Db, 11, 1e6, 2e6, [](int i) { return -10.0 + i; });
    // The live scan is switched off so that the store alone decides the limits; the value 2 in
    // both masks is bit 1, which selects stores[1].
    doc->scanDataPresent = 0;
    doc->processedPointCount = 0;
    doc->storesHoldingData = 2;
    doc->storesShown = 2;
    ScanDataSet& store = doc->stores[1];
    store.pointCount = 4;
    store.validity = 0;
    // In a store the huge values are skipped one by one. What remains is -3 to 4, a span of 7, and
    // a tenth of it at each end gives -3.7 and 4.7.
    doc->storeDisplayArrays[1][kS11Db] = {-3.0, 1e20, 4.0, -1e25};
    core->UpdateFromDocument();
    doc->snapTo125OnAutoscale = 0;
    core->AutoscaleAxes();
    EXPECT_DOUBLE_EQ(doc->leftAxisTop, 4.7);
    EXPECT_DOUBLE_EQ(doc->leftAxisBottom, -3.7);
}

TEST_F(AxisScalingTest, LogLimitsAreRepairedAndShareOneRange)
{
    ShowScanTrace(0, kS11Mag, 11, 1e6, 2e6, [](int) { return 0.5; });
    ShowScanTrace(1, 26, 11, 1e6, 2e6, [](int) { return 0.5; });
    core->UpdateFromDocument();
    core->State().logVertical = true;

    // A bottom that is not positive becomes 1e-8, and a top that is not positive then becomes ten
    // times the bottom. A bottom above the top becomes a tenth of the top, so 2 and 5 give 2 and
    // 0.2.
    const struct {
        double top, bottom, wantTop, wantBottom;
    } cases[] = {
        {1.0, 0.0, 1.0, 1e-8},
        {-3.0, -5.0, 1e-7, 1e-8},
        {2.0, 5.0, 2.0, 0.2},
    };
    for (const auto& c : cases) {
        doc->leftAxisTop = c.top;
        doc->leftAxisBottom = c.bottom;
        core->UpdateLogAxisLimits();
        EXPECT_DOUBLE_EQ(doc->leftAxisTop, c.wantTop);
        EXPECT_DOUBLE_EQ(doc->leftAxisBottom, c.wantBottom);
    }

    // The shared range takes the higher top, 1 from the left, and the lower bottom, 1e-6 from the
    // right, which is six decades.
    doc->leftAxisTop = 1.0;
    doc->leftAxisBottom = 1e-3;
    doc->rightAxisTop = 1e-2;
    doc->rightAxisBottom = 1e-6;
    core->UpdateLogAxisLimits();
    const GraphViewState& s = core->State();
    EXPECT_DOUBLE_EQ(s.logRangeTop, 1.0);
    EXPECT_DOUBLE_EQ(s.logRangeBottom, 1e-6);
    EXPECT_DOUBLE_EQ(s.logRangeBottomLog, -6.0);
    EXPECT_DOUBLE_EQ(s.logRangeTopLog, 0.0);
}

TEST_F(AxisScalingTest, AxisDefaultsFollowTheGoverningTypeUnlessLocked)
{
    doc->verticalDivisions = 8;
    ShowScanTrace(0, kS11Db, 11, 1e6, 2e6, [](int) { return -5.0; });
    core->UpdateFromDocument();
    EXPECT_DOUBLE_EQ(doc->leftAxisTop, 0.0);
    EXPECT_DOUBLE_EQ(doc->leftAxisBottom, -80.0);
    EXPECT_EQ(core->State().leftScaleKind, 1);

    // Assigning the masks, rather than setting another bit, leaves one type to govern the axis.
    doc->leftSingleTypes = FlagSet128::bit(kS11Mag);
    doc->leftDisplayMask = FlagSet128::bit(kS11Mag);
    core->UpdateFromDocument();
    EXPECT_DOUBLE_EQ(doc->leftAxisTop, 1.0);
    EXPECT_DOUBLE_EQ(doc->leftAxisBottom, 0.0);

    // With the lock on, a change of type must not load the dB defaults again.
    doc->lockLeftAxis = 1;
    doc->leftSingleTypes = FlagSet128::bit(kS11Db);
    core->UpdateFromDocument();
    EXPECT_DOUBLE_EQ(doc->leftAxisTop, 1.0);

    EXPECT_EQ(AxisDefaultFor(7, false).top, 80.0);
    EXPECT_EQ(AxisDefaultFor(7, true).top, 0.0);
}

TEST_F(AxisScalingTest, PolarKindsAndTheSmithLimits)
{
    doc->smithPolarView = 1;
    // In the polar view the type selects at most one of the three kinds, and type 24 selects none.
    const struct {
        int type;
        bool smith, linear, db;
    } cases[] = {{kS11Db, false, false, true}, {kS11Mag, true, false, false}, {26, false, true, false},
                 {24, false, false, false}};
    for (const auto& c : cases) {
        doc->leftSingleTypes = FlagSet128::bit(c.type);
        doc->leftDisplayMask = FlagSet128::bit(c.type);
        core->UpdateFromDocument();
        EXPECT_EQ(core->State().smithChart, c.smith) << c.type;
        EXPECT_EQ(core->State().polarLinear, c.linear) << c.type;
        EXPECT_EQ(core->State().polarDb, c.db) << c.type;
    }
    doc->leftSingleTypes = FlagSet128::bit(kS11Mag);
    doc->leftDisplayMask = FlagSet128::bit(kS11Mag);
    // The values run from 0 to 1. A tenth added at each end would give -0.1 and 1.1, but the Smith
    // chart keeps 0 to 1, and the right axis gets the same top although it has no trace.
    ShowScanTrace(0, kS11Mag, 11, 1e6, 2e6, [](int i) { return 0.1 * i; });
    core->UpdateFromDocument();
    core->AutoscaleAxes();
    EXPECT_DOUBLE_EQ(doc->leftAxisBottom, 0.0);
    EXPECT_DOUBLE_EQ(doc->leftAxisTop, 1.0);
    EXPECT_DOUBLE_EQ(doc->rightAxisTop, 1.0);
}
