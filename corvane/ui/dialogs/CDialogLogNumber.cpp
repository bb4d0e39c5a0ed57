/*
 * Asks for the label of a log entry, either typed or taken from a running number. The dialog edits
 * its own copies of the label, the autonumber flag and the last number used, and OnOK writes them
 * through the caller's pointers. transfer reads the controls into the copies and refill does the
 * reverse, so a handler that changes a copy must call refill to show it.
 */
#include "corvane/ui/dialogs/CDialogLogNumber.h"

#include "platform/base/Cfmt.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

namespace {
constexpr int kTemplate = 188;
constexpr int kLabel = 1120;
constexpr int kAutonumber = 1023;
constexpr int kResetNumber = 1309;
} // namespace

// Only label may be null; autonumber and lastNumber are dereferenced at once. All of the pointers
// must stay valid until the dialog closes.
CDialogLogNumber::CDialogLogNumber(QWidget* parent, int32_t* autonumber, std::string* label, int32_t* lastNumber)
    : IdDialog(parent, kTemplate), m_autonumberTarget(autonumber), m_labelTarget(label),
      m_lastNumberTarget(lastNumber), m_label(label ? *label : std::string()), m_autonumber(*autonumber != 0),
      m_lastNumber(*lastNumber)
{
    // Autonumbering replaces the label passed in: a last number of 7 proposes "8".
    if (m_autonumber)
        m_label = cfmt("%d", m_lastNumber + 1);
    setWindowTitle(QStringLiteral("Label Log Entry"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral(
        "Enter a label for this log entry, or tick 'autonumber' to use sequential numbering"));
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addWidget(addItem(kLabel, new QLineEdit));
    auto* box = addItem(kAutonumber, new QCheckBox(QStringLiteral("Autonumber")));
    // The clicked signal is not sent by setChecked, so refill does not call this handler again.
    connect(box, &QCheckBox::clicked, this, &CDialogLogNumber::OnAutonumber);
    layout->addWidget(box);
    auto* reset = addItem(kResetNumber, new QPushButton(QStringLiteral("Reset Log Number to 1")));
    connect(reset, &QPushButton::clicked, this, &CDialogLogNumber::OnResetLogNumber);
    layout->addWidget(reset);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    setControlId(buttons->button(QDialogButtonBox::Ok), 1);
    setControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    refill();
    item(kLabel)->setFocus();
}

void CDialogLogNumber::transfer()
{
    m_label = utf8(itemAs<QLineEdit>(kLabel)->text());
    m_autonumber = itemAs<QCheckBox>(kAutonumber)->isChecked();
}

void CDialogLogNumber::refill()
{
    itemAs<QLineEdit>(kLabel)->setText(qtext(m_label));
    itemAs<QCheckBox>(kAutonumber)->setChecked(m_autonumber);
}

// The transfer picks up the new tick, and the label text it reads is then discarded: ticking
// proposes the next number, unticking empties the field.
void CDialogLogNumber::OnAutonumber()
{
    transfer();
    m_label = m_autonumber ? cfmt("%d", m_lastNumber + 1) : std::string();
    refill();
    item(kLabel)->setFocus();
}

void CDialogLogNumber::OnResetLogNumber()
{
    m_lastNumber = 0;
    m_autonumber = true;
    // Must come before OnAutonumber, which starts by reading the box back and would otherwise undo
    // the flag just set. The label ends up as "1".
    refill();
    OnAutonumber();
}

bool CDialogLogNumber::OnOK()
{
    transfer();
    if (m_labelTarget)
        *m_labelTarget = m_label;
    // The number advances by one whatever text the label holds. Without autonumbering the caller's
    // last number stays as it was.
    if (m_autonumber)
        *m_lastNumberTarget = m_lastNumber + 1;
    *m_autonumberTarget = m_autonumber ? 1 : 0;
    return true;
}

} // namespace corvane
