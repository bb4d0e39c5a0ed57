#pragma once
// State the graph view shares with the document and the settings tree that the document does not hold
// as fields of its own: the settings-tree display switches, the marker and drawing requests, the
// equation flags the view reads, the axis-label anchors and hit rectangles, and the pixel positions of
// linked trace labels. Plain data; UI thread. Owned by the view's owner (the frame), borrowed by the view.

#include "corvane/ui/base/ChartPainter.h"

#include <array>
#include <cstdint>

namespace corvane {

// Anchor and hit rectangle of one axis-label block; its x and y are document settings.
struct AxisLabelState {
    uint8_t anchor = 0; // 0 the block stays in the left half of the area, 1 in the right half
    PixelRect hit{};
};

struct GraphDocState {
    int32_t showScanData = 1;       // settings-tree item "Show Scan Data"
    int32_t showSimulationData = 0; // "Show Simulation Data"
    int32_t tdrModeOnly = 0;        // "TDR mode only": every type against the time axis
    uint8_t lowPassGridFlag = 0;    // the frequency entry mode whose start equals its step
    int32_t markerPlacementPending = 0;
    uint8_t hideMarkers = 0;
    uint8_t copyWithNotes = 0;
    // Per trace equation: compiled without error, "Show result as modulus and angle",
    // "Show as Smith chart in polar view".
    std::array<uint8_t, 4> equationCompiled{};
    std::array<uint8_t, 4> equationModulusAngle{};
    std::array<uint8_t, 4> equationSmith{};
    // Left label 1, right label 1, left label 2, right label 2.
    std::array<AxisLabelState, 4> axisLabels{{{0, {}}, {1, {}}, {0, {}}, {1, {}}}};
    // Pixel positions of linked labels: the scan, stores 1-4, annotations 1-4, the simulation set.
    std::array<PixelPoint, 10> labelPixels{}; // label slots 0-8 as drawn, 9 the simulation set's
};

} // namespace corvane
