/*
 * Drives m_programmer from a form and opens its controls in steps. onSetActive disables Read,
 * Write and the preset list; a successful downloadVendAx enables Read, Verify and the list, and
 * presetChosen then decides whether Write is open. takeDialogData copies the check boxes and the
 * serial number into m_programmer before a read, write or verify. Results come back as text for
 * the boxes, or as a string id that fendrelUi() shows as a message box.
 */
#include "fendrel/app/ProgramPage.h"

#include "fendrel/app/FendrelUi.h"
#include "fendrel/core/FendrelText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::fendrel {

namespace {

// Counted in characters of the data field; writeOrVerify passes on at most this many.
constexpr int kMaxTypedText = 127;

// Typed letters become capitals, as in an upper-case edit.
QLineEdit* upperCaseEdit(int id)
{
    auto* edit = withId(new QLineEdit, id);
    // textEdited reports typing but not setText, so the handler does not call itself. setText
    // moves the cursor to the end, hence the restore: typing "a" in the middle of "1234" gives
    // "12a34" with the cursor at 3, setText moves it to 5, and it is put back to 3.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int at = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(at);
        }
    });
    return edit;
}

} // namespace

ProgramPage::ProgramPage(FendrelState& state, QWidget* parent) : QWidget(parent), m_state(state), m_programmer(state)
{
    setObjectName(QStringLiteral("130"));
    auto* layout = new QVBoxLayout(this);

    auto* vendAx = new QGroupBox(QStringLiteral("Download Vend_Ax"));
    auto* vendAxLayout = new QHBoxLayout(vendAx);
    auto* download = withId(new QPushButton(QStringLiteral("Download")), 1017);
    m_useA9 = withId(new QCheckBox(QStringLiteral("Use 'A9'")), 1038);
    vendAxLayout->addWidget(download);
    vendAxLayout->addWidget(m_useA9);
    layout->addWidget(vendAx);

    auto* readGroup = new QGroupBox(QStringLiteral("Read EEPROM"));
    auto* readLayout = new QHBoxLayout(readGroup);
    m_read = withId(new QPushButton(QStringLiteral("Read")), 1005);
    m_verify = withId(new QPushButton(QStringLiteral("Verify Write")), 1009);
    m_verify->setEnabled(false);
    m_readout = withId(new QLineEdit, 1006);
    m_readout->setReadOnly(true);
    readLayout->addWidget(m_read);
    readLayout->addWidget(m_verify);
    readLayout->addWidget(m_readout);
    layout->addWidget(readGroup);

    auto* writeGroup = new QGroupBox(QStringLiteral("Write EEPROM"));
    auto* grid = new QGridLayout(writeGroup);
    m_presetList = withId(new QComboBox, 1014);
    m_data = upperCaseEdit(1007);
    m_format = withId(new QPushButton(QStringLiteral("Format Data")), 1015);
    m_write = withId(new QPushButton(QStringLiteral("Write Data")), 1013);
    auto* load = withId(new QPushButton(QStringLiteral("Load File")), 1016);
    m_fileWrite = withId(new QCheckBox(QStringLiteral("File Write")), 1039);
    m_serialLabel = withId(new QLabel, 1047);
    m_serial = upperCaseEdit(1010);
    // Stays disabled until loadFile finds a serial number in the chosen file.
    m_serial->setEnabled(false);
    grid->addWidget(m_presetList, 0, 0, 1, 3);
    grid->addWidget(m_data, 1, 0, 1, 3);
    grid->addWidget(m_format, 2, 0);
    grid->addWidget(m_write, 2, 1);
    grid->addWidget(load, 3, 0);
    grid->addWidget(m_fileWrite, 3, 1);
    grid->addWidget(m_serialLabel, 4, 0);
    grid->addWidget(m_serial, 4, 1, 1, 2);
    layout->addWidget(writeGroup);
    m_messages = withId(new QPlainTextEdit, 1008);
    m_messages->setReadOnly(true);
    layout->addWidget(m_messages);

    connect(download, &QPushButton::clicked, this, &ProgramPage::downloadVendAx);
    connect(m_useA9, &QCheckBox::clicked, this, [this] {
        // The programmer's flag must be refreshed before it is tested; the explanation appears
        // when the box is turned on, not when it is turned off.
        takeDialogData();
        if (m_programmer.useA9)
            fendrelUi().message(this, kIdA9Explanation);
    });
    // activated is sent for a user's choice and not for setCurrentIndex, so filling the list does
    // not run presetChosen; downloadVendAx calls it directly.
    connect(m_presetList, &QComboBox::activated, this, &ProgramPage::presetChosen);
    connect(m_data, &QLineEdit::editingFinished, this, &ProgramPage::dataEdited);
    // Leaves the data text as it is: the click shows the warning about user values and opens
    // Write, which presetChosen keeps closed for the user preset.
    connect(m_format, &QPushButton::clicked, this, [this] {
        setBoxText(m_messages, FendrelText(kIdUserValueWarning));
        m_write->setEnabled(true);
    });
    connect(m_read, &QPushButton::clicked, this, &ProgramPage::readEeprom);
    connect(m_write, &QPushButton::clicked, this, [this] { writeOrVerify(false); });
    connect(m_verify, &QPushButton::clicked, this, [this] { writeOrVerify(true); });
    connect(load, &QPushButton::clicked, this, &ProgramPage::loadFile);
    fillPresetList();
}

// The serial text is overwritten from its edit on each call, so code that changes
// programmer.serialText must change the edit too, or the next call undoes it.
void ProgramPage::takeDialogData()
{
    m_programmer.useA9 = m_useA9->isChecked();
    m_programmer.fileWrite = m_fileWrite->isChecked();
    m_programmer.serialText = m_serial->text().toStdString();
}

