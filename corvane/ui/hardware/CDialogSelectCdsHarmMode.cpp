/*
 * Edits a packed word of mode, harmonic and sample exponent through three radio groups whose
 * button ids are the field values. The constructor decodes the word, limits the fields to radios
 * that exist and sets them before connecting the signals. Clicks then lead to updateEnabling,
 * which greys out choices that do not fit the mode, harmonic or sample limit; a harmonic click may
 * raise the sample count first. OnOK packs the fields and asks HarmonicModeServed before it
 * touches the caller's word.
 */
#include "corvane/ui/hardware/CDialogSelectCdsHarmMode.h"

#include "corvane/acquisition/dsp/SingleBinDft.h"
#include "corvane/document/UiServices.h"
#include "corvane/res/StringTable.h"
#include "platform/base/Cfmt.h"
#include "corvane/ui/dialogs/DialogMessage.h"
#include "corvane/ui/hardware/HardwareDialogLayout.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane {

namespace {
constexpr int kTemplate = 190;
constexpr int kExperimentalWarning = 560;
constexpr int kMsgPairingNotServed = 1866;
constexpr int kMinSampleBits = 5;
constexpr int kMaxSampleBits = 8;

struct Radio {
    int id;
    const char* text;
};
constexpr Radio kModeRadios[] = {{1029, "Basic Mode"}, {1031, "Harmonic Suppression Mode"}};
// Exponent 0..6: 4 << e samples a point.
constexpr Radio kSampleRadios[] = {{1033, "4 Samples (CDS)"}, {1034, "8 Samples"},   {1035, "16 Samples"},
                                   {1036, "32 Samples"},      {1042, "64 Samples"},  {1043, "128 Samples"},
                                   {1044, "256 Samples"}};
// Harmonic index 0..4 (harmonic - 1).
constexpr Radio kHarmonicRadios[] = {{1037, "Fundamental"}, {1041, "2nd Harmonic"}, {1038, "3rd Harmonic"},
                                     {1040, "4th Harmonic"}, {1039, "5th Harmonic"}};

// The array position becomes the button id and so the stored field value, while the control id is
// set separately. Sorting a radio table by control id would therefore change what gets stored.
template <size_t N>
QButtonGroup* makeGroup(QDialog* dialog, QBoxLayout* layout, const char* title, const Radio (&radios)[N])
{
    auto* group = new QButtonGroup(dialog);
    auto* box = new QGroupBox(QString::fromLatin1(title));
    auto* column = new QVBoxLayout(box);
    for (size_t index = 0; index < N; ++index) {
        auto* radio = new QRadioButton(QString::fromLatin1(radios[index].text));
        setControlId(radio, radios[index].id);
        group->addButton(radio, int(index));
        column->addWidget(radio);
    }
    layout->addWidget(box);
    return group;
}
} // namespace

// The clamp keeps the largest exponent, m_maxSampleBits - 2, between 3 and 6, so it names an
// existing sample radio.
CDialogSelectCdsHarmMode::CDialogSelectCdsHarmMode(QWidget* parent, UiServices* ui, int32_t* word, int maxSampleBits)
    : IdDialog(parent, kTemplate), m_ui(ui), m_word(word),
      m_maxSampleBits(std::clamp(maxSampleBits, kMinSampleBits, kMaxSampleBits))
{
    setWindowTitle(QStringLiteral("Configure CDS / Harmonic mode"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_modes = makeGroup(this, row, "Select Mode", kModeRadios);
    m_samples = makeGroup(this, row, "Samples", kSampleRadios);
    m_harmonics = makeGroup(this, row, "Harmonic", kHarmonicRadios);
    layout->addLayout(row);
    addOkCancel(this, layout);

    const int mode = *m_word & 1;
    // The field has three bits but there are only five radios, so values 5 to 7 are shown as index
    // 4.
    const int harmonic = std::min((*m_word >> 1) & 7, int(std::size(kHarmonicRadios)) - 1);
    // With m_maxSampleBits at 5, a stored exponent of 5 (128 samples) is lowered to 3, which is 32
    // samples.
    const int exponent = std::min((*m_word >> 4) & 7, m_maxSampleBits - 2);
    m_modes->button(mode)->setChecked(true);
    m_harmonics->button(harmonic)->setChecked(true);
    m_samples->button(exponent)->setChecked(true);
    updateEnabling();

    // idClicked reports user clicks and not setChecked(), so preselecting a harmonic raises no
    // warning and the setChecked() in OnHarmonic triggers no second pass.
    connect(m_modes, &QButtonGroup::idClicked, this, [this](int) { updateEnabling(); });
    connect(m_samples, &QButtonGroup::idClicked, this, [this](int) { updateEnabling(); });
    connect(m_harmonics, &QButtonGroup::idClicked, this, &CDialogSelectCdsHarmMode::OnHarmonic);
}

void CDialogSelectCdsHarmMode::updateEnabling()
{
    const bool harmonicMode = m_modes->checkedId() == 1;
    const int harmonic = m_harmonics->checkedId();
    const int largest = 1 << m_maxSampleBits;
    for (QAbstractButton* radio : m_harmonics->buttons())
        radio->setEnabled(harmonicMode);
    // Indexed by exponent. The 3rd harmonic (index 2) with a limit of 64 samples gives false,
    // true, true, true, true, false, false.
    const bool allowed[] = {harmonic == 0, harmonic < 3, true, true, largest > 32, largest > 64, largest > 128};
    for (int exponent = 0; exponent < int(std::size(allowed)); ++exponent)
        m_samples->button(exponent)->setEnabled(harmonicMode && allowed[exponent]);
}

void CDialogSelectCdsHarmMode::OnHarmonic(int index)
{
    if (index > 0 && !m_warned) {
        m_warned = true;
        ShowDialogMessage(m_ui, kExperimentalWarning, kMbOk | kMbIconInformation);
    }
    // The harmonics need more samples a point: at least 8 from the 2nd, 16 from the 4th.
    const int least = index >= 3 ? 2 : index >= 1 ? 1 : 0;
    // This runs before updateEnabling so that the checked count is not one the new harmonic
    // disables. Choosing the 4th harmonic at 8 samples moves the choice to 16.
    if (m_samples->checkedId() < least)
        m_samples->button(least)->setChecked(true);
    updateEnabling();
}

bool CDialogSelectCdsHarmMode::OnOK()
{
    const int mode = m_modes->checkedId() == 1 ? 1 : 0;
    const int harmonic = mode ? std::max(m_harmonics->checkedId(), 0) : 0;
    const int exponent = mode ? std::max(m_samples->checkedId(), 0) : 0;
    // Suppression mode with the 3rd harmonic and 16 samples packs as 1 | 2 << 1 | 2 << 4, which is
    // 37.
    const int32_t word = mode | (harmonic << 1) | (exponent << 4);
    // A refused pairing returns false and leaves the caller's word unchanged, even when m_ui is
    // null and no message can be shown.
    if (!HarmonicModeServed(word)) {
        if (m_ui)
            m_ui->ShowMessageText(cfmt(LoadText(kMsgPairingNotServed), harmonic + 1, 4 << exponent),
                                  kMbOk | kMbIconWarning);
        return false;
    }
    *m_word = word;
    return true;
}

} // namespace corvane
