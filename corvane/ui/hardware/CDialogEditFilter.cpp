/*
 * Shows one filter entry in display units and hands the edited values back through the pointers
 * given to the constructor. The constructor fills the fields from those places, the guess button
 * derives a delay from the bandwidth field, and OnOK checks the fields and converts them back to
 * stored units. Until OnOK has passed its checks, the caller's values stay as they were. Deleting
 * takes the same way out, through a flag that OnOK turns into a bandwidth of -1.0.
 */
#include "corvane/ui/hardware/CDialogEditFilter.h"

#include "corvane/document/UiServices.h"
#include "corvane/ui/dialogs/DialogFields.h"
#include "corvane/ui/hardware/HardwareDialogLayout.h"
#include "platform/base/Cfmt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {
constexpr int kTemplate = 234;
constexpr int kFrequencyLabel = 1172;
constexpr int kFrequencyEdit = 1015;
constexpr int kNameLabel = 1173;
constexpr int kNameEdit = 1425;
constexpr int kBandwidthLabel = 1424;
constexpr int kBandwidthEdit = 1016;
constexpr int kDelayEdit = 1017;
constexpr int kDeleteButton = 1309;
constexpr int kGuessDelay = 1310;
constexpr int kMsgFrequency = 1219;
constexpr int kMsgBandwidth = 1220;
constexpr size_t kNameLimit = 15;
constexpr int kOkButton = 1;

QString number(double value) { return QString::fromStdString(cfmt("%g", value)); }
} // namespace

// The four value pointers are read here and written again by OnOK, so none may be null and their
// targets must outlive the dialog.
CDialogEditFilter::CDialogEditFilter(QWidget* parent, double* centre, double* bandwidth, uint32_t* delay,
                                     std::string* name, bool videoList, bool editMode, UiServices* ui)
    : IdDialog(parent, kTemplate), m_centre(centre), m_bandwidth(bandwidth), m_delay(delay), m_name(name),
      m_video(videoList), m_ui(ui)
{
    setWindowTitle(editMode ? QStringLiteral("Edit Filter") : QStringLiteral("Add Filter"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* frequencyLabel = addItem(kFrequencyLabel, new QLabel(QStringLiteral("Frequency (MHz)")));
    auto* frequency = addItem(kFrequencyEdit, new QLineEdit(number(*centre / 1e6)));
    form->addRow(frequencyLabel, frequency);
    auto* nameLabel = addItem(kNameLabel, new QLabel(QStringLiteral("Name")));
    auto* nameEdit = addItem(kNameEdit, new QLineEdit(labelText(*name)));
    form->addRow(nameLabel, nameEdit);
    auto* bandwidthLabel = addItem(
        kBandwidthLabel, new QLabel(videoList ? QStringLiteral("Cut-off (Hz)") : QStringLiteral("Bandwidth (kHz)")));
    // A resolution filter of 2000 Hz shows as 2, a video cut-off of 2000 Hz as 2000. OnOK reverses
    // the same scaling, so the two must change together.
    form->addRow(bandwidthLabel, addItem(kBandwidthEdit, new QLineEdit(number(videoList ? *bandwidth : *bandwidth / 1000.0))));
    form->addRow(QStringLiteral("Delay (ms)"), addItem(kDelayEdit, new QLineEdit(QString::number(*delay / 1000))));
    layout->addLayout(form);
    // For a video filter the hidden edit still holds the centre, and OnOK reads it back from
    // there.
    for (QWidget* w : {static_cast<QWidget*>(frequencyLabel), static_cast<QWidget*>(frequency)}) {
        w->setVisible(!videoList);
        w->setEnabled(!videoList);
    }
    nameLabel->setVisible(videoList);
    nameEdit->setVisible(videoList);

    auto* row = new QHBoxLayout;
    auto* guess = addItem(kGuessDelay, new QPushButton(QStringLiteral("Guess Delay")));
    auto* remove = addItem(kDeleteButton, new QPushButton(QStringLiteral("Delete Filter")));
    remove->setEnabled(editMode);
    row->addWidget(guess);
    row->addWidget(remove);
    layout->addLayout(row);
    connect(guess, &QPushButton::clicked, this, &CDialogEditFilter::OnGuessDelay);
    connect(remove, &QPushButton::clicked, this, &CDialogEditFilter::OnDeleteFilter);
    addOkCancel(this, layout);
    if (auto* ok = itemAs<QPushButton>(kOkButton))
        ok->setText(editMode ? QStringLiteral("OK") : QStringLiteral("Add"));
}

void CDialogEditFilter::OnGuessDelay()
{
    const double bandwidth = textToDouble(itemAs<QLineEdit>(kBandwidthEdit)->text());
    if (!(bandwidth > 0.0))
        return;
    // One period in ms is 1 / kHz or 1000 / Hz. 0.3 kHz gives 3.33, cut to 3; 2 kHz gives 0.5, cut
    // to 0 and raised to 1.
    const double ms = std::max(std::trunc((m_video ? 1000.0 : 1.0) / bandwidth), 1.0);
    itemAs<QLineEdit>(kDelayEdit)->setText(QString::number(ms, 'f', 0));
}

void CDialogEditFilter::OnDeleteFilter()
{
    // Must be set before accept(), because OnOK decides by this flag whether to check the
    // bandwidth and what to store.
    m_deleting = true;
    accept();
}

bool CDialogEditFilter::OnOK()
{
    const double centre = textToDouble(itemAs<QLineEdit>(kFrequencyEdit)->text());
    const double bandwidth = textToDouble(itemAs<QLineEdit>(kBandwidthEdit)->text());
    auto refuse = [this](int id) {
        if (m_ui)
            m_ui->ShowMessage(id, kMbOk | kMbIconWarning);
        // A refused delete must not linger, or the next plain OK would store -1.0 and remove the
        // entry.
        m_deleting = false;
        return false;
    };
    if (!m_video && !(centre > 0.0))
        return refuse(kMsgFrequency);
    if (!m_deleting && !(bandwidth > 0.0))
        return refuse(kMsgBandwidth);
    *m_centre = centre * 1e6;
    *m_bandwidth = m_deleting ? -1.0 : bandwidth * (m_video ? 1.0 : 1000.0);
    // Entered in ms, stored in microseconds: 2.5 becomes 2500. The clamp keeps the conversion to
    // uint32_t within range.
    const double ms = textToDouble(itemAs<QLineEdit>(kDelayEdit)->text());
    *m_delay = uint32_t(std::clamp(ms * 1000.0, 0.0, 4294967295.0));
    *m_name = labelBytes(itemAs<QLineEdit>(kNameEdit)->text()).substr(0, kNameLimit);
    return true;
}

} // namespace corvane
