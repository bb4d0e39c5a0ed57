/*
 * Offers a short fixed list and remembers the position of the chosen entry. OnOK copies that
 * position into the member behind selectedIndex(), which stays 0 until then, so the caller has to
 * tell OK from Cancel by the dialog's result.
 */
#include "corvane/ui/dialogs/CDialogSelectStoreNumber.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

namespace {
constexpr int kTemplate = 221;
constexpr int kStoreList = 1374;
} // namespace

CDialogSelectStoreNumber::CDialogSelectStoreNumber(QWidget* parent, bool offerScan) : IdDialog(parent, kTemplate)
{
    setWindowTitle(QStringLiteral("Choose Store Number"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(
        QStringLiteral("Please select the desired store number and press OK, or press Cancel to abort."));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* list = addItem(kStoreList, new QComboBox);
    // Must go in before the stores, because the position is the result: store 3 is index 2 without
    // this entry and index 3 with it.
    if (offerScan)
        list->addItem(QStringLiteral("Scan"));
    for (const char* store : {"1", "2", "3", "4"})
        list->addItem(QString::fromLatin1(store));
    // Preselects the first entry, so pressing OK straight away yields 0.
    list->setCurrentIndex(0);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    setControlId(buttons->button(QDialogButtonBox::Ok), 1);
    setControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool CDialogSelectStoreNumber::OnOK()
{
    m_selected = itemAs<QComboBox>(kStoreList)->currentIndex();
    return true;
}

} // namespace corvane
