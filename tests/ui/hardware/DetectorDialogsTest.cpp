// The CDS/harmonic and detector-configuration dialogs: unpacking the words, enabling, the harmonic
// warning and sample raise, the texts that name the channels, and the words OK builds.

#include "corvane/document/headless/HeadlessUi.h"
#include "corvane/ui/hardware/CDialogRefModeConfig.h"
#include "corvane/ui/hardware/CDialogSelectCdsHarmMode.h"
#include "tests/ui/QtTestSupport.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace corvane {
namespace {

// Position e stands for 4 << e samples, so 1033 is 4 samples and 1044 is 256. The ids jump from
// 1036 to 1042, so a position can't be computed from an id.
constexpr int kSampleIds[] = {1033, 1034, 1035, 1036, 1042, 1043, 1044};
// Ordered by harmonic index 0 to 4, fundamental to 5th, not by id; sorting the list would break
// the comparisons with harmonic indices below.
constexpr int kHarmonicIds[] = {1037, 1041, 1038, 1040, 1039};

// gtest builds a new fixture for each test, so messages recorded in ui don't carry over between
// tests, but dialogs opened within one test share them.
class DetectorDialogs : public ::testing::Test {
protected:
    // Qt requires an application object before the first widget is constructed.
    void SetUp() override { test::qtApp(); }
    HeadlessUi ui;
};

// Returns the position in ids of the checked radio, or -1 when none is checked. The scan doesn't
// stop at a hit, so with two checked the later one would win.
int checkedOf(const IdDialog& dialog, const int* ids, int count)
{
    int found = -1;
    for (int index = 0; index < count; ++index)
        if (dialog.itemAs<QRadioButton>(ids[index])->isChecked())
            found = index;
    return found;
}

// Bit 0 is harmonic mode, bits 1 to 3 the harmonic index, and the sample exponent starts at bit 4.
// So 0x25 is mode 1, index 2, exponent 2, which is 4 << 2 = 16 samples. The device caps the
// exponent at sampleBits - 2, with sampleBits taken as at least 5: 0x51 on a 5-bit device drops
// from exponent 5 to 3.
TEST_F(DetectorDialogs, CdsWordUnpacksWithTheExponentLimitedByTheDevice)
{
    const struct {
        int32_t word;
        int sampleBits;
        int mode;
        int harmonic;
        int exponent;
        // Built from the corrected fields, not the loaded ones: 0x7F on 8 bits gives 1 | (4 << 1)
        // | (6 << 4) = 0x69.
        int32_t storedUnchanged; // the word OK builds without any click
    } cases[] = {
        {0x51, 5, 1, 0, 3, 0x31},          // exponent 5 shown as 32 samples
        {0x51, 8, 1, 0, 5, 0x51},
        {0x25, 8, 1, 2, 2, 0x25},          // 3rd harmonic, 16 samples
        {0x7F, 8, 1, 4, 6, 0x69},          // harmonic index 7 has no radio: the 5th
        {0x30, 5, 0, 0, 3, 0},             // basic mode stores 0 whatever the radios show
        {int32_t(0xFFFFFF31), 5, 1, 0, 3, 0x31}, // upper bits cleared
        {0x61, 2, 1, 0, 3, 0x31},          // a device limit below 32 samples counts as 32
    };
    for (const auto& c : cases) {
        // OnOK writes through the pointer given to the dialog, so each row needs a writable copy
        // that outlives it.
        int32_t word = c.word;
        CDialogSelectCdsHarmMode dialog(nullptr, &ui, &word, c.sampleBits);
        EXPECT_EQ(dialog.templateId(), 190);
        EXPECT_EQ(dialog.itemAs<QRadioButton>(c.mode ? 1031 : 1029)->isChecked(), true) << c.word;
        EXPECT_EQ(checkedOf(dialog, kHarmonicIds, 5), c.harmonic) << c.word;
        EXPECT_EQ(checkedOf(dialog, kSampleIds, 7), c.exponent) << c.word;
        ASSERT_TRUE(dialog.OnOK());
        EXPECT_EQ(word, c.storedUnchanged) << std::hex << c.word;
    }
}

// The harmonic sets the lower end of the enabled range: index 0 starts at 4 samples, 1 and 2 at 8,
// 3 and 4 at 16. The device sets the upper end at 1 << sampleBits, so 6 bits stop at 64 samples,
// position 4.
TEST_F(DetectorDialogs, CdsEnablingFollowsModeHarmonicAndDeviceLimit)
{
    // Enabled sample radios (4 .. 256) for harmonic mode, by device limit and harmonic index.
    const struct {
        int sampleBits;
        int harmonic;
        bool enabled[7];
    } cases[] = {
        {5, 0, {true, true, true, true, false, false, false}},
        {5, 2, {false, true, true, true, false, false, false}},
        {5, 3, {false, false, true, true, false, false, false}},
        {6, 0, {true, true, true, true, true, false, false}},
        {7, 1, {false, true, true, true, true, true, false}},
        {8, 4, {false, false, true, true, true, true, true}},
    };
    for (const auto& c : cases) {
        // Exponent 2, 16 samples, lies inside the enabled range of each row, so opening the dialog
        // has nothing to cap or raise.
        int32_t word = 1 | (c.harmonic << 1) | (2 << 4);
        CDialogSelectCdsHarmMode dialog(nullptr, &ui, &word, c.sampleBits);
        for (int index = 0; index < 7; ++index)
            EXPECT_EQ(dialog.itemAs<QRadioButton>(kSampleIds[index])->isEnabled(), c.enabled[index])
                << c.sampleBits << " " << c.harmonic << " " << index;
        for (int id : kHarmonicIds)
            EXPECT_TRUE(dialog.itemAs<QRadioButton>(id)->isEnabled());
        // click() emits clicked as a user's press does; setChecked() would emit only toggled.
        dialog.itemAs<QRadioButton>(1029)->click();
        for (int id : kSampleIds)
            EXPECT_FALSE(dialog.itemAs<QRadioButton>(id)->isEnabled());
        for (int id : kHarmonicIds)
            EXPECT_FALSE(dialog.itemAs<QRadioButton>(id)->isEnabled());
        ASSERT_TRUE(dialog.OnOK());
        EXPECT_EQ(word, 0);
    }
}

TEST_F(DetectorDialogs, HarmonicChoiceWarnsOnceAndRaisesTheSampleCount)
{
    int32_t word = 0x01; // harmonic mode, fundamental, 4 samples
    CDialogSelectCdsHarmMode dialog(nullptr, &ui, &word, 8);
    // The 3rd harmonic needs at least 8 samples, so the count moves from 4 to 8 and the radio for
    // 4 is disabled.
    dialog.itemAs<QRadioButton>(1038)->click(); // 3rd harmonic
    EXPECT_EQ(ui.shownIds(), std::vector<int>{560});
    EXPECT_EQ(ui.shown.at(0).style, unsigned(kMbOk | kMbIconInformation));
    EXPECT_TRUE(dialog.itemAs<QRadioButton>(1034)->isChecked());
    EXPECT_FALSE(dialog.itemAs<QRadioButton>(1033)->isEnabled());
    dialog.itemAs<QRadioButton>(1039)->click(); // 5th harmonic
    EXPECT_TRUE(dialog.itemAs<QRadioButton>(1035)->isChecked());
    dialog.itemAs<QRadioButton>(1044)->click(); // 256 samples
    // A harmonic change raises a count that is too small but doesn't lower a larger one: 256 is
    // above the minimum of 8 and stays, giving 0x63 on OK.
    dialog.itemAs<QRadioButton>(1041)->click(); // 2nd harmonic keeps the larger count
    EXPECT_TRUE(dialog.itemAs<QRadioButton>(1044)->isChecked());
    EXPECT_EQ(ui.shownIds(), std::vector<int>{560});
    ASSERT_TRUE(dialog.OnOK());
    EXPECT_EQ(word, 1 | (1 << 1) | (6 << 4));

    // Both dialogs record into the same ui, so the first one's message must go before the second
    // is counted.
    ui.shown.clear();
    int32_t again = 0x01;
    CDialogSelectCdsHarmMode second(nullptr, &ui, &again, 8);
    second.itemAs<QRadioButton>(1037)->click(); // the fundamental does not warn
    EXPECT_TRUE(ui.shownIds().empty());
    second.itemAs<QRadioButton>(1041)->click();
    EXPECT_EQ(ui.shownIds(), std::vector<int>{560}); // each opening warns once
}

// The low byte holds the pair counted from 1, bits 8 to 14 the line, bit 15 the level and bit 16
// the second ADC. The edits below therefore build 2 + 0x100 + 0x8000 + 0x10000 = 0x18102.
TEST_F(DetectorDialogs, ReferenceModeTextsAndWord)
{
    int32_t word = 2; // A and R, line 0, high, ADC 1
    CDialogRefModeConfig dialog(nullptr, &word, CDialogRefModeConfig::kReference);
    EXPECT_EQ(dialog.templateId(), 222);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Reference Mode Configuration");
    EXPECT_EQ(dialog.itemAs<QComboBox>(1383)->currentText().toStdString(), "A and R");
    EXPECT_TRUE(dialog.itemAs<QRadioButton>(1387)->isChecked());
    EXPECT_EQ(dialog.itemAs<QLabel>(1389)->text().toStdString(), "ADC 2 is used to measure B");
    // The label names the ADC left over by this choice: once ADC 2 serves the pair, B falls to ADC
    // 1.
    dialog.itemAs<QRadioButton>(1388)->click();
    dialog.itemAs<QComboBox>(1385)->setCurrentIndex(1);
    dialog.itemAs<QComboBox>(1384)->setCurrentIndex(1);
    EXPECT_EQ(dialog.itemAs<QGroupBox>(1386)->title().toStdString(), "Switch setting whilst reading \"A\"");
    EXPECT_EQ(dialog.itemAs<QLabel>(1389)->text().toStdString(), "ADC 1 is used to measure B");
    ASSERT_TRUE(dialog.OnOK());
    EXPECT_EQ(word, 0x18102);

    // The caption quotes the first channel of the pair, and the label names the channel outside
    // it. Kind 0 uses the RFIV channel names, kind 1 the reference ones.
    const struct {
        int kind;
        int pair;
        const char* caption;
        const char* text; // with ADC 1 serving the pair
    } texts[] = {
        {1, 0, "Switch setting whilst reading \"A\"", "ADC 2 is used to measure R"},
        {1, 2, "Switch setting whilst reading \"B\"", "ADC 2 is used to measure A"},
        {0, 0, "Switch setting whilst reading \"V\"", "ADC 2 is used to measure I"},
        {0, 1, "Switch setting whilst reading \"V\"", "ADC 2 is used to measure Through"},
        {0, 2, "Switch setting whilst reading \"Through\"", "ADC 2 is used to measure V"},
    };
    for (const auto& t : texts) {
        // Only the pair is set; the ADC bit stays 0, which is why the texts expect ADC 2.
        int32_t config = t.pair + 1;
        CDialogRefModeConfig other(nullptr, &config, t.kind);
        EXPECT_EQ(other.itemAs<QGroupBox>(1386)->title().toStdString(), t.caption) << t.kind << t.pair;
        EXPECT_EQ(other.itemAs<QLabel>(1389)->text().toStdString(), t.text) << t.kind << t.pair;
    }
}

TEST_F(DetectorDialogs, RfIvDialogListsItsPairsAndKeepsTheWord)
{
    const struct {
        int32_t word;
        int pair;
        const char* line;
        int level;
        int32_t stored;
    } cases[] = {
        {0x00003, 2, "0", 0, 0x00003},
        {0x18101, 0, "1", 1, 0x18101},
        {0x00000, -1, "0", 0, 0x00000}, // no pair chosen stores 0 in the low byte
        {0x07F09, -1, "127", 0, 0x07F00}, // an unknown pair is dropped, a line the list lacks is kept
        {int32_t(0xFF010502), 1, "5", 0, 0x10502},
    };
    for (const auto& c : cases) {
        int32_t word = c.word;
        CDialogRefModeConfig dialog(nullptr, &word, CDialogRefModeConfig::kRfIv);
        EXPECT_EQ(dialog.windowTitle().toStdString(), "RFIV Mode Configuration");
        auto* pairs = dialog.itemAs<QComboBox>(1383);
        ASSERT_EQ(pairs->count(), 3);
        EXPECT_EQ(pairs->itemText(0).toStdString(), "V and Through");
        EXPECT_EQ(pairs->itemText(2).toStdString(), "Through and I");
        EXPECT_EQ(pairs->currentIndex(), c.pair) << std::hex << c.word;
        EXPECT_EQ(dialog.itemAs<QComboBox>(1385)->currentText().toStdString(), c.line) << std::hex << c.word;
        EXPECT_EQ(dialog.itemAs<QComboBox>(1384)->currentIndex(), c.level);
        ASSERT_TRUE(dialog.OnOK());
        EXPECT_EQ(word, c.stored) << std::hex << c.word;
    }
}

} // namespace
} // namespace corvane
