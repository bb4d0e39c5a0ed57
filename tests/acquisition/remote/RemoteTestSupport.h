#pragma once
// Loopback helpers for the TCP link tests: a serving socket pair run on a thread of its own (as the
// server dialog's notifications would run it on the UI thread), a free port, a raw peer, and a
// feeder that writes bytes in random chunk sizes.

#include "corvane/acquisition/device/CDevice.h"
#include "corvane/acquisition/remote/ServerAsyncSocket.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace corvane::test {

inline int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(kServeLoopback);
    ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at);
    socklen_t length = sizeof at;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length);
    ::close(fd);
    return ntohs(at.sin_port);
}

// Records the status texts the connection socket posts, in order.
struct StatusLog : ServerStatusPort {
    void PostStatus(int id) override
    {
        std::lock_guard lock(mutex);
        ids.push_back(id);
        texts.push_back(connection ? connection->StatusText() : std::string());
    }
    std::vector<std::string> snapshot()
    {
        std::lock_guard lock(mutex);
        return texts;
    }
    std::mutex mutex;
    std::vector<int> ids;
    std::vector<std::string> texts;
    const ServerAsyncSocket* connection = nullptr;
};

// The listening and the connection socket, given `device` and watched by one thread.
class LoopbackServer {
public:
    LoopbackServer(CDevice& device, int port) : m_port(port)
    {
        m_listen.SetDocument(&device);
        m_connection.SetDocument(&device);
        m_listen.SetConnection(&m_connection);
        m_listen.SetDialog(&status);
        status.connection = &m_connection;
        listening = m_listen.Create(port, kServeLoopback) && m_listen.Listen(ServerAsyncSocket::kListenBacklog);
        m_thread = std::thread([this] { run(); });
    }
    ~LoopbackServer() { stop(); }
    // Ends the watching thread, then both sockets; a client waiting for a reply sees the close.
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        m_connection.ShutDownAndClose();
        m_listen.ShutDownAndClose();
    }
    int port() const { return m_port; }

    StatusLog status;
    bool listening = false;

private:
    void run()
    {
        while (!m_stop) {
            pollfd fds[2] = {{m_listen.Fd(), POLLIN, 0}, {m_connection.Fd(), POLLIN, 0}};
            if (::poll(fds, 2, 10) <= 0)
                continue;
            if (fds[0].revents & POLLIN)
                m_listen.OnAccept();
            if (fds[1].revents & (POLLIN | POLLHUP | POLLERR))
                m_connection.OnReceive();
        }
    }

    ServerAsyncSocket m_listen;
    ServerAsyncSocket m_connection;
    int m_port;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A plain blocking TCP peer on loopback.
class RawPeer {
public:
    ~RawPeer()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool connectTo(int port)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(uint16_t(port));
        to.sin_addr.s_addr = htonl(kServeLoopback);
        timeval tv{2, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        return ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    // Writes `bytes` in random chunks of 1 to 9 bytes with short pauses, so that the reader sees
    // frames split at every offset.
    void sendChunked(const std::vector<uint8_t>& bytes, std::mt19937& random)
    {
        std::uniform_int_distribution<size_t> size(1, 9);
        for (size_t at = 0; at < bytes.size();) {
            const size_t n = std::min(size(random), bytes.size() - at);
            ::send(fd, bytes.data() + at, n, MSG_NOSIGNAL);
            at += n;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    // Exactly `count` bytes, or fewer when the peer closes or 2 s pass.
    std::vector<uint8_t> receive(size_t count)
    {
        std::vector<uint8_t> out(count);
        size_t got = 0;
        while (got < count) {
            const ssize_t n = ::recv(fd, out.data() + got, count - got, 0);
            if (n <= 0)
                break;
            got += size_t(n);
        }
        out.resize(got);
        return out;
    }
    int fd = -1;
};

} // namespace corvane::test
