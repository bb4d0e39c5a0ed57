// The hardware-type, ADC-speed and ADC-choice dialogs: load, refusal of values without a radio, and OK.

#include "corvane/ui/hardware/CADCmode.h"
#include "corvane/ui/hardware/CDialogHardwareType.h"
#include "corvane/ui/hardware/CDialogSelectAdc.h"
#include "tests/ui/QtTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace corvane {
namespace {

// Checks how three dialogs carry a caller's integer into radio buttons and back. Each test builds
// a dialog over local variables, compares the checked button with the starting value, clicks by
// control id, calls OnOK and reads the variable again. A radio choice waits for OnOK, while the
// check box of the ADC-mode dialog writes as soon as it is clicked. A value that no button stands
// for leaves the buttons unchecked and survives OnOK unchanged. The fixture only makes sure that
// the Qt application exists, which widgets need before they are built.
class HardwareDialogs : public ::testing::Test {
protected:
    void SetUp() override { test::qtApp(); }
};

TEST_F(HardwareDialogs, HardwareTypeStartsAtTheSettingAndStoresTheChoice)
{
    // Button 1029 stands for 0 and 1030 for 1. In {-1, 0, 1030, 1} neither button is checked at
    // first and the click then stores 1; in {5, 0, 0, 5} nothing is clicked, so OnOK must leave
    // the 5 alone.
    const struct {
        int32_t initial;
        int checkedControl; // 0: none
        int clicked;        // 0: none
        int32_t stored;
    } cases[] = {{0, 1029, 0, 0}, {1, 1030, 0, 1}, {0, 1029, 1030, 1}, {1, 1030, 1029, 0}, {-1, 0, 0, -1},
                 {-1, 0, 1030, 1}, {5, 0, 0, 5}};
    for (const auto& c : cases) {
        int32_t type = c.initial;
        CDialogHardwareType dialog(nullptr, &type);
        EXPECT_EQ(dialog.templateId(), 233);
        for (int id : {1029, 1030})
            EXPECT_EQ(dialog.itemAs<QRadioButton>(id)->isChecked(), id == c.checkedControl) << c.initial << " " << id;
        if (c.clicked)
            dialog.itemAs<QRadioButton>(c.clicked)->click();
        // The click has changed only the button so far; the caller's value may move no earlier
        // than OnOK.
        EXPECT_EQ(type, c.initial);
        ASSERT_TRUE(dialog.OnOK());
        EXPECT_EQ(type, c.stored) << c.initial << " " << c.clicked;
    }
}

TEST_F(HardwareDialogs, AdcModeRadioStandsForTenMinusItsIndex)
{
    for (int32_t mode = 1; mode <= 10; ++mode) {
        int32_t adcMode = mode, details = 1;
        CADCmode dialog(nullptr, &adcMode, &details);
        // The buttons run against the mode: mode 10 is 1029, mode 4 is 1029 + 10 - 4 = 1035 and
        // mode 1 is 1038.
        const int control = 1029 + 10 - mode;
        for (int id = 1029; id <= 1038; ++id)
            EXPECT_EQ(dialog.itemAs<QRadioButton>(id)->isChecked(), id == control) << mode;
        ASSERT_TRUE(dialog.OnOK());
        EXPECT_EQ(adcMode, mode);
        // The same dialog object takes a second choice after OnOK, which has to store again. The
        // last button has index 9, hence 10 - 9 = 1.
        dialog.itemAs<QRadioButton>(1038)->click();
        ASSERT_TRUE(dialog.OnOK());
        EXPECT_EQ(adcMode, 1);
    }
    // Just below, just above and well below the range 1 to 10.
    for (int32_t outside : {0, 11, -3}) {
        int32_t adcMode = outside, details = 0;
        CADCmode dialog(nullptr, &adcMode, &details);
        for (int id = 1029; id <= 1038; ++id)
            EXPECT_FALSE(dialog.itemAs<QRadioButton>(id)->isChecked());
        ASSERT_TRUE(dialog.OnOK());
        EXPECT_EQ(adcMode, outside);
        // Index 1 gives 10 - 1 = 9, so a click still replaces a value that started out of range.
        dialog.itemAs<QRadioButton>(1030)->click();
        ASSERT_TRUE(dialog.OnOK());
        EXPECT_EQ(adcMode, 9);
    }
}

TEST_F(HardwareDialogs, AdcDetailsCheckBoxShowsTheLabelsAndWritesAtOnce)
{
    int32_t adcMode = 10, details = 0;
    CADCmode dialog(nullptr, &adcMode, &details);
    EXPECT_EQ(dialog.templateId(), 165);
    auto* check = dialog.itemAs<QCheckBox>(1097);
    EXPECT_FALSE(check->isChecked());
    EXPECT_TRUE(dialog.itemAs<QRadioButton>(1029)->isChecked());
    for (int id = 1029; id <= 1038; ++id)
        EXPECT_TRUE(dialog.itemAs<QRadioButton>(id)->text().isEmpty()) << id;
    check->click();
    // OnOK is not called in this test, so the flag can only have been written by the click.
    EXPECT_EQ(details, 1);
    EXPECT_EQ(dialog.itemAs<QRadioButton>(1029)->text().toStdString(), " OSR = 1,  3.25 KHz");
    EXPECT_EQ(dialog.itemAs<QRadioButton>(1035)->text().toStdString(), " OSR = 7, 55Hz");
    EXPECT_EQ(dialog.itemAs<QRadioButton>(1038)->text().toStdString(), " OSR = 15, 6.875 Hz");
    check->click();
    EXPECT_EQ(details, 0);
    EXPECT_TRUE(dialog.itemAs<QRadioButton>(1038)->text().isEmpty());

    // A flag that is already set must fill in the labels during construction, without a click.
    int32_t shown = 1;
    CADCmode detailed(nullptr, &adcMode, &shown);
    EXPECT_TRUE(detailed.itemAs<QCheckBox>(1097)->isChecked());
    EXPECT_EQ(detailed.itemAs<QRadioButton>(1033)->text().toStdString(), " OSR = 5, 220 Hz");
}

TEST_F(HardwareDialogs, SelectAdcShowsThePromptAndStoresTheAdcNumber)
{
    // The buttons count from one here: 1029 stores 1 and 1030 stores 2, so 0 and 3 both match no
    // button. The prompt id selects the label's sentence and has no part in the stored number.
    const struct {
        int prompt;
        const char* text;
        int32_t initial;
        int checkedControl; // 0: none
        int clicked;        // 0: none
        int32_t stored;
    } cases[] = {
        {271, "Please choose the ADC to be used for Transmission measurement", 2, 1030, 0, 2},
        {879, "Please choose the ADC to be used for Reflection measurement", 1, 1029, 1030, 2},
        {271, "Please choose the ADC to be used for Transmission measurement", 2, 1030, 1029, 1},
        {879, "Please choose the ADC to be used for Reflection measurement", 0, 0, 0, 0},
        {879, "Please choose the ADC to be used for Reflection measurement", 3, 0, 1029, 1},
    };
    for (const auto& c : cases) {
        int32_t adc = c.initial;
        CDialogSelectAdc dialog(nullptr, c.prompt, &adc);
        EXPECT_EQ(dialog.templateId(), 180);
        EXPECT_EQ(dialog.itemAs<QLabel>(1105)->text().toStdString(), c.text);
        for (int id : {1029, 1030})
            EXPECT_EQ(dialog.itemAs<QRadioButton>(id)->isChecked(), id == c.checkedControl) << c.initial << " " << id;
        if (c.clicked)
            dialog.itemAs<QRadioButton>(c.clicked)->click();
        ASSERT_TRUE(dialog.OnOK());
        EXPECT_EQ(adc, c.stored) << c.initial << " " << c.clicked;
    }
}

} // namespace
} // namespace corvane
