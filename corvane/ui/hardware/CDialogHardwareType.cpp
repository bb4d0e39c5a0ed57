/*
 * Offers two radios for one integer setting held by the caller and writes the choice back through
 * the pointer when OnOK runs. The button group's ids are the HardwareType values themselves, so
 * loading and storing need no translation.
 */
#include "corvane/ui/hardware/CDialogHardwareType.h"

#include "corvane/document/records/InstrumentMode.h"
#include "corvane/ui/hardware/HardwareDialogLayout.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace corvane {

namespace {
constexpr int kTemplate = 233;
constexpr int kBrekVna = 1029;
constexpr int kMsa = 1030;
} // namespace

CDialogHardwareType::CDialogHardwareType(QWidget* parent, int32_t* hardwareType)
    : IdDialog(parent, kTemplate), m_hardwareType(hardwareType), m_types(new QButtonGroup(this))
{
    setWindowTitle(QStringLiteral("Select Hardware Type"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Basic Hardware Type"));
    auto* column = new QVBoxLayout(group);
    const struct {
        int id;
        HardwareType type;
        const char* text;
    } radios[] = {{kBrekVna, kHardwareVna, "Brek VNA"}, {kMsa, kHardwareAnalyser, "MSA"}};
    for (const auto& r : radios) {
        auto* radio = addItem(r.id, new QRadioButton(QString::fromLatin1(r.text)));
        m_types->addButton(radio, r.type);
        column->addWidget(radio);
    }
    layout->addWidget(group);
    addOkCancel(this, layout);
    // button() returns null for an id the group does not hold, so a stored value outside the two
    // types must skip this call.
    if (*m_hardwareType == kHardwareVna || *m_hardwareType == kHardwareAnalyser)
        m_types->button(*m_hardwareType)->setChecked(true);
}

bool CDialogHardwareType::OnOK()
{
    // checkedId() is -1 while both radios are clear, and that must not reach the setting.
    if (m_types->checkedId() >= 0)
        *m_hardwareType = m_types->checkedId();
    return true;
}

} // namespace corvane
