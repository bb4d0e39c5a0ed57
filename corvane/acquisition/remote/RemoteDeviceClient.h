#pragma once
// The TCP client back end of the hardware facade (interface type 3): each operation is one command
// (or one raw packet) sent to a serving instance and its reply. Connects on demand; owned by CDevice and called on
// whichever thread calls the facade (never two at once). Results follow CDevice's conventions.

#include "corvane/acquisition/device/RemoteBackend.h"
#include "corvane/acquisition/remote/CClientAsyncSocket.h"
#include "corvane/acquisition/remote/RemoteFrame.h"

#include <chrono>
#include <memory>

namespace corvane {

class RemoteDeviceClient : public RemoteBackend {
public:
    // Waits for a connect, and for each reply; a reply that does not come ends the connection.
    static constexpr std::chrono::milliseconds kConnectTimeout{5000};
    static constexpr std::chrono::milliseconds kReplyTimeout{10000};
    // CheckReady's answer when no connection can be made.
    static constexpr uint32_t kReadyNoConnection = 0x400;

    // Unconnected; address is IPv4 with the first octet in the top byte.
    RemoteDeviceClient(int32_t address, int32_t port) : m_port(port), m_address(uint32_t(address)) {}
    // The facade's factory.
    static std::unique_ptr<RemoteBackend> Create(int32_t address, int32_t port);

    int32_t Address() const override { return int32_t(m_address); }
    int32_t Port() const override { return m_port; }
    void Disconnect() override;

    int SetSwitchLines(int lines) override;
    int SetAttenuatorLines(int lines) override;
    int SetPortABLines(int portA, int portB) override;
    int CheckHardware() override;
    int GetCodeVersions(uint32_t* id, uint32_t* major, uint32_t* minor) override;
    int PowerDown() override;
    int Reset() override;
    int SendA5Command() override;
    int RawRead(uint32_t* portA, uint32_t* portB) override;
    int GetInformation(int type, int size, int count, DdsInformation* info) override;
    int Command(const PointCommand& point) override;
    int Sweep(const SweepCommand& sweep) override;
    int Read(uint32_t* status, uint32_t* count, std::span<uint32_t> readings) override;
    uint32_t CheckReady(int instance) override;
    // A packet the board cannot take (empty, or longer than 64 bytes) is refused before sending.
    bool WriteRawPacket(ByteView packet) override;
    bool ReadRawPacket(Bytes* reply) override;

    // Connects when no socket exists (through the connect wait dialog when the UI offers one);
    // whether a socket exists.
    bool EnsureConnected();
    // Sends `command` with `payload` and waits for the command reply: 1 with its payload in *reply,
    // else 0 (a reply frame too short to hold a command byte also gives 0).
    int Transact(uint8_t command, ByteView payload, Bytes* reply);
    bool Connected() const { return m_socket != nullptr; }

private:
    // Sends the request frame and waits for the first frame with `replyMarker`: 1 with the reply's
    // command or result byte in *head and the bytes after it in *rest, else 0.
    int exchange(ByteView request, uint16_t replyMarker, uint8_t* head, Bytes* rest);
    // 0 when the reply is a result 0, else 1: the line, power-down, reset and A5 operations.
    int resultOnly(uint8_t command, ByteView payload);

    std::unique_ptr<CClientAsyncSocket> m_socket;
    int32_t m_port;
    uint32_t m_address;
    FrameBuffer m_receive;
};

} // namespace corvane
