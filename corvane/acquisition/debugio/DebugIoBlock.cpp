/*
 * Ties each debug line to its bits on the four output targets and folds the window's choices into
 * one value mask and one toggle mask per target. A zero mask means the line has no bit on that
 * target, so choosing it changes nothing there.
 */
#include "corvane/acquisition/debugio/DebugIoBlock.h"

namespace corvane {

// Masks per target: USB port A, USB port B, printer data register, printer control register.
const std::array<DebugIoLine, kDebugIoLineCount> kDebugIoLines = {{
    {"RF DDS Data and ADC SDI", 1029, {0x20, 0x00, 0x01, 0x00}},
    {"LO DDS Data", 1032, {0x40, 0x00, 0x02, 0x00}},
    {"DDS WCLK", 1035, {0x08, 0x00, 0x04, 0x00}},
    {"DDS Reset", 1038, {0x10, 0x00, 0x10, 0x00}},
    {"DDS FQ UD", 1041, {0x04, 0x00, 0x08, 0x00}},
    {"ADC1 CS", 1044, {0x00, 0x20, 0x40, 0x00}},
    {"ADC2 CS", 1047, {0x00, 0x02, 0x80, 0x00}},
    {"ADC SCLK", 1050, {0x00, 0x01, 0x20, 0x00}},
    {"Atten 0", 1053, {0x00, 0x04, 0x00, 0x02}},
    {"Atten 1", 1056, {0x00, 0x08, 0x00, 0x04}},
    {"Atten 2", 1059, {0x00, 0x10, 0x00, 0x08}},
    {"Switch 0", 1062, {0x01, 0x00, 0x00, 0x01}},
    {"Switch 1", 1065, {0x02, 0x00, 0x00, 0x00}},
}};

void BuildDebugIoMasks(DebugIoBlock& block, std::span<const int, kDebugIoLineCount> choices)
{
    std::array<uint32_t, kDebugIoTargetCount> values{}, toggles{};
    for (int line = 0; line < kDebugIoLineCount; ++line)
        for (int target = 0; target < kDebugIoTargetCount; ++target) {
            if (choices[line] == kLineHigh)
                values[target] |= kDebugIoLines[line].masks[target];
            else if (choices[line] == kLineToggle)
                toggles[target] |= kDebugIoLines[line].masks[target];
        }
    for (int target = 0; target < kDebugIoTargetCount; ++target) {
        block.valueMask[target] = values[target];
        block.toggleMask[target] = toggles[target];
    }
}

} // namespace corvane
