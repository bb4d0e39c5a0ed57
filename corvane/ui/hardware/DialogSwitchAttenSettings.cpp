/*
 * Edits the labels, visibility and inversion of the attenuator and switch lines, plus the forward
 * and reverse attenuator steps, all held by the caller. The constructor builds one row of controls
 * per line from id tables and fills it from the records. OnOK finds the same controls again
 * through those tables, gathers their state into copies of both arrays and checks the labels. The
 * caller's data is written only if every label it read passes, so a refused OK changes nothing.
 */
#include "corvane/ui/hardware/DialogSwitchAttenSettings.h"

#include "corvane/document/UiServices.h"
#include "corvane/ui/dialogs/DialogMessage.h"
#include "corvane/ui/hardware/HardwareDialogLayout.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane {

namespace {
constexpr int kTemplate = 191;
constexpr int kLabelRefused = 571;
constexpr int kInvertAttenuators = 1043;
constexpr size_t kLongestLabel = 19; // bytes before the terminating zero of the 20-byte field

// These tables are indexed by attenuator step or switch line. Several of the id runs have gaps, so
// an id cannot be computed from the first one plus an offset.
constexpr int kAttenuatorShown[kAttenuatorCount] = {1023, 1024, 1025, 1026, 1027, 1028, 1029, 1030};
constexpr int kAttenuatorLabel[kAttenuatorCount] = {1015, 1016, 1017, 1018, 1019, 1020, 1021, 1022};
constexpr int kForwardStep[kAttenuatorCount] = {1041, 1050, 1051, 1052, 1053, 1054, 1055, 1056};
constexpr int kReverseStep[kAttenuatorCount] = {1031, 1034, 1035, 1036, 1046, 1047, 1048, 1049};
constexpr int kSwitchNumber[kSwitchCount] = {1467, 1468, 1469, 1470, 1471};
constexpr int kSwitchLabel[kSwitchCount] = {1038, 1040, 1045, 1059, 1062};
constexpr int kSwitchInvert[kSwitchCount] = {1037, 1039, 1044, 1058, 1061};
constexpr int kSwitchShown[kSwitchCount] = {1032, 1033, 1042, 1057, 1060};

// The step number serves as the button id, so checkedId() can be stored directly. A current step
// outside the range leaves the group unchecked, which OnOK takes as a reason to keep the stored
// step.
QButtonGroup* makeSteps(QDialog* dialog, QBoxLayout* layout, const char* title, const int (&ids)[kAttenuatorCount],
                        int32_t current)
{
    auto* group = new QButtonGroup(dialog);
    auto* box = new QGroupBox(QString::fromLatin1(title));
    auto* column = new QVBoxLayout(box);
    for (int step = 0; step < int(kAttenuatorCount); ++step) {
        auto* radio = new QRadioButton(QString::number(step));
        setControlId(radio, ids[step]);
        group->addButton(radio, step);
        column->addWidget(radio);
    }
    if (current >= 0 && current < int(kAttenuatorCount))
        group->button(current)->setChecked(true);
    layout->addWidget(box);
    return group;
}

// An empty label is refused only for a line that is shown, but one of 20 bytes is refused even
// when hidden, because it would not fit the field. The size counts the bytes from labelBytes, not
// the characters typed.
bool labelAccepted(bool shown, const std::string& label)
{
    return label.size() <= kLongestLabel && (!shown || !label.empty());
}
} // namespace

