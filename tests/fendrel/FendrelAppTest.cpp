/*
 * Drives the Fendrel sheet and its dialogs the way a user would and checks the settings, messages
 * and texts that result. Widgets are found by their numeric ids, which serve as object names.
 * Setting a line edit's text from code does not emit editingFinished, so the tests emit it
 * themselves to make the page take the value. Message boxes, the file chooser, modal dialogs and
 * the device preparation are replaced by hooks, so nothing waits for input. Emulated boards stand
 * behind the tests that list or talk to devices.
 */
#include "fendrel/app/BuildDialogs.h"
#include "fendrel/app/FendrelSheet.h"
#include "fendrel/app/FendrelUi.h"
#include "fendrel/app/FindDevicesDialog.h"
#include "tests/fendrel/FendrelTestSupport.h"
#include "tests/ui/QtTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::fendrel;
using namespace corvane::fendrel::test;

namespace {

// Looks a widget up by its id written in decimal. A missing widget or a wrong type T gives null,
// and the id is reported before the caller uses the pointer.
template <class T> T* item(QWidget* root, int id)
{
    T* w = root->findChild<T*>(QString::number(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

// Holds what the hooks record and return. The hooks capture this fixture, so SetUp installs fresh
// ones for each test before it creates any widget.
class FendrelApp : public ::testing::Test {
protected:
    void SetUp() override
    {
        corvane::test::qtApp();
        // Records the id instead of showing a box, which would block the test until someone closed
        // it.
        fendrelUi().message = [this](QWidget*, int id) { messages.push_back(id); };
        fendrelUi().openFile = [this](QWidget*, const QString&, const QString&) { return chosenFile; };
    }
    corvane::test::TempXdg xdg;
    std::vector<int> messages;
    QString chosenFile;
};

} // namespace

// The first sheet changes the settings and is destroyed at the end of its block. A new profile,
// state and sheet then start from the file, so the values they show can have come from nowhere
// else.
TEST_F(FendrelApp, SettingsAreSavedInTheSetupSectionAndRestored)
{
    const std::string path = Profile::DefaultPath("fendrel");
    {
        Profile profile(path);
        FendrelState state;
        FendrelSheet sheet(state, profile);
        sheet.tabs()->setCurrentIndex(3);
        SetupPage* setup = sheet.setup();
        item<QRadioButton>(setup, 1042)->click(); // MSA
        EXPECT_EQ(item<QLineEdit>(setup, 1025)->text(), "MSA FW");
        item<QLineEdit>(setup, 1023)->setText("/opt/vend.hex");
        Q_EMIT item<QLineEdit>(setup, 1023)->editingFinished();
        QLineEdit* driver = item<QLineEdit>(setup, 1021);
        driver->setText(QString(60, 'x')); // too long: refused
        Q_EMIT driver->editingFinished();
        // The 60-character name is dropped and the field goes back to its former text. No message
        // box appears, as the empty list below confirms.
        EXPECT_EQ(driver->text(), "ezusb-0");
        EXPECT_FALSE(item<QCheckBox>(setup, 1038)->isEnabled());
        item<QPushButton>(setup, 1022)->click();
        EXPECT_TRUE(messages.empty());
    }
    std::string ini;
    ASSERT_TRUE(readWholeFile(path, ini));
    EXPECT_NE(ini.find("[Setup]"), std::string::npos);
    EXPECT_NE(ini.find("Interface Type"), std::string::npos);
    EXPECT_EQ(ini.find("Serial Number In Input Hex File"), std::string::npos); // read, never written

    Profile profile(path);
    ASSERT_TRUE(profile.Load());
    FendrelState state;
    FendrelSheet sheet(state, profile);
    EXPECT_EQ(state.settings.interfaceType, kInterfaceMsa);
    EXPECT_EQ(state.settings.vendAxFilename, "/opt/vend.hex");
    sheet.tabs()->setCurrentIndex(3);
    EXPECT_TRUE(item<QRadioButton>(sheet.setup(), 1042)->isChecked());
    EXPECT_EQ(item<QLineEdit>(sheet.setup(), 1025)->text(), "MSA FW");
    EXPECT_EQ(sheet.tabs()->tabText(0), "Communicate with Adapter");
}

// Type 7 is written straight into the profile because the radio buttons could not produce it. The
// sheet must open with none of the four checked, and the firmware name falls back to "Unknown".
TEST_F(FendrelApp, StoredInterfaceTypeOutsideTheTableSelectsNoRadio)
{
    Profile profile(Profile::DefaultPath("fendrel"));
    profile.WriteInt("Setup", "Interface Type", 7);
    FendrelState state;
    FendrelSheet sheet(state, profile);
    sheet.tabs()->setCurrentIndex(3);
    for (int id = 1040; id <= 1043; ++id)
        EXPECT_FALSE(item<QRadioButton>(sheet.setup(), id)->isChecked());
    item<QPushButton>(sheet.setup(), 1026)->click();
    EXPECT_EQ(item<QLineEdit>(sheet.setup(), 1025)->text(), "Unknown");
}

TEST_F(FendrelApp, FindDevicesListsTheEmulatedBoards)
{
    BootBoard boards("load,boot,boards=2");
    FendrelState state;
    FindDevicesDialog dialog(state);
    QComboBox* list = item<QComboBox>(&dialog, 1037);
    // Two boards give four entries, since each is listed once as a cyUSB device and once as an
    // ezusb instance.
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->itemText(0), "cyUSB device 0");
    EXPECT_EQ(list->itemText(3), "ezusb-1");
    list->setCurrentIndex(1);
    // Called directly, because running the dialog modally would wait for a user. Entry 1 is the
    // second cyUSB device, so the driver choice, index and name must all follow it.
    dialog.acceptChoice();
    EXPECT_TRUE(state.settings.useCyUsb);
    EXPECT_EQ(state.settings.cyUsbIndex, 1);
    EXPECT_EQ(state.settings.usbDriverFilename, "cyUSB device 1");
}

TEST_F(FendrelApp, CommunicateChecksTheBoardAndWritesBuiltMessages)
{
    BootBoard board("load"); // runs the VNA firmware
    Profile profile(Profile::DefaultPath("fendrel"));
    FendrelState state;
    FendrelSheet sheet(state, profile);
    CommunicatePage* page = sheet.communicate();
    // The button stays disabled until the check started by button 1015 has found a board.
    EXPECT_FALSE(item<QPushButton>(page, 1016)->isEnabled());
    item<QPushButton>(page, 1015)->click();
    const QString text = item<QPlainTextEdit>(page, 1022)->toPlainText();
    EXPECT_TRUE(text.contains("Pipe:  0, Type BLK, Endpoint  2 OUT")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("Brek VNA Interface found.")) << text.toStdString();
    EXPECT_TRUE(item<QPushButton>(page, 1016)->isEnabled());

    // Runs in place of the modal loop: it edits the dialog's fields and returns true, as if the
    // dialog had been accepted.
    page->runDialog = [](QDialog& dialog) {
        item<QCheckBox>(&dialog, 1033)->click();
        QLineEdit* portC = item<QLineEdit>(&dialog, 1034);
        portC->setText("0x3c");
        Q_EMIT portC->editingFinished();
        // The typed value is rewritten in the page's own form, with upper-case digits.
        EXPECT_EQ(portC->text(), "0x3C");
        return true;
    };
    item<QPushButton>(page, 1014)->click();
    // The port value 3C ends up as the last of the eight message bytes.
    EXPECT_EQ(item<QPlainTextEdit>(page, 1020)->toPlainText(), "5A 04 00 00 00 00 00 3C ");
    item<QPushButton>(page, 1013)->click();
    EXPECT_TRUE(item<QPlainTextEdit>(page, 1022)->toPlainText().endsWith("Write operation to USB chip succeeded."));

    item<QPlainTextEdit>(page, 1020)->setPlainText("1 2 3g");
    item<QPushButton>(page, 1013)->click();
    // "3g" is not hexadecimal, so message 136 is shown. The list holds just that one id, so the
    // earlier steps raised no message.
    EXPECT_EQ(messages, std::vector<int>{136});
}

TEST_F(FendrelApp, BuildSetDialogStoresDdsValuesAndClampsTheCount)
{
    FendrelState state;
    state.setMessages.setHeader(VNA_POINT_COUNT, 31);
    BuildSetDialog dialog(state);
    // The combo box ends at index 30, so a stored count of 31 is brought down to 30. The dialog
    // writes the clamped count back to the state as it opens, without any click.
    EXPECT_EQ(item<QComboBox>(&dialog, 1036)->currentIndex(), 30);
    EXPECT_EQ(state.setMessages.header(VNA_POINT_COUNT), 30);
    QLineEdit* lo = item<QLineEdit>(&dialog, 1039);
    lo->setText("12 34");
    Q_EMIT lo->editingFinished();
    // Two typed bytes are padded with zeros to the five of this field, and the first is stored at
    // index 5 of the set message.
    EXPECT_EQ(lo->text(), "12 34 00 00 00 ");
    EXPECT_EQ(state.setMessages.set[5], 0x12);
    item<QCheckBox>(&dialog, 1031)->click();
    EXPECT_EQ(state.setMessages.set9912[1], VNA_PF_LOAD);
}

TEST_F(FendrelApp, GenericDownloadReportsPortwakeCounts)
{
    Profile profile(Profile::DefaultPath("fendrel"));
    FendrelState state;
    FendrelSheet sheet(state, profile);
    DownloadPage* page = sheet.download();
    // 99 is a value the page should not pass, so a mask of 1 proves that the hook was called.
    uint32_t mask = 99;
    page->prepareDevices = [&](uint32_t m) {
        mask = m;
        // The low byte is the number of devices found and the next byte the number of Brek devices
        // prepared: 0x102 is 2 and 1. The 3 returned further down means three found and none
        // prepared.
        return 0x102u; // two found, one Brek prepared
    };
    item<QCheckBox>(page, 1038)->setChecked(true);
    item<QPushButton>(page, 1043)->click();
    EXPECT_EQ(mask, 1u);
    EXPECT_EQ(item<QPlainTextEdit>(page, 1004)->toPlainText().toStdString(),
              "Attempting generic device download for:\nBrek \n\n2 device(s) found\nInitialised: 1 Brek   ");
    item<QCheckBox>(page, 1038)->setChecked(false);
    page->prepareDevices = [&](uint32_t m) {
        mask = m;
        return 3u;
    };
    item<QPushButton>(page, 1043)->click();
    // With no type checked the hook is still called, with an empty mask, and the text says so
    // under both headings.
    EXPECT_EQ(mask, 0u);
    EXPECT_TRUE(item<QPlainTextEdit>(page, 1004)->toPlainText().contains("No devices\n\n3 device(s) found\nNo devices were initialised"));
    // A file name of blanks counts as none, so the download button answers with message 103.
    item<QLineEdit>(page, 1000)->setText("  ");
    Q_EMIT item<QLineEdit>(page, 1000)->editingFinished();
    item<QPushButton>(page, 1002)->click();
    EXPECT_EQ(messages, std::vector<int>{103});
}
