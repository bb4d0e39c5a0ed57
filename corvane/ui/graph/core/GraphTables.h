#pragma once
// Per-display-type tables of the graph view: axis defaults (which also choose the polar chart kind),
// the validity flag a type needs and the axis captions. Constant data; any thread.

#include "corvane/document/records/DisplayQuantities.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace corvane {

constexpr int kGraphTypeCount = kDisplayQuantityCount;

// Axis kind of a display type; on a polar display it chooses the chart.
enum AxisKind : int {
    kAxisAngle = 0,
    kAxisDb = 1,
    kAxisLinear = 2,
    kAxisReflection = 3,
};

// Default limits of an axis showing a type. scaleKind 0: top and bottom (second = bottom);
// 1: top and step per division (second = step); -1: no default, the limits stay.
struct AxisDefault {
    int kind;
    double top;
    double second;
    int scaleKind;
};

extern const std::array<AxisDefault, 11> kAxisDefaults;

// The record of display type `type` (0..66); RL (type 7) takes record 0 when the return loss is
// shown inverted, else record 10. Out-of-range types give record 1.
int AxisDefaultIndex(int type, bool invertRl);
const AxisDefault& AxisDefaultFor(int type, bool invertRl);

// Validity flag a data set must carry to draw or scale type `type` (1 S21, 2 S11, 4 S12, 8 S22,
// 15 any); 0 for a type outside 0..66.
uint32_t RequiredDataFlags(int type);

// Axis caption of a display type ("" outside 0..66).
const char* AxisCaption(int type);

inline bool IsEquationType(int type) { return type >= kFirstEquationQuantity && type <= kLastEquationQuantity; }
inline bool IsTimeDomainType(int type) { return type >= kFirstTdrQuantity && type <= kLastTdrQuantity; }

} // namespace corvane
