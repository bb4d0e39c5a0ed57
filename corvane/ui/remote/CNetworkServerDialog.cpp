/*
 * Runs a TCP server for the document's device while a modal dialog is open. Showing the dialog
 * creates a listening socket and one connection socket; Qt notifiers on their descriptors call
 * OnAccept and OnReceive from the UI event loop, and a one-second timer checks for time-outs.
 * After these calls watchConnection re-aims the connection's notifier, as the descriptor may have
 * changed. Stop, reject and the destructor end in stopServer, which removes the watchers before
 * the sockets they use.
 */
#include "corvane/ui/remote/CNetworkServerDialog.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/UiServices.h"
#include "platform/base/Log.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>

#include <arpa/inet.h>
#include <cstdlib>

namespace corvane {

namespace {
constexpr int kTextUsbOnly = 488;
constexpr int kInterfaceUsb = 1;
} // namespace

CNetworkServerDialog::CNetworkServerDialog(QWidget* parent, CCorvaneDoc& document)
    : IdDialog(parent, kTemplate), m_document(document)
{
    setWindowTitle(QStringLiteral("Network Server"));
    auto* status = new QGroupBox(QStringLiteral("Status"));
    (new QVBoxLayout(status))->addWidget(addItem(kStatusText, new QLabel(QStringLiteral("Idle, awaiting connection"))));
    auto* process = new QGroupBox(QStringLiteral("Current Process"));
    (new QVBoxLayout(process))->addWidget(addItem(kProcessText, new QLabel(QStringLiteral("Idle"))));
    auto* stop = addItem(kStopButton, new QPushButton(QStringLiteral("Stop")));
    connect(stop, &QPushButton::clicked, this, &CNetworkServerDialog::OnStop);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status);
    layout->addWidget(process);
    layout->addWidget(stop);
}

CNetworkServerDialog::~CNetworkServerDialog() { stopServer(); }

uint32_t CNetworkServerDialog::ServeAddress()
{
    const char* chosen = std::getenv("CORVANE_SERVE_ADDRESS");
    in_addr address{};
    if (!chosen || !*chosen)
        return kServeLoopback;
    if (::inet_pton(AF_INET, chosen, &address) != 1) {
        logMessage("remote", "CORVANE_SERVE_ADDRESS \"%s\" is no IPv4 address; serving this computer only", chosen);
        return kServeLoopback;
    }
    return ntohl(address.s_addr);
}

void CNetworkServerDialog::showEvent(QShowEvent* event)
{
    IdDialog::showEvent(event);
    // A dialog can be shown more than once; an existing listener means the sockets are set up and
    // must not be replaced under their notifiers.
    if (!m_listen)
        StartServer();
}

void CNetworkServerDialog::StartServer()
{
    m_listen = std::make_unique<ServerAsyncSocket>();
    m_connection = std::make_unique<ServerAsyncSocket>();
    m_listen->SetDocument(m_document.GetDevice());
    m_connection->SetDocument(m_document.GetDevice());
    m_listen->SetConnection(m_connection.get());
    m_listen->SetDialog(this);
    if (!m_listen->Create(m_document.clientPortNumber, ServeAddress()) || !m_listen->Listen(ServerAsyncSocket::kListenBacklog))
        return;
    m_listenNotifier = new QSocketNotifier(m_listen->Fd(), QSocketNotifier::Read, this);
    connect(m_listenNotifier, &QSocketNotifier::activated, this, [this] {
        m_listen->OnAccept();
        watchConnection();
    });
    m_timeoutTimer = new QTimer(this);
    connect(m_timeoutTimer, &QTimer::timeout, this, [this] {
        m_connection->CheckTimeouts();
        watchConnection();
    });
    m_timeoutTimer->start(1000);
}

// The connection socket's descriptor changes with every client: the notifier follows it.
void CNetworkServerDialog::watchConnection()
{
    const int fd = m_connection ? m_connection->Fd() : -1;
    if (m_connectionNotifier && int(m_connectionNotifier->socket()) == fd)
        return;
    if (m_connectionNotifier) { // may be the notifier whose signal runs now
        // Deleting a notifier inside its own signal is not allowed, so it is silenced here and
        // deleted once control is back in the event loop.
        m_connectionNotifier->setEnabled(false);
        m_connectionNotifier->deleteLater();
    }
    m_connectionNotifier = nullptr;
    if (fd < 0)
        return;
    m_connectionNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_connectionNotifier, &QSocketNotifier::activated, this, [this] {
        m_connection->OnReceive();
        watchConnection();
    });
}

void CNetworkServerDialog::PostStatus(int id)
{
    // The queued call runs later from the event loop, not inside the socket call that reported the
    // change, and Qt drops it if the dialog is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, id] {
            if (id == kServerStatusNotification)
                OnStatusNotification();
        },
        Qt::QueuedConnection);
}

void CNetworkServerDialog::OnStatusNotification()
{
    if (m_connection)
        itemAs<QLabel>(kStatusText)->setText(QString::fromStdString(m_connection->StatusText()));
}

void CNetworkServerDialog::stopServer()
{
    // The timer and notifiers go first because their handlers dereference the sockets. Nulling the
    // pointers lets the destructor run this again after OnStop without effect.
    delete m_timeoutTimer;
    m_timeoutTimer = nullptr;
    delete m_connectionNotifier;
    m_connectionNotifier = nullptr;
    delete m_listenNotifier;
    m_listenNotifier = nullptr;
    if (m_connection)
        m_connection->ShutDownAndClose();
    if (m_listen)
        m_listen->ShutDownAndClose();
    // The listener was given a raw pointer to the connection socket, so it is deleted first.
    m_listen.reset();
    m_connection.reset();
}

void CNetworkServerDialog::OnStop()
{
    stopServer();
    done(kStopButton);
}

void RunNetworkServerDialog(QWidget* parent, CCorvaneDoc& document, UiServices* ui)
{
    if (document.interfaceTypeId != kInterfaceUsb) {
        if (ui)
            ui->ShowMessage(kTextUsbOnly, kMbOk);
        return;
    }
    CNetworkServerDialog dialog(parent, document);
    dialog.exec();
}

} // namespace corvane
