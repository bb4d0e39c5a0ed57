#pragma once
// The Qt side of the TCP client: runs the "Network connection" wait dialog while the client connects
// (UI thread only; elsewhere the client waits on its own) and shows socket errors in a message box
// on the UI thread. One instance, registered with the client layer by install() for the program's
// life; owned by the application.

#include "corvane/acquisition/remote/RemoteClientPort.h"

#include <QPointer>
#include <QWidget>

namespace corvane {

class QtRemoteClientPort : public RemoteClientPort {
public:
    // A connect not finished by then fails as a time-out.
    static constexpr int kConnectTimeoutMs = 5000;

    // Registers this port; the dialogs are parented to `mainWindow` (may be null).
    void install(QWidget* mainWindow);
    ~QtRemoteClientPort() override;

    std::optional<int> RunConnectWait(CClientAsyncSocket& socket) override;
    void ShowSocketError(const std::string& text) override;

private:
    QPointer<QWidget> m_mainWindow;
};

} // namespace corvane
