/*
 * Shows three caller-owned settings as two radio groups and a check box, and writes them back in
 * OnOK. The radio groups are built from tables, and a button's position in its table is the number
 * stored in the setting. The pointers are kept, so the settings have to outlive the dialog.
 */
#include "corvane/ui/dialogs/CConfigureTouchstone.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace corvane {

namespace {

// One radio button: its control id, caption and whether the user may pick it. The stored value is
// the entry's position, not the id.
struct Radio {
    int id;
    const char* text;
    bool enabled;
};
// Parameter types "S", "Y", "Z", "H", "G" (H and G are not written); formats MA, DB, RI.
constexpr Radio kParameters[] = {{1175, "S", true}, {1030, "Y", true}, {1031, "Z", true}, {1032, "H", false},
                                 {1033, "G", false}};
// Positions are stored values: 0 is MA, 1 DB, 2 RI. Reordering the entries would change the
// meaning of existing settings.
constexpr Radio kFormats[] = {{1176, "MA (Mag+Angle)", true}, {1035, "DB (Mag dB+Angle)", true},
                              {1036, "RI (Real+Imag)", true}};

template <size_t N> QGroupBox* radioGroup(const char* title, const Radio (&radios)[N], QButtonGroup* group)
{
    auto* box = new QGroupBox(QString::fromLatin1(title));
    auto* column = new QVBoxLayout(box);
    for (size_t i = 0; i < N; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(radios[i].text));
        setControlId(radio, radios[i].id);
        // Disabling only blocks clicks: a stored parameter type of 3 still shows "H" checked and
        // is written back as 3.
        radio->setEnabled(radios[i].enabled);
        group->addButton(radio, int(i));
        column->addWidget(radio);
    }
    return box;
}

void check(QButtonGroup* group, int index)
{
    // An index without a button, such as 7, leaves the group with nothing checked.
    if (QAbstractButton* button = group->button(index))
        button->setChecked(true);
}

} // namespace

CConfigureTouchstone::CConfigureTouchstone(QWidget* parent, int32_t* parameter, int32_t* format, int32_t* ignoreZeros)
    : IdDialog(parent, kTemplate), m_parameterSetting(parameter), m_formatSetting(format),
      m_ignoreZerosSetting(ignoreZeros), m_parameter(new QButtonGroup(this)), m_format(new QButtonGroup(this))
{
    setWindowTitle(QStringLiteral("Touchstone File Details"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(radioGroup("Save Parameter Type", kParameters, m_parameter));
    layout->addWidget(radioGroup("Save Format", kFormats, m_format));
    auto* zeros = addItem(kIgnoreZeros, new QCheckBox(QStringLiteral("On load, 0 => absent")));
    layout->addWidget(zeros);
    addOkCancel(this, layout);
    // A null setting shows the first entry.
    check(m_parameter, parameter ? *parameter : 0);
    check(m_format, format ? *format : 0);
    zeros->setChecked(ignoreZeros && *ignoreZeros != 0);
}

bool CConfigureTouchstone::OnOK()
{
    // checkedId is -1 when nothing is checked; the setting then keeps the value it came with.
    if (m_parameterSetting && m_parameter->checkedId() >= 0)
        *m_parameterSetting = m_parameter->checkedId();
    if (m_formatSetting && m_format->checkedId() >= 0)
        *m_formatSetting = m_format->checkedId();
    // Any nonzero value that came in is stored as 1.
    if (m_ignoreZerosSetting)
        *m_ignoreZerosSetting = itemAs<QCheckBox>(kIgnoreZeros)->isChecked() ? 1 : 0;
    return true;
}

} // namespace corvane
