/*
 * Shows a small window with a Cancel button and starts the socket's connect when the window is
 * shown. The socket is given this dialog so that its result can come back through OnConnectResult,
 * which closes the window.
 */
#include "corvane/ui/dialogs/CDialogWaitNetConnect.h"

#include "platform/base/Cfmt.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

namespace {
constexpr int kTemplate = 201;
} // namespace

std::string FormatIpv4(uint32_t a)
{
    // Each shift brings one octet down to the low byte: 0xC0A80001 gives 192.168.0.1.
    return cfmt("%d.%d.%d.%d", int(a >> 24), int((a >> 16) & 0xFF), int((a >> 8) & 0xFF), int(a & 0xFF));
}

CDialogWaitNetConnect::CDialogWaitNetConnect(QWidget* parent, NetConnectSocket* socket)
    : IdDialog(parent, kTemplate), m_socket(socket)
{
    setWindowTitle(QStringLiteral("Network connection"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Attempting to connect to the remote VNA")));
    auto* cancel = addItem(2, new QPushButton(QStringLiteral("Cancel")));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(cancel);
}

void CDialogWaitNetConnect::StartConnect()
{
    if (!m_socket)
        return;
    m_socket->SetLastError(-1);
    const std::string address = FormatIpv4(m_socket->ServerAddress());
    // The socket must know the dialog before the connect starts, or an early result would have
    // nowhere to go.
    m_socket->SetWaitDialog(this);
    m_socket->SetLastError(m_socket->StartConnect(address, m_socket->ServerPort()));
}

void CDialogWaitNetConnect::showEvent(QShowEvent* event)
{
    IdDialog::showEvent(event);
    StartConnect();
}

} // namespace corvane
