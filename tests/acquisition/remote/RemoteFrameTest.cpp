// The link's frames and command payloads as pure functions: round trips, the scanner over broken
// and split streams, and the client's acceptance rules for reply payloads.
#include "corvane/acquisition/remote/RemoteCommand.h"
#include "corvane/acquisition/remote/RemoteFrame.h"

#include <gtest/gtest.h>

#include <random>

using namespace corvane;

namespace {

// Feeds `stream` into a FrameBuffer in random chunks and returns the frames found, as the readers do.
std::vector<Bytes> scanInChunks(const Bytes& stream, unsigned seed)
{
    std::mt19937 random(seed);
    // Chunks of 1 to 11 bytes are often shorter than the six bytes of magic, length and marker, so
    // a header can itself arrive in pieces.
    std::uniform_int_distribution<size_t> size(1, 11);
    FrameBuffer buffer;
    std::vector<Bytes> frames;
    for (size_t at = 0; at < stream.size();) {
        // Space() empties a full buffer and then reports its whole capacity, so n cannot become 0
        // and stall the loop; the bound also keeps Append from discarding a partial frame for lack
        // of room.
        const size_t n = std::min({size(random), stream.size() - at, buffer.Space()});
        buffer.Append(ByteView(stream).subspan(at, n));
        at += n;
        // One chunk can complete a frame and bring the start of the next, so scanning goes on
        // until the scanner asks for more bytes.
        for (;;) {
            const FrameScan scan = ScanFrame(buffer.View());
            if (scan.kind == FrameScan::kNeedMore)
                break;
            // Any other result is a run of bytes to skip: it is consumed below but not recorded. A
            // frame is copied out first, because the view refers to bytes that Consume gives up.
            if (scan.kind == FrameScan::kFrame)
                frames.emplace_back(buffer.View().begin(), buffer.View().begin() + std::ptrdiff_t(scan.size));
            buffer.Consume(scan.size);
        }
    }
    return frames;
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A frame is the magic 37 7A, a big-endian length, a two-byte marker and the rest. The length
// counts what follows it, marker included: a bare command has 2 + 1 = 3 and takes 7 bytes in all.
TEST(RemoteFrame, LayoutOfEachFrameKind)
{
    EXPECT_EQ(EncodeFrame(kMarkerCommandRequest, 3, {}), (Bytes{0x37, 0x7A, 0x00, 0x03, 0xA7, 0xCA, 0x03}));
    // Two little-endian 32-bit values make the length 2 + 1 + 8 = 0x0B.
    EXPECT_EQ(EncodeFrame(kMarkerCommandRequest, 2, EncodePortABRequest(5, 9)),
              (Bytes{0x37, 0x7A, 0x00, 0x0B, 0xA7, 0xCA, 0x02, 5, 0, 0, 0, 9, 0, 0, 0}));
    EXPECT_EQ(EncodeEmptyCommandReply(), (Bytes{0x37, 0x7A, 0x00, 0x02, 0xCA, 0xA7}));
    EXPECT_EQ(EncodeRawReadRequest(), (Bytes{0x37, 0x7A, 0x00, 0x02, 0x5B, 0x87}));
    EXPECT_EQ(EncodeRawWriteRequest(Bytes{0x5A, 0x08}), (Bytes{0x37, 0x7A, 0x00, 0x04, 0x5A, 0x77, 0x5A, 0x08}));
    EXPECT_EQ(EncodeRawWriteReply(true), (Bytes{0x37, 0x7A, 0x00, 0x03, 0x77, 0x5A, 0x01}));
    // A failed read carries only its result byte 0; the bytes 1, 2 passed in are dropped, so the
    // length stays 3.
    EXPECT_EQ(EncodeRawReadReply(false, Bytes{1, 2}), (Bytes{0x37, 0x7A, 0x00, 0x03, 0x5B, 0x78, 0x00}));
}

// Every frame survives being split at random offsets, with garbage and broken frames in between.
TEST(RemoteFrame, ScannerFindsFramesInBrokenStreamsFedInRandomChunks)
{
    const Bytes check = EncodeFrame(kMarkerCommandRequest, 3, {});
    const Bytes point = EncodeFrame(kMarkerCommandRequest, 10, EncodePointRequest(PointCommand{}));
    const Bytes reply = EncodeFrame(kMarkerCommandReply, 4, EncodeVersionsReply(1, 255, 25, 0x22));
    struct Case {
        const char* name;
        Bytes stream;
        std::vector<Bytes> frames;
    };
    // In the garbage case the stray 37 7A makes the real frame's 37 7A look like a length of
    // 0x377A, with 00 03 where a marker belongs; the scanner must reject that and still find the
    // frame. With a valid marker, as in the last case, a length of 0xFFFF is believed, and the
    // good frame behind it is held as part of the unfinished one. A length of 1 cannot even hold
    // the marker.
    const std::vector<Case> cases = {
        {"two frames back to back", concat({check, point}), {check, point}},
        {"garbage before", concat({Bytes{0x00, 0x41, 0x37, 0x37, 0x7A}, check}), {check}},
        {"bad magic 7y then a frame", concat({Bytes{0x37, 0x79, 0x00, 0x03}, reply}), {reply}},
        {"short frame without a marker is skipped", concat({Bytes{0x37, 0x7A, 0x00, 0x01, 0xEE}, check}), {check}},
        {"frame cut short never appears", Bytes(point.begin(), point.end() - 1), {}},
        {"oversized length waits for more", concat({Bytes{0x37, 0x7A, 0xFF, 0xFF, 0xA7, 0xCA}, check}), {}},
    };
    // Twenty fixed seeds give different split points for the same stream, and the seed in the
    // message lets a failing split be repeated.
    for (const Case& c : cases)
        for (unsigned seed = 0; seed < 20; ++seed)
            EXPECT_EQ(scanInChunks(c.stream, seed), c.frames) << c.name << " seed " << seed;
}

TEST(RemoteFrame, BufferNeverGrowsPastItsCapacity)
{
    FrameBuffer buffer;
    const Bytes chunk(700, 0x55);
    buffer.Append(chunk);
    EXPECT_EQ(buffer.Fill(), 700u);
    // 700 + 400 bytes do not fit together, so the older 700 are given up and only the new 400
    // remain.
    buffer.Append(Bytes(400, 0x66)); // would reach 1024: the buffer starts afresh
    EXPECT_EQ(buffer.Fill(), 400u);
    buffer.Append(Bytes(2000, 0x77)); // longer than the buffer: only what fits
    EXPECT_EQ(buffer.Fill(), kFrameBufferSize);
    // Asking a full buffer for its space has a side effect: it clears the contents, which is why
    // Fill() is 0 on the next line. The order of these two checks matters.
    EXPECT_EQ(buffer.Space(), kFrameBufferSize);
    EXPECT_EQ(buffer.Fill(), 0u);
}

TEST(RemoteCommand, PointAndSweepRequestsRoundTrip)
{
    PointCommand p;
    p.clockHz = 148343724.0;
    p.rfHz = 10e6;
    p.loHz = 10.01e6;
    p.phase1 = -3;
    p.phase2 = 8;
    p.settleUs = 2000;
    p.countByte = 0xE3;
    p.modeByte = 0x4A;
    p.overlap = true;
    const Bytes pb = EncodePointRequest(p);
    ASSERT_EQ(pb.size(), kPointRequestSize);
    EXPECT_EQ(pb[36], 0xE3);
    // Overlap is the only flag set, so the 1 pins it to offset 45, which a round trip alone would
    // not show.
    EXPECT_EQ((Bytes(pb.begin() + 44, pb.end())), (Bytes{0, 1, 0, 0}));
    const PointCommand q = DecodePointRequest(pb);
    EXPECT_EQ(std::tie(q.clockHz, q.rfHz, q.loHz, q.phase1, q.phase2, q.settleUs, q.countByte, q.modeByte),
              std::tie(p.clockHz, p.rfHz, p.loHz, p.phase1, p.phase2, p.settleUs, p.countByte, p.modeByte));
    EXPECT_EQ(std::tie(q.pause, q.overlap, q.noDdsUpdate), std::tie(p.pause, p.overlap, p.noDdsUpdate));

    SweepCommand s;
    s.clockHz = 1.2e8;
    s.frequenciesHz = {1e6, 2e6, 3e3, 4e3};
    s.phases = {1, 2, 3, 4};
    s.points = 401;
    s.settle1Us = 100;
    s.settle2Us = 5000;
    s.flagB = true;
    const Bytes sb = EncodeSweepRequest(s);
    ASSERT_EQ(sb.size(), kSweepRequestSize);
    // The offset is 8 bytes of clock, 16 for two frequencies and 8 for two phases. Checking it
    // directly matters because an encoder and decoder sharing the same wrong order would still
    // round-trip.
    EXPECT_EQ(read_f64le(sb, 32), 3e3); // frequency 3 follows phases 1 and 2
    const SweepCommand t = DecodeSweepRequest(sb);
    EXPECT_EQ(t.frequenciesHz, s.frequenciesHz);
    EXPECT_EQ(t.phases, s.phases);
    EXPECT_EQ(std::tie(t.clockHz, t.points, t.settle1Us, t.settle2Us, t.flagA, t.flagB),
              std::tie(s.clockHz, s.points, s.settle1Us, s.settle2Us, s.flagA, s.flagB));
}

TEST(RemoteCommand, LeastLengthsAndUnknownCommands)
{
    // These lengths count the marker and command byte, as the frame's length field does: command 2
    // needs 3 + 8 = 11 and command 10 needs 3 + 48 = 51. Zero stands for a command that is not
    // known.
    const std::vector<std::pair<uint8_t, uint16_t>> table = {
        {0, 7}, {1, 7}, {2, 11}, {3, 3}, {4, 3}, {8, 3}, {9, 15}, {10, 51}, {11, 75}, {12, 3}, {13, 0}, {255, 0},
    };
    for (auto [command, least] : table)
        EXPECT_EQ(RemoteLeastLength(command), least) << int(command);
}

TEST(RemoteCommand, ClientTakesOnlyRepliesOfTheRightShape)
{
    EXPECT_EQ(DecodeResultReply(EncodeResultReply(7)), 7u);
    // A result is four bytes, so three are refused rather than padded.
    EXPECT_FALSE(DecodeResultReply(Bytes{0, 0, 0}));
    EXPECT_FALSE(DecodeVersionsReply(EncodeResultReply(1)));
    EXPECT_EQ(DecodeVersionsReply(EncodeVersionsReply(1, 255, 25, 0x22))->minor, 0x22u);
    EXPECT_FALSE(DecodeRawReadReply(Bytes(11, 0)));

    // The information record: byte 0 gives its length, bounded by the size asked for.
    DdsInformation info = DdsInformationFor(true);
    DdsInformation got;
    // The filler shows which bytes the decoder leaves alone: with 5 asked for, the last two stay
    // 0xEE although the record announces 7.
    got.bytes.fill(0xEE);
    EXPECT_TRUE(DecodeInformationReply(EncodeInformationReply(1, info), 5, &got));
    EXPECT_EQ(got.bytes, (std::array<uint8_t, 7>{7, 3, 3, 0x30, 0x0D, 0xEE, 0xEE}));
    EXPECT_FALSE(DecodeInformationReply(EncodeInformationReply(0, info), 7, &got));
    // A failed request is answered by the four-byte result alone, without the record. Here 1 means
    // success, while in the read replies below 0 does.
    EXPECT_EQ(EncodeInformationReply(0, info).size(), 4u);

    // Read: status 0x40 and two readings pass; readings that did not come or do not fit are not copied.
    const uint32_t sent[2] = {0x11, 0xFFFFFFF0};
    uint32_t readings[4] = {};
    auto read = DecodeReadReply(EncodeReadReply(0, 0x40, 2, sent), readings);
    ASSERT_TRUE(read);
    EXPECT_EQ(std::tie(read->status, read->count, read->readingsPresent), std::make_tuple(0x40u, 2u, true));
    EXPECT_EQ(readings[1], 0xFFFFFFF0u);
    // Losing one byte of the last reading does not reject the reply: it still decodes, but with
    // readingsPresent false, so callers must test that flag as well as the optional.
    Bytes truncated = EncodeReadReply(0, 0x20, 2, sent);
    truncated.pop_back();
    EXPECT_FALSE(DecodeReadReply(truncated, readings)->readingsPresent);
    uint32_t one[1];
    // Two readings for a one-element destination are reported as not present instead of being cut
    // to fit.
    EXPECT_FALSE(DecodeReadReply(EncodeReadReply(0, 0x20, 2, sent), one)->readingsPresent);
    EXPECT_FALSE(DecodeReadReply(EncodeReadReply(1, 0, 0, {}), readings));
    // 250 readings would need 1000 bytes of data, so the encoder falls back to the bare four-byte
    // result.
    EXPECT_EQ(EncodeReadReply(0, 0x20, 250, std::vector<uint32_t>(250)).size(), 4u); // too many for a frame
}

// Raw replies: the board reply must be exactly as long as its header announces (5 bytes, and 4 per
// reading when the readings flag 0x20 is set), and the result byte 1.
TEST(RemoteCommand, ClientTakesRawRepliesOnlyWhenWhole)
{
    // The announced count and the number of words really appended are separate arguments, so a
    // case can make header and body disagree.
    auto board = [](uint8_t status, uint8_t count, size_t words) {
        Bytes b{0x55, status, 0, 0, count};
        b.resize(b.size() + 4 * words, 0xA1);
        return b;
    };
    // Two readings announced need 5 + 4 * 2 = 13 bytes; one word gives 9 and is refused. The
    // 63-reading case has a consistent length of 257 bytes, so it is the limit of 62 readings that
    // refuses it.
    const struct {
        const char* name;
        uint8_t result;
        Bytes reply;
        bool taken;
    } cases[] = {
        {"header only", 1, board(0x00, 0, 0), true},
        {"a count without the readings flag announces nothing", 1, board(0x10, 3, 0), true},
        {"two readings", 1, board(0x20, 2, 2), true},
        {"62 readings, a full reply", 1, board(0x20, 62, 62), true},
        {"failed read", 0, board(0x00, 0, 0), false},
        {"shorter than the header", 1, Bytes{0x55, 0, 0, 0}, false},
        {"a reading missing", 1, board(0x20, 2, 1), false},
        {"bytes beyond the announced ones", 1, board(0x20, 1, 2), false},
        {"63 readings cannot come from a board", 1, board(0x20, 63, 63), false},
    };
    for (const auto& c : cases) {
        const auto got = DecodeRawPacketReply(c.result, c.reply);
        EXPECT_EQ(got.has_value(), c.taken) << c.name;
        if (got) {
            // The accepted packet comes back whole, header included, not just its readings.
            EXPECT_EQ(*got, c.reply) << c.name;
        }
    }
    EXPECT_TRUE(DecodeRawWriteReply(1, {}));
    EXPECT_FALSE(DecodeRawWriteReply(0, {}));
    // A write reply has nothing after its result byte, so an extra byte refuses it even when the
    // result is 1.
    EXPECT_FALSE(DecodeRawWriteReply(1, Bytes{1}));
}

} // namespace
