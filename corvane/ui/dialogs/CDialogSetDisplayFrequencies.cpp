/*
 * Edits display settings that live with the caller, reached through pointers kept from
 * construction to OnOK. The constructor scales the values into screen units and disables entries
 * that have no target. OnOK scales them back and writes each target that is present, so the
 * pointers must stay valid while the dialog is open. The time range follows its own switch, the
 * tdr flag.
 */
#include "corvane/ui/dialogs/CDialogSetDisplayFrequencies.h"

#include "corvane/ui/dialogs/DialogFields.h"
#include "platform/base/Cfmt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace corvane {

namespace {

constexpr int kTemplate = 204;
constexpr int kStart = 1235, kStop = 1236, kTdrStart = 1237, kTdrEnd = 1238;
constexpr int kLinear = 1049, kLog = 1050, kPerDivision = 1027;
constexpr int kTimeGroup = 1434, kStartLabel = 1438, kEndLabel = 1437, kUnit1 = 1435, kUnit2 = 1436;
constexpr double kMHz = 1e6;
constexpr double kPsPerUs = 1000000.0;

// Six decimals in the C format, so a frequency entry resolves to 1 Hz and a time entry to 1 ps.
QString number(double v) { return QString::fromStdString(cfmt("%f", v)); }

} // namespace

CDialogSetDisplayFrequencies::CDialogSetDisplayFrequencies(QWidget* parent, double* start, double* stop,
                                                           int32_t* linearDecimals, int32_t* logDecimals,
                                                           int32_t* showPerDivision, double* tdrStart,
                                                           double* tdrEnd, bool tdr)
    : IdDialog(parent, kTemplate), m_start(start), m_stop(stop), m_linearDecimals(linearDecimals),
      m_logDecimals(logDecimals), m_showPerDivision(showPerDivision), m_tdrStart(tdrStart), m_tdrEnd(tdrEnd),
      m_tdr(tdr)
{
    setWindowTitle(QStringLiteral("Set Display Frequencies & Time"));
    auto* grid = new QGridLayout(this);
    auto* range = new QGroupBox(QStringLiteral("Frequency range"));
    auto* rg = new QGridLayout(range);
    rg->addWidget(new QLabel(QStringLiteral("Start Frequency")), 0, 0);
    // A null target leaves the entry empty, and it is disabled further down.
    rg->addWidget(addItem(kStart, new QLineEdit(start ? number(*start / kMHz) : QString())), 0, 1);
    rg->addWidget(new QLabel(QStringLiteral("MHz")), 0, 2);
    rg->addWidget(new QLabel(QStringLiteral("End Frequency")), 1, 0);
    rg->addWidget(addItem(kStop, new QLineEdit(stop ? number(*stop / kMHz) : QString())), 1, 1);
    rg->addWidget(new QLabel(QStringLiteral("MHz")), 1, 2);
    grid->addWidget(range, 0, 0);

    auto* time = addItem(kTimeGroup, new QGroupBox(QStringLiteral("Time range")));
    auto* tg = new QGridLayout(time);
    tg->addWidget(addItem(kStartLabel, new QLabel(QStringLiteral("Start Time"))), 0, 0);
    tg->addWidget(addItem(kTdrStart, new QLineEdit(tdrStart ? number(*tdrStart / kPsPerUs) : QString())), 0, 1);
    tg->addWidget(addItem(kUnit1, new QLabel(QStringLiteral("us"))), 0, 2);
    tg->addWidget(addItem(kEndLabel, new QLabel(QStringLiteral("End Time"))), 1, 0);
    tg->addWidget(addItem(kTdrEnd, new QLineEdit(tdrEnd ? number(*tdrEnd / kPsPerUs) : QString())), 1, 1);
    tg->addWidget(addItem(kUnit2, new QLabel(QStringLiteral("us"))), 1, 2);
    grid->addWidget(time, 1, 0);

    auto* decimals = new QGroupBox(QStringLiteral("Decimal Places"));
    auto* dg = new QGridLayout(decimals);
    dg->addWidget(new QLabel(QStringLiteral("Start/Stop")), 0, 0);
    dg->addWidget(addItem(kLinear, makeDigitList(0, 6, false)), 0, 1);
    dg->addWidget(new QLabel(QStringLiteral("Log Scale")), 1, 0);
    dg->addWidget(addItem(kLog, makeDigitList(0, 6, false)), 1, 1);
    grid->addWidget(decimals, 0, 1);
    auto* perDivision = addItem(kPerDivision, new QCheckBox(QStringLiteral("Show Freq / div")));
    grid->addWidget(perDivision, 1, 1);

    // The list starts at 0, so its index is used directly as the number of decimals, here and in
    // OnOK.
    if (linearDecimals)
        itemAs<QComboBox>(kLinear)->setCurrentIndex(*linearDecimals);
    if (logDecimals)
        itemAs<QComboBox>(kLog)->setCurrentIndex(*logDecimals);
    // The pointer is tested first, so a missing target shows as unticked.
    perDivision->setChecked(showPerDivision && *showPerDivision);
    item(kStart)->setEnabled(start != nullptr);
    item(kStop)->setEnabled(stop != nullptr);
    item(kLinear)->setEnabled(linearDecimals != nullptr);
    item(kLog)->setEnabled(logDecimals != nullptr);
    // The tdr flag alone governs the time controls, labels and units included, whatever the two
    // time pointers are.
    for (int id : {kTdrStart, kTdrEnd, kTimeGroup, kStartLabel, kEndLabel, kUnit1, kUnit2})
        item(id)->setEnabled(tdr);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    setControlId(buttons->button(QDialogButtonBox::Ok), 1);
    setControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDialogSetDisplayFrequencies::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDialogSetDisplayFrequencies::reject);
    grid->addWidget(buttons, 2, 0, 1, 2);
}

// Each target outside the time range is tested for null and written by itself, so a caller can
// pass only those it wants edited.
bool CDialogSetDisplayFrequencies::OnOK()
{
    // The entry is in MHz and the target in hertz: 145.5 is stored as 145500000.
    if (m_start)
        *m_start = textToDouble(itemAs<QLineEdit>(kStart)->text()) * kMHz;
    if (m_stop)
        *m_stop = textToDouble(itemAs<QLineEdit>(kStop)->text()) * kMHz;
    if (m_linearDecimals)
        *m_linearDecimals = itemAs<QComboBox>(kLinear)->currentIndex();
    if (m_logDecimals)
        *m_logDecimals = itemAs<QComboBox>(kLog)->currentIndex();
    if (m_showPerDivision)
        *m_showPerDivision = itemAs<QCheckBox>(kPerDivision)->isChecked() ? 1 : 0;
    // The time range is written as a pair: if the flag is off or either pointer is null, neither
    // end changes.
    if (m_tdr && m_tdrStart && m_tdrEnd) {
        *m_tdrStart = textToDouble(itemAs<QLineEdit>(kTdrStart)->text()) * kPsPerUs;
        *m_tdrEnd = textToDouble(itemAs<QLineEdit>(kTdrEnd)->text()) * kPsPerUs;
    }
    return true;
}

} // namespace corvane
