/*
 * Converts the marker block to and from its stored bytes. Saving writes each record at its index
 * times 64, with fixed offsets and byte order, so the result depends neither on struct padding nor
 * on the machine. Loading checks the size first, then reads each record into a temporary, brings
 * its fields into range and only then puts it into the caller's block. Deserialize itself checks
 * nothing, so stored data should enter through DeserializeMarkers.
 */
#include "corvane/document/records/MarkerRecord.h"

#include "platform/base/ByteOrder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace corvane {

namespace {

void putU32(uint8_t* p, uint32_t v) { store_u32le(p, v); }
void putF64(uint8_t* p, double v)
{
    // The bits are taken unchanged and stored low half first, so the value comes back exactly from
    // read_f64le.
    uint64_t bits = std::bit_cast<uint64_t>(v);
    store_u32le(p, static_cast<uint32_t>(bits));
    store_u32le(p + 4, static_cast<uint32_t>(bits >> 32));
}

} // namespace

void MarkerRecord::SetDefaults(double midFrequency)
{
    *this = MarkerRecord{};
    frequency = midFrequency;
}

void MarkerRecord::Serialize(uint8_t* out) const
{
    std::memset(out, 0, kBytes);
    putU32(out + 0, source);
    putU32(out + 4, static_cast<uint32_t>(placement));
    putU32(out + 8, static_cast<uint32_t>(target));
    putU32(out + 12, static_cast<uint32_t>(linked));
    putF64(out + 16, level);
    std::memcpy(out + 24, reserved24, 8);
    out[32] = enabled;
    // The reserved bytes are carried through both ways, so loading and saving a profile does not
    // lose what they held.
    std::memcpy(out + 33, reserved33, 7);
    putF64(out + 40, frequency);
    std::memcpy(out + 48, reserved48, 8);
    out[56] = showQ;
    out[57] = viewState;
    std::memcpy(out + 58, reserved58, 6);
}

MarkerRecord MarkerRecord::Deserialize(const uint8_t* in)
{
    ByteView b(in, kBytes);
    MarkerRecord m;
    m.source = read_u32le(b, 0);
    m.placement = read_i32le(b, 4);
    m.target = read_i32le(b, 8);
    m.linked = read_i32le(b, 12);
    m.level = read_f64le(b, 16);
    std::memcpy(m.reserved24, in + 24, 8);
    m.enabled = in[32];
    std::memcpy(m.reserved33, in + 33, 7);
    m.frequency = read_f64le(b, 40);
    std::memcpy(m.reserved48, in + 48, 8);
    m.showQ = in[56];
    m.viewState = in[57];
    std::memcpy(m.reserved58, in + 58, 6);
    return m;
}

std::array<uint8_t, MarkerRecord::kBlockBytes> SerializeMarkers(const MarkerBlock& markers)
{
    std::array<uint8_t, MarkerRecord::kBlockBytes> blob{};
    for (size_t i = 0; i < MarkerRecord::kCount; ++i)
        markers[i].Serialize(blob.data() + i * MarkerRecord::kBytes);
    return blob;
}

bool DeserializeMarkers(std::span<const uint8_t> blob, MarkerBlock& markers)
{
    // This is the one way to fail and it comes before the first write, so the caller's markers are
    // never half replaced.
    if (blob.size() != MarkerRecord::kBlockBytes)
        return false;
    for (size_t i = 0; i < MarkerRecord::kCount; ++i) {
        MarkerRecord m = MarkerRecord::Deserialize(blob.data() + i * MarkerRecord::kBytes);
        if (i < 9) {
            // The mask also drops bits 4-7 of the trace kind: 0x12345678 becomes 0x340608.
            m.source &= 0xFF0F0F;
            if (m.placement < 0 || m.placement > 4)
                m.placement = 0;
            if (m.target < 0 || m.target > 7)
                m.target = 0;
            if (m.linked < 0 || m.linked > 8)
                m.linked = 0;
        } else {
            // Four bits can hold 0-15 but the operands are records 0-8, so 9-15 must be caught
            // here as well as a bad target.
            uint32_t first = (m.source >> 8) & 0xF;
            if (first > 8 || m.target < 0 || m.target > 8) {
                // Only the first-marker bits are cleared; the rest of the source word stays as
                // stored.
                m.source &= ~0xF00u;
                m.target = 0;
                m.enabled = 0;
            }
        }
        markers[i] = m;
    }
    return true;
}

} // namespace corvane
