/*
 * Builds a one-button warning from a string-table text and keeps its suppress choice in bits of a
 * flag word owned by the caller. The constructor shows the present bits as the state of the box,
 * and OnOK puts the box back into those same bits.
 */
#include "corvane/ui/dialogs/CDialogMessageOnce.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

namespace {
constexpr int kTemplate = 227;
constexpr int kMessage = 1264;
constexpr int kDoNotShow = 1393;
} // namespace

CDialogMessageOnce::CDialogMessageOnce(QWidget* parent, int messageId, int32_t* flagWord, uint32_t mask)
    : IdDialog(parent, kTemplate), m_flagWord(flagWord), m_mask(mask)
{
    auto* layout = new QVBoxLayout(this);
    auto* text = addItem(kMessage, new QLabel(tableText(messageId)));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* box = addItem(kDoNotShow, new QCheckBox(QStringLiteral("Do not show this warning again")));
    // The cast makes this a plain bit test; a mask of several bits that is only partly set shows
    // as unchecked.
    box->setChecked(flagWord && (uint32_t(*flagWord) & mask) == mask);
    layout->addWidget(box);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    setControlId(buttons->button(QDialogButtonBox::Ok), 1);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

bool CDialogMessageOnce::OnOK()
{
    if (!m_flagWord)
        return true;
    // Only the mask's bits change: with word 5 and mask 2, a ticked box gives 7 and a cleared one
    // 5.
    if (itemAs<QCheckBox>(kDoNotShow)->isChecked())
        *m_flagWord = int32_t(uint32_t(*m_flagWord) | m_mask);
    else
        *m_flagWord = int32_t(uint32_t(*m_flagWord) & ~m_mask);
    return true;
}

} // namespace corvane
