/*
 * Lets a TCP client wait for its connect inside a modal Qt dialog. RunConnectWait places a
 * WaitSocket between the client socket and the dialog: the dialog asks it to start the connect, a
 * write notifier or a timer reports the outcome to the socket, and EndWait passes the result on to
 * the dialog. Socket error texts take a separate path to a message box on the UI thread.
 */
#include "corvane/ui/remote/QtRemoteClientPort.h"

#include "corvane/acquisition/remote/CClientAsyncSocket.h"
#include "corvane/ui/dialogs/CDialogWaitNetConnect.h"

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cerrno>

namespace corvane {

namespace {

// The client's socket as the wait dialog drives it: the dialog starts the connect, the socket's
// writable notification (or the time-out) delivers the connect notification, which ends the dialog.
class WaitSocket : public NetConnectSocket, public ConnectWaiter {
public:
    explicit WaitSocket(CClientAsyncSocket& socket) : m_socket(socket) { m_socket.SetWaitDialog(this); }
    ~WaitSocket() override { m_socket.SetWaitDialog(nullptr); }

    uint32_t ServerAddress() const override { return m_socket.Address(); }
    int ServerPort() const override { return m_socket.Port(); }
    void SetLastError(int error) override { m_socket.SetLastError(error); }
    void SetWaitDialog(CDialogWaitNetConnect* dialog) override { m_dialog = dialog; }
    int StartConnect(const std::string&, int) override
    {
        const int error = m_socket.StartConnect();
        if (error != 0) { // failed at once: the notification still ends the wait, after the call
            // The dialog must be registered by now: it is the timer's context, so a pending call
            // dies with it.
            QTimer::singleShot(0, m_dialog, [this, error] { m_socket.OnConnect(error); });
            return error;
        }
        m_notifier = std::make_unique<QSocketNotifier>(m_socket.Fd(), QSocketNotifier::Write);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_dialog, [this] { finish(m_socket.ConnectResult()); });
        QTimer::singleShot(QtRemoteClientPort::kConnectTimeoutMs, m_dialog, [this] { finish(ETIMEDOUT); });
        return 0;
    }
    void EndWait(int result) override
    {
        if (m_dialog)
            m_dialog->OnConnectResult(result == CClientAsyncSocket::kConnected);
    }

private:
    void finish(int error)
    {
        // The notifier doubles as the pending flag: whichever of the writable signal and the 5000
        // ms timer comes first clears it, and the later one returns here, so the socket gets one
        // result.
        if (!m_notifier)
            return;
        m_notifier.reset();
        m_socket.OnConnect(error);
    }

    CClientAsyncSocket& m_socket;
    CDialogWaitNetConnect* m_dialog = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

bool onUiThread() { return qApp && QThread::currentThread() == qApp->thread(); }

} // namespace

void QtRemoteClientPort::install(QWidget* mainWindow)
{
    m_mainWindow = mainWindow;
    SetRemoteClientPort(this);
}

QtRemoteClientPort::~QtRemoteClientPort()
{
    if (GetRemoteClientPort() == this)
        SetRemoteClientPort(nullptr);
}

std::optional<int> QtRemoteClientPort::RunConnectWait(CClientAsyncSocket& socket)
{
    if (!onUiThread())
        return std::nullopt;
    // Declared before the dialog so that it is destroyed after it: the dialog was given its
    // address.
    WaitSocket wait(socket);
    CDialogWaitNetConnect dialog(m_mainWindow, &wait);
    return dialog.exec();
}

// Worker threads never open windows: their message box is queued to the UI thread.
void QtRemoteClientPort::ShowSocketError(const std::string& text)
{
    if (!qApp)
        return;
    // The weak pointer is copied into the queued call, so a main window destroyed in the meantime
    // gives a box without a parent.
    QPointer<QWidget> parent = m_mainWindow;
    auto show = [parent, message = QString::fromStdString(text)] {
        QMessageBox::warning(parent, QApplication::applicationName(), message);
    };
    if (onUiThread())
        show();
    else
        QMetaObject::invokeMethod(qApp, show, Qt::QueuedConnection);
}

} // namespace corvane
