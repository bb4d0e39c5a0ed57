#pragma once
// A label or annotation drawn on the graph; embedded in every data set and held four times by the
// document as annotations. Plain record; UI thread only.

#include <cstdint>
#include <string>

namespace corvane {

struct TraceLabelRecord {
    std::string text;
    double x = 5.0;
    double y = 5.0;
    double extra1 = 0.0;
    double extra2 = 0.0;
    uint8_t shown = 0;
    int32_t size = 1;
    // Layout state the graph view keeps for the label.
    uint8_t layoutBlock[16] = {};
    int32_t layoutA = 0;
    int32_t layoutB = 0;
    uint8_t layoutFlag = 0;
    int32_t layoutC = 0;
    int32_t layoutD = 0;
    int32_t layoutE = 0;
    uint16_t layoutF = 0;
    int32_t index1 = 0;
    int32_t index2 = 0;
    uint32_t colour = 0;

    void Reset()
    {
        text.clear();
        shown = 0;
        size = 1;
        x = 5.0;
        y = 5.0;
        extra1 = 0.0;
        extra2 = 0.0;
        for (auto& b : layoutBlock)
            b = 0;
        layoutA = layoutB = layoutC = layoutD = layoutE = 0;
        layoutFlag = 0;
        layoutF = 0;
        index1 = -1;
        index2 = -1;
        colour = 0x808080;
    }
};

} // namespace corvane
