/*
 * Edits program limits and options through two tables that pair a control id with a pointer to a
 * DocumentSettings member, so the same loops build, load, read and store the fields. Showing the
 * window copies the document into members and from there into the controls. OnOK goes the other
 * way: it reads the controls into the members, tests the limits, and only then writes to the
 * document. The member arrays run parallel to the tables, so a table row and its array slot share
 * one index.
 */
#include "corvane/ui/dialogs/CDialogOptions.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/ui/dialogs/DialogFields.h"
#include "corvane/ui/dialogs/DialogMessage.h"
#include "corvane/ui/dialogs/NumberText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

namespace corvane {

namespace {

constexpr int kTemplate = 196;
constexpr int kIoRetry = 1209, kResetWarnings = 1023, kGigahertz = 1027;
constexpr int kMsgTransverterLimit = 703, kMsgClockLimit = 704, kMsgVnaLimit = 705, kMsgStandardLimit = 706;
constexpr double kHzPerMHz = 1e6;

// The order sets both the caption and the place in the grid, since the constructor uses the value
// as an index for each.
enum Group { kDdsGroup, kVnaGroup, kTransverterGroup, kStandardGroup, kDisplayGroup, kNumberGroups };
const char* const kGroupCaptions[kNumberGroups] = {"DDS Clock Frequency Limits", "Base VNA Frequency Limits",
                                                   "Transverter Frequency Limits", "Calibration Standard Limits",
                                                   "Display Frequency Limits"};

// The megahertz flag decides the scaling in both directions: such a field is divided by 1e6 when
// loaded and multiplied by it when stored. The others pass through unscaled.
struct NumberField {
    int id;
    Group group;
    const char* label;
    double DocumentSettings::*setting;
    bool megahertz;
};
// Indices into this table name the members the limit tests read.
enum : size_t { kDdsMax, kDdsMin, kVnaMax, kVnaMin, kTransverterMax, kTransverterMin, kFirstStandard };
// The standards fill rows 6 to 11 of kNumbers, straight after the six limit rows. OnOK requires
// each of these to be above zero; the two display limits at rows 12 and 13 lie outside that loop.
constexpr size_t kStandardCount = 6;
// Row order is part of the logic, because OnOK finds the limits by position. Moving a row without
// changing the index enum would make a test read another field. The ids need not ascend.
const NumberField kNumbers[] = {
    {1144, kDdsGroup, "Max", &DocumentSettings::ddsClockLimitHigh, true},
    {1145, kDdsGroup, "Min", &DocumentSettings::ddsClockLimitLow, true},
    {1152, kVnaGroup, "Max", &DocumentSettings::vnaFreqLimitHigh, true},
    {1153, kVnaGroup, "Min", &DocumentSettings::vnaFreqLimitLow, true},
    {1154, kTransverterGroup, "Max", &DocumentSettings::transverterFreqLimitHigh, true},
    {1155, kTransverterGroup, "Min", &DocumentSettings::transverterFreqLimitLow, true},
    {1146, kStandardGroup, "Rld Max (Ohms)", &DocumentSettings::rLoadMax, false},
    {1147, kStandardGroup, "Cld Max (pF)", &DocumentSettings::cLoadMax, false},
    {1148, kStandardGroup, "Lld Max (nH)", &DocumentSettings::lLoadMax, false},
    {1149, kStandardGroup, "Rsh Max (Ohms)", &DocumentSettings::rShortMax, false},
    {1151, kStandardGroup, "Lsh Max (nH)", &DocumentSettings::lShortMax, false},
    {1150, kStandardGroup, "Cop Max (pF)", &DocumentSettings::cOpenMax, false},
    {1158, kDisplayGroup, "Lower Limit", &DocumentSettings::displayLowFrequencyLimit, true},
    {1159, kDisplayGroup, "Upper Limit", &DocumentSettings::displayHighFrequencyLimit, true},
};

struct CheckField {
    int id;
    bool leftView; // in "Change Leftview Controls"
    const char* caption;
    int32_t DocumentSettings::*setting;
};
const CheckField kChecks[] = {
    {1164, true, "Hide Display Sets", &DocumentSettings::hideDisplaySets},
    {1156, true, "Hide Transverters", &DocumentSettings::hideTransverterControls},
    {1157, true, "Hide Network Options", &DocumentSettings::hideNetworkControls},
    {1034, true, "Hide Switch and Attenuator controls", &DocumentSettings::hideSwitchAndAttenControls},
    {1035, true, "Show all display types at once", &DocumentSettings::showAllDisplayTypes},
    // "Show Debug Controls" holds a hide flag: 1 hides the Debug Controls group.
    {1449, true, "Hide debug controls", &DocumentSettings::showDebugControls},
    {1205, false, "Use curve fitting for calibration data interpolation", &DocumentSettings::calibrationDataCurveFit},
    {1206, false, "Use log(f) if curve fitting log calibration data", &DocumentSettings::logCalibrationDataCurveFit},
    {1208, false, "Set DDS to scan start freq when waiting for calibration",
     &DocumentSettings::idleAtStartFreqWhenWaitingForCal},
    {1032, false, "Save basic mode data in calibration data file", &DocumentSettings::saveModeWithCalData},
    {1037, false, "Prompt for calibration notes when saving", &DocumentSettings::promptForNotesInCalDataSave},
    {1207, false, "Permit Frequency drag/rescale whilst scanning", &DocumentSettings::permitFreqDragWhenScanning},
    {1043, false, "Clip polar traces to the chart area", &DocumentSettings::clipPolarTraceToChartArea},
};

// A pair of limits is sound when Max is at least 1 MHz and Min lies below it.
bool sillyLimits(double max, double min) { return 1.0 > max || min >= max; }

} // namespace

// The literals repeat kNumberCount and kCheckCount, which are private to the class and cannot be
// named here. A new row needs the header constant and this line changed together, or the loops
// would not match the table.
static_assert(std::size(kNumbers) == 14 && std::size(kChecks) == 13);

CDialogOptions::CDialogOptions(QWidget* parent, CCorvaneDoc* doc) : IdDialog(parent, kTemplate), m_doc(doc)
{
    setWindowTitle(QStringLiteral("Set Internal Program Limits and Options"));
    auto* grid = new QGridLayout(this);
    std::array<QGridLayout*, kNumberGroups> groups{};
    for (int g = 0; g < kNumberGroups; ++g) {
        auto* box = new QGroupBox(QString::fromUtf8(kGroupCaptions[g]));
        groups[size_t(g)] = new QGridLayout(box);
        // Two boxes to a row: groups 0 to 4 land in rows 0, 0, 1, 1 and 2, which leaves row 3 free
        // for the check boxes below.
        grid->addWidget(box, g / 2, g % 2);
    }
    for (const NumberField& f : kNumbers) {
        QGridLayout* g = groups[size_t(f.group)];
        // Taken once before the widgets go in, because adding the label makes the grid grow and a
        // second call would give the next row.
        const int row = g->rowCount();
        g->addWidget(new QLabel(QString::fromUtf8(f.label)), row, 0);
        g->addWidget(addItem(f.id, new QLineEdit), row, 1);
        if (f.megahertz)
            g->addWidget(new QLabel(QStringLiteral("MHz")), row, 2);
    }

    auto* leftView = new QGroupBox(QStringLiteral("Change Leftview Controls"));
    auto* lg = new QVBoxLayout(leftView);
    auto* other = new QVBoxLayout;
    for (const CheckField& c : kChecks)
        (c.leftView ? lg : other)->addWidget(addItem(c.id, new QCheckBox(QString::fromUtf8(c.caption))));
    auto* note = new QLabel(
        QStringLiteral("Note: Changes to these controls take effect next time the program is started."));
    note->setWordWrap(true);
    lg->addWidget(note);
    other->addWidget(
        addItem(kIoRetry, new QCheckBox(QStringLiteral("Attempt automatic retries on IO fails during scan"))));
    other->addWidget(addItem(kResetWarnings, new QCheckBox(QStringLiteral("Reset Warnings"))));
    auto* gigahertz = addItem(kGigahertz, new QCheckBox(QStringLiteral("Show option of GHz in frequencies")));
    gigahertz->setEnabled(false);
    other->addWidget(gigahertz);
    grid->addWidget(leftView, 3, 0);
    grid->addLayout(other, 3, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    setControlId(buttons->button(QDialogButtonBox::Ok), 1);
    setControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDialogOptions::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDialogOptions::reject);
    grid->addWidget(buttons, 4, 0, 1, 2);
}

// Loading at show time rather than in the constructor means the controls reflect the document as
// it is when the window appears.
void CDialogOptions::showEvent(QShowEvent* event)
{
    IdDialog::showEvent(event);
    OnShowWindow();
}

void CDialogOptions::OnShowWindow()
{
    if (m_doc) {
        const CCorvaneDoc& d = *m_doc;
        // Hertz become megahertz here, so a setting of 150000000 is held and shown as 150.
        for (size_t i = 0; i < kNumberCount; ++i)
            m_numbers[i] = d.*kNumbers[i].setting / (kNumbers[i].megahertz ? kHzPerMHz : 1.0);
        for (size_t i = 0; i < kCheckCount; ++i)
            m_checks[i] = d.*kChecks[i].setting != 0;
        // Just bit 0 belongs to this option; OnOK keeps the other bits of the word as they are.
        m_ioRetry = (d.ioErrorRetry & 1) != 0;
    }
    // Runs without a document too; the controls then show what the members hold, which is zero and
    // unticked at first.
    fillControls();
}

void CDialogOptions::fillControls()
{
    for (size_t i = 0; i < kNumberCount; ++i)
        itemAs<QLineEdit>(kNumbers[i].id)->setText(numberText(m_numbers[i]));
    for (size_t i = 0; i < kCheckCount; ++i)
        itemAs<QCheckBox>(kChecks[i].id)->setChecked(m_checks[i]);
    itemAs<QCheckBox>(kIoRetry)->setChecked(m_ioRetry);
    itemAs<QCheckBox>(kResetWarnings)->setChecked(m_resetWarnings);
}

// Stops at the first number field that readNumberField turns down. Fields before it may already
// have reached m_numbers, but the document is untouched, as only OnOK writes there.
bool CDialogOptions::readControls()
{
    for (size_t i = 0; i < kNumberCount; ++i)
        if (!readNumberField(this, itemAs<QLineEdit>(kNumbers[i].id), m_numbers[i]))
            return false;
    for (size_t i = 0; i < kCheckCount; ++i)
        m_checks[i] = itemAs<QCheckBox>(kChecks[i].id)->isChecked();
    m_ioRetry = itemAs<QCheckBox>(kIoRetry)->isChecked();
    m_resetWarnings = itemAs<QCheckBox>(kResetWarnings)->isChecked();
    return true;
}

bool CDialogOptions::OnOK()
{
    // A rejected number ends the attempt before any limit test, since the tests need every value
    // in m_numbers to be current.
    if (!readControls())
        return false;
    UiServices* ui = m_doc ? m_doc->Context().ui : nullptr;
    int refusal = 0;
    // The tests work on the on-screen values, so the 1.0 in sillyLimits means 1 MHz. Max 0.5 is
    // refused, and so is Max 200 with Min 200. The chain stops at the first failing pair, so one
    // message appears even when several are wrong, and the standards are looked at only when all
    // three pairs pass.
    if (sillyLimits(m_numbers[kTransverterMax], m_numbers[kTransverterMin]))
        refusal = kMsgTransverterLimit;
    else if (sillyLimits(m_numbers[kDdsMax], m_numbers[kDdsMin]))
        refusal = kMsgClockLimit;
    else if (sillyLimits(m_numbers[kVnaMax], m_numbers[kVnaMin]))
        refusal = kMsgVnaLimit;
    else
        for (size_t i = kFirstStandard; i < kFirstStandard + kStandardCount; ++i)
            if (m_numbers[i] <= 0.0)
                refusal = kMsgStandardLimit;
    if (refusal) {
        ShowDialogMessage(ui, refusal, kMbOk);
        return false;
    }
    // With no document the tests above have still run; there is just nothing to store.
    if (!m_doc)
        return true;
    CCorvaneDoc& d = *m_doc;
    // From here on nothing can refuse, so the settings are stored as one set. The scale is the
    // reverse of the one in OnShowWindow.
    for (size_t i = 0; i < kNumberCount; ++i)
        d.*kNumbers[i].setting = m_numbers[i] * (kNumbers[i].megahertz ? kHzPerMHz : 1.0);
    for (size_t i = 0; i < kCheckCount; ++i)
        d.*kChecks[i].setting = m_checks[i] ? 1 : 0;
    // A one-time action rather than a stored setting: ticking it clears the whole flag word, and
    // leaving it unticked changes nothing.
    if (m_resetWarnings)
        d.dialogWarningFlags1 = 0;
    // Sets or clears bit 0 alone: a word of 6 becomes 7 when ticked and stays 6 when not.
    d.ioErrorRetry = m_ioRetry ? (d.ioErrorRetry | 1) : (d.ioErrorRetry & ~1);
    return true;
}

} // namespace corvane
