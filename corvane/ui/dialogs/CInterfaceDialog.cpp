/*
 * Lets the user choose how the instrument is connected and edits the settings that go with it. The
 * values live outside the dialog, behind the pointers in InterfacePlaces, and a null pointer means
 * that setting is neither shown nor stored. The constructor builds the controls and then loads
 * them through showStoredValues. OnOK checks the entries first, asks about a plugin if Custom is
 * chosen, and only then writes, so a refused dialog changes none of these places.
 */
#include "corvane/ui/dialogs/CInterfaceDialog.h"

#include "corvane/ui/dialogs/CDialogWaitNetConnect.h"
#include "corvane/ui/dialogs/DialogMessage.h"
#include "corvane/acquisition/device/CDevice.h"
#include "corvane/acquisition/device/PluginApproval.h"
#include "corvane/res/StringTable.h"
#include "platform/base/Cfmt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <cmath>
#include <cstdlib>

namespace corvane {

namespace {

constexpr int kTemplate = 167;
// One for each interface type, kDeviceUsb to kDevicePlugin in order.
constexpr int kInterfaceRadios[4] = {1052, 1053, 1054, 1055};
constexpr int kAddress = 1019;
constexpr int kPortName = 1018;
constexpr int kDriverRadios[2] = {1167, 1168};
constexpr int kTimeout = 1170;
constexpr int kRemoteAddress = 1050;
constexpr int kRemotePort = 1109;
constexpr int k9912 = 1382;
constexpr int kInstance = 1391;

constexpr int kMsgNoInterface = 347;
constexpr int kMsgNonStandardAddress = 363;
constexpr int kMsgTimeoutLimits = 717;
constexpr double kMinTimeoutMs = 1.0;
constexpr double kMaxTimeoutMs = 100000.0;

// Returns the position in ids, not the control number, or -1 when no button is checked; callers
// turn the position into the stored value.
int checkedIndex(const IdDialog& d, const int* ids, int count)
{
    for (int i = 0; i < count; ++i)
        if (d.itemAs<QRadioButton>(ids[i])->isChecked())
            return i;
    return -1;
}

} // namespace

// Reads hexadecimal with or without the 0x prefix and ignores blanks, so "0x378" and " 378 " both
// give 888. Returns -1 for empty text, for text without a leading hexadecimal number and for
// values too large for an int.
int ParsePortAddress(const std::string& text)
{
    std::string s;
    for (char c : text)
        if (c != ' ' && c != '\t')
            s += char(std::tolower(static_cast<unsigned char>(c)));
    if (s.empty())
        return -1;
    char* end = nullptr;
    const unsigned long value = std::strtoul(s.c_str(), &end, 16);
    if (end == s.c_str() || value > 0x7FFFFFFFul)
        return -1;
    return int(value);
}

uint32_t ParseIpv4(const std::string& text)
{
    uint32_t address = 0;
    size_t pos = 0;
    for (int octet = 0; octet < 4; ++octet) {
        const size_t dot = text.find('.', pos);
        const std::string field = text.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
        const auto value = parseInteger(field);
        address = (address << 8) | uint32_t(value && *value >= 0 && *value <= 255 ? *value : 0);
        // After the last field the position moves to the end of the text, where substr still
        // returns an empty string instead of throwing.
        pos = dot == std::string::npos ? text.size() : dot + 1;
    }
    return address;
}

CInterfaceDialog::CInterfaceDialog(QWidget* parent, UiServices* ui, const InterfacePlaces& places)
    : IdDialog(parent, kTemplate), m_ui(ui), m_places(places)
{
    setWindowTitle(QStringLiteral("Interface Configuration"));
    auto* layout = new QVBoxLayout(this);

    auto* kind = new QGroupBox(QStringLiteral("Interface"));
    auto* kindRow = new QHBoxLayout(kind);
    // A group of their own makes the four buttons exclude one another without touching the driver
    // pair.
    auto* kindGroup = new QButtonGroup(this);
    const char* kinds[4] = {"USB", "Parallel", "TCP/IP", "Custom"};
    for (int i = 0; i < 4; ++i) {
        auto* radio = addItem(kInterfaceRadios[i], new QRadioButton(QString::fromLatin1(kinds[i])));
        kindGroup->addButton(radio);
        kindRow->addWidget(radio);
    }
    layout->addWidget(kind);

    auto* form = new QFormLayout;
    auto* address = addItem(kAddress, new QComboBox);
    address->setEditable(true);
    address->addItems({QStringLiteral("0x278"), QStringLiteral("0x378"), QStringLiteral("0x3BC")});
    form->addRow(QStringLiteral("Port address"), address);
    auto* portName = addItem(kPortName, new QComboBox);
    for (int i = 1; i <= 9; ++i)
        portName->addItem(QString::fromLatin1(cfmt("LPT%d", i).c_str()));
    form->addRow(QStringLiteral("Port name"), portName);
    auto* driverRow = new QHBoxLayout;
    auto* driverGroup = new QButtonGroup(this);
    const char* drivers[2] = {"InpOut32", "WinIo"};
    for (int i = 0; i < 2; ++i) {
        auto* radio = addItem(kDriverRadios[i], new QRadioButton(QString::fromLatin1(drivers[i])));
        driverGroup->addButton(radio);
        driverRow->addWidget(radio);
    }
    form->addRow(QStringLiteral("Driver"), driverRow);
    form->addRow(QStringLiteral("ADC timeout (ms)"), addItem(kTimeout, new QLineEdit));
    auto* remote = addItem(kRemoteAddress, new QLineEdit);
    // Every part is optional so that a half-typed address is accepted while typing. Three digits
    // may exceed 255; ParseIpv4 turns such an octet into 0.
    remote->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^(\\d{1,3})?(\\.(\\d{1,3})?){0,3}$")), remote));
    form->addRow(QStringLiteral("Remote address"), remote);
    auto* port = addItem(kRemotePort, new QComboBox);
    port->setEditable(true);
    port->addItems({QStringLiteral("49152"), QStringLiteral("23"), QStringLiteral("80")});
    form->addRow(QStringLiteral("Port"), port);
    auto* dds = addItem(k9912, new QCheckBox(QStringLiteral("9912")));
    // The box is disabled, so it only displays the stored setting, which OnOK writes back as 0 or
    // 1.
    dds->setEnabled(false);
    form->addRow(QString(), dds);
    auto* instance = addItem(kInstance, new QComboBox);
    // The entries run from 0, so the list index is the instance number itself.
    for (int i = 0; i <= 9; ++i)
        instance->addItem(QString::number(i));
    form->addRow(QStringLiteral("USB instance"), instance);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    setControlId(buttons->button(QDialogButtonBox::Ok), 1);
    setControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Must come last, since it looks up the controls created above.
    showStoredValues();
}

void CInterfaceDialog::showStoredValues()
{
    const InterfacePlaces& p = m_places;
    // A stored type outside the known range leaves all four buttons unchecked, and OnOK then
    // refuses until one is chosen.
    if (p.interfaceType && *p.interfaceType >= kDeviceUsb && *p.interfaceType <= kDevicePlugin)
        itemAs<QRadioButton>(kInterfaceRadios[*p.interfaceType - kDeviceUsb])->setChecked(true);
    if (p.portAddress)
        itemAs<QComboBox>(kAddress)->setEditText(qtext(cfmt("0x%x", unsigned(*p.portAddress))));
    if (p.portName) {
        const int index = itemAs<QComboBox>(kPortName)->findText(qtext(*p.portName));
        // A stored name that is not in the list falls back to the first entry, LPT1.
        itemAs<QComboBox>(kPortName)->setCurrentIndex(index < 0 ? 0 : index);
    }
    if (p.driver && *p.driver >= 0 && *p.driver <= 1)
        itemAs<QRadioButton>(kDriverRadios[*p.driver])->setChecked(true);
    // The timeout is stored in thousandths of a millisecond: 150000 is shown as 150.000.
    if (p.adcTimeout)
        itemAs<QLineEdit>(kTimeout)->setText(qtext(cfmt("%.3f", *p.adcTimeout / 1000.0)));
    if (p.remoteAddress)
        itemAs<QLineEdit>(kRemoteAddress)->setText(qtext(FormatIpv4(uint32_t(*p.remoteAddress))));
    if (p.remotePort)
        itemAs<QComboBox>(kRemotePort)->setEditText(qtext(cfmt("%d", *p.remotePort)));
    if (p.dds9912)
        itemAs<QCheckBox>(k9912)->setChecked(*p.dds9912 != 0);
    if (p.usbInstance && *p.usbInstance >= 0 && *p.usbInstance <= 9)
        itemAs<QComboBox>(kInstance)->setCurrentIndex(*p.usbInstance);
}

// Returns true when the named plugin may be used. The name must first resolve to a path; an
// earlier confirmation then ends the matter without a question. Otherwise the file must exist, the
// user must answer yes, and ConfirmPlugin must succeed. With no name to check it returns true at
// once.
bool CInterfaceDialog::confirmPlugin()
{
    if (!m_places.pluginName)
        return true;
    const std::string& name = *m_places.pluginName;
    const std::string& folder = m_places.pluginFolder;
    auto tell = [this](const std::string& text) {
        if (m_ui)
            m_ui->ShowMessageText(text, kMbOk | kMbIconWarning);
    };
    const std::optional<std::string> path = PluginFile(folder, name);
    if (!path) {
        tell(cfmt(LoadText(kMsgPluginNameRefused), name.c_str(), folder.c_str()));
        return false;
    }
    if (PluginConfirmed(folder, name))
        return true;
    // Checked before asking, so that the user is not asked to confirm a file that is not there.
    if (!std::filesystem::is_regular_file(*path)) {
        tell(cfmt(LoadText(kMsgPluginUnusable), path->c_str(), std::strerror(ENOENT)));
        return false;
    }
    const std::string question = cfmt(LoadText(kMsgConfirmPlugin), path->c_str());
    // Without a UiServices object nobody can be asked, and that counts as a refusal.
    if (!m_ui || m_ui->ShowMessageText(question, kMbYesNo | kMbIconQuestion) != kIdYes)
        return false;
    std::string error;
    // A yes is not enough: if the confirmation fails, its error text is shown and the plugin is
    // refused.
    if (!ConfirmPlugin(folder, name, &error)) {
        tell(cfmt(LoadText(kMsgPluginUnusable), path->c_str(), error.c_str()));
        return false;
    }
    return true;
}

bool CInterfaceDialog::OnOK()
{
    const int kindIndex = checkedIndex(*this, kInterfaceRadios, 4);
    const int driver = checkedIndex(*this, kDriverRadios, 2);
    if (kindIndex < 0) {
        ShowDialogMessage(m_ui, kMsgNoInterface, kMbOk | kMbIconWarning);
        return false;
    }

    const int address = ParsePortAddress(utf8(itemAs<QComboBox>(kAddress)->currentText()));
    // Unreadable text arrives as -1 and is refused by the same range test. The test applies
    // whichever interface is chosen.
    if (address < kMinimumPortAddress || address > kMaximumPortAddress) {
        const std::string text = "The parallel port address must lie between 0x100 and 0xFFF8";
        if (m_ui)
            m_ui->ShowMessageText(text, kMbOk | kMbIconWarning);
        return false;
    }
    // The three usual addresses pass without a question; any other one within the range needs a
    // yes.
    if (address != 0x378 && address != 0x278 && address != 0x3BC &&
        ShowDialogMessage(m_ui, kMsgNonStandardAddress, kMbYesNo | kMbIconQuestion) != kIdYes)
        return false;

    const auto timeoutMs = parseDouble(utf8(itemAs<QLineEdit>(kTimeout)->text()));
    if (!timeoutMs || *timeoutMs < kMinTimeoutMs || *timeoutMs > kMaxTimeoutMs) {
        ShowDialogMessage(m_ui, kMsgTimeoutLimits, kMbOk | kMbIconWarning);
        return false;
    }

    // Placed after the other checks, so that the user is not asked about a plugin when another
    // entry would be refused anyway.
    if (kindIndex + kDeviceUsb == kDevicePlugin && !confirmPlugin())
        return false;

    const auto port = parseInteger(utf8(itemAs<QComboBox>(kRemotePort)->currentText()));
    const InterfacePlaces& p = m_places;
    if (p.interfaceType)
        *p.interfaceType = kindIndex + kDeviceUsb;
    if (p.portAddress)
        *p.portAddress = address;
    if (p.portName)
        *p.portName = utf8(itemAs<QComboBox>(kPortName)->currentText());
    // A missing driver choice is not an error; the stored driver is then left alone.
    if (p.driver && driver >= 0)
        *p.driver = driver;
    // Back to thousandths of a millisecond, with any finer fraction cut off: 12.5 becomes 12500.
    // The upper limit gives 100000000, which still fits int32_t.
    if (p.adcTimeout)
        *p.adcTimeout = int32_t(std::trunc(*timeoutMs * 1000.0));
    // A port entry that is not a number is stored as 0 rather than refused.
    if (p.remotePort)
        *p.remotePort = port ? int32_t(*port) : 0;
    if (p.remoteAddress)
        *p.remoteAddress = int32_t(ParseIpv4(utf8(itemAs<QLineEdit>(kRemoteAddress)->text())));
    if (p.dds9912)
        *p.dds9912 = itemAs<QCheckBox>(k9912)->isChecked() ? 1 : 0;
    if (p.usbInstance)
        *p.usbInstance = itemAs<QComboBox>(kInstance)->currentIndex();
    return true;
}

} // namespace corvane
