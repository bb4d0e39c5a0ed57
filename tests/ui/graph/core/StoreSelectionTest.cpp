// The graph draws a memory store, its trace and its label, exactly while the store's bit is set in
// the document's stores-shown mask; holding data alone does not draw it.

#include "tests/ui/graph/core/GraphTestFixture.h"

#include "corvane/ui/base/RecordingPainter.h"

#include <algorithm>

namespace corvane::test {
namespace {

constexpr int kS11Db = 25;

using StoreSelection = GraphFixture;

int polylines(const RecordingPainter& p)
{
    return int(std::count_if(p.ops.begin(), p.ops.end(), [](const std::string& op) { return op.rfind("polyline", 0) == 0; }));
}

TEST_F(StoreSelection, StoresAreDrawnByTheShownMask)
{
    ShowScanTrace(0, kS11Db, 11, 1e6, 2e6, [](int i) { return -20.0 + i; });
    doc->showScanData = 0; // only the stores
    for (size_t s : {size_t(1), size_t(3)}) {
        ScanDataSet& store = doc->stores[s];
        store.start = 1e6;
        store.stop = 2e6;
        store.pointCount = 11;
        store.validity = kValidS11;
        doc->storeDisplayArrays[s][kS11Db].assign(11, -10.0);
    }
    const ChartArea area{0, 0, 500, 400};
    const struct {
        uint32_t holding;
        int shown;
        int traces;
    } cases[] = {
        {0b1010, 0b0000, 0}, // holding data, hidden by the settings tree
        {0b1010, 0b0010, 1},
        {0b1010, 0b1010, 2},
    };
    for (const auto& c : cases) {
        doc->storesHoldingData = c.holding;
        doc->storesShown = c.shown;
        core->UpdateFromDocument();
        EXPECT_EQ(core->State().leftStoreArrays[1][0] != nullptr, (c.shown & 0b10) != 0) << c.shown;
        EXPECT_EQ(core->State().leftStoreArrays[3][0] != nullptr, (c.shown & 0b1000) != 0) << c.shown;
        RecordingPainter p;
        core->DrawRectangularTraces(p, area);
        EXPECT_EQ(polylines(p), c.traces) << c.shown;
    }
}

} // namespace
} // namespace corvane::test
