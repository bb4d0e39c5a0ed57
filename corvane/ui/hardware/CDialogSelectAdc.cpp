/*
 * Shows a prompt chosen by the caller above two radios and maps their group ids 0 and 1 to the ADC
 * numbers 1 and 2 in the caller's integer. The setting is read in the constructor and written only
 * by OnOK.
 */
#include "corvane/ui/hardware/CDialogSelectAdc.h"

#include "corvane/res/StringTable.h"
#include "corvane/ui/hardware/HardwareDialogLayout.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace corvane {

namespace {
constexpr int kTemplate = 180;
constexpr int kAdc1 = 1029;
constexpr int kAdc2 = 1030;
constexpr int kPrompt = 1105;
} // namespace

CDialogSelectAdc::CDialogSelectAdc(QWidget* parent, int promptId, int32_t* adc)
    : IdDialog(parent, kTemplate), m_adc(adc), m_adcs(new QButtonGroup(this))
{
    setWindowTitle(QStringLiteral("Select ADC"));
    auto* layout = new QVBoxLayout(this);
    auto* prompt = addItem(kPrompt, new QLabel(QString::fromLatin1(LoadText(promptId))));
    prompt->setWordWrap(true);
    layout->addWidget(prompt);
    auto* adc1 = addItem(kAdc1, new QRadioButton(QStringLiteral("ADC 1")));
    auto* adc2 = addItem(kAdc2, new QRadioButton(QStringLiteral("ADC 2")));
    m_adcs->addButton(adc1, 0);
    m_adcs->addButton(adc2, 1);
    layout->addWidget(adc1);
    layout->addWidget(adc2);
    addOkCancel(this, layout);
    // button() would return null for an id outside 0 and 1, so other stored values must not get
    // here.
    if (*m_adc == 1 || *m_adc == 2)
        m_adcs->button(*m_adc - 1)->setChecked(true);
}

bool CDialogSelectAdc::OnOK()
{
    // With both radios clear checkedId() is -1, and adding 1 would store 0, which is no ADC
    // number.
    if (m_adcs->checkedId() >= 0)
        *m_adc = m_adcs->checkedId() + 1;
    return true;
}

} // namespace corvane
