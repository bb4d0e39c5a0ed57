/*
 * Turns the link's operations into payload bytes and back, without the frame around them. The
 * encoders append fields in a fixed order and their decoders read at fixed offsets, so the two
 * must change together, along with the request sizes and the table of least lengths. Request
 * decoders rely on the caller having checked the length, while reply decoders test the size
 * themselves and refuse what does not fit.
 */
#include "corvane/acquisition/remote/RemoteCommand.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace corvane {

namespace {

// Indexed by RemoteCommand, so the order must follow the enum. The 3 counts the two marker bytes
// and the command byte: two u32 ports give 3 + 8 = 11, and a point request gives 3 + 48 = 51.
constexpr std::array<uint16_t, kRemoteCommandCount> kLeastLength = {
    7, 7, 11, 3, 3, 3, 3, 3, 3, 15, 3 + kPointRequestSize, 3 + kSweepRequestSize, 3,
};
// The client takes readings for counts below this.
constexpr uint32_t kReadingsCountLimit = 254;

Bytes u32Fields(std::initializer_list<uint32_t> values)
{
    Bytes out;
    for (uint32_t v : values)
        write_u32le(out, v);
    return out;
}

} // namespace

uint16_t RemoteLeastLength(uint8_t command)
{
    return command < kRemoteCommandCount ? kLeastLength[command] : 0;
}

Bytes EncodeLinesRequest(uint32_t value) { return u32Fields({value}); }

Bytes EncodePortABRequest(uint32_t portA, uint32_t portB) { return u32Fields({portA, portB}); }

Bytes EncodeInformationRequest(uint32_t type, uint32_t size, uint32_t count) { return u32Fields({type, size, count}); }

// f64 clock, RF, LO; i32 phases, settle, count byte, mode byte; u8 options and one pad byte.
Bytes EncodePointRequest(const PointCommand& p)
{
    // The order fixes the offsets DecodePointRequest uses: three doubles fill bytes 0 to 23, five
    // integers 24 to 43, and the flags with their pad 44 to 47, which makes kPointRequestSize.
    Bytes out;
    write_f64le(out, p.clockHz);
    write_f64le(out, p.rfHz);
    write_f64le(out, p.loHz);
    write_i32le(out, p.phase1);
    write_i32le(out, p.phase2);
    write_i32le(out, p.settleUs);
    write_i32le(out, p.countByte);
    write_i32le(out, p.modeByte);
    write_u8(out, p.pause ? 1 : 0);
    write_u8(out, p.overlap ? 1 : 0);
    write_u8(out, p.noDdsUpdate ? 1 : 0);
    write_u8(out, 0);
    return out;
}

PointCommand DecodePointRequest(ByteView b)
{
    PointCommand p;
    p.clockHz = read_f64le(b, 0);
    p.rfHz = read_f64le(b, 8);
    p.loHz = read_f64le(b, 16);
    p.phase1 = read_i32le(b, 24);
    p.phase2 = read_i32le(b, 28);
    p.settleUs = read_i32le(b, 32);
    // The byte travels as a 32-bit integer and only its low 8 bits are kept, so 0x102 would arrive
    // as 2.
    p.countByte = uint8_t(read_i32le(b, 36));
    p.modeByte = uint8_t(read_i32le(b, 40));
    p.pause = b[44] != 0;
    p.overlap = b[45] != 0;
    p.noDdsUpdate = b[46] != 0;
    return p;
}

// f64 clock, f1, f2; i32 phases 1, 2; f64 f3, f4; i32 phases 3, 4, count, settles; u8 flags, 2 pad.
Bytes EncodeSweepRequest(const SweepCommand& s)
{
    // The second pair of frequencies starts at 32, after the first two phases, and the pad bytes
    // bring 70 up to kSweepRequestSize, 72.
    Bytes out;
    write_f64le(out, s.clockHz);
    write_f64le(out, s.frequenciesHz[0]);
    write_f64le(out, s.frequenciesHz[1]);
    write_i32le(out, s.phases[0]);
    write_i32le(out, s.phases[1]);
    write_f64le(out, s.frequenciesHz[2]);
    write_f64le(out, s.frequenciesHz[3]);
    write_i32le(out, s.phases[2]);
    write_i32le(out, s.phases[3]);
    write_i32le(out, int32_t(s.points));
    write_i32le(out, s.settle1Us);
    write_i32le(out, s.settle2Us);
    write_u8(out, s.flagA ? 1 : 0);
    write_u8(out, s.flagB ? 1 : 0);
    write_u8(out, 0);
    write_u8(out, 0);
    return out;
}

