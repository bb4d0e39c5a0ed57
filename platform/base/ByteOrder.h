/*
 * Converts integers and floating-point values to and from bytes of a stated order by shifting, so
 * the result does not depend on the host's own byte order. The unsigned 32-bit functions carry the
 * wider set: the signed, 64-bit and floating-point forms cast, split or join their values around
 * them. Readers and writers of the same name and order mirror each other, so a change to one side
 * must be made to the other.
 */
#pragma once
// Field-by-field serialization with fixed-width types. Readers take a span and an offset that the
// caller has checked against the span's size; writers append to a byte vector.

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace corvane {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

// Both bytes are promoted to int before the shift, so nothing is lost at bit 8: the bytes 34 12
// read as 0x1234.
inline uint16_t read_u16le(ByteView b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
inline uint16_t read_u16be(ByteView b, size_t at) { return static_cast<uint16_t>((b[at] << 8) | b[at + 1]); }
inline uint32_t read_u32le(ByteView b, size_t at)
{
    // Each byte is widened to uint32_t before its shift; left as a promoted signed int, a top byte
    // of 0x80 or more would be shifted into the sign bit.
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
}
inline uint32_t read_u32be(ByteView b, size_t at)
{
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | uint32_t(b[at + 3]);
}
// The cast keeps the bit pattern, so FF FF FF FF reads as -1.
inline int32_t read_i32le(ByteView b, size_t at) { return static_cast<int32_t>(read_u32le(b, at)); }
inline int32_t read_i32be(ByteView b, size_t at) { return static_cast<int32_t>(read_u32be(b, at)); }
inline uint64_t read_u64le(ByteView b, size_t at)
{
    // The high word is widened before its shift, since shifting a 32-bit value by 32 is undefined.
    return uint64_t(read_u32le(b, at)) | (uint64_t(read_u32le(b, at + 4)) << 32);
}
// bit_cast keeps the 64 bits as they are, where static_cast would convert the integer's value: the
// bits 0x3FF0000000000000 give 1.0.
inline double read_f64le(ByteView b, size_t at) { return std::bit_cast<double>(read_u64le(b, at)); }
inline float read_f32le(ByteView b, size_t at) { return std::bit_cast<float>(read_u32le(b, at)); }

inline void write_u8(Bytes& out, uint8_t v) { out.push_back(v); }
inline void write_u16le(Bytes& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void write_u16be(Bytes& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}
inline void write_u32le(Bytes& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void write_u32be(Bytes& out, uint32_t v)
{
    // Counting down puts the highest byte first: 0x12345678 is appended as 12 34 56 78.
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void write_i32le(Bytes& out, int32_t v) { write_u32le(out, static_cast<uint32_t>(v)); }
inline void write_u64le(Bytes& out, uint64_t v)
{
    // Low word first, the order in which read_u64le joins the halves.
    write_u32le(out, static_cast<uint32_t>(v));
    write_u32le(out, static_cast<uint32_t>(v >> 32));
}
inline void write_f64le(Bytes& out, double v) { write_u64le(out, std::bit_cast<uint64_t>(v)); }
inline void write_f32le(Bytes& out, float v) { write_u32le(out, std::bit_cast<uint32_t>(v)); }

// In-place stores for fixed layouts (offsets checked by the caller).
inline void store_u16be(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
inline void store_u32be(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * (3 - i)));
}
inline void store_u32le(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace corvane
