/*
 * Builds the main window: four tabbed pages working on one shared state. The constructor resets
 * the messages and loads the settings before it creates the pages, then hands tab changes to
 * activate, which lets the page coming to the front refresh itself. The Communicate and Download
 * pages keep a reference to the state, so it must outlive the sheet.
 */
#include "fendrel/app/FendrelSheet.h"

#include "fendrel/app/FendrelUi.h"
#include "fendrel/core/FendrelText.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

namespace corvane::fendrel {

namespace {

// Blocks until closed; the labels and the button belong to the dialog through its layout and go
// with it.
void showAbout(QWidget* parent)
{
    QDialog about(parent);
    about.setObjectName(QStringLiteral("100"));
    auto* layout = new QVBoxLayout(&about);
    layout->addWidget(new QLabel(QStringLiteral("Fendrel Version 2.12")));
    layout->addWidget(new QLabel(QStringLiteral(
        "USB Configuration program for Brek VNA.\nThis program is designed to allow checking of\na Cypress FX2 or "
        "FX2LP interface board that\nis to be used with the Brek VNA.")));
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok);
    layout->addWidget(ok);
    QObject::connect(ok, &QDialogButtonBox::accepted, &about, &QDialog::accept);
    about.exec();
}

} // namespace

FendrelSheet::FendrelSheet(FendrelState& state, Profile& profile, QWidget* parent) : QWidget(parent)
{
    // Messages edited in an earlier sheet are discarded, while the settings come from the profile.
    // The selection is made from those settings, so it has to follow the load.
    state.rawPort = RawPortMessage{};
    state.setMessages = SetMessages{};
    LoadSettings(profile, state.settings);
    state.selectObjectFromSettings();

    setWindowTitle(QStringLiteral("Brek VNA USB Interface Control V2.12"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget;
    layout->addWidget(m_tabs);
    m_communicate = new CommunicatePage(state);
    m_download = new DownloadPage(state);
    m_program = new ProgramPage(state);
    m_setup = new SetupPage(state, profile);
    // The tab order must match the case numbers in activate.
    m_tabs->addTab(m_communicate, QStringLiteral("Communicate with Adapter"));
    m_tabs->addTab(m_download, QStringLiteral("Download Program"));
    m_tabs->addTab(m_program, QStringLiteral("Program FX2 Chip EEPROM"));
    m_tabs->addTab(m_setup, QStringLiteral("Setup"));
    connect(m_tabs, &QTabWidget::currentChanged, this, &FendrelSheet::activate);
    // Adding the first tab made it current before the connection existed, so the first page needs
    // this explicit call.
    activate(0);

    // The window menu's About entry, when the string table has its text.
    const QString aboutText = qtext(kIdAboutMenu);
    if (!aboutText.isEmpty()) {
        auto* about = new QAction(aboutText, this);
        about->setData(0x10);
        connect(about, &QAction::triggered, this, [this] { showAbout(this); });
        addAction(about);
        // Makes Qt build the context menu from the widget's own actions, here the About entry.
        setContextMenuPolicy(Qt::ActionsContextMenu);
    }
}

void FendrelSheet::activate(int index)
{
    switch (index) {
    case 0:
        m_communicate->onSetActive();
        break;
    case 1:
        m_download->onSetActive();
        break;
    case 2:
        m_program->onSetActive();
        break;
    case 3:
        m_setup->onSetActive();
        break;
    // Qt passes -1 when no tab is current, and no page is activated then.
    default:
        break;
    }
}

} // namespace corvane::fendrel