// The dialog keeps the pointers, so their targets must stay valid until OnOK has run. The switch
// count is clamped because OnOK uses it as the loop bound over the switch tables and records; a
// negative count means no switches.
DialogSwitchAttenSettings::DialogSwitchAttenSettings(QWidget* parent, UiServices* ui, SwitchArray* switches,
                                                     AttenuatorArray* attenuators, int32_t* invertAttenuatorLines,
                                                     int32_t* forwardAttenuator, int32_t* reverseAttenuator,
                                                     int switchCount)
    : IdDialog(parent, kTemplate), m_ui(ui), m_switches(switches), m_attenuators(attenuators),
      m_invert(invertAttenuatorLines), m_forward(forwardAttenuator), m_reverse(reverseAttenuator),
      m_switchCount(std::clamp(switchCount, 0, int(kSwitchCount)))
{
    setWindowTitle(QStringLiteral("Configure Switch and Attenuator Outputs"));
    auto* layout = new QVBoxLayout(this);
    auto* attenuatorBox = new QGroupBox(QStringLiteral("Attenuators"));
    auto* attenuatorRow = new QHBoxLayout(attenuatorBox);
    auto* attenuatorGrid = new QGridLayout;
    attenuatorGrid->addWidget(new QLabel(QStringLiteral("Display")), 0, 0);
    attenuatorGrid->addWidget(new QLabel(QStringLiteral("Label")), 0, 1);
    for (size_t step = 0; step < kAttenuatorCount; ++step) {
        const AttenuatorLineRecord& record = (*m_attenuators)[step];
        auto* shown = addItem(kAttenuatorShown[step], new QCheckBox(QString::number(step)));
        shown->setChecked(record.inUse != 0);
        auto* label = addItem(kAttenuatorLabel[step], new QLineEdit(labelText(record.name)));
        attenuatorGrid->addWidget(shown, int(step) + 1, 0);
        attenuatorGrid->addWidget(label, int(step) + 1, 1);
    }
    attenuatorRow->addLayout(attenuatorGrid);
    m_forwardSteps = makeSteps(this, attenuatorRow, "Forward", kForwardStep, *m_forward);
    m_reverseSteps = makeSteps(this, attenuatorRow, "Reverse", kReverseStep, *m_reverse);
    layout->addWidget(attenuatorBox);
    auto* invert = addItem(kInvertAttenuators, new QCheckBox(QStringLiteral("Invert Attenuator Output Logic")));
    invert->setChecked(*m_invert != 0);
    layout->addWidget(invert);

    auto* switchBox = new QGroupBox(QStringLiteral("Switches"));
    auto* switchGrid = new QGridLayout(switchBox);
    // A row is built for every line, so each id in the tables has its control. Lines at or past
    // m_switchCount appear blank and disabled.
    for (size_t line = 0; line < kSwitchCount; ++line) {
        const SwitchLineRecord& record = (*m_switches)[line];
        const bool present = int(line) < m_switchCount;
        // The position fixes both the grid column and the casts below. Entries 2 and 3 must stay
        // check boxes, since static_cast does not verify the type.
        QWidget* row[] = {
            addItem(kSwitchNumber[line], new QLabel(QString::number(line))),
            addItem(kSwitchLabel[line], new QLineEdit(present ? labelText(record.name) : QString())),
            addItem(kSwitchInvert[line], new QCheckBox(QStringLiteral("Invert Logic"))),
            addItem(kSwitchShown[line], new QCheckBox(QStringLiteral("Display ?"))),
        };
        if (present) {
            static_cast<QCheckBox*>(row[2])->setChecked(record.invert != 0);
            static_cast<QCheckBox*>(row[3])->setChecked(record.shown != 0);
        }
        for (int column = 0; column < int(std::size(row)); ++column) {
            row[column]->setEnabled(present);
            switchGrid->addWidget(row[column], int(line), column);
        }
    }
    layout->addWidget(switchBox);
    auto* note = new QLabel(QStringLiteral("Note: the RF-IV and Reference modes override these switch settings."));
    note->setWordWrap(true);
    layout->addWidget(note);
    addOkCancel(this, layout);
}

bool DialogSwitchAttenSettings::OnOK()
{
    // Edits go into copies first, so that one refused label cannot leave the caller's arrays half
    // updated.
    AttenuatorArray attenuators = *m_attenuators;
    SwitchArray switches = *m_switches;
    bool accepted = true;
    for (size_t step = 0; step < kAttenuatorCount; ++step) {
        AttenuatorLineRecord& record = attenuators[step];
        record.inUse = itemAs<QCheckBox>(kAttenuatorShown[step])->isChecked() ? 1 : 0;
        record.name = labelBytes(itemAs<QLineEdit>(kAttenuatorLabel[step])->text());
        // The flag can only turn false, so a later good label does not hide an earlier bad one.
        // The loop still runs to its end, and several bad labels lead to a single message.
        accepted = accepted && labelAccepted(record.inUse != 0, record.name);
    }
    for (size_t line = 0; line < size_t(m_switchCount); ++line) {
        SwitchLineRecord& record = switches[line];
        record.shown = itemAs<QCheckBox>(kSwitchShown[line])->isChecked() ? 1 : 0;
        record.invert = itemAs<QCheckBox>(kSwitchInvert[line])->isChecked() ? 1 : 0;
        record.name = labelBytes(itemAs<QLineEdit>(kSwitchLabel[line])->text());
        accepted = accepted && labelAccepted(record.shown != 0, record.name);
    }
    // This check stands before the first write through any of the caller's pointers, including the
    // inversion flag and the two steps.
    if (!accepted) {
        ShowDialogMessage(m_ui, kLabelRefused, kMbOk);
        return false;
    }
    *m_attenuators = attenuators;
    *m_switches = switches;
    *m_invert = itemAs<QCheckBox>(kInvertAttenuators)->isChecked() ? 1 : 0;
    // checkedId() is -1 when the stored step was out of range and the user chose none; the old
    // value then stays. The reverse step follows the same rule.
    if (m_forwardSteps->checkedId() >= 0)
        *m_forward = m_forwardSteps->checkedId();
    if (m_reverseSteps->checkedId() >= 0)
        *m_reverse = m_reverseSteps->checkedId();
    return true;
}

} // namespace corvane
