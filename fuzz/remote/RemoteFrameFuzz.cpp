// Feeds arbitrary bytes through the link's receive buffer and frame scanner in chunks whose sizes
// come from the input, and decodes every reply payload found, command or raw, as the client would.
#include "corvane/acquisition/remote/RemoteCommand.h"
#include "corvane/acquisition/remote/RemoteFrame.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The outer loop appends one chunk and the inner loop then takes frames off the front until the
// scanner needs more bytes, so a frame may span several chunks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace corvane;
    FrameBuffer buffer;
    const ByteView input(data, size);
    for (size_t at = 0; at < size;) {
        // The size byte is also the chunk's first data byte: 0x45 is 69, 69 % 64 is 5, so 6 bytes
        // go in unless less input or space remains. A full buffer would give 0 and no progress, so
        // the inner loop has to leave room.
        const size_t n = std::min({size_t(data[at] % 64) + 1, size - at, buffer.Space()});
        buffer.Append(input.subspan(at, n));
        at += n;
        if (buffer.Fill() > kFrameBufferSize)
            std::abort();
        for (;;) {
            const FrameScan scan = ScanFrame(buffer.View());
            if (scan.kind == FrameScan::kNeedMore)
                break;
            // Size 0 would consume nothing and repeat this scan forever.
            if (scan.size == 0 || scan.size > buffer.Fill())
                std::abort();
            if (scan.kind == FrameScan::kFrame) {
                const ByteView payload = FramePayload(buffer.View().first(scan.size));
                uint32_t readings[kMaxRemoteReadings];
                DdsInformation info;
                DecodeResultReply(payload);
                DecodeVersionsReply(payload);
                DecodeRawReadReply(payload);
                // The result byte lies just before the payload, and shorter frames skip the
                // decoders that take it.
                if (scan.length >= 3) {
                    const uint8_t result = buffer.View()[kFramePayloadOffset - 1];
                    DecodeRawWriteReply(result, payload);
                    if (const auto board = DecodeRawPacketReply(result, payload); board && board->size() > VNA_REPLY_MAX_LEN)
                        std::abort();
                }
                DecodeInformationReply(payload, int(scan.length), &info);
                if (const auto read = DecodeReadReply(payload, readings); read && read->readingsPresent
                    && read->count > kMaxRemoteReadings)
                    std::abort();
                if (payload.size() >= kSweepRequestSize) {
                    DecodePointRequest(payload);
                    DecodeSweepRequest(payload);
                }
            }
            // Consumed last, since the payload views the buffer's bytes; scans of other kinds are
            // dropped here undecoded.
            buffer.Consume(scan.size);
        }
    }
    return 0;
}
