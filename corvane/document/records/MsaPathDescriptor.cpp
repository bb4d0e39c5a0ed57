/*
 * Turns a filter path's sparse calibration entries into a table that is indexed by reading minus
 * lowest, and converts the entries to and from their stored form. The dense table is derived data:
 * only the raw entries are serialized, so NormaliseMsaPathTable has to run again after they are
 * parsed or changed. It relies on the entries being sorted by reading, because it takes the range
 * from the first and last and walks them once.
 */
#include "corvane/document/records/MsaPathDescriptor.h"

#include "platform/base/ByteOrder.h"

#include <cmath>

namespace corvane {

namespace {

constexpr int32_t kMinDenseSpan = 100;
constexpr double kPhaseLimit = 179.0;

// The value at x of the parabola through (x0, y0), (x1, y1), (x2, y2) (Lagrange form).
double parabola(double x, double x0, double y0, double x1, double y1, double x2, double y2)
{
    return y0 * (x - x1) * (x - x2) / ((x0 - x1) * (x0 - x2)) + y1 * (x - x0) * (x - x2) / ((x1 - x0) * (x1 - x2)) +
           y2 * (x - x0) * (x - x1) / ((x2 - x0) * (x2 - x1));
}

} // namespace

// Only the sign is returned. Comparing avoids the overflow a subtraction of two distant 32-bit
// readings could cause.
int CompareMsaPathEntries(const MsaPathEntry& first, const MsaPathEntry& second)
{
    return first.reading < second.reading ? -1 : first.reading > second.reading ? 1 : 0;
}

// The phase replacement alters the raw entries themselves. It runs from the top down, so several
// neighbours beyond the limit all take the first acceptable phase above them; the last entry has
// no upper neighbour and stays.
void NormaliseMsaPathTable(MsaPathDescriptor& path)
{
    path.dense.clear();
    std::vector<MsaPathEntry>& e = path.raw;
    if (e.size() < 2)
        return;
    path.lowest = e.front().reading;
    path.highest = e.back().reading;
    // Widened to 64 bits because the difference of two 32-bit readings may not fit in 32.
    const int64_t span = int64_t(path.highest) - path.lowest + 1;
    if (span < kMinDenseSpan)
        return;
    // A phase near the wrap takes its upper neighbour's, so the fit does not swing through 360.
    for (size_t i = e.size() - 1; i-- > 0;)
        if (std::abs(e[i].phase) > kPhaseLimit)
            e[i].phase = e[i + 1].phase;
    path.dense.resize(size_t(span));
    path.dense[0] = {float(e[0].dbm), float(e[0].phase)};
    const size_t last = e.size() - 1;
    size_t j = 0;
    for (int64_t k = 1; k < span; ++k) {
        const double r = double(path.lowest + k);
        if (e.size() == 2) {
            // With entries at readings 1000 and 1200 holding -80 and -60 dBm, reading 1050 has t =
            // 0.25 and gives -75 dBm at index 50.
            const double t = (r - e[0].reading) / (double(e[1].reading) - e[0].reading);
            path.dense[size_t(k)] = {float(e[0].dbm + t * (e[1].dbm - e[0].dbm)),
                                     float(e[0].phase + t * (e[1].phase - e[0].phase))};
            continue;
        }
        // j is not reset between readings: r only rises, so the search passes over the entries
        // once.
        while (j < last && e[j].reading < r)
            ++j;
        // The middle entry needs a neighbour on both sides. With entries at 0, 100, 200 and 300,
        // reading 250 stops at the last one and is moved back to fit through 100, 200 and 300.
        size_t i = j == last ? j - 1 : j;
        if (i == 0)
            i = 1;
        const MsaPathEntry &a = e[i - 1], &b = e[i], &c = e[i + 1];
        const double x0 = a.reading, x1 = b.reading, x2 = c.reading;
        // Two equal readings would make a divisor of the parabola zero, so the middle entry's
        // values are used as they are.
        if (x0 == x1 || x1 == x2 || x0 == x2) {
            path.dense[size_t(k)] = {float(b.dbm), float(b.phase)};
            continue;
        }
        path.dense[size_t(k)] = {float(parabola(r, x0, a.dbm, x1, b.dbm, x2, c.dbm)),
                                 float(parabola(r, x0, a.phase, x1, b.phase, x2, c.phase))};
    }
}

std::vector<uint8_t> SerializeMsaPathEntries(std::span<const MsaPathEntry> entries)
{
    Bytes out;
    out.reserve(entries.size() * MsaPathEntry::kBytes);
    for (const MsaPathEntry& e : entries) {
        write_i32le(out, e.reading);
        // Fills the reserved bytes 4-7, which keep the doubles at offsets 8 and 16 where the
        // parser reads them.
        write_u32le(out, 0);
        write_f64le(out, e.dbm);
        write_f64le(out, e.phase);
    }
    return out;
}

std::vector<MsaPathEntry> ParseMsaPathEntries(std::span<const uint8_t> bytes)
{
    std::vector<MsaPathEntry> entries;
    // An empty result therefore means either no data or a bad size; the caller cannot tell them
    // apart.
    if (bytes.size() % MsaPathEntry::kBytes != 0)
        return entries;
    for (size_t at = 0; at < bytes.size(); at += MsaPathEntry::kBytes)
        entries.push_back({read_i32le(bytes, at), read_f64le(bytes, at + 8), read_f64le(bytes, at + 16)});
    return entries;
}

} // namespace corvane
