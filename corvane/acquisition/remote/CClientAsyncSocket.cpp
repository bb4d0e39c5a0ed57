/*
 * Wraps the POSIX calls of one TCP connection and hands failures back as errno values. Create has
 * to succeed before StartConnect, which may return while the connect is still in progress; the
 * outcome then goes through OnConnect, which WaitConnected calls itself when there is no dialog.
 * MakeBlocking comes after that, and SendAll and Receive carry the traffic until Close.
 */
#include "corvane/acquisition/remote/CClientAsyncSocket.h"

#include "corvane/acquisition/remote/RemoteClientPort.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace corvane {

namespace {

int pollFor(int fd, short events, std::chrono::milliseconds timeout)
{
    // Above 0 means ready, which includes an error or hang-up on the socket; 0 is a time-out;
    // below 0 leaves the reason in errno.
    pollfd p{fd, events, 0};
    int n;
    do
        n = ::poll(&p, 1, int(timeout.count()));
    while (n < 0 && errno == EINTR);
    return n;
}

} // namespace

CClientAsyncSocket::~CClientAsyncSocket() { Close(); }

bool CClientAsyncSocket::Create()
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        m_lastError = errno;
        return false;
    }
    return true;
}

int CClientAsyncSocket::StartConnect()
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(m_port));
    to.sin_addr.s_addr = htonl(m_address);
    if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 || errno == EINPROGRESS)
        return 0;
    return errno;
}

int CClientAsyncSocket::ConnectResult() const
{
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    return error;
}

void CClientAsyncSocket::OnConnect(int error)
{
    if (error != 0)
        m_lastError = error;
    if (m_waitDialog)
        m_waitDialog->EndWait(error == 0 ? kConnected : kConnectFailed);
    if (error != 0)
        ReportSocketError(error);
}

bool CClientAsyncSocket::WaitConnected(std::chrono::milliseconds timeout)
{
    const int ready = pollFor(m_fd, POLLOUT, timeout);
    // A refused connect also makes the socket writable, so readiness alone proves nothing and the
    // pending socket error decides.
    const int error = ready > 0 ? ConnectResult() : ready == 0 ? ETIMEDOUT : errno;
    OnConnect(error);
    return error == 0;
}

bool CClientAsyncSocket::MakeBlocking()
{
    const int flags = ::fcntl(m_fd, F_GETFL);
    return flags >= 0 && ::fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

int CClientAsyncSocket::SendAll(ByteView bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, so the loop resumes at `sent`. MSG_NOSIGNAL turns
        // a closed peer into EPIPE instead of a SIGPIPE, which by default ends the process.
        const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        sent += size_t(n);
    }
    return 0;
}

long CClientAsyncSocket::Receive(uint8_t* into, size_t capacity, std::chrono::milliseconds timeout, int* error)
{
    const int ready = pollFor(m_fd, POLLIN, timeout);
    if (ready <= 0) {
        *error = ready == 0 ? ETIMEDOUT : errno;
        return -1;
    }
    ssize_t n;
    do
        n = ::recv(m_fd, into, capacity, 0);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        *error = errno;
    return long(n);
}

void CClientAsyncSocket::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Makes a second Close, such as the destructor's, do nothing.
    m_fd = -1;
}

} // namespace corvane
