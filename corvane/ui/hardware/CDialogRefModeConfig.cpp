/*
 * Unpacks a configuration word held by the caller into combos and radios, and packs it again in
 * OnOK. The constructor fills the lists for the given kind, selects the stored values and calls
 * updateTexts once before connecting the signals. From then on a change of pair or ADC reruns
 * updateTexts, which names the pair's first channel and tells which ADC is left for the third. The
 * word is written only in OnOK, so the pointer must stay valid until then.
 */
#include "corvane/ui/hardware/CDialogRefModeConfig.h"

#include "corvane/res/StringTable.h"
#include "corvane/ui/hardware/HardwareDialogLayout.h"
#include "platform/base/Cfmt.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace corvane {

namespace {
constexpr int kTemplate = 222;
constexpr int kAdc1 = 1387;
constexpr int kAdc2 = 1388;
constexpr int kPairList = 1383;
constexpr int kLevelList = 1384;
constexpr int kLineList = 1385;
constexpr int kSwitchGroup = 1386;
constexpr int kThirdChannelText = 1389;
constexpr int kRfIvTitle = 1136;
constexpr int kThirdChannelFormat = 1103;
constexpr int kMaxLine = 127;

// Per kind and pair index: the caption naming the pair's first channel, and the third channel.
struct PairTexts {
    int captionId;
    const char* third;
};
// Rows follow Kind and columns follow the order of the pair combo's entries, so reordering either
// needs the same change here.
constexpr PairTexts kPairTexts[2][3] = {
    {{1128, "I"}, {1128, "Through"}, {1129, "V"}}, // RF-IV: V and Through, V and I, Through and I
    {{1098, "R"}, {1098, "B"}, {1099, "A"}},        // reference: A and B, A and R, B and R
};
} // namespace

// Any kind other than kRfIv becomes kReference, which keeps m_kind a valid row index into
// kPairTexts.
CDialogRefModeConfig::CDialogRefModeConfig(QWidget* parent, int32_t* word, int kind)
    : IdDialog(parent, kTemplate), m_word(word), m_kind(kind == kRfIv ? kRfIv : kReference),
      m_adcs(new QButtonGroup(this))
{
    auto* layout = new QVBoxLayout(this);
    auto* adcGroup = new QGroupBox(QStringLiteral("Determine ADC Configuration"));
    auto* adcRow = new QHBoxLayout(adcGroup);
    auto* adc1 = addItem(kAdc1, new QRadioButton(QStringLiteral("Adc1")));
    auto* adc2 = addItem(kAdc2, new QRadioButton(QStringLiteral("Adc2")));
    m_adcs->addButton(adc1, 0);
    m_adcs->addButton(adc2, 1);
    adcRow->addWidget(adc1);
    adcRow->addWidget(adc2);
    adcRow->addWidget(new QLabel(QStringLiteral("is used for")));
    m_pairs = addItem(kPairList, new QComboBox);
    if (m_kind == kRfIv) {
        for (int id : {1133, 1134, 1135})
            m_pairs->addItem(QString::fromLatin1(LoadText(id)));
        setWindowTitle(QString::fromLatin1(LoadText(kRfIvTitle)));
    } else {
        for (const char* pair : {"A and B", "A and R", "B and R"})
            m_pairs->addItem(QString::fromLatin1(pair));
        setWindowTitle(QStringLiteral("Reference Mode Configuration"));
    }
    adcRow->addWidget(m_pairs);
    layout->addWidget(adcGroup);

    auto* switchGroup = addItem(kSwitchGroup, new QGroupBox);
    auto* switchRow = new QHBoxLayout(switchGroup);
    switchRow->addWidget(new QLabel(QStringLiteral("Switch Line")));
    m_lines = addItem(kLineList, new QComboBox);
    m_lines->addItems({QStringLiteral("0"), QStringLiteral("1")});
    switchRow->addWidget(m_lines);
    switchRow->addWidget(new QLabel(QStringLiteral("Goes")));
    m_levels = addItem(kLevelList, new QComboBox);
    m_levels->addItems({QStringLiteral("High"), QStringLiteral("Low")});
    switchRow->addWidget(m_levels);
    layout->addWidget(switchGroup);
    layout->addWidget(addItem(kThirdChannelText, new QLabel));
    auto* note = new QLabel(QStringLiteral(
        "Note: this switch setting bypasses the inversion logic of the Switch and Attenuator settings."));
    note->setWordWrap(true);
    layout->addWidget(note);
    addOkCancel(this, layout);

    const int pair = (*m_word & 0xFF) - 1;
    const int line = (*m_word >> 8) & kMaxLine;
    // A pair byte of 0 or above 3 selects nothing, and OK then stores 0 there unless the user
    // picks a pair.
    m_pairs->setCurrentIndex(pair >= 0 && pair < m_pairs->count() ? pair : -1);
    // A line the list does not offer is added, so that OK keeps it rather than dropping it.
    if (line >= m_lines->count())
        m_lines->addItem(QString::number(line));
    m_lines->setCurrentIndex(m_lines->findText(QString::number(line)));
    m_levels->setCurrentIndex((*m_word >> 15) & 1);
    m_adcs->button((*m_word >> 16) & 1)->setChecked(true);
    updateTexts();

    connect(m_pairs, &QComboBox::currentIndexChanged, this, &CDialogRefModeConfig::updateTexts);
    connect(m_adcs, &QButtonGroup::idClicked, this, &CDialogRefModeConfig::updateTexts);
}

void CDialogRefModeConfig::updateTexts()
{
    const int pair = m_pairs->currentIndex();
    // Without a selected pair there is no table entry to read, so the group title and the
    // third-channel text stay as they are.
    if (pair < 0 || pair > 2)
        return;
    const PairTexts& texts = kPairTexts[m_kind][pair];
    itemAs<QGroupBox>(kSwitchGroup)->setTitle(QString::fromLatin1(LoadText(texts.captionId)));
    // The third channel goes to the ADC the pair does not use: Adc1 has id 0 and gives 2, Adc2 has
    // id 1 and gives 1.
    const int adc = 2 - m_adcs->checkedId();
    itemAs<QLabel>(kThirdChannelText)
        ->setText(QString::fromStdString(cfmt(LoadText(kThirdChannelFormat), adc, texts.third)));
}

bool CDialogRefModeConfig::OnOK()
{
    // Starting from the combo index instead of the old word clears bits 17 and up; an index of -1
    // becomes pair 0.
    int32_t word = m_pairs->currentIndex() + 1;
    const int line = m_lines->currentIndex() >= 0 ? m_lines->currentText().toInt() : -1;
    if (line >= 0 && line <= kMaxLine)
        word |= line << 8;
    if (m_levels->currentIndex() == 1)
        word |= 1 << 15;
    if (m_adcs->checkedId() == 1)
        word |= 1 << 16;
    *m_word = word;
    return true;
}

} // namespace corvane
