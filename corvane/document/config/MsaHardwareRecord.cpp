/*
 * Converts the hardware record to and from its fixed-size stored block and fills in the default
 * filters. Serialize and Load use the same byte offsets, so a change to one needs the same change
 * in the other. They are not exact inverses: Load replaces values outside their limits, packs the
 * video filters together and sets a few fields to constants whatever the block holds. InitFilters
 * runs from the constructor, so SetDefaults, which assigns a new record, gets the same filters.
 */
#include "corvane/document/config/MsaHardwareRecord.h"

#include "platform/base/ByteOrder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace corvane {

namespace {

// The offsets follow from each other: 112 + 10 * 56 = 672 is the video count, its 4 bytes and 4
// unused ones lead to 680, and 680 + 560 = 1240 is where the fields after the filters begin.
constexpr size_t kResolutionFilters = 112; // first of ten 56-byte entries
constexpr size_t kVideoFilterCount = 672;
constexpr size_t kVideoFilters = 680;

void putF64(uint8_t* p, double v)
{
    // Going through the bit pattern gives the same bytes on any host. 1.0 is 0x3FF0000000000000
    // and is stored as six zero bytes, then F0 and 3F.
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    store_u32le(p, static_cast<uint32_t>(bits));
    store_u32le(p + 4, static_cast<uint32_t>(bits >> 32));
}

void putName(uint8_t* p, const std::string& name, size_t maxChars)
{
    // No terminator is written. The caller must have zeroed the field, and the limit of 31 in a
    // 32-byte field keeps the last byte zero; a name of 40 characters is cut to 31.
    std::memcpy(p, name.data(), std::min(name.size(), maxChars));
}

std::string takeName(const uint8_t* p, size_t maxChars)
{
    // The limit also ends a name that has no zero byte, so the scan cannot run into the number
    // stored after it.
    size_t n = 0;
    while (n < maxChars && p[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

void serializeFilter(uint8_t* p, const MsaFilterEntry& f)
{
    putName(p, f.name, 31);
    putF64(p + 32, f.centre);
    putF64(p + 40, f.bandwidth);
    store_u32le(p + 48, f.delay);
    // A negative path is stored as its two's complement byte, so -1 becomes 255, and Load's cast
    // to int8_t turns it back.
    p[52] = static_cast<uint8_t>(f.path);
}

// A double in [low, high] (NaN fails and takes the replacement).
double within(double v, double low, double high, double otherwise) { return v >= low && v <= high ? v : otherwise; }

} // namespace

void MsaHardwareRecord::InitFilters()
{
    // Sets just what differs from the member initialisers, so it relies on a newly built record.
    MsaFilterEntry& first = resolutionFilters[0];
    first.centre = 10.7e6;
    first.bandwidth = 15000.0;
    first.delay = 1000;
    first.path = -1;
    for (int k = 1; k < kMaxFilters; ++k) {
        resolutionFilters[k].bandwidth = -1.0;
        // Entry 1 gets -2 and entry 9 gets -10, which marks every path as having no valid table
        // and stays within the -10 to 10 that Load accepts.
        resolutionFilters[k].path = static_cast<int8_t>(-(k + 1));
    }
    static const struct {
        const char* name;
        double cutOff;
        // Each delay in microseconds is one million divided by the cut-off, so 100 Hz gives 10000.
        uint32_t delay;
    } kVideo[3] = {{"Wide", 1000.0, 1000}, {"Mid", 100.0, 10000}, {"Narrow", 10.0, 100000}};
    for (int m = 0; m < 3; ++m) {
        videoFilters[m].name = kVideo[m].name;
        videoFilters[m].bandwidth = kVideo[m].cutOff;
        videoFilters[m].delay = kVideo[m].delay;
    }
}

void MsaHardwareRecord::Serialize(uint8_t* out) const
{
    // Clears the gaps between fields and the unused ends of the names, which no later line writes.
    // Without it the block would hold whatever the buffer had before.
    std::memset(out, 0, kBytes);
    store_u32le(out + 0, configuration);
    out[4] = pll1Type;
    out[5] = pll2Type;
    out[6] = pll3Type;
    out[7] = pll1Mode;
    out[8] = reserved8;
    out[9] = pll3Mode;
    out[10] = pll1Polarity;
    out[11] = pll2Polarity;
    out[12] = pll3Polarity;
    putF64(out + 16, pll1Reference);
    putF64(out + 24, pll2Reference);
    putF64(out + 32, pll3Reference);
    putF64(out + 40, dds1Centre);
    putF64(out + 48, lo2);
    putF64(out + 56, dds3Centre);
    putF64(out + 64, dds1Bandwidth);
    putF64(out + 72, dds3Bandwidth);
    store_u32le(out + 80, adcType);
    store_u32le(out + 84, trackingSource);
    store_u32le(out + 88, maxPdm);
    store_u32le(out + 92, static_cast<uint32_t>(degInv));
    putF64(out + 96, masterClock);
    store_u32le(out + 104, static_cast<uint32_t>(resolutionFilterCount));
    // All ten entries are written whatever the count says, which keeps every later offset fixed.
    for (int k = 0; k < kMaxFilters; ++k)
        serializeFilter(out + kResolutionFilters + 56 * k, resolutionFilters[k]);
    store_u32le(out + kVideoFilterCount, static_cast<uint32_t>(videoFilterCount));
    for (int m = 0; m < kMaxFilters; ++m)
        serializeFilter(out + kVideoFilters + 56 * m, videoFilters[m]);
    store_u32le(out + 1240, static_cast<uint32_t>(selectedResolutionFilter));
    out[1244] = adjust;
    store_u32le(out + 1248, static_cast<uint32_t>(frequencyBand));
    putF64(out + 1256, trackingOffset);
    putF64(out + 1264, signalGeneratorFrequency);
    for (int b = 0; b < 3; ++b) {
        // The three minimums come first and then the three maximums, so the last maximum is at
        // 1296 + 16 = 1312.
        putF64(out + 1272 + 8 * b, bandMinimum[b]);
        putF64(out + 1296 + 8 * b, bandMaximum[b]);
    }
    out[1320] = track;
    store_u32le(out + 1324, static_cast<uint32_t>(selectedVideoFilter));
}

bool MsaHardwareRecord::Load(std::span<const uint8_t> b)
{
    // Checked before anything is assigned, so a refusal leaves the record as it was and the fixed
    // offsets below stay inside the block.
    if (b.size() != kBytes)
        return false;
    const uint8_t* in = b.data();
    auto pllType = [](uint8_t v) -> uint8_t { return v <= 5 ? v : 0; };
    configuration = read_u32le(b, 0);
    pll1Type = pllType(in[4]);
    pll2Type = pllType(in[5]);
    pll3Type = pllType(in[6]);
    pll1Mode = in[7];
    pll3Mode = in[9];
    pll1Polarity = in[10];
    pll2Polarity = in[11];
    pll3Polarity = in[12];
    pll1Reference = read_f64le(b, 16);
    pll2Reference = read_f64le(b, 24);
    pll3Reference = read_f64le(b, 32);
    dds1Centre = within(read_f64le(b, 40), 0.0, 1e10, 10.7e6);
    lo2 = within(read_f64le(b, 48), 0.0, 1e9, 1.024e9);
    dds3Centre = within(read_f64le(b, 56), 0.0, 1e9, 10.7e6);
    dds1Bandwidth = within(read_f64le(b, 64), 0.0, 1e10, 15000.0);
    dds3Bandwidth = within(read_f64le(b, 72), 0.0, 1e10, 15000.0);
    adcType = read_u32le(b, 80);
    trackingSource = read_u32le(b, 84);
    const uint32_t pdm = read_u32le(b, 88);
    maxPdm = pdm >= 1 && pdm < 10000000 ? pdm : 65535;
    const int32_t deg = read_i32le(b, 92);
    degInv = deg >= -360 && deg <= 360 ? deg : 180;
    const double clock = read_f64le(b, 96);
    // Zero is refused here, unlike in the ranges above, and a NaN fails both comparisons and also
    // gives 64e6.
    masterClock = clock > 0.0 && clock < 1e10 ? clock : 64e6;
    const int32_t resolutionCount = read_i32le(b, 104);
    resolutionFilterCount = resolutionCount >= 0 && resolutionCount <= kMaxFilters ? resolutionCount : 0;
    for (int k = 0; k < kMaxFilters; ++k) {
        const size_t at = kResolutionFilters + 56 * size_t(k);
        MsaFilterEntry& f = resolutionFilters[k];
        // The stored name is not read back; clearing it keeps a name from the earlier record from
        // staying with the new numbers.
        f.name.clear();
        f.centre = read_f64le(b, at + 32);
        f.bandwidth = read_f64le(b, at + 40);
        f.delay = read_u32le(b, at + 48);
        // The byte is read as signed before the range test: 246 is -10 and is kept, while 200 is
        // -56 and becomes 0.
        const int8_t path = static_cast<int8_t>(in[at + 52]);
        f.path = path >= -10 && path <= 10 ? path : 0;
    }
    const int32_t videoCount = read_i32le(b, kVideoFilterCount);
    const int32_t storedVideo = videoCount >= 0 && videoCount <= kMaxFilters ? videoCount : 0;
    // Counts the filters accepted and is also the next free slot. Stored cut-offs of 1000, 0 and
    // 10 fill slots 0 and 1 and give a count of 2; slots from there on keep their earlier
    // contents.
    int32_t kept = 0;
    for (int m = 0; m < storedVideo; ++m) {
        const size_t at = kVideoFilters + 56 * size_t(m);
        const double cutOff = read_f64le(b, at + 40);
        // Written as a negated test so that a NaN is dropped together with zero and negative
        // cut-offs.
        if (!(cutOff > 0.0))
            continue; // a filter without a cut-off is dropped and the later ones move up
        MsaFilterEntry& f = videoFilters[kept++];
        f.name = takeName(in + at, 31);
        f.centre = 0.0;
        f.bandwidth = cutOff;
        f.delay = read_u32le(b, at + 48);
        f.path = 0;
    }
    videoFilterCount = kept;
    const int32_t selected = read_i32le(b, 1240);
    // Depends on the count checked earlier. With a count of 0 no index passes and the selection is
    // 0.
    selectedResolutionFilter = selected >= 0 && selected < resolutionFilterCount ? selected : 0;
    adjust = 0;
    const int32_t band = read_i32le(b, 1248);
    frequencyBand = band >= 0 && band <= 2 ? band : 0;
    // This offset and the generator frequency below start from constants on every load, although
    // Serialize writes their current values.
    trackingOffset = 0.0;
    signalGeneratorFrequency = 1e7;
    for (int i = 0; i < 3; ++i) {
        bandMinimum[i] = read_f64le(b, 1272 + 8 * size_t(i));
        bandMaximum[i] = read_f64le(b, 1296 + 8 * size_t(i));
    }
    track = in[1320];
    const int32_t video = read_i32le(b, 1324);
    selectedVideoFilter = video >= 0 && video <= 2 ? video : 0;
    return true;
}

} // namespace corvane
