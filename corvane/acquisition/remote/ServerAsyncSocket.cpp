/*
 * Serves one remote client over TCP with two instances of the same class: the listening one
 * accepts, the connection one receives and answers. OnAccept puts the accepted descriptor into the
 * connection socket, OnReceive appends bytes to its buffer, and answerBuffered scans that buffer,
 * passes complete frames to AnswerRemoteFrame and sends each reply before the next scan. A
 * descriptor of -1 means unconnected, and that is what lets the next client in. Status texts are
 * kept on the connection socket and announced through the listener's dialog.
 */
#include "corvane/acquisition/remote/ServerAsyncSocket.h"

#include "corvane/acquisition/remote/RemoteRequestHandler.h"
#include "platform/base/Log.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace corvane {

namespace {

constexpr const char* kStatusConnected = "Client Connected";
constexpr const char* kStatusAcceptFailed = "Cannot Accept Connection";
constexpr const char* kStatusIdle = "Idle: Awaiting connection";
constexpr const char* kStatusError = "Communications Error";
// A reply the client does not take within this time is dropped (the UI thread must not stall).
constexpr int kSendTimeoutMs = 1000;

} // namespace

ServerAsyncSocket::~ServerAsyncSocket() { close(); }

void ServerAsyncSocket::SetConnection(ServerAsyncSocket* connection)
{
    m_connection = connection;
    if (connection)
        connection->m_listener = this;
}

bool ServerAsyncSocket::Create(int port, uint32_t address)
{
    close();
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    // Lets the port be bound again while connections of an earlier server linger in TIME_WAIT.
    const int on = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(uint16_t(port));
    at.sin_addr.s_addr = htonl(address);
    if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0) {
        logMessage("remote", "cannot serve on port %d: %s", port, std::strerror(errno));
        close();
        return false;
    }
    return true;
}

bool ServerAsyncSocket::Listen(int backlog) { return m_fd >= 0 && ::listen(m_fd, backlog) == 0; }

// One client at a time: a second one is refused while the first is served.
void ServerAsyncSocket::OnAccept()
{
    if (!m_connection)
        return;
    const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    // A client that left and came straight back: its old connection's close may not have been
    // handled yet.
    if (fd >= 0 && m_connection->m_fd >= 0 && m_connection->peerGone())
        m_connection->OnClose();
    // The refused client is accepted and closed at once; left in the queue, it would keep the
    // listening descriptor readable.
    if (fd < 0 || m_connection->m_fd >= 0) {
        if (fd >= 0)
            ::close(fd);
        m_connection->postStatus(kStatusAcceptFailed);
        return;
    }
    m_connection->m_fd = fd;
    // Bytes of the previous client can remain after an error close and would otherwise be read as
    // the start of this client's first frame.
    m_connection->m_receive.Clear();
    m_connection->m_lastReceived = m_connection->m_now();
    m_connection->m_partial = false;
    m_connection->postStatus(kStatusConnected);
}

void ServerAsyncSocket::OnReceive()
{
    if (m_fd < 0)
        return;
    uint8_t chunk[kReceiveChunk];
    const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
    if (n < 0) {
        if (errno != EAGAIN && errno != EINTR) {
            postStatus(kStatusError);
            close();
        }
        return;
    }
    if (n == 0) {
        OnClose();
        return;
    }
    const Clock::time_point now = m_now();
    m_lastReceived = now;
    m_receive.Append(ByteView(chunk, size_t(n)));
    answerBuffered();
    // answerBuffered may have closed the connection, and then nothing is waiting. The start time
    // is set only when waiting begins, so a client that sends one byte of a long frame each second
    // still meets the 5-second limit.
    const bool partial = m_fd >= 0 && !m_receive.View().empty();
    if (partial && !m_partial)
        m_partialSince = now;
    m_partial = partial;
}

void ServerAsyncSocket::CheckTimeouts()
{
    if (m_fd < 0)
        return;
    const Clock::time_point now = m_now();
    const bool idle = now - m_lastReceived >= kIdleTimeout;
    const bool stuck = m_partial && now - m_partialSince >= kPartialFrameTimeout;
    if (!idle && !stuck)
        return;
    logMessage("remote", "closing the client connection: %s", idle ? "nothing received for too long" : "a request left unfinished");
    ShutDownAndClose();
    m_receive.Clear();
    m_partial = false;
    postStatus(kStatusIdle);
}

void ServerAsyncSocket::answerBuffered()
{
    for (;;) {
        const FrameScan scan = ScanFrame(m_receive.View());
        if (scan.kind == FrameScan::kNeedMore)
            return;
        if (scan.kind == FrameScan::kFrame && m_device) {
            if (const auto reply = AnswerRemoteFrame(*m_device, m_receive.View().first(scan.size), scan))
                send(*reply);
        }
        if (m_fd < 0) // the client went away while a reply was sent
            return;
        // Consumed only now because the frame passed on is a view into this buffer. A raw read
        // request has L = 2, so 2 + 4 = 6 bytes go.
        m_receive.Consume(scan.size);
    }
}

void ServerAsyncSocket::send(ByteView bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of
        // SIGPIPE, which by default ends the process.
        const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n >= 0) {
            sent += size_t(n);
            continue;
        }
        pollfd p{m_fd, POLLOUT, 0};
        // EINTR retries at once; a full send buffer waits for room, up to 1000 ms for each wait
        // rather than for the whole reply.
        if ((errno != EAGAIN && errno != EINTR) || (errno == EAGAIN && ::poll(&p, 1, kSendTimeoutMs) <= 0)) {
            postStatus(kStatusError);
            close();
            return;
        }
    }
}

bool ServerAsyncSocket::peerGone() const
{
    // A zero time-out makes this a look without waiting; POLLHUP and POLLERR are reported without
    // being asked for.
    pollfd p{m_fd, POLLRDHUP, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR));
}

void ServerAsyncSocket::OnClose()
{
    close();
    m_receive.Clear();
    m_partial = false;
    postStatus(kStatusIdle);
}

void ServerAsyncSocket::ShutDownAndClose()
{
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_RDWR);
    close();
}

void ServerAsyncSocket::postStatus(const char* text)
{
    // The text is stored first because the notification carries only an id, and the dialog has to
    // fetch the text through StatusText.
    m_statusText = text;
    ServerStatusPort* dialog = m_listener ? m_listener->m_dialog : m_dialog;
    if (dialog)
        dialog->PostStatus(kServerStatusNotification);
}

void ServerAsyncSocket::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace corvane
