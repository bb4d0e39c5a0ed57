/*
 * Edits the port number through an editable combo box that offers three presets and accepts typed
 * text. The constructor turns the caller's value into text, and OnOK converts the text back and
 * stores it through the same pointer, so the caller's integer must outlive the dialog.
 */
#include "corvane/ui/remote/CNetworkSetupDialog.h"

#include "platform/base/Cfmt.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace corvane {

CNetworkSetupDialog::CNetworkSetupDialog(QWidget* parent, const NetworkSettings& settings)
    : IdDialog(parent, kTemplate), m_settings(settings)
{
    setWindowTitle(QStringLiteral("Configure Network Settings"));
    m_portText = cfmt("%d", m_settings.clientPort ? int(*m_settings.clientPort) : 0);

    auto* group = new QGroupBox(QStringLiteral("Server Configuration"));
    auto* row = new QHBoxLayout(group);
    auto* port = addItem(kPortCombo, new QComboBox);
    port->setEditable(true);
    port->addItems({QStringLiteral("49152"), QStringLiteral("23"), QStringLiteral("80")});
    // Set after addItems, because filling an empty combo box selects its first entry and would
    // show 49152 instead of the current port.
    port->setEditText(QString::fromStdString(m_portText));
    row->addWidget(port);
    row->addWidget(new QLabel(QStringLiteral("Port Number")));

    auto* buttons = new QDialogButtonBox;
    auto* ok = addItem(1, buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole));
    auto* cancel = addItem(2, buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
}

// Decimal conversion as the C library's atoi does it: leading digits count, no number gives 0.
bool CNetworkSetupDialog::OnOK()
{
    // "80abc" gives 80 and an empty text gives 0. With a null clientPort the text is read but
    // nothing is stored.
    m_portText = itemAs<QComboBox>(kPortCombo)->currentText().toStdString();
    if (m_settings.clientPort)
        *m_settings.clientPort = int32_t(std::strtol(m_portText.c_str(), nullptr, 10));
    return true;
}

} // namespace corvane
