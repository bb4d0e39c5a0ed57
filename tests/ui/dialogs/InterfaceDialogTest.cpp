// The interface dialog's checks: interface choice, port address, timeout, and what OK stores.

#include "corvane/acquisition/device/PluginApproval.h"
#include "corvane/document/headless/HeadlessUi.h"
#include "corvane/ui/dialogs/CInterfaceDialog.h"
#include "platform/base/AtomicFile.h"
#include "tests/ui/QtTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace corvane {
namespace {

// Checks the interface dialog from stored values to controls and back. Settings holds one variable
// for each stored value, and places() hands the dialog pointers to them, so a Settings object must
// outlive the dialogs built on it. Each test changes controls by id, calls OnOK, and then looks at
// the variables and at the messages the headless UI recorded. Questions are answered from
// messageAnswers, which has to be filled before OnOK runs. The last test adds a plug-in name and a
// temporary folder to the same places.
struct Settings {
    int32_t type = 2, address = 0x378, driver = 0, timeout = 500000, ip = int32_t(0x0A000001), port = 49152,
            dds = 0, instance = 3;
    std::string name = "LPT2";
    InterfacePlaces places()
    {
        // The null and the empty braces stand for the plug-in name and folder, which only the
        // custom interface test fills in.
        return {&type, &address, &name, &driver, &timeout, &ip, &port, &dds, &instance, nullptr, {}};
    }
};

class InterfaceDialog : public ::testing::Test {
protected:
    void SetUp() override { test::qtApp(); }
    HeadlessUi ui;
    Settings s;
};

TEST_F(InterfaceDialog, ShowsTheStoredValues)
{
    CInterfaceDialog dialog(nullptr, &ui, s.places());
    // Type 2 selects button 1053. The timeout is kept at a thousand times the shown number, so
    // 500000 reads 500.000, and the address 0x0A000001 is shown byte by byte as 10.0.0.1.
    EXPECT_TRUE(dialog.itemAs<QRadioButton>(1053)->isChecked());
    EXPECT_EQ(dialog.itemAs<QComboBox>(1019)->currentText().toStdString(), "0x378");
    EXPECT_EQ(dialog.itemAs<QComboBox>(1018)->currentText().toStdString(), "LPT2");
    EXPECT_EQ(dialog.itemAs<QLineEdit>(1170)->text().toStdString(), "500.000");
    EXPECT_EQ(dialog.itemAs<QLineEdit>(1050)->text().toStdString(), "10.0.0.1");
    EXPECT_EQ(dialog.itemAs<QComboBox>(1109)->currentText().toStdString(), "49152");
    EXPECT_EQ(dialog.itemAs<QComboBox>(1391)->currentIndex(), 3);
    EXPECT_FALSE(dialog.item(1382)->isEnabled());
}

TEST_F(InterfaceDialog, AddressChecks)
{
    // Entries are read as hexadecimal with or without the prefix, in either case and with blanks
    // around them. 0x200 and 0xFFF8 are in range but not standard, so they raise question 363.
    // 0xFF and 0xFFF9 lie outside the range and are refused with no question.
    const struct {
        const char* text;
        bool accepted;
        std::vector<int> messages; // string ids asked (0: the out-of-range text)
        int32_t stored;
    } cases[] = {
        {"0x378", true, {}, 0x378},
        {"  0X378 ", true, {}, 0x378},
        {"378", true, {}, 0x378},
        {"0x3bc", true, {}, 0x3BC},
        {"0x200", false, {363}, 0x278}, // the scripted answer is No
        {"0xFFF9", false, {0}, 0x278},
        {"0xFF", false, {0}, 0x278},
        {"0xFFF8", false, {363}, 0x278},
        {"nonsense", false, {0}, 0x278},
    };
    for (const auto& c : cases) {
        // An accepted case writes into s, so the address goes back to 0x278 before the dialog
        // loads it. No case enters 0x278, so a wrong store cannot pass unnoticed.
        s.address = 0x278;
        ui.shown.clear();
        ui.messageAnswers = {kIdNo};
        CInterfaceDialog dialog(nullptr, &ui, s.places());
        dialog.itemAs<QComboBox>(1019)->setEditText(QString::fromLatin1(c.text));
        EXPECT_EQ(dialog.OnOK(), c.accepted) << c.text;
        EXPECT_EQ(s.address, c.stored) << c.text;
        std::vector<int> asked;
        for (const auto& m : ui.shown)
            asked.push_back(m.stringId);
        EXPECT_EQ(asked, c.messages) << c.text;
    }
}

TEST_F(InterfaceDialog, NonStandardAddressConfirmedWithYesIsStored)
{
    // The same 0x200 that a No refuses in the table above.
    ui.messageAnswers = {kIdYes};
    CInterfaceDialog dialog(nullptr, &ui, s.places());
    dialog.itemAs<QComboBox>(1019)->setEditText(QStringLiteral("0x200"));
    EXPECT_TRUE(dialog.OnOK());
    EXPECT_EQ(s.address, 0x200);
}

TEST_F(InterfaceDialog, TimeoutLimits)
{
    // Both ends of the range 1 to 100000 are allowed, and a refusal shows message 717. The entry
    // is multiplied by 1000 and the fraction dropped: 2.0005 becomes 2000.5 and is stored as 2000.
    const struct {
        const char* text;
        bool accepted;
        int32_t stored;
    } cases[] = {{"0.5", false, 500000}, {"1", true, 1000}, {"100000", true, 100000000},
                 {"100000.5", false, 500000}, {"2.0005", true, 2000}};
    for (const auto& c : cases) {
        s.timeout = 500000;
        ui.shown.clear();
        CInterfaceDialog dialog(nullptr, &ui, s.places());
        dialog.itemAs<QLineEdit>(1170)->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(dialog.OnOK(), c.accepted) << c.text;
        EXPECT_EQ(s.timeout, c.stored) << c.text;
        EXPECT_EQ(ui.shownIds(), c.accepted ? std::vector<int>{} : std::vector<int>{717}) << c.text;
    }
}

TEST_F(InterfaceDialog, NoInterfaceChosenIsRefused)
{
    // Type 0 matches none of the buttons, so OK has nothing to store and shows message 347
    // instead.
    s.type = 0;
    CInterfaceDialog dialog(nullptr, &ui, s.places());
    EXPECT_FALSE(dialog.OnOK());
    EXPECT_EQ(ui.shownIds(), std::vector<int>{347});
    EXPECT_EQ(s.type, 0);
}

TEST_F(InterfaceDialog, OkStoresEveryPlace)
{
    CInterfaceDialog dialog(nullptr, &ui, s.places());
    dialog.itemAs<QRadioButton>(1054)->setChecked(true);
    dialog.itemAs<QRadioButton>(1168)->setChecked(true);
    // Item 8 is LPT9, as the list counts from LPT1 at index 0.
    dialog.itemAs<QComboBox>(1018)->setCurrentIndex(8);
    dialog.itemAs<QLineEdit>(1050)->setText(QStringLiteral("192.168.0.20"));
    dialog.itemAs<QComboBox>(1109)->setEditText(QStringLiteral("23"));
    dialog.itemAs<QComboBox>(1391)->setCurrentIndex(9);
    ASSERT_TRUE(dialog.OnOK());
    EXPECT_EQ(s.type, 3);
    EXPECT_EQ(s.driver, 1);
    EXPECT_EQ(s.name, "LPT9");
    EXPECT_EQ(uint32_t(s.ip), 0xC0A80014u);
    EXPECT_EQ(s.port, 23);
    EXPECT_EQ(s.instance, 9);
    // Missing parts count as zero on the right, so "10.1" is 10.1.0.0.
    EXPECT_EQ(ParseIpv4("10.1"), 0x0A010000u);
}

// A plug-in library is loaded only once the user said Yes to that file here; a name with a folder in
// it (a configuration file can carry one) is refused.
TEST_F(InterfaceDialog, CustomAsksOnceBeforeAPluginIsFirstLoaded)
{
    // The process id keeps test runs at the same time out of each other's folder, and the removal
    // clears what an aborted run may have left.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("corvane-plugins-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string plugin = "/any/path/lib.so";
    Settings settings;
    InterfacePlaces places = settings.places();
    places.pluginName = &plugin;
    places.pluginFolder = folder.string();
    // Each call builds a new dialog, which sees the current value of plugin through the pointer in
    // places. The messages are cleared just before OnOK, so shown[0] belongs to that OK.
    auto ok = [&] {
        CInterfaceDialog dialog(nullptr, &ui, places);
        dialog.itemAs<QRadioButton>(1055)->setChecked(true);
        ui.shown.clear();
        return dialog.OnOK();
    };
    EXPECT_FALSE(ok());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_NE(ui.shown[0].text.find("was refused"), std::string::npos);

    plugin = "Mine.dll";
    EXPECT_FALSE(ok()) << "no such library in the folder";
    EXPECT_NE(ui.shown[0].text.find("cannot be used"), std::string::npos);

    // "Mine.dll" is looked up as libMine.so in the folder. The file holds plain text, yet OK
    // succeeds further down, so a successful load is not needed to confirm it.
    ASSERT_TRUE(writeFileAtomically((folder / "libMine.so").string(), "a library"));
    ui.messageAnswers = {kIdNo};
    EXPECT_FALSE(ok());
    // The low four bits of the style hold the button set. The question must also name the full
    // path of the library, so the user sees which file is meant.
    EXPECT_EQ(ui.shown[0].style & 0x0F, unsigned(kMbYesNo));
    EXPECT_NE(ui.shown[0].text.find((folder / "libMine.so").string()), std::string::npos);
    // A No leaves the old type in place and is not remembered as a confirmation, so the next OK
    // asks again.
    EXPECT_EQ(settings.type, 2);
    EXPECT_FALSE(PluginConfirmed(folder.string(), plugin));

    ui.messageAnswers = {kIdYes};
    EXPECT_TRUE(ok());
    EXPECT_EQ(settings.type, 4);
    EXPECT_TRUE(PluginConfirmed(folder.string(), plugin));
    EXPECT_TRUE(ok());
    EXPECT_TRUE(ui.shown.empty()) << "asked once";
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace corvane