void ProgramPage::fillPresetList()
{
    // The presets depend on the interface type and the 9912 flag, which the Setup page can change,
    // so the list is built again on each activation. Combo positions are used as indexes into
    // m_presets, so both must be filled in the same order and cut to the same length.
    m_presets = PresetTable(m_state.settings.interfaceType, m_state.settings.flag9912);
    if (m_presets.size() > kMaxPresets)
        m_presets.resize(kMaxPresets);
    m_presetList->clear();
    for (const EepromPreset& p : m_presets)
        m_presetList->addItem(qtext(p.nameId));
    m_presetList->setCurrentIndex(0);
}

void ProgramPage::onSetActive()
{
    m_read->setEnabled(false);
    m_format->setEnabled(false);
    // Has to run before Write is disabled, because it enables Write for presets other than the
    // user one.
    presetChosen();
    m_write->setEnabled(false);
    m_presetList->setEnabled(false);
    m_messages->clear();
    fillPresetList();
}

// A fixed preset locks the data field and opens Write at once. The user preset does the reverse:
// the field and Format Data open, and Write waits for the Format Data click.
void ProgramPage::presetChosen()
{
    const int index = m_presetList->currentIndex();
    if (index < 0 || size_t(index) >= m_presets.size())
        return;
    takeDialogData();
    const EepromPreset& p = m_presets[size_t(index)];
    const bool user = p.nameId == kIdPresetUser;
    m_data->setEnabled(user);
    m_format->setEnabled(user);
    m_write->setEnabled(!user);
    // Shows the first p.count bytes of the preset's data, not the whole array.
    m_data->setText(qtext(HexBytesText(ByteView(p.data.data(), size_t(p.count)))));
}

void ProgramPage::downloadVendAx()
{
    std::string box;
    const OperationResult r = DownloadHexToRam(m_state, m_state.settings.vendAxFilename, box);
    setBoxText(m_messages, box);
    if (r.messageBox)
        fendrelUi().message(this, r.messageBox);
    // A failed download leaves the controls in their earlier state.
    if (!r.ok)
        return;
    m_read->setEnabled(true);
    m_presetList->setEnabled(true);
    m_verify->setEnabled(true);
    // Sets Write, Format Data and the data text for the selected preset, since enabling the list
    // sends no signal.
    presetChosen();
}

void ProgramPage::dataEdited()
{
    // Works on the text as typed and writes the normal form back to the field; invalid text stays
    // there for correction, with the focus returned to it.
    const auto normal = NormalizeTypedData(m_data->text().toStdString());
    if (!normal) {
        fendrelUi().message(this, kIdInvalidHex);
        m_data->setFocus();
        return;
    }
    m_data->setText(qtext(*normal));
    takeDialogData();
    // With File Write on, the file is loaded again after each accepted edit, using the options and
    // serial number that takeDialogData has just copied.
    if (m_programmer.fileWrite) {
        std::string message;
        const OperationResult r = m_programmer.loadFile(false, message);
        setBoxText(m_messages, message);
        if (r.messageBox)
            fendrelUi().message(this, r.messageBox);
    }
}

void ProgramPage::readEeprom()
{
    takeDialogData();
    std::string readout, message;
    if (m_programmer.read(readout, message))
        m_readout->setText(qtext(readout));
    else
        setBoxText(m_messages, message);
}

// Serves both buttons: compare is true for Verify Write and false for Write Data.
void ProgramPage::writeOrVerify(bool compare)
{
    takeDialogData();
    // readout goes in holding the current readout text and comes back for display, so the
    // programmer can use or replace it.
    std::string message, readout = m_readout->text().toStdString();
    QDialog wait(this);
    if (m_programmer.fileWrite && !compare) {
        wait.setObjectName(QStringLiteral("160"));
        wait.setWindowTitle(QStringLiteral("Please wait..."));
        wait.show();
    }
    const OperationResult r =
        m_programmer.writeOrVerify(m_data->text().left(kMaxTypedText).toStdString(), compare, message, readout);
    wait.close();
    // A message box replaces the normal result: the readout, the message box text on the page and
    // the state of Verify all stay as they were.
    if (r.messageBox) {
        fendrelUi().message(this, r.messageBox);
        return;
    }
    m_readout->setText(qtext(readout));
    setBoxText(m_messages, message);
    // A write sets Verify from lastWriteOk; a verify leaves the button alone so that it can be
    // repeated.
    if (!compare)
        m_verify->setEnabled(m_programmer.lastWriteOk);
}

void ProgramPage::loadFile()
{
    const QString path = fendrelUi().openFile(
        this, QStringLiteral("ENR Data File (*.hex);;Any File Extension (*.*)"), QStringLiteral("hex"));
    if (path.isEmpty())
        return;
    // Both copies of the serial number are cleared, so one from an earlier file cannot carry over
    // when the new file has none.
    m_serial->clear();
    m_programmer.serialText.clear();
    m_programmer.fileName = path.toStdString();
    std::string message;
    const OperationResult r = m_programmer.loadFile(true, message);
    setBoxText(m_messages, message);
    if (r.messageBox)
        fendrelUi().message(this, r.messageBox);
    if (r.ok && m_programmer.serialFound()) {
        m_serial->setEnabled(true);
        m_serial->setText(qtext(m_programmer.serialText));
        m_serialLabel->setText(QStringLiteral("Serial Number"));
    }
}

} // namespace corvane::fendrel
