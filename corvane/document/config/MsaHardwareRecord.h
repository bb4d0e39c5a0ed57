#pragma once
// The spectrum analyser's hardware record, stored whole as the 1328-byte block "MSA Hardware"
// (little-endian). Plain data of the document; UI thread only, handed read-only to the sweep thread.

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace corvane {

// A resolution or video filter: 56 bytes stored.
struct MsaFilterEntry {
    static constexpr size_t kBytes = 56;
    std::string name;      // 32 bytes stored, at most 31 characters
    double centre = 0.0;   // Hz
    double bandwidth = 0.0; // Hz; video filters: the cut-off
    uint32_t delay = 0;    // microseconds
    int8_t path = 0;       // 1-10 the path table of this filter; -p: path p has no valid table
};

struct MsaHardwareRecord {
    static constexpr size_t kBytes = 1328;
    static constexpr int32_t kMaxFilters = 10;

    uint32_t configuration = 0;          // 0 basic, 1 with tracking generator, 2 with VNA
    uint8_t pll1Type = 0;                // 1-5: "2325", "2326", "2350", "2353", "4112"
    uint8_t pll2Type = 0;
    uint8_t pll3Type = 0;
    uint8_t pll1Mode = 0;                // 0 integer, 1 fractional
    uint8_t reserved8 = 0;
    uint8_t pll3Mode = 0;
    uint8_t pll1Polarity = 0;            // 0 non-invert, 1 invert
    uint8_t pll2Polarity = 1;
    uint8_t pll3Polarity = 0;
    double pll1Reference = 974000.0;     // Hz
    double pll2Reference = 4e6;
    double pll3Reference = 974000.0;
    double dds1Centre = 10.7e6;
    double lo2 = 1.024e9;
    double dds3Centre = 10.7e6;
    double dds1Bandwidth = 15000.0;
    double dds3Bandwidth = 15000.0;
    uint32_t adcType = 0;                // 1 16-bit, 2 10-bit
    uint32_t trackingSource = 1;         // 0 original, 1 DDS3+PLL3
    uint32_t maxPdm = 65535;
    int32_t degInv = 180;
    double masterClock = 64e6;
    int32_t resolutionFilterCount = 1;   // 0-10
    std::array<MsaFilterEntry, kMaxFilters> resolutionFilters;
    int32_t videoFilterCount = 3;        // 0-10
    std::array<MsaFilterEntry, kMaxFilters> videoFilters;
    int32_t selectedResolutionFilter = 0;
    uint8_t adjust = 0;
    int32_t frequencyBand = 0;           // 0 1G, 1 2G, 2 3G
    double trackingOffset = 0.0;
    double signalGeneratorFrequency = 1e7;
    std::array<double, 3> bandMinimum{0.0, 1e9, 2e9};
    std::array<double, 3> bandMaximum{1e9, 2e9, 3e9};
    uint8_t track = 1;
    int32_t selectedVideoFilter = 0;     // 0 wide, 1 mid, 2 narrow

    MsaHardwareRecord() { InitFilters(); }
    // The values a profile without the block gives.
    void SetDefaults() { *this = MsaHardwareRecord(); }
    void Serialize(uint8_t* out) const; // kBytes bytes
    // Loads a stored block with the range checks of the reader; false (record unchanged) for any
    // other size. Fields the reader does not load keep their values.
    bool Load(std::span<const uint8_t> block);

private:
    void InitFilters();
};

} // namespace corvane
