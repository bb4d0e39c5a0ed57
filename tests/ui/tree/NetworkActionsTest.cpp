// The settings tree's Network Settings group: the remote-access settings dialog on the document's
// address and ports, and the network server, which needs the USB interface.

#include "tests/ui/tree/TreeFixture.h"

#include "corvane/ui/remote/CNetworkServerDialog.h"
#include "corvane/ui/remote/CNetworkSetupDialog.h"

#include <QComboBox>
#include <QTimer>

namespace corvane::test {
namespace {

using G = CLeftView::Group;

TEST_F(TreeTest, ConfigureRemoteAccessEditsTheDocumentsClientPort)
{
    doc->hideNetworkControls = 0;
    build();
    std::vector<int> templates;
    tree->setModalRunner([&](QDialog& dialog) {
        auto* d = dynamic_cast<IdDialog*>(&dialog);
        templates.push_back(d ? d->templateId() : -1);
        d->itemAs<QComboBox>(CNetworkSetupDialog::kPortCombo)->setEditText(QStringLiteral("50123"));
        return d->OnOK() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    choose(G::kNetwork, "Configure remote access");
    EXPECT_EQ(templates, std::vector<int>{CNetworkSetupDialog::kTemplate});
    EXPECT_EQ(doc->clientPortNumber, 50123);
    EXPECT_EQ(tree->currentItem(), group(G::kNetwork));
    EXPECT_TRUE(link.applied.empty()) << "no recompute";
    EXPECT_TRUE(ui.shownIds().empty());
}

TEST_F(TreeTest, AcceptRemoteConnectionsServesOnlyOverUsb)
{
    doc->hideNetworkControls = 0;
    build();
    doc->interfaceTypeId = 2;
    choose(G::kNetwork, "Accept Remote Connections");
    EXPECT_EQ(ui.shownIds(), std::vector<int>{488});
    EXPECT_TRUE(dialogs.empty());

    // On USB the server dialog runs modally over the tree; "Stop" ends it.
    doc->interfaceTypeId = 1;
    doc->clientPortNumber = 0; // any free port
    std::vector<bool> servers;
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* d = dynamic_cast<CNetworkServerDialog*>(QApplication::activeModalWidget())) {
            servers.push_back(d->parentWidget() == tree.get());
            d->OnStop();
        }
    });
    closer.start();
    choose(G::kNetwork, "Accept Remote Connections");
    EXPECT_EQ(servers, std::vector<bool>{true});
    EXPECT_EQ(ui.shownIds(), std::vector<int>{488});
    EXPECT_EQ(tree->currentItem(), group(G::kNetwork));
    EXPECT_TRUE(link.applied.empty());
}

} // namespace
} // namespace corvane::test
