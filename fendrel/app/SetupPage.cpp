/*
 * Edits the settings held in the shared FendrelState. onSetActive copies them into the controls,
 * and the handlers connected in the constructor put changes straight back into memory, where other
 * pages use them; the Program page, for example, downloads the Vend_Ax filename set here. On this
 * page the profile is written only by saveSettings, so until then a change lives in memory alone.
 */
#include "fendrel/app/SetupPage.h"

#include "fendrel/app/FendrelUi.h"
#include "fendrel/app/FindDevicesDialog.h"
#include "fendrel/core/DeviceSession.h"
#include "fendrel/core/FendrelText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace corvane::fendrel {

namespace {

QGroupBox* group(const char* title, QWidget* a, QWidget* b = nullptr)
{
    auto* box = new QGroupBox(QString::fromUtf8(title));
    // Adding the widgets to this layout makes the box their parent, so they are deleted with it; b
    // may be null for a group with one control.
    auto* layout = new QHBoxLayout(box);
    layout->addWidget(a);
    if (b)
        layout->addWidget(b);
    return box;
}

} // namespace

SetupPage::SetupPage(FendrelState& state, Profile& profile, QWidget* parent)
    : QWidget(parent), m_state(state), m_profile(profile)
{
    setObjectName(QStringLiteral("132"));
    auto* layout = new QVBoxLayout(this);
    m_driver = withId(new QLineEdit, 1021);
    m_driver->setEnabled(false);
    auto* find = withId(new QPushButton(QStringLiteral("Find Devices")), 1027);
    layout->addWidget(group("USB Driver name", m_driver, find));
    m_vendAx = withId(new QLineEdit, 1023);
    auto* browse = withId(new QPushButton(QStringLiteral("Browse..")), 1024);
    layout->addWidget(group("Vend_Ax filename", m_vendAx, browse));
    m_config = withId(new QLineEdit, 1025);
    auto* reset = withId(new QPushButton(QStringLiteral("Reset Settings")), 1026);
    layout->addWidget(group("Configuration String", m_config, reset));

    auto* types = new QGroupBox(QStringLiteral("Interface Type"));
    auto* typeLayout = new QGridLayout(types);
    const char* const names[4] = {"Brek VNA interface", "HP-IB", "MSA", "Generic"};
    for (int t = 0; t < 4; ++t) {
        m_types[t] = withId(new QRadioButton(QString::fromUtf8(names[t])), 1040 + t);
        typeLayout->addWidget(m_types[t], t / 2, t % 2);
        // clicked comes from a user's choice and not from setChecked, so the refresh in
        // onSetActive does not replace the configuration string.
        connect(m_types[t], &QRadioButton::clicked, this, [this, t] { chooseInterfaceType(t); });
    }
    layout->addWidget(types);
    m_9912 = withId(new QCheckBox(QStringLiteral("9912")), 1038);
    m_9912->setEnabled(false);
    layout->addWidget(m_9912);
    auto* save = withId(new QPushButton(QStringLiteral("Save Settings")), 1022);
    layout->addWidget(save);
    layout->addStretch();

    connect(m_driver, &QLineEdit::editingFinished, this, [this] {
        const std::string text = m_driver->text().toStdString();
        // A name longer than the limit is not stored, as DeviceSession::open would refuse it; the
        // field then returns to the stored name.
        if (text.size() <= kMaxDriverNameLength)
            m_state.settings.usbDriverFilename = text;
        m_driver->setText(qtext(m_state.settings.usbDriverFilename));
    });
    connect(find, &QPushButton::clicked, this, &SetupPage::findDevices);
    connect(m_vendAx, &QLineEdit::editingFinished, this,
            [this] { m_state.settings.vendAxFilename = m_vendAx->text().toStdString(); });
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString path = fendrelUi().openFile(
            this, QStringLiteral("ENR Data File (*.hex);;Any File Extension (*.*)"), QStringLiteral("hex"));
        if (path.isEmpty())
            return;
        // setText does not send editingFinished, so the setting has to be assigned here as well as
        // the field.
        m_state.settings.vendAxFilename = path.toStdString();
        m_vendAx->setText(path);
    });
    connect(m_config, &QLineEdit::editingFinished, this,
            [this] { m_state.settings.configString = m_config->text().toStdString(); });
    // Resets the configuration string alone, to the default for the current interface type and
    // 9912 flag.
    connect(reset, &QPushButton::clicked, this, [this] {
        m_state.settings.configString =
            DefaultConfigString(m_state.settings.interfaceType, m_state.settings.flag9912);
        m_config->setText(qtext(m_state.settings.configString));
    });
    connect(m_9912, &QCheckBox::clicked, this, [this] {
        // The stored flag is flipped and the box follows it. The configuration string is not
        // touched; Reset Settings or a click on an interface type brings in the default for the
        // new flag.
        m_state.settings.flag9912 = !m_state.settings.flag9912;
        m_9912->setChecked(m_state.settings.flag9912);
    });
    connect(save, &QPushButton::clicked, this, &SetupPage::saveSettings);
}

void SetupPage::onSetActive()
{
    const FendrelSettings& s = m_state.settings;
    m_driver->setText(qtext(s.usbDriverFilename));
    m_vendAx->setText(qtext(s.vendAxFilename));
    m_config->setText(qtext(s.configString));
    m_9912->setEnabled(s.support9912);
    m_9912->setChecked(s.flag9912);
    // Qt refuses to uncheck the checked button of an exclusive group. With exclusivity off, each
    // button can be set by itself, and an interfaceType outside 0 to 3 leaves all four clear. It
    // is turned on again afterwards so that clicks stay exclusive.
    for (int t = 0; t < 4; ++t)
        m_types[t]->setAutoExclusive(false);
    for (int t = 0; t < 4; ++t)
        m_types[t]->setChecked(s.interfaceType == t);
    for (int t = 0; t < 4; ++t)
        m_types[t]->setAutoExclusive(true);
}

// Replaces a configuration string typed by hand, even when the type clicked is the one already
// selected.
void SetupPage::chooseInterfaceType(int type)
{
    m_state.settings.interfaceType = type;
    m_state.settings.configString = DefaultConfigString(type, m_state.settings.flag9912);
    m_config->setText(qtext(m_state.settings.configString));
}

void SetupPage::findDevices()
{
    // The dialog works on m_state and does not know this page's controls, so the driver name is
    // read back from the settings after OK.
    FindDevicesDialog dialog(m_state, this);
    if (dialog.exec() == QDialog::Accepted)
        m_driver->setText(qtext(m_state.settings.usbDriverFilename));
}

bool SetupPage::saveSettings()
{
    if (SaveSettings(m_profile, m_state.settings))
        return true;
    fendrelUi().message(this, kIdCannotSave);
    return false;
}

} // namespace corvane::fendrel
