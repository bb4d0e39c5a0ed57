#pragma once
// Settings, view state and one synthetic scan for the marker tests: 11 points from 1 to 11 MHz on
// the left axis as display type 25, validity S11.

#include "corvane/ui/graph/markers/MarkerPlacement.h"

#include <gtest/gtest.h>

namespace corvane::test {

class MarkerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        scan.start = 1e6;
        scan.stop = 11e6;
        scan.validity = kValidS11;
        settings.markerCurveFit = 0;
        settings.displayStartFreq = 1e6;
        settings.displayStopFrequency = 11e6;
        setTrace({0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 0});
        view.leftTypes[0] = 25;
        view.leftAxisType = 25;
        view.leftScanArrays[0] = &trace;
        placementPending = 1;
    }

    void setTrace(std::vector<double> y)
    {
        trace = std::move(y);
        scan.pointCount = int(trace.size());
    }

    // Marker i on the scan's left trace.
    MarkerRecord& marker(int i, int mode, int target = 0, double level = 0.0)
    {
        MarkerRecord& r = settings.markers[size_t(i)];
        r.source = 2;
        r.placement = mode;
        r.target = target;
        r.level = level;
        r.enabled = 1;
        return r;
    }

    MarkerContext context()
    {
        MarkerContext ctx{settings, view, placementPending};
        ctx.sources[0] = {&scan, true, &displays};
        return ctx;
    }

    const MarkerPoint& place(int i)
    {
        MarkerContext ctx = context();
        placementPending = 1;
        PlaceMarkers(ctx, points);
        return points[size_t(i)];
    }

    DocumentSettings settings;
    GraphViewState view;
    int32_t placementPending = 0; // the document's MarkerPlacementPending
    ScanDataSet scan;
    std::vector<double> trace;
    MarkerDisplayArrays displays;
    MarkerPoints points{};
};

} // namespace corvane::test
