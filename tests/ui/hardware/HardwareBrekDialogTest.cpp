// The Brek hardware dialog: the EEPROM probe and load, the limits and their refusal, and OK writing
// the settings and, when asked, all four EEPROM records.

#include "corvane/acquisition/eeprom/DeviceConfigRecord.h"
#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/headless/HeadlessUi.h"
#include "corvane/ui/hardware/CDialogHardwareBrek.h"
#include "platform/base/ByteOrder.h"
#include "tests/ui/QtTestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <bit>
#include <map>

namespace corvane {
namespace {

using Record = std::array<uint8_t, 16>;

class FakeRecords : public DeviceConfigAccess {
public:
    // An address without a prepared record returns missing and leaves the caller's buffer
    // untouched.
    int Read(uint32_t address, std::span<uint8_t, 16> record) override
    {
        reads.push_back(address);
        const auto found = stored.find(address);
        if (found == stored.end())
            return missing;
        // The bytes are delivered even with a failing result code, so a dialog that ignored the
        // code would show them and fail the test.
        std::copy(found->second.second.begin(), found->second.second.end(), record.begin());
        return found->second.first;
    }
    int Write(uint32_t address, std::span<uint8_t, 16> record) override
    {
        Record copy;
        std::copy(record.begin(), record.end(), copy.begin());
        written.emplace_back(address, copy);
        return kRecordOk;
    }
    void put(uint32_t address, int result, Record record) { stored[address] = {result, record}; }

