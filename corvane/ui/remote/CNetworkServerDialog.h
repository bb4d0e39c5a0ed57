#pragma once
// "Network Server" (dialog 186): serves this instance's USB hardware over TCP while it is open and
// shows the connection's status. Modal, on the caller's stack, UI thread: the two server sockets
// are made when the dialog is shown and deleted by "Stop"; their descriptors are watched here.

#include "corvane/acquisition/remote/ServerAsyncSocket.h"
#include "corvane/ui/base/IdDialog.h"

#include <memory>

class QSocketNotifier;
class QTimer;

namespace corvane {

class CCorvaneDoc;
class UiServices;

class CNetworkServerDialog : public IdDialog, public ServerStatusPort {
    Q_OBJECT
public:
    static constexpr int kTemplate = 186;
    static constexpr int kStatusText = 1110;
    static constexpr int kProcessText = 1111;
    static constexpr int kStopButton = 2;

    CNetworkServerDialog(QWidget* parent, CCorvaneDoc& document);
    ~CNetworkServerDialog() override;

    // Makes both sockets and listens on "Client Port Number" (run when the dialog is shown). A port
    // that cannot be opened leaves no listener and says nothing.
    void StartServer();
    // Shuts both sockets down, deletes them and closes the dialog.
    void OnStop();
    // Command 32896: the status text := the connection socket's.
    void OnStatusNotification();
    // The sockets' notification: queued to the dialog as a posted command would be.
    void PostStatus(int id) override;
    bool Serving() const { return m_listen != nullptr; }
    // The address served: the user's choice in CORVANE_SERVE_ADDRESS (dotted IPv4, "0.0.0.0" for
    // every interface), else this computer only.
    static uint32_t ServeAddress();

    void reject() override { OnStop(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void watchConnection();
    void stopServer();

    CCorvaneDoc& m_document;
    std::unique_ptr<ServerAsyncSocket> m_listen;
    std::unique_ptr<ServerAsyncSocket> m_connection;
    QSocketNotifier* m_listenNotifier = nullptr;
    QSocketNotifier* m_connectionNotifier = nullptr;
    QTimer* m_timeoutTimer = nullptr; // the connection's time-outs, checked each second
};

// The settings tree's entry: the server runs only on the USB interface, else message 488.
void RunNetworkServerDialog(QWidget* parent, CCorvaneDoc& document, UiServices* ui);

} // namespace corvane
