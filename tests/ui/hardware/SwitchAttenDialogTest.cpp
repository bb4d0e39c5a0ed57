// The switch and attenuator dialog: load, disabled rows past the device's switches, the label
// limits and refusal, and OK writing the records and settings.

#include "corvane/document/headless/HeadlessUi.h"
#include "corvane/ui/hardware/DialogSwitchAttenSettings.h"
#include "tests/ui/QtTestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace corvane {
namespace {

// Tests the dialog that edits switch records, attenuator steps, an invert flag and the forward and
// reverse steps, all owned by the caller. The fixture fills the records, a test changes controls
// by id, and OnOK either writes everything back or shows one message and writes nothing. Switch
// rows beyond the device's count, the constructor's last argument, are disabled, left out of the
// label check and not written. The switch ids follow no regular step, so these three tables map a
// line number to its label, invert and shown controls.
constexpr int kSwitchLabel[] = {1038, 1040, 1045, 1059, 1062};
constexpr int kSwitchInvert[] = {1037, 1039, 1044, 1058, 1061};
constexpr int kSwitchShown[] = {1032, 1033, 1042, 1057, 1060};

class SwitchAttenDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::qtApp();
        // Steps 0 to 3 are in use and 4 to 7 are not, with names such as "20 dB" for step 2.
        for (size_t step = 0; step < attenuators.size(); ++step) {
            attenuators[step].inUse = step < 4 ? 1 : 0;
            attenuators[step].name = std::to_string(step * 10) + " dB";
        }
        for (size_t line = 0; line < switches.size(); ++line) {
            switches[line].shown = 1;
            switches[line].invert = line == 1 ? 1 : 0;
            switches[line].state = 1;
            switches[line].name = "Switch " + std::to_string(line);
        }
    }
    HeadlessUi ui;
    SwitchArray switches;
    AttenuatorArray attenuators;
    int32_t invert = 0;
    int32_t forward = 2;
    // -1 means that no step is chosen, so no button of the reverse group may be checked.
    int32_t reverse = -1;
};

TEST_F(SwitchAttenDialog, LoadsTheRecordsAndDisablesAbsentSwitches)
{
    DialogSwitchAttenSettings dialog(nullptr, &ui, &switches, &attenuators, &invert, &forward, &reverse, 2);
    EXPECT_EQ(dialog.templateId(), 191);
    // The in-use boxes run from 1023 and the names from 1015, one per step: 1030 is step 7 and
    // 1017 is step 2.
    EXPECT_TRUE(dialog.itemAs<QCheckBox>(1023)->isChecked());
    EXPECT_FALSE(dialog.itemAs<QCheckBox>(1030)->isChecked());
    EXPECT_EQ(dialog.itemAs<QLineEdit>(1017)->text().toStdString(), "20 dB");
    EXPECT_TRUE(dialog.itemAs<QRadioButton>(1050 + 1)->isChecked()); // forward step 2
    // These eight are the reverse buttons, with 1031 for step 0 and 1034 for step 1. The ids have
    // gaps, so they cannot be computed from the step.
    for (int id : {1031, 1034, 1035, 1036, 1046, 1047, 1048, 1049})
        EXPECT_FALSE(dialog.itemAs<QRadioButton>(id)->isChecked());
    EXPECT_FALSE(dialog.itemAs<QCheckBox>(1043)->isChecked());
    for (int line = 0; line < 5; ++line) {
        const bool present = line < 2;
        for (int id : {kSwitchLabel[line], kSwitchInvert[line], kSwitchShown[line], 1467 + line})
            EXPECT_EQ(dialog.item(id)->isEnabled(), present) << line << " " << id;
    }
    EXPECT_EQ(dialog.itemAs<QLineEdit>(1040)->text().toStdString(), "Switch 1");
    EXPECT_TRUE(dialog.itemAs<QCheckBox>(1039)->isChecked());
    EXPECT_FALSE(dialog.itemAs<QCheckBox>(1037)->isChecked());
}