SweepCommand DecodeSweepRequest(ByteView b)
{
    SweepCommand s;
    s.clockHz = read_f64le(b, 0);
    s.frequenciesHz[0] = read_f64le(b, 8);
    s.frequenciesHz[1] = read_f64le(b, 16);
    s.phases[0] = read_i32le(b, 24);
    s.phases[1] = read_i32le(b, 28);
    s.frequenciesHz[2] = read_f64le(b, 32);
    s.frequenciesHz[3] = read_f64le(b, 40);
    s.phases[2] = read_i32le(b, 48);
    s.phases[3] = read_i32le(b, 52);
    s.points = read_u32le(b, 56);
    s.settle1Us = read_i32le(b, 60);
    s.settle2Us = read_i32le(b, 64);
    s.flagA = b[68] != 0;
    s.flagB = b[69] != 0;
    return s;
}

Bytes EncodeResultReply(uint32_t result) { return u32Fields({result}); }

Bytes EncodeVersionsReply(uint32_t result, uint32_t id, uint32_t major, uint32_t minor)
{
    return u32Fields({result, id, major, minor});
}

Bytes EncodeRawReadValuesReply(uint32_t result, uint32_t portA, uint32_t portB)
{
    return u32Fields({result, portA, portB});
}

Bytes EncodeInformationReply(uint32_t result, const DdsInformation& info)
{
    Bytes out;
    write_u32le(out, result);
    if (result != 0)
        out.insert(out.end(), info.bytes.begin(), info.bytes.end());
    return out;
}

Bytes EncodeReadReply(uint32_t result, uint32_t status, uint32_t count, std::span<const uint32_t> readings)
{
    Bytes out;
    write_u32le(out, result);
    // In these cases the payload is the result alone. With result 0 those 4 bytes are fewer than
    // the 12 DecodeReadReply asks for, so the client still sees a failed read.
    if (result != 0 || count > kMaxRemoteReadings || count > readings.size())
        return out;
    write_u32le(out, status);
    write_u32le(out, count);
    for (uint32_t i = 0; i < count; ++i)
        write_u32le(out, readings[i]);
    return out;
}

std::optional<uint32_t> DecodeResultReply(ByteView b)
{
    if (b.size() != 4)
        return std::nullopt;
    return read_u32le(b, 0);
}

std::optional<VersionsReply> DecodeVersionsReply(ByteView b)
{
    if (b.size() != 16)
        return std::nullopt;
    return VersionsReply{read_u32le(b, 0), read_u32le(b, 4), read_u32le(b, 8), read_u32le(b, 12)};
}

std::optional<RawReadReply> DecodeRawReadReply(ByteView b)
{
    if (b.size() != 12)
        return std::nullopt;
    return RawReadReply{read_u32le(b, 0), read_u32le(b, 4), read_u32le(b, 8)};
}

bool DecodeInformationReply(ByteView b, int size, DdsInformation* info)
{
    // More than 4 bytes guarantees that record[0], read below, exists.
    if (b.size() <= 4 || read_u32le(b, 0) == 0)
        return false;
    const ByteView record = b.subspan(4);
    // The smallest limit wins: a record that says 7 with `size` 4 copies 4 bytes. A negative
    // `size` counts as 0 and copies nothing, though the call still returns true.
    const size_t n = std::min({size_t(record[0]), size_t(std::max(size, 0)), info->bytes.size(), record.size()});
    std::copy_n(record.begin(), n, info->bytes.begin());
    return true;
}

std::optional<ReadReply> DecodeReadReply(ByteView b, std::span<uint32_t> readings)
{
    if (b.size() < 12 || read_u32le(b, 0) != 0)
        return std::nullopt;
    ReadReply reply{0, read_u32le(b, 4), read_u32le(b, 8), false};
    // Worked out in 64 bits because the count comes from the peer: 0x40000000 readings times 4
    // would wrap to 0 in 32 bits.
    const uint64_t needed = 12 + 4 * uint64_t(reply.count);
    if (reply.count >= 1 && reply.count < kReadingsCountLimit && b.size() >= needed && reply.count <= readings.size()) {
        for (uint32_t i = 0; i < reply.count; ++i)
            readings[i] = read_u32le(b, 12 + 4 * size_t(i));
        reply.readingsPresent = true;
    }
    // Status and count are returned even without readings, as for a count of 0; readingsPresent
    // tells the cases apart.
    return reply;
}

bool DecodeRawWriteReply(uint8_t result, ByteView rest) { return result == 1 && rest.empty(); }

std::optional<Bytes> DecodeRawPacketReply(uint8_t result, ByteView b)
{
    // The announced length must match exactly; a byte too many is refused just like one missing.
    const auto length = AnnouncedReplyLength(b);
    if (result != 1 || !length || *length != b.size())
        return std::nullopt;
    return Bytes(b.begin(), b.end());
}

} // namespace corvane
