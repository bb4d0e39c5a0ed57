/*
 * Builds the link's frames and finds them again in a byte stream. A frame is two magic bytes, a
 * big-endian length, a marker and the rest, and the length counts what follows itself. Received
 * chunks go into a FrameBuffer with Append, ScanFrame judges the bytes at its front, and Consume
 * removes what was taken or is to be skipped.
 */
#include "corvane/acquisition/remote/RemoteFrame.h"

#include <algorithm>
#include <cstring>

namespace corvane {

namespace {

void writeHeader(Bytes& out, size_t length, uint16_t marker)
{
    write_u8(out, kFrameMagic0);
    write_u8(out, kFrameMagic1);
    write_u16be(out, uint16_t(length));
    write_u16be(out, marker);
}

} // namespace

Bytes EncodeFrame(uint16_t marker, uint8_t command, ByteView payload)
{
    Bytes out;
    out.reserve(kFramePayloadOffset + payload.size());
    // The 3 is the marker and the command byte: a 48-byte payload gives length 51 and a frame of
    // 55 bytes in all.
    writeHeader(out, payload.size() + 3, marker);
    write_u8(out, command);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

Bytes EncodeEmptyCommandReply()
{
    Bytes out;
    writeHeader(out, 2, kMarkerCommandReply);
    return out;
}

Bytes EncodeRawWriteRequest(ByteView packet)
{
    Bytes out;
    writeHeader(out, packet.size() + 2, kMarkerRawWriteRequest);
    out.insert(out.end(), packet.begin(), packet.end());
    return out;
}

Bytes EncodeRawWriteReply(bool ok)
{
    Bytes out;
    writeHeader(out, 3, kMarkerRawWriteReply);
    write_u8(out, ok ? 1 : 0);
    return out;
}

Bytes EncodeRawReadRequest()
{
    Bytes out;
    writeHeader(out, 2, kMarkerRawReadRequest);
    return out;
}

Bytes EncodeRawReadReply(bool ok, ByteView boardReply)
{
    return EncodeFrame(kMarkerRawReadReply, ok ? 1 : 0, ok ? boardReply : ByteView());
}

FrameScan ScanFrame(ByteView b)
{
    FrameScan scan;
    if (b.size() < kFrameMinScan)
        return scan;
    if (b[0] != kFrameMagic0) {
        scan.kind = FrameScan::kSkip;
        scan.size = 1;
        return scan;
    }
    if (b[1] != kFrameMagic1) {
        scan.kind = FrameScan::kSkip;
        scan.size = 2;
        return scan;
    }
    scan.length = read_u16be(b, 2);
    scan.size = kFrameHeaderSize + scan.length;
    if (scan.length > b.size() - kFrameHeaderSize)
        return FrameScan{FrameScan::kNeedMore, 0, scan.length, 0};
    // There is no room for a marker, so the whole short frame is skipped, header included.
    if (scan.length < 2) {
        scan.kind = FrameScan::kSkip;
        return scan;
    }
    scan.kind = FrameScan::kFrame;
    scan.marker = read_u16be(b, 4);
    return scan;
}

ByteView FramePayload(ByteView frame)
{
    return frame.size() >= kFramePayloadOffset ? frame.subspan(kFramePayloadOffset) : ByteView();
}

size_t FrameBuffer::Space()
{
    // A full buffer starts over, since a receive with no room would return 0 and look like a
    // closed connection.
    if (m_fill >= m_bytes.size())
        m_fill = 0;
    return m_bytes.size() - m_fill;
}

void FrameBuffer::Append(ByteView chunk)
{
    if (m_fill + chunk.size() >= m_bytes.size())
        m_fill = 0;
    const size_t n = std::min(chunk.size(), m_bytes.size() - m_fill);
    if (n > 0)
        std::memcpy(m_bytes.data() + m_fill, chunk.data(), n);
    m_fill += n;
}

void FrameBuffer::Consume(size_t count)
{
    count = std::min(count, m_fill);
    // The regions overlap when little is consumed, so memcpy would not do here.
    std::memmove(m_bytes.data(), m_bytes.data() + count, m_fill - count);
    m_fill -= count;
}

} // namespace corvane
