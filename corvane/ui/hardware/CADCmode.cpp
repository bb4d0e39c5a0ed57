/*
 * Lets the user pick one of ten converter speeds and shows or hides a technical label beside each.
 * The caller's two integers are read when the dialog is built and written at different times: the
 * label choice on each click, the speed on OK. Both must outlive the dialog.
 */
#include "corvane/ui/hardware/CADCmode.h"

#include "corvane/ui/hardware/HardwareDialogLayout.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace corvane {

namespace {
constexpr int kTemplate = 165;
constexpr int kFirstRadio = 1029; // mode 10; 1038 is mode 1
constexpr int kModeCount = 10;
constexpr int kShowDetails = 1097;

// LTC2440 datasheet, table of OSR settings: the oversampling ratio and output rate of each mode.
constexpr const char* kModeLabels[kModeCount] = {
    " OSR = 1,  3.25 KHz", " OSR = 2, 1.76 KHz", " OSR = 3,  880 Hz",  " OSR = 4, 440 Hz",  " OSR = 5, 220 Hz",
    " OSR = 6, 110 Hz",    " OSR = 7, 55Hz",     " OSR = 8, 27.5 Hz", " OSR = 9, 13.75 Hz", " OSR = 15, 6.875 Hz"};
} // namespace

CADCmode::CADCmode(QWidget* parent, int32_t* adcMode, int32_t* showDetails)
    : IdDialog(parent, kTemplate), m_adcMode(adcMode), m_showDetails(showDetails), m_modes(new QButtonGroup(this))
{
    setWindowTitle(QStringLiteral("Select LTC2440 Conversion Speed"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Select the desired ADC conversion rate"));
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Fastest")), 0, 1);
    // Radio index and mode run in opposite directions, mode = 10 - index, so the top row is mode
    // 10 and the last is mode 1. The same formula is used for loading and storing.
    for (int index = 0; index < kModeCount; ++index) {
        grid->addWidget(new QLabel(QString::number(kModeCount - index)), index + 1, 0);
        auto* radio = addItem(kFirstRadio + index, new QRadioButton);
        m_modes->addButton(radio, index);
        grid->addWidget(radio, index + 1, 1);
    }
    grid->addWidget(new QLabel(QStringLiteral("Slowest")), kModeCount + 1, 1);
    layout->addWidget(group);
    auto* details = addItem(kShowDetails, new QCheckBox(QStringLiteral("Display ADC Technical Data")));
    layout->addWidget(details);
    addOkCancel(this, layout);

    // A stored mode outside 1 to 10 leaves every radio unchecked.
    const int index = kModeCount - *m_adcMode;
    if (index >= 0 && index < kModeCount)
        m_modes->button(index)->setChecked(true);
    details->setChecked(*m_showDetails != 0);
    // Setting the check box in code does not emit clicked, so the labels are filled by a direct
    // call.
    OnShowDetails(*m_showDetails != 0);
    connect(details, &QCheckBox::clicked, this, &CADCmode::OnShowDetails);
}

void CADCmode::OnShowDetails(bool checked)
{
    *m_showDetails = checked ? 1 : 0;
    for (int index = 0; index < kModeCount; ++index)
        m_modes->button(index)->setText(checked ? QString::fromLatin1(kModeLabels[index]) : QString());
}

bool CADCmode::OnOK()
{
    // The group reports -1 when nothing is checked, which would otherwise be stored as mode 11.
    if (m_modes->checkedId() >= 0)
        *m_adcMode = kModeCount - m_modes->checkedId();
    return true;
}

} // namespace corvane
