#pragma once
// The TCP client's stream socket (POSIX, IPv4): created non-blocking so that a connect can be waited
// for (by the connect wait dialog, or with a time-out), then switched to blocking for the
// request-reply exchange. Owned by RemoteDeviceClient; used by one thread at a time.

#include "platform/base/ByteOrder.h"

#include <chrono>
#include <cstdint>

namespace corvane {

// What ends the wait for a connect: the connect wait dialog (1 connected, 2 failed).
class ConnectWaiter {
public:
    virtual ~ConnectWaiter() = default;
    virtual void EndWait(int result) = 0;
};

class CClientAsyncSocket {
public:
    static constexpr int kConnected = 1;
    static constexpr int kConnectFailed = 2;

    CClientAsyncSocket(uint32_t address, int port) : m_address(address), m_port(port) {}
    ~CClientAsyncSocket();
    CClientAsyncSocket(const CClientAsyncSocket&) = delete;
    CClientAsyncSocket& operator=(const CClientAsyncSocket&) = delete;

    // A non-blocking stream socket; false with the error in LastError().
    bool Create();
    // Starts connecting to the address and port; 0 when connected or under way, else the error.
    int StartConnect();
    // The pending error of a finished connect attempt (0 connected).
    int ConnectResult() const;
    // The connect notification: ends the wait (1 for no error, 2 for an error) and reports an error.
    void OnConnect(int error);
    // Without a wait dialog: waits up to `timeout` for the connect and runs OnConnect; true connected.
    bool WaitConnected(std::chrono::milliseconds timeout);
    // Blocking mode for the exchange.
    bool MakeBlocking();
    // Sends every byte; 0, or the error.
    int SendAll(ByteView bytes);
    // Waits up to `timeout` for bytes: the count received (0: the peer closed), or -1 with *error
    // (ETIMEDOUT when nothing came).
    long Receive(uint8_t* into, size_t capacity, std::chrono::milliseconds timeout, int* error);
    void Close();

    int Fd() const { return m_fd; }
    uint32_t Address() const { return m_address; }
    int Port() const { return m_port; }
    int LastError() const { return m_lastError; }
    void SetLastError(int error) { m_lastError = error; }
    void SetWaitDialog(ConnectWaiter* waiter) { m_waitDialog = waiter; }

private:
    ConnectWaiter* m_waitDialog = nullptr;
    uint32_t m_address;
    int m_port;
    int m_lastError = -1; // -1 before the connect, then 0 or the connect call's error
    int m_fd = -1;
};

} // namespace corvane
