#pragma once
// Frames of the TCP remote-hardware link as pure functions over bytes: "7z", a big-endian length L
// (the bytes after it), a two-byte marker, a command or result byte and a little-endian payload.
// The scanner finds frames in a receive buffer; FrameBuffer is that buffer. No I/O; any thread.

#include "platform/base/ByteOrder.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace corvane {

inline constexpr uint8_t kFrameMagic0 = 0x37; // '7'
inline constexpr uint8_t kFrameMagic1 = 0x7A; // 'z'
inline constexpr size_t kFrameHeaderSize = 4; // magic and length
inline constexpr size_t kFrameMinScan = 6;    // magic, length and marker
// Where a raw write request's board packet starts: right after the marker.
inline constexpr size_t kRawPacketOffset = kFrameMinScan;
// Frame bytes before a command payload: magic, length, marker and the command byte.
inline constexpr size_t kFramePayloadOffset = 7;
// Both sides buffer at most this much; the client sends payloads of at most 1017 bytes.
inline constexpr size_t kFrameBufferSize = 1024;
inline constexpr size_t kMaxRequestPayload = kFrameBufferSize - kFramePayloadOffset;

enum FrameMarker : uint16_t {
    kMarkerCommandRequest = 0xA7CA,
    kMarkerCommandReply = 0xCAA7,
    kMarkerRawWriteRequest = 0x5A77,
    kMarkerRawWriteReply = 0x775A,
    kMarkerRawReadRequest = 0x5B87,
    kMarkerRawReadReply = 0x5B78,
};

// A command request or reply: marker, command byte, payload.
Bytes EncodeFrame(uint16_t marker, uint8_t command, ByteView payload);
// The 6-byte answer to a command the server cannot use: "7z" 00 02 CA A7.
Bytes EncodeEmptyCommandReply();
// A raw write request carrying one board packet, its reply with one result byte.
Bytes EncodeRawWriteRequest(ByteView packet);
Bytes EncodeRawWriteReply(bool ok);
// The raw read request "7z" 00 02 5B 87, and its reply: the result byte and the board's bytes.
Bytes EncodeRawReadRequest();
Bytes EncodeRawReadReply(bool ok, ByteView boardReply);

// What the scanner found at the front of a buffer.
struct FrameScan {
    enum Kind {
        kNeedMore, // fewer than 6 bytes, or the frame is not complete yet
        kSkip,     // drop `size` bytes (not a frame start)
        kFrame,    // a complete frame of `size` bytes
    };
    Kind kind = kNeedMore;
    size_t size = 0;
    uint16_t length = 0; // L
    uint16_t marker = 0;
};

// Scans the front of `buffered`: one byte is skipped while it is not '7', two when the next is not
// 'z'; a frame is reported only once all its L + 4 bytes are there. A frame whose L is below 2 has
// no marker: it is reported as a skip of its L + 4 bytes.
FrameScan ScanFrame(ByteView buffered);

// The bytes of a complete command frame after its command byte, when L is at least 3.
ByteView FramePayload(ByteView frame);

// A receive buffer of 1024 bytes. A chunk that would fill it empties it first (a peer that sends
// only garbage cannot stall the reader); bytes beyond the capacity are never written.
class FrameBuffer {
public:
    // Room for the next receive call; never 0 (a full buffer is emptied).
    size_t Space();
    void Append(ByteView chunk);
    void Consume(size_t count);
    void Clear() { m_fill = 0; }
    ByteView View() const { return ByteView(m_bytes.data(), m_fill); }
    size_t Fill() const { return m_fill; }

private:
    std::array<uint8_t, kFrameBufferSize> m_bytes{};
    size_t m_fill = 0;
};

} // namespace corvane
