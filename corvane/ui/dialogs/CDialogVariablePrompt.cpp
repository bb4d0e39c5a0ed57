/*
 * Asks the user for one number and stores it through the caller's pointer. Both constructors copy
 * the limits and then share build(), which creates the controls under fixed numbers; OnOK fetches
 * the entry by the same number. The kind set at construction decides whether limitsText and OnOK
 * work with the integer or the decimal members. The target is read while the dialog is built and
 * written when an entry is accepted, so it must outlive the dialog.
 */
#include "corvane/ui/dialogs/CDialogVariablePrompt.h"

#include "corvane/res/StringTable.h"
#include "corvane/ui/dialogs/DialogMessage.h"
#include "platform/base/Cfmt.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

namespace {
constexpr int kTemplate = 146;
constexpr int kPrompt = 1014;
constexpr int kValue = 1015;
constexpr int kLimits = 1016;
constexpr int kIntegerLimits = 803;
constexpr int kDecimalLimits = 804;
constexpr int kUnboundedLimits = 805;
constexpr int kOutsideLimits = 346;
// Both decimal limits must lie inside this magnitude for the range to be shown; one open side is
// enough to select the unbounded text.
constexpr double kLimitBound = 1e20;
} // namespace

CDialogVariablePrompt::CDialogVariablePrompt(QWidget* parent, UiServices* ui, const std::string& prompt,
                                             const int32_t* minimum, const int32_t* maximum, int32_t* target)
    : IdDialog(parent, kTemplate), m_ui(ui), m_kind(kInteger), m_intMin(*minimum), m_intMax(*maximum),
      m_intTarget(target)
{
    build(prompt);
}

CDialogVariablePrompt::CDialogVariablePrompt(QWidget* parent, UiServices* ui, const std::string& prompt,
                                             const double* minimum, const double* maximum, double* target,
                                             bool megahertz)
    : IdDialog(parent, kTemplate), m_ui(ui), m_kind(kDecimal), m_min(*minimum), m_max(*maximum),
      m_current(*target), m_doubleTarget(target), m_megahertz(megahertz)
{
    // Scaling has to come before build(), because limitsText reads these members there. Limits of
    // 1000000 and 30000000 Hz become 1 and 30.
    if (megahertz) {
        m_min /= 1e6;
        m_max /= 1e6;
        m_current /= 1e6;
    }
    build(prompt);
}

void CDialogVariablePrompt::build(const std::string& prompt)
{
    setWindowTitle(QStringLiteral("Change VNA Parameter"));
    auto* layout = new QVBoxLayout(this);
    auto* promptLabel = addItem(kPrompt, new QLabel(qtext(prompt)));
    promptLabel->setWordWrap(true);
    layout->addWidget(promptLabel);
    layout->addWidget(addItem(kLimits, new QLabel(limitsText())));
    auto* edit = addItem(kValue, new QLineEdit);
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    setControlId(buttons->button(QDialogButtonBox::Ok), 1);
    setControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    edit->setFocus();
}

QString CDialogVariablePrompt::limitsText() const
{
    if (m_kind == kInteger)
        return qtext(cfmt(LoadText(kIntegerLimits), *m_intTarget, m_intMin, m_intMax));
    if (m_max < kLimitBound && m_min > -kLimitBound)
        return qtext(cfmt(LoadText(kDecimalLimits), m_current, m_min, m_max));
    return qtext(cfmt(LoadText(kUnboundedLimits), *m_doubleTarget));
}

bool CDialogVariablePrompt::OnOK()
{
    const std::string text = utf8(itemAs<QLineEdit>(kValue)->text());
    bool valid = false;
    if (m_kind == kInteger) {
        const auto value = parseInteger(text);
        // The limits are inclusive, and testing value first keeps an unreadable entry from being
        // dereferenced. Both limits are int32_t, so an entry that passes fits the cast below.
        valid = value && *value >= m_intMin && *value <= m_intMax;
        if (valid)
            *m_intTarget = int32_t(*value);
    } else {
        const auto value = parseDouble(text);
        // The comparison is made in the unit shown, and only the stored result is scaled back:
        // with megahertz, 14.2 is stored as 14200000.
        valid = value && *value >= m_min && *value <= m_max;
        if (valid)
            *m_doubleTarget = m_megahertz ? *value * 1e6 : *value;
    }
    if (!valid)
        ShowDialogMessage(m_ui, kOutsideLimits, kMbOk | kMbIconWarning);
    return valid;
}

} // namespace corvane
