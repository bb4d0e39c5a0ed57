#pragma once
// One placed marker of the graph view, rewritten by every placement pass; and named access to the
// fields of the stored MarkerRecord under the names the marker code uses. Plain data; UI thread.

#include "corvane/document/records/MarkerRecord.h"
#include "platform/base/ByteOrder.h"

#include <array>
#include <cstdint>

namespace corvane {

constexpr int kMarkerCount = 9;

struct MarkerPoint {
    double Position = 0.0; // Hz, or ps when TimeAxis
    double Value = 0.0;    // the value; on a polar chart the first component
    double Value2 = 0.0;   // second component on a polar chart
    bool Placed = false;   // placed by the latest pass: only placed markers are drawn and measured
    int PointIndex = 0;
    bool TimeAxis = false;
};

using MarkerPoints = std::array<MarkerPoint, kMarkerCount>;

enum MarkerMode : int { kTracking = 0, kManual = 1, kLinked = 2, kLinkedDown = 3, kLinkedUp = 4 };
enum MarkerTarget : int { kMaximum = 0, kMinimum = 1 }; // 2..7: cross up/down 1st, 2nd, 3rd

// The record's source word: bit 0 axis (right), bits 1-3 scan / store / simulation, bits 8-11 the
// store (in arithmetic rows the first marker), bits 16-23 the parameter (0 default, else type + 1).
namespace marker {

inline int Axis(const MarkerRecord& r) { return int(r.source & 1u); }
inline int StoreIndex(const MarkerRecord& r) { return int((r.source >> 8) & 0xFu); }
inline int Parameter(const MarkerRecord& r) { return int((r.source >> 16) & 0xFFu); }
// Data source in the view's order (0 scan, 1-4 stores, 5 simulation), or -1; a store index above 3
// is taken as 0.
inline int SourceOf(const MarkerRecord& r)
{
    if (r.source & 2u)
        return 0;
    if (r.source & 4u)
        return 1 + (StoreIndex(r) > 3 ? 0 : StoreIndex(r));
    if (r.source & 8u)
        return 5;
    return -1;
}

// GlyphX and GlyphY: the two little-endian int32 at offsets 48 and 52 of the stored record.
inline int32_t GlyphX(const MarkerRecord& r) { return read_i32le(ByteView(r.reserved48, 8), 0); }
inline int32_t GlyphY(const MarkerRecord& r) { return read_i32le(ByteView(r.reserved48, 8), 4); }
inline void SetGlyph(MarkerRecord& r, int32_t x, int32_t y)
{
    store_u32le(r.reserved48, uint32_t(x));
    store_u32le(r.reserved48 + 4, uint32_t(y));
}

} // namespace marker

} // namespace corvane
