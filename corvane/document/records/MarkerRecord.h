#pragma once
// One marker of the graph view (records 0-8 are markers 1-9, records 9 and 10 the marker dialog's two
// arithmetic rows). The document keeps eleven in one 704-byte block stored whole as "Marker Data",
// little-endian, 64 bytes a record; the layout is serialized field by field here.

#include <array>
#include <cstdint>
#include <span>

namespace corvane {

struct MarkerRecord {
    static constexpr size_t kBytes = 64;
    static constexpr size_t kCount = 11;
    static constexpr size_t kBlockBytes = kBytes * kCount; // 704

    uint32_t source = 2;     // bits 0-7 trace kind, 8-11 store number / first marker, 16-23 read-out quantity
    int32_t placement = 0;   // 0 tracking, 1 manual, 2 linked, 3 linked f-, 4 linked f+
    int32_t target = 0;      // tracking target; arithmetic rows: the marker subtracted
    int32_t linked = 0;      // the marker a linked marker follows
    double level = 0.0;
    uint8_t reserved24[8] = {};
    uint8_t enabled = 0;
    uint8_t reserved33[7] = {};
    double frequency = 0.0;  // Hz
    uint8_t reserved48[8] = {};
    uint8_t showQ = 0;       // offset 56: arithmetic rows show Q instead of differences
    uint8_t viewState = 0;   // offset 57: kept by the graph view
    uint8_t reserved58[6] = {};

    void SetDefaults(double midFrequency);
    void Serialize(uint8_t* out) const;           // kBytes bytes
    static MarkerRecord Deserialize(const uint8_t* in);
};

using MarkerBlock = std::array<MarkerRecord, MarkerRecord::kCount>;

// 704 bytes for the profile blob.
std::array<uint8_t, MarkerRecord::kBlockBytes> SerializeMarkers(const MarkerBlock& markers);
// Loads a blob: the wrong size gives false and leaves `markers` unchanged. Markers 1-9 are brought into
// range (source masked with 0xFF0F0F; placement outside 0-4, target outside 0-7 or link outside 0-8 set
// to 0); an arithmetic row naming a marker outside 0-8 is reset to 0 and not shown.
bool DeserializeMarkers(std::span<const uint8_t> blob, MarkerBlock& markers);

} // namespace corvane
