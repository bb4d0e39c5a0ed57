/*
 * Searches for boards while the dialog is being built and lets the user pick one. FindDevices
 * fills m_found, the combo box shows the labels in the same order, and acceptChoice uses the
 * selected position to hand the matching entry to ChooseDevice; Cancel closes without that call.
 */
#include "fendrel/app/FindDevicesDialog.h"

#include "fendrel/app/FendrelUi.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace corvane::fendrel {

FindDevicesDialog::FindDevicesDialog(FendrelState& state, QWidget* parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("136"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("The following devices were found:")));
    m_list = withId(new QComboBox, 1037);
    layout->addWidget(m_list);
    layout->addWidget(new QLabel(
        QStringLiteral("Select the device you wish to use and click OK\n\nOr press Cancel to keep the current setting")));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &FindDevicesDialog::acceptChoice);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_found = FindDevices(m_state);
    for (const FoundDevice& device : m_found)
        m_list->addItem(qtext(device.label));
    if (!m_found.empty())
        m_list->setCurrentIndex(0);
}

void FindDevicesDialog::acceptChoice()
{
    // An empty combo box reports index -1, so with no boards found OK skips ChooseDevice, and the
    // caller still sees Accepted.
    const int index = m_list->currentIndex();
    if (index >= 0 && size_t(index) < m_found.size())
        ChooseDevice(m_state, m_found[size_t(index)]);
    accept();
}

} // namespace corvane::fendrel
