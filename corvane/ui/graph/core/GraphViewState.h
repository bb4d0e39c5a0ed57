#pragma once
// The graph view's own state: the lists of display arrays to draw, the chart kind, the caches of the
// drawing pass and the interaction state. Array pointers are borrowed from the document and stay valid
// until its next recompute, which rebuilds the lists. Plain data; UI thread; owned by the view.

#include "corvane/ui/base/ChartPainter.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

constexpr int kTypeListSize = 68; // 67 types and the end mark
constexpr int kStoreListCount = 4;

using TypeList = std::array<int, kTypeListSize>;
// A display array of the document (one double a point), or null where a source lacks it.
using ArrayList = std::array<const std::vector<double>*, kTypeListSize>;

inline TypeList EmptyTypeList()
{
    TypeList t;
    t.fill(-1);
    return t;
}

// Anchor and hit rectangle of one axis-label block; its x and y are document settings.
struct AxisLabelState {
    uint8_t anchor = 0; // 0 the block stays in the left half of the area, 1 in the right half
    PixelRect hit{};
};

struct GraphViewState {
    PixelRect outputRect{};
    bool polarLinear = false;
    int leftAxisType = -1;
    int rightAxisType = -1;
    int rightScaleKind = 0;
    int leftScaleKind = 0;
    int dragKind = 0;
    bool dragging = false;
    int dragItem = 0;
    PixelPoint dragPoint{};
    bool frequencyAxisLocked = false;
    bool logFrequencyAxis = false;
    double logScanStart = 0.0;
    double logScanStop = 0.0;
    double logDisplayStart = 0.0;
    double logDisplayStop = 0.0;
    double logTimeStart = 0.0;
    double logTimeStop = 0.0;
    double markerLogTimeStart = 0.0; // the copy the marker read-outs use
    double markerLogTimeStop = 0.0;
    TextExtent textExtent{0, 0};     // of "VSWR": its height is the text line height
    bool smithChart = false;
    bool polarDb = false;
    bool polarDisplay = false;
    std::string rightUnitLabel;
    std::string leftUnitLabel;
    PixelRect chartCircle{};
    double fontScale = 1.0;
    int fontHeight = 0;
    PixelRect markerBoxRect{};
    PixelRect measureBoxRect{};
    PixelPoint grabOffset{};
    int nextTracePen = 4;            // rotating trace pen 4..9
    bool logVertical = false;
    double logLeftBottom = 0.0;
    double logLeftTop = 0.0;
    double logRightBottom = 0.0;
    double logRightTop = 0.0;
    PixelPoint cursorPoint{};
    ArrayList leftScanArrays{};
    ArrayList rightScanArrays{};
    std::array<ArrayList, kStoreListCount> leftStoreArrays{};
    std::array<ArrayList, kStoreListCount> rightStoreArrays{};
    ArrayList leftSimArrays{};
    ArrayList rightSimArrays{};
    TypeList leftTypes = EmptyTypeList();
    TypeList rightTypes = EmptyTypeList();
    bool logMagnitude = false;
    double logRangeBottom = 0.0;
    double logRangeTop = 0.0;
    double logRangeBottomLog = 0.0;
    double logRangeTopLog = 0.0;
    PixelPoint panOffset{};
    double zoomFactor = 1.0;
    // Left label 1, right label 1, left label 2, right label 2.
    std::array<AxisLabelState, 4> axisLabels{{{0, {}}, {1, {}}, {0, {}}, {1, {}}}};
    // Pixel positions of linked labels: the scan, stores 1-4, annotations 1-4, the simulation set.
    std::array<PixelPoint, 10> labelPixels{}; // label slots 0-8 as drawn, 9 the simulation set's
};

} // namespace corvane
