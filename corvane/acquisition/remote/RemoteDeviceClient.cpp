/*
 * Carries out hardware operations as a request and a reply over a TCP connection that is opened
 * when needed. An operation calls EnsureConnected and then Transact, which frames the payload and
 * hands it to exchange; the raw packet calls use exchange directly. A send error, a time-out or a
 * closed peer drops the socket, so the next operation connects again. Success is 0 for some
 * operations and nonzero for others, so check which applies.
 */
#include "corvane/acquisition/remote/RemoteDeviceClient.h"

#include "corvane/acquisition/remote/RemoteClientPort.h"
#include "corvane/acquisition/remote/RemoteCommand.h"
#include "platform/base/Log.h"

#include <cerrno>

namespace corvane {

namespace {

constexpr uint32_t kStatusBusy = 0x20;
constexpr uint32_t kReadFailed = 8;
// Busy replies CheckReady reads at most before it gives up on a board that stays busy.
constexpr int kReadyPollLimit = 256;
// Readings one Read reply can carry.
constexpr size_t kReadingsCapacity = kMaxRemoteReadings;

} // namespace

std::unique_ptr<RemoteBackend> RemoteDeviceClient::Create(int32_t address, int32_t port)
{
    return std::make_unique<RemoteDeviceClient>(address, port);
}

void RemoteDeviceClient::Disconnect()
{
    m_socket.reset();
    // Bytes of an unfinished reply belong to the old connection and would corrupt the first frame
    // of the next one.
    m_receive.Clear();
}

// The connect wait dialog runs on the UI thread; elsewhere (the sweep thread) the client waits for
// the connect itself, with a time-out.
bool RemoteDeviceClient::EnsureConnected()
{
    // A socket that exists counts as connected without a test; one the server has dropped is found
    // out by the next exchange.
    if (m_socket)
        return true;
    auto socket = std::make_unique<CClientAsyncSocket>(m_address, m_port);
    m_receive.Clear();
    if (!socket->Create()) {
        ReportSocketError(socket->LastError());
        return false;
    }
    bool connected = false;
    RemoteClientPort* port = GetRemoteClientPort();
    const std::optional<int> dialog = port ? port->RunConnectWait(*socket) : std::nullopt;
    if (dialog) {
        // LastError starts at -1, so a dialog that reports success without a stored 0 from the
        // connect call is not believed.
        connected = *dialog == CClientAsyncSocket::kConnected && socket->LastError() == 0;
    } else {
        socket->SetLastError(socket->StartConnect());
        if (socket->LastError() != 0)
            ReportSocketError(socket->LastError());
        else
            connected = socket->WaitConnected(kConnectTimeout);
    }
    // The socket lives on after the wait, so it must not keep a pointer to a waiter that may be
    // gone.
    socket->SetWaitDialog(nullptr);
    // If this fails, `socket` is destroyed on return, which closes the descriptor, and m_socket
    // stays empty.
    if (connected && socket->MakeBlocking())
        m_socket = std::move(socket);
    return m_socket != nullptr;
}

int RemoteDeviceClient::Transact(uint8_t command, ByteView payload, Bytes* reply)
{
    if (payload.size() > kMaxRequestPayload)
        return 0;
    uint8_t echoed = 0;
    return exchange(EncodeFrame(kMarkerCommandRequest, command, payload), kMarkerCommandReply, &echoed, reply);
}

int RemoteDeviceClient::exchange(ByteView request, uint16_t replyMarker, uint8_t* head, Bytes* rest)
{
    if (!m_socket)
        return 0;
    if (const int error = m_socket->SendAll(request); error != 0) {
        ReportSocketError(error);
        Disconnect();
        return 0;
    }
    // One deadline covers the whole reply, so a server that sends a few bytes at a time cannot
    // stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + kReplyTimeout;
    uint8_t chunk[kFrameBufferSize];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        int error = 0;
        // Once the deadline has passed the wait is clamped to 0, because a negative time-out would
        // make poll wait for ever; bytes already there are still read.
        const long n = m_socket->Receive(chunk, m_receive.Space(), std::max(left, std::chrono::milliseconds(0)), &error);
        if (n == 0) { // the server closed the connection
            Disconnect();
            return 0;
        }
        if (n < 0) {
            if (error == EAGAIN)
                continue;
            // A time-out ends up here too. Dropping the connection keeps a late reply from being
            // taken for the answer to the next request.
            ReportSocketError(error);
            Disconnect();
            return 0;
        }
        m_receive.Append(ByteView(chunk, size_t(n)));
        for (;;) {
            const FrameScan scan = ScanFrame(m_receive.View());
            if (scan.kind == FrameScan::kNeedMore) {
                // A frame larger than the buffer can never be taken: start afresh.
                if (kFrameHeaderSize + scan.length > kFrameBufferSize)
                    m_receive.Clear();
                break;
            }
            if (scan.kind == FrameScan::kFrame && scan.marker == replyMarker) {
                // `frame` is a view into m_receive, so its bytes must be copied out before Consume
                // shifts the buffer.
                const ByteView frame = m_receive.View().first(scan.size);
                const bool taken = scan.length >= 3;
                // The length counts the two marker bytes, so 3 is the least that leaves room for a
                // command or result byte.
                if (taken) {
                    *head = frame[kFramePayloadOffset - 1];
                    rest->assign(frame.begin() + kFramePayloadOffset, frame.end());
                }
                m_receive.Consume(scan.size);
                return taken ? 1 : 0;
            }
            m_receive.Consume(scan.size);
        }
    }
}

