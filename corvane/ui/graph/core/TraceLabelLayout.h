#pragma once
// Named access to the layout fields of a TraceLabelRecord, whose record keeps them under neutral
// names: display flag, link, shown flag, offset, re-anchor request, placed flag, pen and point index,
// hit rectangle (four int32 in the 16-byte block). UI thread.

#include "corvane/document/records/TraceLabelRecord.h"
#include "corvane/ui/base/ChartPainter.h"

#include <cstring>

namespace corvane::label {

inline bool DisplayFlag(const TraceLabelRecord& r) { return r.shown != 0; }
inline int32_t& LinkMode(TraceLabelRecord& r) { return r.layoutA; } // 0 none, 1 first left, 2 first right, 3 a type
inline int32_t& LinkedType(TraceLabelRecord& r) { return r.layoutB; }
inline uint8_t& ShownFlag(TraceLabelRecord& r) { return r.layoutFlag; }
inline int32_t& Offset(TraceLabelRecord& r) { return r.layoutC; }    // pixels from the trace
inline int32_t& AnchorX(TraceLabelRecord& r) { return r.layoutD; }
inline int32_t& AnchorY(TraceLabelRecord& r) { return r.layoutE; }
inline int32_t& PenIndex(TraceLabelRecord& r) { return r.index1; }   // -1 none
inline int32_t& PointIndex(TraceLabelRecord& r) { return r.index2; } // -1 none

// Low byte of the flag word: re-anchor request; high byte: placed.
inline bool ReanchorRequest(const TraceLabelRecord& r) { return (r.layoutF & 0xFF) != 0; }
inline bool Placed(const TraceLabelRecord& r) { return (r.layoutF >> 8) != 0; }
inline void SetPlaced(TraceLabelRecord& r) { r.layoutF = uint16_t(r.layoutF | 0x100); }

inline PixelRect HitRect(const TraceLabelRecord& r)
{
    int32_t v[4];
    std::memcpy(v, r.layoutBlock, sizeof v);
    return {v[0], v[1], v[2], v[3]};
}
inline void SetHitRect(TraceLabelRecord& r, PixelRect rect)
{
    const int32_t v[4] = {rect.left, rect.top, rect.right, rect.bottom};
    std::memcpy(r.layoutBlock, v, sizeof v);
}

} // namespace corvane::label