    std::map<uint32_t, std::pair<int, Record>> stored;
    int missing = kRecordNotAvailable;
    std::vector<uint32_t> reads;
    std::vector<std::pair<uint32_t, Record>> written;
};

// Stores the double as 8 bytes, lowest first, from offset at, and leaves the rest 0xFF. Shifting
// makes the layout independent of the host's byte order. The offset must not exceed 8, or the loop
// would run past the 16 bytes.
Record doubleRecord(size_t at, double value)
{
    Record record;
    record.fill(0xFF);
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    for (size_t byte = 0; byte < 8; ++byte)
        record[at + byte] = uint8_t(bits >> (8 * byte));
    return record;
}

// Bytes 0 and 1 hold the ADC numbers and bytes 2 to 9 the clock in Hz. For 100e6
// (0x4197D78400000000), bytes 2 to 5 are 0 and bytes 6 to 9 are 84 D7 97 41. doubleRecord fills
// the whole record, so it has to run before the ADC bytes are set.
Record adcRecord(uint8_t transmission, uint8_t reflection, double clock)
{
    Record record = doubleRecord(2, clock);
    record[0] = transmission;
    record[1] = reflection;
    return record;
}

class HardwareBrekDialog : public ::testing::Test {
protected:
    // The document values differ from the 100 MHz clock and 1/2 ADC assignment used in the EEPROM
    // records, so a shown value reveals its source. The context gets its ui before the document is
    // built from it.
    void SetUp() override
    {
        test::qtApp();
        context.ui = &ui;
        doc = std::make_unique<CCorvaneDoc>(context);
        doc->transmissionAdc = 2;
        doc->reflectionAdc = 1;
        doc->ddsClockFrequency = 148e6;
        doc->minFreqBrek = 0.05e6;
        doc->maxFreqBrek = 60e6;
        doc->useEepromForHardwareConfig = 0;
    }
    std::string text(CDialogHardwareBrek& dialog, int id) { return dialog.itemAs<QLineEdit>(id)->text().toStdString(); }
    HeadlessUi ui;
    ApplicationContext context;
    std::unique_ptr<CCorvaneDoc> doc;
    FakeRecords records;
};

// A checksum mismatch still counts as an available EEPROM, since the device answered; only a
// missing device or a read error disables its controls.
TEST_F(HardwareBrekDialog, ProbeDecidesTheEepromControls)
{
    const struct {
        int probe;
        bool available;
    } cases[] = {{kRecordOk, true}, {kRecordCrcMismatch, true}, {kRecordNotAvailable, false},
                 {kRecordReadError, false}};
    for (const auto& c : cases) {
        FakeRecords board;
        board.put(kRecordAdcAndClock, c.probe, adcRecord(1, 2, 100e6));
        CDialogHardwareBrek dialog(nullptr, doc.get(), &board);
        EXPECT_EQ(dialog.templateId(), 230);
        EXPECT_EQ(dialog.eepromAvailable(), c.available) << c.probe;
        for (int id : {1476, 1477, 1478})
            EXPECT_EQ(dialog.item(id)->isEnabled(), c.available) << c.probe << " " << id;
        // The calibrate button stays disabled here because no runner has been set.
        EXPECT_FALSE(dialog.item(1457)->isEnabled());
        // Without the EEPROM check the document's values show.
        EXPECT_EQ(text(dialog, 1015), "148");
        EXPECT_EQ(text(dialog, 1016), "0.05");
        EXPECT_EQ(text(dialog, 1017), "60");
        EXPECT_EQ(text(dialog, 1018), "1.64636127271944e-09");
        EXPECT_TRUE(dialog.itemAs<QRadioButton>(1030)->isChecked());
        EXPECT_TRUE(dialog.itemAs<QRadioButton>(1032)->isChecked());
        // With the document's EEPROM flag at 0, the probe is the only read; the other three
        // records aren't fetched.
        EXPECT_EQ(board.reads, std::vector<uint32_t>{kRecordAdcAndClock});
    }
}

// Each record is judged by itself, and a bad one leaves the document's value in place. In the
// second row the clock stays 148 and transmission stays on ADC 2, because both come from the
// mismatched record, while the frequencies still load as 0.1 and 120.
TEST_F(HardwareBrekDialog, EepromLoadTakesOnlyGoodRecords)
{
    doc->useEepromForHardwareConfig = 1;
    const struct {
        int adcResult;
        int minResult;
        const char* clock;
        const char* minimum;
        const char* maximum;
        bool adc1ForTransmission;
    } cases[] = {
        {kRecordOk, kRecordOk, "100", "0.1", "120", true},
        {kRecordCrcMismatch, kRecordOk, "148", "0.1", "120", false},
        {kRecordOk, kRecordCrcMismatch, "100", "0.05", "120", true},
    };
    for (const auto& c : cases) {
        FakeRecords board;
        board.put(kRecordAdcAndClock, c.adcResult, adcRecord(1, 2, 100e6));
        board.put(kRecordMinFrequency, c.minResult, doubleRecord(0, 0.1e6));
        board.put(kRecordMaxFrequency, kRecordOk, doubleRecord(0, 120e6));
        // The scale record fails in each row, so its 5.0 must not appear and the document's scale
        // stays.
        board.put(kRecordAdcScale, kRecordReadError, doubleRecord(0, 5.0));
        CDialogHardwareBrek dialog(nullptr, doc.get(), &board);
        EXPECT_EQ(text(dialog, 1015), c.clock) << c.adcResult;
        EXPECT_EQ(text(dialog, 1016), c.minimum);
        EXPECT_EQ(text(dialog, 1017), c.maximum);
        EXPECT_EQ(text(dialog, 1018), "1.64636127271944e-09");
        EXPECT_EQ(dialog.itemAs<QRadioButton>(1029)->isChecked(), c.adc1ForTransmission);
        EXPECT_TRUE(dialog.itemAs<QCheckBox>(1477)->isChecked());
    }
}

// The limits are inclusive: a clock of 10 or 500 passes and 500.1 is refused. Fields are typed in
// MHz, while the document and its limits are in Hz.
TEST_F(HardwareBrekDialog, LimitsAndRefusals)
{
    doc->ddsClockLimitLow = 10e6;
    doc->ddsClockLimitHigh = 500e6;
    doc->vnaFreqLimitLow = 0.0;
    doc->vnaFreqLimitHigh = 200e6;
    const struct {
        const char* clock;
        const char* minimum;
        const char* maximum;
        const char* message; // "" when accepted
    } cases[] = {
        {"10", "0", "200", ""},
        {"500", "150", "100", ""}, // minimum and maximum are not compared
        {"1", "0.05", "60", "Error: Clock must be between\n10.000000 and 500.000000."},
        {"500.1", "0.05", "60", "Error: Clock must be between\n10.000000 and 500.000000."},
        {"148", "-1", "60", "Error: Minimum Frequency must be between\n0.000000 and 200.000000."},
        {"148", "0.05", "200.5", "Error: Maximum Frequency must be between\n0.000000 and 200.000000."},
    };
    for (const auto& c : cases) {
        // An accepted row changes the document, so each row starts from a new one. The limits
        // belong to the document and have to be set after this call.
        SetUp();
        doc->ddsClockLimitLow = 10e6;
        doc->ddsClockLimitHigh = 500e6;
        doc->vnaFreqLimitHigh = 200e6;
        ui.shown.clear();
        CDialogHardwareBrek dialog(nullptr, doc.get(), &records);
        dialog.itemAs<QLineEdit>(1015)->setText(QString::fromLatin1(c.clock));
        dialog.itemAs<QLineEdit>(1016)->setText(QString::fromLatin1(c.minimum));
        dialog.itemAs<QLineEdit>(1017)->setText(QString::fromLatin1(c.maximum));
        const bool accepted = *c.message == '\0';
        EXPECT_EQ(dialog.OnOK(), accepted) << c.clock << " " << c.minimum << " " << c.maximum;
        if (accepted) {
            EXPECT_TRUE(ui.shown.empty());
            EXPECT_DOUBLE_EQ(doc->ddsClockFrequency, std::stod(c.clock) * 1e6);
        } else {
            // A refusal shows exactly one message and leaves the document as it was. The size is
            // asserted first because shown[0] needs an entry.
            ASSERT_EQ(ui.shown.size(), 1u);
            EXPECT_EQ(ui.shown[0].text, c.message);
            EXPECT_DOUBLE_EQ(doc->ddsClockFrequency, 148e6);
            EXPECT_DOUBLE_EQ(doc->minFreqBrek, 0.05e6);
        }
    }
}

// The same dialog is confirmed twice, first without the EEPROM check and then with it, to show
// that the document is updated both times but records are written only the second time.
TEST_F(HardwareBrekDialog, OkStoresTheSettingsAndWritesAllRecordsWithTheCheck)
{
    // The probe needs a good record here, otherwise the EEPROM would count as unavailable and the
    // second OK would write nothing.
    records.put(kRecordAdcAndClock, kRecordOk, adcRecord(2, 1, 148e6));
    CDialogHardwareBrek dialog(nullptr, doc.get(), &records);
    // 1029 puts transmission on ADC 1 and 1033 puts reflection on ADC 2, swapping the assignment
    // from SetUp.
    dialog.itemAs<QRadioButton>(1029)->click();
    dialog.itemAs<QRadioButton>(1033)->click();
    dialog.itemAs<QLineEdit>(1018)->setText(QStringLiteral("2e-9"));
    ASSERT_TRUE(dialog.OnOK());
    EXPECT_EQ(doc->transmissionAdc, 1);
    EXPECT_EQ(doc->reflectionAdc, 2);
    EXPECT_DOUBLE_EQ(doc->adcVoltsPerCount, 2e-9);
    EXPECT_TRUE(records.written.empty());

    dialog.itemAs<QCheckBox>(1477)->setChecked(true);
    ASSERT_TRUE(dialog.OnOK());
    EXPECT_EQ(doc->useEepromForHardwareConfig, 1);
    ASSERT_EQ(records.written.size(), 4u);
    EXPECT_EQ(records.written[0].first, kRecordAdcAndClock);
    // All 16 bytes are compared, so the unused ones must be written as 0xFF and each double must
    // match to the bit after its trip through MHz text. The order of the writes is checked as
    // well.
    EXPECT_EQ(records.written[0].second, adcRecord(1, 2, 148e6));
    EXPECT_EQ(records.written[1].first, kRecordMinFrequency);
    EXPECT_EQ(records.written[1].second, doubleRecord(0, 0.05e6));
    EXPECT_EQ(records.written[2].first, kRecordMaxFrequency);
    EXPECT_EQ(records.written[2].second, doubleRecord(0, 60e6));
    EXPECT_EQ(records.written[3].first, kRecordAdcScale);
    EXPECT_EQ(records.written[3].second, doubleRecord(0, 2e-9));

    // Unavailable EEPROM: the check is stored but nothing is written.
    FakeRecords none;
    // The flag asks for the EEPROM, but none has no prepared records, so its probe reports not
    // available and OK still succeeds.
    doc->useEepromForHardwareConfig = 1;
    CDialogHardwareBrek offline(nullptr, doc.get(), &none);
    ASSERT_TRUE(offline.OnOK());
    EXPECT_TRUE(none.written.empty());
}

TEST_F(HardwareBrekDialog, CalibrateShowsTheDocumentClockAfterwards)
{
    CDialogHardwareBrek dialog(nullptr, doc.get(), &records);
    // The runner changes only the document, so the field can show the new clock only if the dialog
    // reads it back after the run. Setting a runner is also what enables the button.
    dialog.setCalibrateRunner([this] { doc->ddsClockFrequency = 148.0075e6; });
    ASSERT_TRUE(dialog.item(1457)->isEnabled());
    dialog.itemAs<QPushButton>(1457)->click();
    EXPECT_EQ(text(dialog, 1015), "148.0075");
}

} // namespace
} // namespace corvane
