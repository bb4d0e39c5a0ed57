#include "corvane/acquisition/remote/RemoteRequestHandler.h"

#include "corvane/acquisition/device/CDevice.h"
#include "corvane/acquisition/remote/RemoteCommand.h"

#include <array>

namespace corvane {

namespace {

// Readings one facade Read can return (a board reply holds at most 62).
constexpr size_t kReadCapacity = kMaxRemoteReadings;

Bytes execute(CDevice& device, uint8_t command, ByteView in)
{
    switch (command) {
    case kRemoteSetSwitchLines:
        return EncodeResultReply(uint32_t(device.SetSwitchLines(int(read_u32le(in, 0)))));
    case kRemoteSetAttenuatorLines:
        return EncodeResultReply(uint32_t(device.SetAttenuatorLines(int(read_u32le(in, 0)))));
    case kRemoteSetPortABLines:
        return EncodeResultReply(uint32_t(device.SetPortABLines(int(read_u32le(in, 0)), int(read_u32le(in, 4)))));
    case kRemoteCheckHardware:
        return EncodeResultReply(uint32_t(device.CheckHardware()));
    case kRemoteGetCodeVersions: {
        uint32_t id = 0, major = 0, minor = 0;
        const int result = device.GetCodeVersions(&id, &major, &minor);
        return EncodeVersionsReply(uint32_t(result), id, major, minor);
    }
    case kRemotePowerDown:
        return EncodeResultReply(uint32_t(device.PowerDown()));
    case kRemoteReset:
        return EncodeResultReply(uint32_t(device.Reset()));
    case kRemoteSendA5Command:
        return EncodeResultReply(uint32_t(device.SendA5Command()));
    case kRemoteRawRead: {
        uint32_t a = 0, b = 0;
        const int result = device.RawRead(&a, &b);
        return EncodeRawReadValuesReply(uint32_t(result), a, b);
    }
    case kRemoteGetInformation: {
        DdsInformation info;
        const int result = device.GetInformation(int(read_u32le(in, 0)), int(read_u32le(in, 4)), int(read_u32le(in, 8)), &info);
        return EncodeInformationReply(uint32_t(result), info);
    }
    case kRemoteCommand:
        return EncodeResultReply(uint32_t(device.Command(DecodePointRequest(in))));
    case kRemoteSweep:
        return EncodeResultReply(uint32_t(device.Sweep(DecodeSweepRequest(in))));
    case kRemoteRead:
    default: { // the command byte was checked against the table of least lengths
        uint32_t status = 0, count = 0;
        std::array<uint32_t, kReadCapacity> readings{};
        const int result = device.Read(&status, &count, readings);
        return EncodeReadReply(uint32_t(result), status, count, readings);
    }
    }
}

} // namespace

std::optional<Bytes> AnswerRemoteFrame(CDevice& device, ByteView frame, const FrameScan& scan)
{
    switch (scan.marker) {
    case kMarkerCommandRequest: {
        const uint16_t least = scan.length >= 3 ? RemoteLeastLength(frame[6]) : 0;
        if (least == 0 || scan.length < least)
            return EncodeEmptyCommandReply();
        return EncodeFrame(kMarkerCommandReply, frame[6], execute(device, frame[6], FramePayload(frame)));
    }
    // The board packet is every byte after the marker; the facade refuses an empty one or one
    // longer than the board takes, and nothing reaches the board.
    case kMarkerRawWriteRequest:
        return EncodeRawWriteReply(device.WriteRawPacket(frame.subspan(kRawPacketOffset)));
    // A raw read request has nothing after its marker; one that has is refused unread. The board's
    // reply goes on as its header announces it, or the read fails when fewer bytes came.
    case kMarkerRawReadRequest: {
        Bytes board;
        if (scan.length != 2 || !device.ReadRawPacket(&board))
            return EncodeRawReadReply(false, {});
        const auto length = AnnouncedReplyLength(board);
        return EncodeRawReadReply(length.has_value(), ByteView(board).first(length.value_or(0)));
    }
    default:
        return std::nullopt;
    }
}

} // namespace corvane