int RemoteDeviceClient::resultOnly(uint8_t command, ByteView payload)
{
    Bytes reply;
    if (!EnsureConnected() || !Transact(command, payload, &reply))
        return 1;
    const auto result = DecodeResultReply(reply);
    // A reply of the wrong size gives 1, just like a nonzero result.
    return result && *result == 0 ? 0 : 1;
}

int RemoteDeviceClient::SetSwitchLines(int lines) { return resultOnly(kRemoteSetSwitchLines, EncodeLinesRequest(uint32_t(lines))); }

int RemoteDeviceClient::SetAttenuatorLines(int lines)
{
    return resultOnly(kRemoteSetAttenuatorLines, EncodeLinesRequest(uint32_t(lines)));
}

int RemoteDeviceClient::SetPortABLines(int portA, int portB)
{
    return resultOnly(kRemoteSetPortABLines, EncodePortABRequest(uint32_t(portA), uint32_t(portB)));
}

int RemoteDeviceClient::PowerDown() { return resultOnly(kRemotePowerDown, {}); }
int RemoteDeviceClient::Reset() { return resultOnly(kRemoteReset, {}); }
int RemoteDeviceClient::SendA5Command() { return resultOnly(kRemoteSendA5Command, {}); }

int RemoteDeviceClient::CheckHardware()
{
    Bytes reply;
    if (!EnsureConnected() || !Transact(kRemoteCheckHardware, {}, &reply))
        return 0;
    // Here 0 is the failure value, the reverse of resultOnly, so a lost connection and a server
    // result of 0 look the same.
    return int(DecodeResultReply(reply).value_or(0));
}

int RemoteDeviceClient::GetCodeVersions(uint32_t* id, uint32_t* major, uint32_t* minor)
{
    Bytes reply;
    if (!EnsureConnected() || !Transact(kRemoteGetCodeVersions, {}, &reply))
        return 0;
    const auto versions = DecodeVersionsReply(reply);
    // The outputs are written only after a nonzero result, so a failure leaves the caller's values
    // alone.
    if (!versions || versions->result == 0)
        return 0;
    *id = versions->id;
    *major = versions->major;
    *minor = versions->minor;
    return 1;
}

