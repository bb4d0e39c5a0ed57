// The graph views' shared state follows its owners (the tree's display switches, the document's
// hide-markers flag) after every operation, and a finished scan asks for the markers to be placed.

#include "corvane/ui/app/ViewStateOperations.h"
#include "corvane/ui/graph/core/GraphDocState.h"
#include "corvane/ui/tree/TreeDocumentLink.h"
#include "tests/ui/app/FrameFixture.h"

namespace corvane::test {
namespace {

class ViewState : public ::testing::Test {
protected:
    void SetUp() override
    {
        ApplicationContext context;
        context.applicationName = "corvane";
        doc = std::make_unique<CCorvaneDoc>(context);
        ops = std::make_unique<ViewStateOperations>(inner, *doc, graph);
        ops->setTreeState(&tree);
    }
    TempXdg xdg;
    RecordingOperations inner;
    TreeDocumentState tree;
    GraphDocState graph;
    std::unique_ptr<CCorvaneDoc> doc;
    std::unique_ptr<ViewStateOperations> ops;
};

TEST_F(ViewState, OwnersValuesReachTheGraphAndTheDocument)
{
    tree.showScanData = 0;
    tree.showSimulationData = 1;
    tree.tdrModeOnly = 1;
    ops->ApplySettings(true, false);
    EXPECT_EQ(inner.calls.back(), "ApplySettings 1 0");
    EXPECT_EQ(graph.showScanData, 0);
    EXPECT_EQ(graph.showSimulationData, 1);
    EXPECT_EQ(graph.tdrModeOnly, 1);
    EXPECT_EQ(doc->tdrModeOnly, 1) << "the document's processing reads the tree's switch";

    doc->hideMarkers = 1;
    EXPECT_TRUE(ops->OnCommand(1009));
    EXPECT_EQ(graph.hideMarkers, 1);
}

TEST_F(ViewState, OnlyAFinishedScanAsksForMarkerPlacement)
{
    ops->OnNotification(ID_SCAN_POINT);
    EXPECT_EQ(graph.markerPlacementPending, 0);
    ops->OnNotification(ID_SCAN_ENDED);
    EXPECT_EQ(graph.markerPlacementPending, 1);
    EXPECT_EQ(inner.calls.back(), "OnNotification 32773");
}

} // namespace
} // namespace corvane::test
