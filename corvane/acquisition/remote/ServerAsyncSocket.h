#pragma once
// The serving side of the TCP remote-hardware link (POSIX, IPv4): two instances, the listening
// socket and the connection socket, made and owned by the network server dialog. Both run on the
// UI thread: the dialog watches their descriptors and calls OnAccept / OnReceive when they are
// readable. Requests are executed on the serving document's hardware facade.

#include "corvane/acquisition/remote/RemoteFrame.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace corvane {

class CDevice;

// The server dialog's window: the status notification (id 0x8080) is posted to it.
class ServerStatusPort {
public:
    virtual ~ServerStatusPort() = default;
    virtual void PostStatus(int id) = 0;
};

inline constexpr int kServerStatusNotification = 0x8080;
// The address served unless the user chose another: this computer only.
inline constexpr uint32_t kServeLoopback = 0x7F000001;

class ServerAsyncSocket {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int kListenBacklog = 5;
    // Bytes taken from the connection per readable notification.
    static constexpr size_t kReceiveChunk = 512;
    // A connection that sends nothing for this long, or leaves a frame unfinished for this long, is
    // closed, so that one client cannot keep the hardware from every other.
    static constexpr std::chrono::seconds kIdleTimeout{300};
    static constexpr std::chrono::seconds kPartialFrameTimeout{5};

    ServerAsyncSocket() = default;
    ~ServerAsyncSocket();
    ServerAsyncSocket(const ServerAsyncSocket&) = delete;
    ServerAsyncSocket& operator=(const ServerAsyncSocket&) = delete;

    // The serving document's facade (both sockets), the dialog and the connection socket (the
    // listening socket).
    void SetDocument(CDevice* device) { m_device = device; }
    void SetDialog(ServerStatusPort* dialog) { m_dialog = dialog; }
    void SetConnection(ServerAsyncSocket* connection);

    // Listening socket: a stream socket bound to `address`:`port`, then listening. False on failure.
    bool Create(int port, uint32_t address);
    bool Listen(int backlog);
    // Listening socket readable: takes the connection into the connection socket.
    void OnAccept();
    // Connection socket readable: takes up to 512 bytes and answers every complete request.
    void OnReceive();
    // The peer closed: the connection socket is made anew, unconnected, awaiting the next client.
    void OnClose();
    // Both directions shut down, then the descriptor closed.
    void ShutDownAndClose();
    // Connection socket, called periodically: closes a connection past either time-out, as a peer's
    // close would. The clock is replaceable for tests.
    void CheckTimeouts();
    void SetClock(std::function<Clock::time_point()> now) { m_now = std::move(now); }

    int Fd() const { return m_fd; }
    const std::string& StatusText() const { return m_statusText; }

private:
    void postStatus(const char* text);
    void answerBuffered();
    void send(ByteView bytes);
    void close();
    // The connection's peer has closed its side (or the connection broke).
    bool peerGone() const;

    std::string m_statusText;
    ServerStatusPort* m_dialog = nullptr;
    CDevice* m_device = nullptr;
    FrameBuffer m_receive;
    ServerAsyncSocket* m_connection = nullptr; // listening socket: where connections go
    ServerAsyncSocket* m_listener = nullptr;   // connection socket: its listening socket
    int m_fd = -1;
    std::function<Clock::time_point()> m_now = [] { return Clock::now(); };
    Clock::time_point m_lastReceived;  // accept, then the last bytes received
    Clock::time_point m_partialSince;  // when the bytes still buffered began to wait
    bool m_partial = false;
};

} // namespace corvane