int RemoteDeviceClient::RawRead(uint32_t* portA, uint32_t* portB)
{
    Bytes reply;
    if (!EnsureConnected() || !Transact(kRemoteRawRead, {}, &reply))
        return 1;
    const auto values = DecodeRawReadReply(reply);
    if (!values || values->result != 0)
        return 1;
    *portA = values->portA;
    *portB = values->portB;
    return 0;
}

int RemoteDeviceClient::GetInformation(int type, int size, int count, DdsInformation* info)
{
    Bytes reply;
    if (!EnsureConnected()
        || !Transact(kRemoteGetInformation, EncodeInformationRequest(uint32_t(type), uint32_t(size), uint32_t(count)), &reply))
        return 0;
    return DecodeInformationReply(reply, size, info) ? 1 : 0;
}

int RemoteDeviceClient::Command(const PointCommand& point)
{
    Bytes reply;
    if (!EnsureConnected() || !Transact(kRemoteCommand, EncodePointRequest(point), &reply))
        return 1;
    return int(DecodeResultReply(reply).value_or(1));
}

int RemoteDeviceClient::Sweep(const SweepCommand& sweep)
{
    Bytes reply;
    if (!EnsureConnected() || !Transact(kRemoteSweep, EncodeSweepRequest(sweep), &reply))
        return 1;
    return int(DecodeResultReply(reply).value_or(1));
}

int RemoteDeviceClient::Read(uint32_t* status, uint32_t* count, std::span<uint32_t> readings)
{
    Bytes reply;
    if (!EnsureConnected() || !Transact(kRemoteRead, {}, &reply))
        return 1;
    const auto values = DecodeReadReply(reply, readings);
    // A count the caller's buffer cannot hold is refused, as the USB route does.
    if (!values || values->count > readings.size())
        return 1;
    *status = values->status;
    *count = values->count;
    return 0;
}

// A failed first read reconnects once; a poll that finds no connection answers 0x400.
uint32_t RemoteDeviceClient::CheckReady(int)
{
    if (!EnsureConnected())
        return kReadyNoConnection;
    uint32_t status = kStatusBusy, count = 0;
    uint32_t readings[kReadingsCapacity];
    if (Read(&status, &count, readings) != 0) {
        Disconnect();
        // CheckHardware is called for its reconnect; a result of 0 matters only if there is still
        // no connection afterwards.
        if (CheckHardware() == 0 && !Connected())
            return kReadyNoConnection;
    }
    bool ok = false;
    // Both reads run whatever the first one gives, and the second decides `ok`; a failed read
    // leaves the last status in place.
    for (int i = 0; i < 2; ++i)
        ok = Read(&status, &count, readings) == 0;
    // A board that stays busy ends the loop after 256 more reads, and its status goes back with
    // the busy bit still set.
    for (int i = 0; ok && (status & kStatusBusy) && i < kReadyPollLimit; ++i)
        ok = Read(&status, &count, readings) == 0;
    // If no read ever succeeded, status still has its starting value and the answer is 0x20 + 8 =
    // 0x28.
    return ok ? status : status + kReadFailed;
}

bool RemoteDeviceClient::WriteRawPacket(ByteView packet)
{
    if (packet.empty() || packet.size() > kMaxCommandPacket)
        return false;
    uint8_t result = 0;
    Bytes rest;
    return EnsureConnected() && exchange(EncodeRawWriteRequest(packet), kMarkerRawWriteReply, &result, &rest)
           && DecodeRawWriteReply(result, rest);
}

bool RemoteDeviceClient::ReadRawPacket(Bytes* reply)
{
    uint8_t result = 0;
    Bytes rest;
    if (!EnsureConnected() || !exchange(EncodeRawReadRequest(), kMarkerRawReadReply, &result, &rest))
        return false;
    // *reply is replaced only when the packet is complete.
    auto packet = DecodeRawPacketReply(result, rest);
    if (!packet)
        return false;
    *reply = std::move(*packet);
    return true;
}

} // namespace corvane