TEST_F(SwitchAttenDialog, LabelLimitsAndRefusals)
{
    // 19 characters are the longest label accepted and 20 are refused. An empty label passes only
    // where the step or switch is hidden.
    const struct {
        int edit;
        int shownCheck; // 0: leave as loaded
        bool shown;
        const char* label;
        bool accepted;
    } cases[] = {
        {1015, 0, true, "1234567890123456789", true},
        {1015, 0, true, "12345678901234567890", false},
        {1015, 0, true, "", false},
        {1022, 0, false, "", true},           // a hidden step may be unnamed
        {1022, 1030, true, "", false},        // shown again, it needs a name
        {1038, 0, true, "1234567890123456789", true},
        {1038, 0, true, "12345678901234567890", false},
        {1038, 1032, false, "", true},
        {1045, 0, true, "12345678901234567890", true}, // switch 2 is not on this device
    };
    for (const auto& c : cases) {
        // An accepted case writes into the shared arrays, so each case starts from freshly filled
        // ones. SetUp leaves the invert flag and the shown messages alone, so both are reset here.
        SetUp();
        invert = 0;
        ui.shown.clear();
        const SwitchArray switchesBefore = switches;
        const AttenuatorArray attenuatorsBefore = attenuators;
        DialogSwitchAttenSettings dialog(nullptr, &ui, &switches, &attenuators, &invert, &forward, &reverse, 2);
        dialog.itemAs<QLineEdit>(c.edit)->setText(QString::fromLatin1(c.label));
        if (c.shownCheck)
            dialog.itemAs<QCheckBox>(c.shownCheck)->setChecked(c.shown);
        // Ticked in every case to give OnOK a change to write: the flag must become 1 on
        // acceptance and stay 0 on refusal.
        dialog.itemAs<QCheckBox>(1043)->setChecked(true);
        EXPECT_EQ(dialog.OnOK(), c.accepted) << c.edit << " '" << c.label << "'";
        EXPECT_EQ(ui.shownIds(), c.accepted ? std::vector<int>{} : std::vector<int>{571}) << c.edit;
        // A refusal must be complete: the records are compared with the copies taken before the
        // dialog, including the entry whose label was at fault.
        if (!c.accepted) {
            EXPECT_EQ(invert, 0);
            for (size_t step = 0; step < attenuators.size(); ++step) {
                EXPECT_EQ(attenuators[step].name, attenuatorsBefore[step].name);
                EXPECT_EQ(attenuators[step].inUse, attenuatorsBefore[step].inUse);
            }
            for (size_t line = 0; line < switches.size(); ++line) {
                EXPECT_EQ(switches[line].name, switchesBefore[line].name);
                EXPECT_EQ(switches[line].shown, switchesBefore[line].shown);
            }
        } else {
            EXPECT_EQ(invert, 1);
        }
    }
}

TEST_F(SwitchAttenDialog, OkWritesTheRecordsOfPresentSwitchesAndTheSteps)
{
    DialogSwitchAttenSettings dialog(nullptr, &ui, &switches, &attenuators, &invert, &forward, &reverse, 2);
    // The boxes count from 1023, so 1026 is step 3 and 1027 is step 4; name field 1020 is 1015 +
    // 5, step 5.
    dialog.itemAs<QCheckBox>(1026)->setChecked(false);
    dialog.itemAs<QCheckBox>(1027)->setChecked(true);
    dialog.itemAs<QLineEdit>(1020)->setText(QStringLiteral("Pad"));
    dialog.itemAs<QLineEdit>(1038)->setText(QStringLiteral("Bridge"));
    dialog.itemAs<QCheckBox>(1037)->setChecked(true);
    dialog.itemAs<QCheckBox>(1033)->setChecked(false);
    dialog.itemAs<QRadioButton>(1056)->click(); // forward 7
    dialog.itemAs<QRadioButton>(1034)->click(); // reverse 1
    ASSERT_TRUE(dialog.OnOK());
    EXPECT_EQ(attenuators[3].inUse, 0);
    EXPECT_EQ(attenuators[4].inUse, 1);
    EXPECT_EQ(attenuators[5].name, "Pad");
    EXPECT_EQ(switches[0].name, "Bridge");
    EXPECT_EQ(switches[0].invert, 1);
    EXPECT_EQ(switches[1].shown, 0);
    // Hiding switch 1 must not clear its invert setting.
    EXPECT_EQ(switches[1].invert, 1);
    EXPECT_EQ(switches[0].state, 1); // the state belongs to the settings tree
    EXPECT_EQ(forward, 7);
    EXPECT_EQ(reverse, 1);
    for (size_t line = 2; line < 5; ++line)
        EXPECT_EQ(switches[line].name, "Switch " + std::to_string(line));

    int32_t none = -1, alsoNone = -1;
    // A count of 9 is more than the five rows and simply enables them all. With both steps at -1,
    // OnOK must not turn "none" into step 0.
    DialogSwitchAttenSettings noSteps(nullptr, &ui, &switches, &attenuators, &invert, &none, &alsoNone, 9);
    for (int line = 0; line < 5; ++line)
        EXPECT_TRUE(noSteps.item(kSwitchLabel[line])->isEnabled());
    ASSERT_TRUE(noSteps.OnOK());
    EXPECT_EQ(none, -1);
    EXPECT_EQ(alsoNone, -1);
}

} // namespace
} // namespace corvane
