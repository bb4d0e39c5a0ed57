#pragma once
// A calibration table of one of the spectrum analyser's ten filter paths: the raw entries as
// imported or stored (24 bytes each in the profile) and the dense lookup table built from them,
// one (dBm, phase) pair per raw ADC reading. Document data, UI thread; the sweep thread reads the
// selected path's dense table during a run.

#include <cstdint>
#include <span>
#include <vector>

namespace corvane {

struct MsaPathEntry {
    static constexpr size_t kBytes = 24;
    int32_t reading = 0; // bytes 0-3; bytes 4-7 reserved
    double dbm = 0.0;    // bytes 8-15
    double phase = 0.0;  // bytes 16-23, degrees
};

struct MsaDensePair {
    float dbm = 0.0f;
    float phase = 0.0f;
};

struct MsaPathDescriptor {
    static constexpr int32_t kPhaseColumn = 3; // flags: the source had a phase column
    static constexpr int32_t kMagnitudeOnly = 1;

    std::vector<MsaPathEntry> raw; // in increasing order of reading
    std::vector<MsaDensePair> dense;
    int32_t lowest = 0;
    int32_t highest = 0;
    int32_t flags = kMagnitudeOnly;
};

// Rebuilds the dense table from the raw entries: none for fewer than 2 entries or a span of fewer
// than 100 readings; a straight line through two entries, else a parabola through the three
// entries around each reading.
void NormaliseMsaPathTable(MsaPathDescriptor& path);
// Reading of the first minus reading of the second (the sort order).
int CompareMsaPathEntries(const MsaPathEntry& first, const MsaPathEntry& second);

// The profile's byte form of a raw table, and back; nullopt-free: a size that is not a multiple of
// 24 gives no entries.
std::vector<uint8_t> SerializeMsaPathEntries(std::span<const MsaPathEntry> entries);
std::vector<MsaPathEntry> ParseMsaPathEntries(std::span<const uint8_t> bytes);

} // namespace corvane
