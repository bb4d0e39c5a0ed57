/*
 * Edits a working copy of the document's Brek settings, held in MHz and as zero-based radio
 * indexes, and moves it between the document, the controls and the EEPROM records. The constructor
 * copies the document, probes the EEPROM and may load from it before showValues fills the
 * controls. readValues brings the controls back into the copy, which has to happen before the copy
 * is checked or stored. OnOK checks the limits first and then writes the document and, if chosen,
 * the EEPROM. DeviceConfigAccess stands between the dialog and the board, so a caller can supply
 * other records.
 */
#include "corvane/ui/hardware/CDialogHardwareBrek.h"

#include "corvane/acquisition/eeprom/DeviceConfigRecord.h"
#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/UiServices.h"
#include "corvane/res/StringTable.h"
#include "corvane/ui/dialogs/DialogFields.h"
#include "corvane/ui/hardware/HardwareDialogLayout.h"
#include "platform/base/ByteOrder.h"
#include "platform/base/Cfmt.h"
#include "platform/base/Log.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <bit>

namespace corvane {

namespace {
constexpr int kTemplate = 230;
// Control ids: widgets are registered under them and looked up again through itemAs.
constexpr int kTransmissionAdc1 = 1029;
constexpr int kTransmissionAdc2 = 1030;
constexpr int kReflectionAdc1 = 1032;
constexpr int kReflectionAdc2 = 1033;
constexpr int kClockEdit = 1015;
constexpr int kMinimumEdit = 1016;
constexpr int kMaximumEdit = 1017;
constexpr int kFactorEdit = 1018;
constexpr int kCalibrate = 1457;
constexpr int kReadEeprom = 1476;
constexpr int kUseEeprom = 1477;
constexpr int kWriteEeprom = 1478;
constexpr int kOutOfLimits = 1184;
// The document and the EEPROM hold Hz, the dialog's fields and members MHz; this factor is applied
// at each crossing.
constexpr double kMega = 1e6;

// Default record source, used when the caller passes none: it forwards both calls to the document
// and returns its result codes unchanged.
class DocumentConfigAccess : public DeviceConfigAccess {
public:
    explicit DocumentConfigAccess(CCorvaneDoc& doc) : m_doc(doc) {}
    int Read(uint32_t address, std::span<uint8_t, 16> record) override
    {
        return m_doc.ReadDeviceConfigRecord(address, record);
    }
    int Write(uint32_t address, std::span<uint8_t, 16> record) override
    {
        return m_doc.WriteDeviceConfigRecord(address, record);
    }

private:
    CCorvaneDoc& m_doc;
};

using Record = std::array<uint8_t, kDeviceConfigRecordSize>;

// Unused record bytes read 0xFF, as an erased EEPROM does.
Record blankRecord()
{
    Record record;
    record.fill(0xFF);
    return record;
}

void putDouble(Record& record, size_t at, double value)
{
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    for (size_t byte = 0; byte < 8; ++byte)
        record[at + byte] = uint8_t(bits >> (8 * byte));
}

// The button's group id is its index, 0 or 1, so checkedId() yields the ADC number less one. The
// control id is a separate number that serves the lookup by itemAs.
QButtonGroup* addAdcGroup(QDialog* dialog, QBoxLayout* layout, const char* title, int adc1, int adc2)
{
    auto* group = new QButtonGroup(dialog);
    auto* box = new QGroupBox(QString::fromLatin1(title));
    auto* column = new QVBoxLayout(box);
    const int ids[] = {adc1, adc2};
    const char* const names[] = {"ADC1", "ADC2"};
    for (int index = 0; index < 2; ++index) {
        auto* radio = new QRadioButton(QString::fromLatin1(names[index]));
        setControlId(radio, ids[index]);
        group->addButton(radio, index);
        column->addWidget(radio);
    }
    layout->addWidget(box);
    return group;
}

// The groups are not kept in members; either radio of a pair leads back to its group.
QButtonGroup* groupOf(const IdDialog& dialog, int id)
{
    return dialog.itemAs<QRadioButton>(id)->group();
}
} // namespace

// m_records may point into m_ownRecords, so m_ownRecords has to be declared, and thus initialised,
// before it. The document is dereferenced at once and must not be null.
CDialogHardwareBrek::CDialogHardwareBrek(QWidget* parent, CCorvaneDoc* doc, DeviceConfigAccess* records)
    : IdDialog(parent, kTemplate), m_doc(doc),
      m_ownRecords(records ? nullptr : std::make_unique<DocumentConfigAccess>(*doc)),
      m_records(records ? records : m_ownRecords.get()), m_clock(doc->ddsClockFrequency / kMega),
      m_minimum(doc->minFreqBrek / kMega), m_maximum(doc->maxFreqBrek / kMega),
      m_transmission(doc->transmissionAdc - 1), m_reflection(doc->reflectionAdc - 1),
      m_voltsPerCount(doc->adcVoltsPerCount), m_useEeprom(doc->useEepromForHardwareConfig != 0)
{
    setWindowTitle(QStringLiteral("Brek Hardware Settings"));
    auto* layout = new QVBoxLayout(this);
    auto* adcRow = new QHBoxLayout;
    addAdcGroup(this, adcRow, "Transmission ADC", kTransmissionAdc1, kTransmissionAdc2);
    addAdcGroup(this, adcRow, "Reflection ADC", kReflectionAdc1, kReflectionAdc2);
    layout->addLayout(adcRow);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Clock Frequency (MHz)"), addItem(kClockEdit, new QLineEdit));
    form->addRow(QStringLiteral("Minimum Frequency (MHz)"), addItem(kMinimumEdit, new QLineEdit));
    form->addRow(QStringLiteral("Maximum Frequency (MHz)"), addItem(kMaximumEdit, new QLineEdit));
    form->addRow(QStringLiteral("ADC Voltage conversion factor"), addItem(kFactorEdit, new QLineEdit));
    layout->addLayout(form);
    auto* buttonRow = new QHBoxLayout;
    auto* calibrate = addItem(kCalibrate, new QPushButton(QStringLiteral("Calibrate")));
    auto* readEeprom = addItem(kReadEeprom, new QPushButton(QStringLiteral("Read EEPROM")));
    auto* writeEeprom = addItem(kWriteEeprom, new QPushButton(QStringLiteral("Write EEPROM")));
    for (QPushButton* button : {calibrate, readEeprom, writeEeprom}) {
        // Otherwise Enter in an edit field could press one of these buttons instead of the
        // dialog's default button.
        button->setAutoDefault(false);
        buttonRow->addWidget(button);
    }
    layout->addLayout(buttonRow);
    auto* useEeprom = addItem(kUseEeprom, new QCheckBox(QStringLiteral("Autoload/store parameters in EEPROM")));
    layout->addWidget(useEeprom);
    addOkCancel(this, layout);

    Record probe = blankRecord();
    const int result = m_records->Read(kRecordAdcAndClock, probe);
    // A checksum mismatch still counts as available: the read got far enough to find a bad record,
    // and writing can replace it.
    m_eepromAvailable = result == kRecordOk || result == kRecordCrcMismatch;
    // Loading before showValues lets the EEPROM's values replace the document's in the fields; the
    // document itself changes only in OnOK.
    if (m_eepromAvailable && m_useEeprom)
        loadFromEeprom();
    // Stays off until setCalibrateRunner supplies a function, since calling an empty std::function
    // throws.
    calibrate->setEnabled(false);
    // A disabled check box keeps its state, so readValues carries the document's choice through
    // even when the board has no EEPROM.
    for (QWidget* control : {static_cast<QWidget*>(readEeprom), static_cast<QWidget*>(writeEeprom),
                             static_cast<QWidget*>(useEeprom)})
        control->setEnabled(m_eepromAvailable);
    showValues();

    // The runner changes the clock in the document, so the clock is fetched from there afterwards.
    // The other edits are not rewritten and keep what was typed.
    connect(calibrate, &QPushButton::clicked, this, [this] {
        readValues();
        m_calibrate();
        m_clock = m_doc->ddsClockFrequency / kMega;
        itemAs<QLineEdit>(kClockEdit)->setText(QString::fromStdString(cfmt("%.15g", m_clock)));
    });
    connect(readEeprom, &QPushButton::clicked, this, &CDialogHardwareBrek::OnReadEeprom);
    connect(writeEeprom, &QPushButton::clicked, this, &CDialogHardwareBrek::OnWriteEeprom);
}

CDialogHardwareBrek::~CDialogHardwareBrek() = default;

// Passing an empty function disables the button again.
void CDialogHardwareBrek::setCalibrateRunner(std::function<void()> runner)
{
    m_calibrate = std::move(runner);
    item(kCalibrate)->setEnabled(bool(m_calibrate));
}

// Fills the controls from the members and overwrites whatever was typed. Fifteen significant
// digits keep a finely adjusted clock intact on its way through the text.
void CDialogHardwareBrek::showValues()
{
    const auto show = [this](int id, double value) {
        itemAs<QLineEdit>(id)->setText(QString::fromStdString(cfmt("%.15g", value)));
    };
    show(kClockEdit, m_clock);
    show(kMinimumEdit, m_minimum);
    show(kMaximumEdit, m_maximum);
    show(kFactorEdit, m_voltsPerCount);
    const auto check = [this](int id, int index) {
        QButtonGroup* group = groupOf(*this, id);
        // A document value of 0 gives index -1, for which the group has no button; the pair then
        // stays without a choice.
        if (index == 0 || index == 1)
            group->button(index)->setChecked(true);
    };
    check(kTransmissionAdc1, m_transmission);
    check(kReflectionAdc1, m_reflection);
    itemAs<QCheckBox>(kUseEeprom)->setChecked(m_useEeprom);
}

// A field that is not a number keeps the dialog open (the field check has said so).
bool CDialogHardwareBrek::readValues()
{
    // Parsed into locals first, so one bad field leaves the members unchanged. The chain stops at
    // the first field that fails.
    double clock = 0, minimum = 0, maximum = 0, factor = 0;
    if (!readNumberField(this, itemAs<QLineEdit>(kClockEdit), clock)
        || !readNumberField(this, itemAs<QLineEdit>(kMinimumEdit), minimum)
        || !readNumberField(this, itemAs<QLineEdit>(kMaximumEdit), maximum)
        || !readNumberField(this, itemAs<QLineEdit>(kFactorEdit), factor))
        return false;
    m_clock = clock;
    m_minimum = minimum;
    m_maximum = maximum;
    m_voltsPerCount = factor;
    // A group left without a choice keeps the document's ADC.
    if (const int index = groupOf(*this, kTransmissionAdc1)->checkedId(); index >= 0)
        m_transmission = index;
    if (const int index = groupOf(*this, kReflectionAdc1)->checkedId(); index >= 0)
        m_reflection = index;
    m_useEeprom = itemAs<QCheckBox>(kUseEeprom)->isChecked();
    return true;
}

// Takes over what can be read and leaves the other members alone. A checksum error in the first
// record skips just that record's values, while any other failure ends the load.
void CDialogHardwareBrek::loadFromEeprom()
{
    Record record = blankRecord();
    const int result = m_records->Read(kRecordAdcAndClock, record);
    if (result == kRecordOk) {
        // Only ADC numbers the board has are taken.
        if (record[0] == 1 || record[0] == 2)
            m_transmission = record[0] - 1;
        if (record[1] == 1 || record[1] == 2)
            m_reflection = record[1] - 1;
        // Record layout: byte 0 transmission ADC, byte 1 reflection ADC, bytes 2 to 9 the clock in
        // Hz. storeToEeprom writes the same layout.
        m_clock = read_f64le(record, 2) / kMega;
    } else if (result != kRecordCrcMismatch) {
        return;
    }
    const struct {
        uint16_t address;
        double* value;
        double scale;
    } doubles[] = {{kRecordMinFrequency, &m_minimum, kMega},
                   {kRecordMaxFrequency, &m_maximum, kMega},
                   {kRecordAdcScale, &m_voltsPerCount, 1.0}};
    // Each record is judged by itself: if the maximum cannot be read, the minimum and the scale
    // are still taken.
    for (const auto& field : doubles) {
        record = blankRecord();
        if (m_records->Read(field.address, record) == kRecordOk)
            *field.value = read_f64le(record, 0) / field.scale;
    }
}

// Results are not examined: a failed write leaves the board's old record, which the next probe finds.
void CDialogHardwareBrek::storeToEeprom()
{
    // Without a board that answered the probe, an OK with the check box on updates the document
    // alone.
    if (!m_eepromAvailable)
        return;
    Record adcAndClock = blankRecord();
    // Back from index to ADC number: 0 is stored as 1. An index of -1 is stored as 0, which
    // loadFromEeprom ignores.
    adcAndClock[0] = uint8_t(m_transmission + 1);
    adcAndClock[1] = uint8_t(m_reflection + 1);
    putDouble(adcAndClock, 2, m_clock * kMega);
    m_records->Write(kRecordAdcAndClock, adcAndClock);
    const struct {
        uint16_t address;
        double value;
    } doubles[] = {{kRecordMinFrequency, m_minimum * kMega},
                   {kRecordMaxFrequency, m_maximum * kMega},
                   {kRecordAdcScale, m_voltsPerCount}};
    for (const auto& field : doubles) {
        // A fresh blank for each value leaves bytes 8 to 15 at 0xFF.
        Record record = blankRecord();
        putDouble(record, 0, field.value);
        m_records->Write(field.address, record);
    }
}

// Shows the members again after the load, so a field whose record could not be read returns to the
// member's value, not to what was typed.
void CDialogHardwareBrek::OnReadEeprom()
{
    loadFromEeprom();
    showValues();
}

// Writes the values now in the fields; the document is left as it is until OK.
void CDialogHardwareBrek::OnWriteEeprom()
{
    if (readValues())
        storeToEeprom();
}

// Both limits are in Hz and inclusive. The field is converted for the comparison, and the limits
// are converted back to MHz for the message.
bool CDialogHardwareBrek::withinLimits(const char* item, double megahertz, double low, double high)
{
    const double hertz = megahertz * kMega;
    if (hertz >= low && hertz <= high)
        return true;
    // The string resource must hold one string and two floating-point conversions, in this order.
    const std::string text = cfmt(LoadText(kOutOfLimits), item, low / kMega, high / kMega);
    if (UiServices* ui = m_doc->Context().ui)
        ui->ShowMessageText(text, kMbOk);
    else
        logMessage("dialogs", "%s", text.c_str());
    return false;
}

bool CDialogHardwareBrek::OnOK()
{
    // Reading and the limit checks come before the first assignment below, so a refused OK leaves
    // the document untouched.
    if (!readValues())
        return false;
    if (!withinLimits("Clock", m_clock, m_doc->ddsClockLimitLow, m_doc->ddsClockLimitHigh)
        || !withinLimits("Minimum Frequency", m_minimum, m_doc->vnaFreqLimitLow, m_doc->vnaFreqLimitHigh)
        || !withinLimits("Maximum Frequency", m_maximum, m_doc->vnaFreqLimitLow, m_doc->vnaFreqLimitHigh))
        return false;
    m_doc->adcVoltsPerCount = m_voltsPerCount;
    // The document counts ADCs from 1, the radio groups from 0.
    m_doc->transmissionAdc = m_transmission + 1;
    m_doc->reflectionAdc = m_reflection + 1;
    m_doc->ddsClockFrequency = m_clock * kMega;
    m_doc->minFreqBrek = m_minimum * kMega;
    m_doc->maxFreqBrek = m_maximum * kMega;
    m_doc->useEepromForHardwareConfig = m_useEeprom ? 1 : 0;
    if (m_useEeprom)
        storeToEeprom();
    return true;
}

} // namespace corvane
