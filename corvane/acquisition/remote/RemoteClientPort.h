#pragma once
// What the TCP client asks of the user interface: the connect wait dialog and the message box for a
// socket error. Registered once by the Qt application (process-wide, it outlives every client);
// without one the client connects with a time-out and socket errors are only logged.

#include <optional>
#include <string>

namespace corvane {

class CClientAsyncSocket;

class RemoteClientPort {
public:
    virtual ~RemoteClientPort() = default;
    // Runs the connect wait dialog for `socket`, which starts the connect; the socket's connect
    // notification ends it. The dialog's result (1 connected; 2 failed or cancelled), or nothing
    // when the dialog cannot run on the calling thread: the client then waits on its own.
    virtual std::optional<int> RunConnectWait(CClientAsyncSocket& socket) = 0;
    // The system's text of a socket error, for a message box. Any thread.
    virtual void ShowSocketError(const std::string& text) = 0;
};

void SetRemoteClientPort(RemoteClientPort* port);
RemoteClientPort* GetRemoteClientPort();

// Logs the system's text for `error` and hands it to the registered port.
void ReportSocketError(int error);

} // namespace corvane
