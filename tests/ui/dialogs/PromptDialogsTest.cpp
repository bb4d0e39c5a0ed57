// The small prompt dialogs: limits and refusals of the value prompt, the store and log-number
// choosers, the once-only warning, the proceed-anyway question and the network wait dialog.

#include "corvane/document/headless/HeadlessUi.h"
#include "corvane/ui/dialogs/CDialogLogNumber.h"
#include "corvane/ui/dialogs/CDialogMessageOnce.h"
#include "corvane/ui/dialogs/CDialogSelectStoreNumber.h"
#include "corvane/ui/dialogs/CDialogVariablePrompt.h"
#include "corvane/ui/dialogs/CDialogWaitNetConnect.h"
#include "corvane/ui/dialogs/DialogProceedAnyway.h"
#include "tests/ui/QtTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace corvane {
namespace {

// Exercises the small prompts one by one by setting their controls and calling their handlers
// directly. Most of them write through a pointer to a local variable when OnOK runs, so the tests
// compare that variable before and after. Refusals are read from the headless UI's list of shown
// message ids. The network wait dialog is driven through a fake socket, which records what it was
// told and returns a chosen result. SetUp creates the Qt application that all these widgets need.
class PromptDialogs : public ::testing::Test {
protected:
    void SetUp() override { test::qtApp(); }
    HeadlessUi ui;
};

TEST_F(PromptDialogs, IntegerPromptAcceptsTheLimitsAndRefusesOutside)
{
    // Both limits belong to the allowed range: 1 and 100 pass, 0 and 101 do not. An empty or
    // non-numeric entry is refused the same way, with message 346 and the target left at 50.
    const struct {
        const char* entry;
        bool accepted;
        int32_t stored;
    } cases[] = {{"1", true, 1}, {"100", true, 100}, {"0", false, 50}, {"101", false, 50}, {"", false, 50},
                 {"abc", false, 50}};
    for (const auto& c : cases) {
        // Declared inside the loop, so each case starts again at 50 and a store from an earlier
        // case cannot leak into the next.
        int32_t target = 50;
        const int32_t lo = 1, hi = 100;
        ui.shown.clear();
        CDialogVariablePrompt dialog(nullptr, &ui, "Prompt", &lo, &hi, &target);
        EXPECT_EQ(dialog.itemAs<QLabel>(1016)->text().toStdString(),
                  "Current setting is: 50\nMinimum = 1, Maximum = 100. ");
        dialog.itemAs<QLineEdit>(1015)->setText(QString::fromLatin1(c.entry));
        EXPECT_EQ(dialog.OnOK(), c.accepted) << c.entry;
        EXPECT_EQ(target, c.stored) << c.entry;
        EXPECT_EQ(ui.shownIds(), c.accepted ? std::vector<int>{} : std::vector<int>{346}) << c.entry;
    }
}

TEST_F(PromptDialogs, MegahertzPromptShowsMhzAndStoresHertz)
{
    double target = 10e6;
    const double lo = 1e6, hi = 200e6;
    // The last argument switches the prompt to MHz: 10e6 is shown as 10, and an entry of 14.2 is
    // stored as 14200000.
    CDialogVariablePrompt dialog(nullptr, &ui, "Frequency", &lo, &hi, &target, true);
    EXPECT_EQ(dialog.itemAs<QLabel>(1016)->text().toStdString(),
              "Current setting is: 10\nMinimum = 1, Maximum = 200. ");
    dialog.itemAs<QLineEdit>(1015)->setText(QStringLiteral("14.2"));
    ASSERT_TRUE(dialog.OnOK());
    EXPECT_DOUBLE_EQ(target, 14200000.0);
    // 200.1 MHz is above the 200 MHz limit, so the target keeps the 14.2 MHz from the OK before.
    dialog.itemAs<QLineEdit>(1015)->setText(QStringLiteral("200.1"));
    EXPECT_FALSE(dialog.OnOK());
    EXPECT_DOUBLE_EQ(target, 14200000.0);
}

TEST_F(PromptDialogs, UnboundedDecimalPromptShowsOnlyTheCurrentValue)
{
    double target = 2.5;
    // Limits this wide count as no limits, and the line with minimum and maximum is left out of
    // the label.
    const double lo = -1e10, hi = 1e21;
    CDialogVariablePrompt dialog(nullptr, &ui, "Value", &lo, &hi, &target, false);
    EXPECT_EQ(dialog.itemAs<QLabel>(1016)->text().toStdString(), "Current setting is: 2.50");
}

TEST_F(PromptDialogs, StoreChooserIndexesWithAndWithoutTheScan)
{
    // With the scan listed first, the index equals the store number: 0 is the scan and 4 is store
    // 4. Without it the list starts at store 1, so index 0 means store 1 and a caller must add
    // one.
    CDialogSelectStoreNumber withScan(nullptr, true);
    auto* list = withScan.itemAs<QComboBox>(1374);
    ASSERT_EQ(list->count(), 5);
    EXPECT_EQ(list->itemText(0).toStdString(), "Scan");
    // selectedIndex is read after OnOK here, not straight after the list changes.
    withScan.OnOK();
    EXPECT_EQ(withScan.selectedIndex(), 0);
    list->setCurrentIndex(4);
    withScan.OnOK();
    EXPECT_EQ(withScan.selectedIndex(), 4);

    CDialogSelectStoreNumber storesOnly(nullptr, false);
    EXPECT_EQ(storesOnly.itemAs<QComboBox>(1374)->count(), 4);
    EXPECT_EQ(storesOnly.itemAs<QComboBox>(1374)->itemText(0).toStdString(), "1");
}

TEST_F(PromptDialogs, LogNumbersFollowEachOtherAndResetToOne)
{
    // The dialog proposes the last number plus one, so 6 gives "7". OK writes 7 back, which is why
    // the second dialog proposes "8".
    int32_t autonumber = 1, last = 6;
    std::string label;
    for (const char* expected : {"7", "8"}) {
        CDialogLogNumber dialog(nullptr, &autonumber, &label, &last);
        EXPECT_EQ(dialog.itemAs<QLineEdit>(1120)->text().toStdString(), expected);
        dialog.OnOK();
        EXPECT_EQ(label, expected);
    }
    EXPECT_EQ(last, 8);

    CDialogLogNumber reset(nullptr, &autonumber, &label, &last);
    // The reset changes the edit at once, but last is checked only after OK, which stores the 1
    // itself.
    reset.OnResetLogNumber();
    EXPECT_EQ(reset.itemAs<QLineEdit>(1120)->text().toStdString(), "1");
    reset.OnOK();
    EXPECT_EQ(last, 1);

    // Autonumber off: the label empties and the log number stays.
    CDialogLogNumber manual(nullptr, &autonumber, &label, &last);
    // The box is changed before OnAutonumber is called, so the handler meets the new state and
    // empties the label.
    manual.itemAs<QCheckBox>(1023)->setChecked(false);
    manual.OnAutonumber();
    EXPECT_TRUE(manual.itemAs<QLineEdit>(1120)->text().isEmpty());
    // Free text becomes the label as typed and leaves the running number at 1.
    manual.itemAs<QLineEdit>(1120)->setText(QStringLiteral("crystal A"));
    manual.OnOK();
    EXPECT_EQ(label, "crystal A");
    EXPECT_EQ(autonumber, 0);
    EXPECT_EQ(last, 1);
}

TEST_F(PromptDialogs, MessageOnceSetsAndClearsItsBitOnly)
{
    // Bit 0x10 belongs to another warning and must survive both ways: ticking gives 0x10 | 1 =
    // 0x11, unticking gives 0x10 again.
    int32_t flags = 0x10;
    {
        CDialogMessageOnce dialog(nullptr, 1138, &flags, 1);
        EXPECT_FALSE(dialog.itemAs<QCheckBox>(1393)->isChecked());
        EXPECT_NE(dialog.itemAs<QLabel>(1264)->text().indexOf(QStringLiteral("RFIV mode")), -1);
        dialog.itemAs<QCheckBox>(1393)->setChecked(true);
        dialog.OnOK();
    }
    EXPECT_EQ(flags, 0x11);
    // A new dialog on the same flags shows the tick, so the box is loaded from the bit.
    CDialogMessageOnce again(nullptr, 1138, &flags, 1);
    EXPECT_TRUE(again.itemAs<QCheckBox>(1393)->isChecked());
    again.itemAs<QCheckBox>(1393)->setChecked(false);
    again.OnOK();
    EXPECT_EQ(flags, 0x10);
}

TEST_F(PromptDialogs, ProceedAnywayShowsTheMessageAndReportsTheIgnoreBox)
{
    DialogProceedAnyway dialog(nullptr, 1221);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "File Save Warning");
    EXPECT_NE(dialog.itemAs<QLabel>(1264)->text().indexOf(QStringLiteral("s2p")), -1);
    EXPECT_FALSE(dialog.ignoreNextTime());
    dialog.itemAs<QCheckBox>(1427)->setChecked(true);
    // The answer follows the box directly; no OK is needed first.
    EXPECT_TRUE(dialog.ignoreNextTime());
}

