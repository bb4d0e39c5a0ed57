#pragma once
// The commands of the TCP remote-hardware link: one per hardware-facade operation, with their
// request and reply payloads (little-endian, IEEE 754 doubles) as pure functions. The client encodes
// requests and decodes replies; the server decodes requests and encodes replies. No I/O; any thread.

#include "corvane/acquisition/device/UsbPackets.h"
#include "platform/base/ByteOrder.h"

#include <cstdint>
#include <optional>
#include <span>

namespace corvane {

enum RemoteCommand : uint8_t {
    kRemoteSetSwitchLines = 0,
    kRemoteSetAttenuatorLines = 1,
    kRemoteSetPortABLines = 2,
    kRemoteCheckHardware = 3,
    kRemoteGetCodeVersions = 4,
    kRemotePowerDown = 5,
    kRemoteReset = 6,
    kRemoteSendA5Command = 7,
    kRemoteRawRead = 8,
    kRemoteGetInformation = 9,
    kRemoteCommand = 10,
    kRemoteSweep = 11,
    kRemoteRead = 12,
    kRemoteCommandCount = 13,
};

inline constexpr size_t kPointRequestSize = 48;
inline constexpr size_t kSweepRequestSize = 72;
// A Read reply carries readings only for a count of at most this many (they fit the 1024-byte buffer).
inline constexpr uint32_t kMaxRemoteReadings = 249;

// The least frame length L the server accepts for `command` (3 + its request payload); 0 for an
// unknown command.
uint16_t RemoteLeastLength(uint8_t command);

// Request payloads.
Bytes EncodeLinesRequest(uint32_t value);
Bytes EncodePortABRequest(uint32_t portA, uint32_t portB);
Bytes EncodeInformationRequest(uint32_t type, uint32_t size, uint32_t count);
Bytes EncodePointRequest(const PointCommand& point);
Bytes EncodeSweepRequest(const SweepCommand& sweep);
// The server's side; the payload must hold the request (the least length was checked).
PointCommand DecodePointRequest(ByteView payload);
SweepCommand DecodeSweepRequest(ByteView payload);

// Reply payloads, built by the server from the facade's results.
Bytes EncodeResultReply(uint32_t result);
Bytes EncodeVersionsReply(uint32_t result, uint32_t id, uint32_t major, uint32_t minor);
Bytes EncodeRawReadValuesReply(uint32_t result, uint32_t portA, uint32_t portB);
// The record follows only a nonzero result.
Bytes EncodeInformationReply(uint32_t result, const DdsInformation& info);
// Status, count and readings follow only result 0 with a count of at most 249.
Bytes EncodeReadReply(uint32_t result, uint32_t status, uint32_t count, std::span<const uint32_t> readings);

// Reply payloads as the client takes them; nullopt when the reply does not carry what the
// operation needs (then the operation fails).
std::optional<uint32_t> DecodeResultReply(ByteView payload); // exactly 4 bytes
struct VersionsReply {
    uint32_t result = 0, id = 0, major = 0, minor = 0;
};
std::optional<VersionsReply> DecodeVersionsReply(ByteView payload); // exactly 16 bytes
struct RawReadReply {
    uint32_t result = 0, portA = 0, portB = 0;
};
std::optional<RawReadReply> DecodeRawReadReply(ByteView payload); // exactly 12 bytes
// A nonzero result and a record: as many bytes as its byte 0 says, at most `size` and the record's
// own 7 bytes, and only those that came; the rest of *info is left as it was.
bool DecodeInformationReply(ByteView payload, int size, DdsInformation* info);
struct ReadReply {
    uint32_t result = 0, status = 0, count = 0;
    bool readingsPresent = false; // 1 <= count < 254 and the reply holds them
};
// At least 12 bytes and result 0; readings are copied only when they came and fit `readings`.
std::optional<ReadReply> DecodeReadReply(ByteView payload, std::span<uint32_t> readings);

// The raw write reply: result byte 1 and nothing after it.
bool DecodeRawWriteReply(uint8_t result, ByteView rest);
// The board reply a raw read reply carries: result byte 1 and exactly the bytes the board reply's
// header announces (5, and 4 per reading when its status says they follow).
std::optional<Bytes> DecodeRawPacketReply(uint8_t result, ByteView boardReply);

} // namespace corvane
