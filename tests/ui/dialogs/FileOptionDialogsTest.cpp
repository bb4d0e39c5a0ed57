// The file-save option dialogs answered without exec(): the extended data formats (which selection
// each check box reads and writes) and the Touchstone details.

#include "corvane/ui/dialogs/CConfigureTouchstone.h"
#include "corvane/ui/dialogs/CDialogFilesaveTypes.h"
#include "tests/ui/QtTestSupport.h"

#include <QCheckBox>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(FileOptionDialogs, ExtendedFormatsReplaceSetsZeroOneThreeAndFourOnly)
{
    test::qtApp();
    std::array<FlagSet128, 5> sets;
    sets[0].SetBit(6);  // VSWR
    sets[0].SetBit(21); // a reflection state without a box: shown nowhere, not written back
    sets[1].SetBit(30); // outside the transmission block: cleared on OK
    sets[2].SetBit(3);  // set 2 is never written
    sets[3].SetBit(27); // S21 dB
    CDialogFilesaveTypes dialog(nullptr, &sets, 0);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select extended data formats"));
    EXPECT_TRUE(dialog.itemAs<QCheckBox>(1031)->isChecked());
    EXPECT_TRUE(dialog.itemAs<QCheckBox>(1053)->isChecked());
    EXPECT_FALSE(dialog.itemAs<QCheckBox>(1133)->isChecked());
    dialog.itemAs<QCheckBox>(1133)->setChecked(true); // Rs
    dialog.itemAs<QCheckBox>(1148)->setChecked(true); // dBm
    ASSERT_TRUE(dialog.OnOK());
    EXPECT_EQ(sets[0], FlagSet128::bit(0).Or(FlagSet128::bit(6)));
    EXPECT_EQ(sets[1], FlagSet128{});
    EXPECT_EQ(sets[2], FlagSet128::bit(3));
    EXPECT_EQ(sets[3], FlagSet128::bit(27));
    EXPECT_EQ(sets[4], FlagSet128::bit(56));

    dialog.OnSetAll(true);
    ASSERT_TRUE(dialog.OnOK());
    EXPECT_TRUE(sets[0].TestBit(20)) << "quantities 0 to 20 of the reflection block";
    EXPECT_FALSE(sets[0].TestBit(21));
    EXPECT_TRUE(sets[1].TestBit(41) && sets[1].TestBit(46));
    EXPECT_TRUE(sets[3].TestBit(21) && sets[3].TestBit(40));
    dialog.OnSetAll(false);
    ASSERT_TRUE(dialog.OnOK());
    EXPECT_EQ(sets[3], FlagSet128{});

    CDialogFilesaveTypes titled(nullptr, &sets, 1144);
    EXPECT_EQ(titled.windowTitle(), QStringLiteral("Select measurement parameters to display"));
}

TEST(FileOptionDialogs, TouchstoneDetailsStoreOnlyOnOk)
{
    test::qtApp();
    int32_t parameter = 2, format = 1, ignoreZeros = 5;
    CConfigureTouchstone dialog(nullptr, &parameter, &format, &ignoreZeros);
    EXPECT_TRUE(dialog.itemAs<QRadioButton>(1031)->isChecked()); // Z
    EXPECT_TRUE(dialog.itemAs<QRadioButton>(1035)->isChecked()); // DB
    EXPECT_FALSE(dialog.itemAs<QRadioButton>(1032)->isEnabled()) << "H is not written";
    dialog.itemAs<QRadioButton>(1175)->setChecked(true);
    dialog.itemAs<QRadioButton>(1036)->setChecked(true);
    dialog.itemAs<QCheckBox>(1023)->setChecked(false);
    EXPECT_EQ(parameter, 2) << "nothing before OK";
    ASSERT_TRUE(dialog.OnOK());
    EXPECT_EQ(parameter, 0);
    EXPECT_EQ(format, 2);
    EXPECT_EQ(ignoreZeros, 0);
}

} // namespace
} // namespace corvane
