#pragma once
// "Network connection" (template 201): waits while the TCP client connects. Modal; the client's
// connect notification ends it with 1 (connected) or 2 (failed), Cancel with Cancel.

#include "corvane/ui/base/IdDialog.h"

#include <cstdint>
#include <string>

namespace corvane {

class CDialogWaitNetConnect;

// The TCP client's socket object as the wait dialog uses it.
class NetConnectSocket {
public:
    virtual ~NetConnectSocket() = default;
    virtual uint32_t ServerAddress() const = 0; // IPv4, first octet in the top byte
    virtual int ServerPort() const = 0;
    virtual void SetLastError(int error) = 0;   // -1 before the connect, then 0 or the call's error
    virtual void SetWaitDialog(CDialogWaitNetConnect* dialog) = 0;
    // Starts an asynchronous connect; 0, or the error of a call that fails at once.
    virtual int StartConnect(const std::string& address, int port) = 0;
};

class CDialogWaitNetConnect : public IdDialog {
    Q_OBJECT
public:
    static constexpr int kConnected = 1;
    static constexpr int kFailed = 2;

    CDialogWaitNetConnect(QWidget* parent, NetConnectSocket* socket);

    // Run when the dialog is shown; does nothing without a socket.
    void StartConnect();
    // The socket's connect notification.
    void OnConnectResult(bool connected) { done(connected ? kConnected : kFailed); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    NetConnectSocket* m_socket;
};

// "%d.%d.%d.%d" from the top byte down.
std::string FormatIpv4(uint32_t address);

} // namespace corvane