struct FakeSocket : NetConnectSocket {
    uint32_t ServerAddress() const override { return 0xC0A80105; }
    int ServerPort() const override { return 49152; }
    void SetLastError(int error) override { errors.push_back(error); }
    void SetWaitDialog(CDialogWaitNetConnect* d) override { dialog = d; }
    int StartConnect(const std::string& a, int p) override
    {
        address = a;
        port = p;
        return result;
    }
    std::vector<int> errors;
    CDialogWaitNetConnect* dialog = nullptr;
    std::string address;
    int port = 0;
    int result = 0;
};

TEST_F(PromptDialogs, WaitDialogConnectsToTheSocketsAddressAndEndsByTheNotification)
{
    FakeSocket socket;
    socket.result = 10035;
    CDialogWaitNetConnect dialog(nullptr, &socket);
    dialog.StartConnect();
    EXPECT_EQ(socket.address, "192.168.1.5");
    EXPECT_EQ(socket.port, 49152);
    // The error is set to -1 first and then to whatever the socket's StartConnect returned, here
    // 10035.
    EXPECT_EQ(socket.errors, (std::vector<int>{-1, 10035}));
    EXPECT_EQ(socket.dialog, &dialog);
    // The dialog gave itself to the socket, which can so report the outcome later; a false outcome
    // ends it with kFailed.
    dialog.OnConnectResult(false);
    EXPECT_EQ(dialog.result(), CDialogWaitNetConnect::kFailed);

    CDialogWaitNetConnect noSocket(nullptr, nullptr);
    noSocket.StartConnect(); // nothing to connect; must not crash
}

} // namespace
} // namespace corvane
