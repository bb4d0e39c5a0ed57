/*
 * Edits a private copy of a section's design entries and runs the network design on it. The
 * constructor fills that copy, the exchange pair moves it to and from the widgets, and the free
 * function corvane::SynthesizeNetwork turns it into elements. Update and the nudges hand each
 * successful design to the section and the simulation at once, while OK writes to the section and
 * lets the dialog close. Each design starts by reading the widgets, so a value changed in code
 * must be written to them first. Cancelling does not take back what Update or a nudge has already
 * stored.
 */
#include "corvane/ui/tools/CDialogSynthesizeNetwork.h"

#include "corvane/document/UiServices.h"
#include "corvane/document/processing/NetworkSynthesis.h"
#include "corvane/ui/base/ControlIds.h"
#include "corvane/ui/dialogs/DialogFields.h"
#include "corvane/ui/dialogs/NumberText.h"
#include "corvane/ui/tools/CDialogNetworkSimulationControl.h"
#include "corvane/ui/tools/UpDownControl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace corvane {

namespace {

// The list position is what NetworkType stores and what kFirstQType is compared with, so inserting
// or reordering an entry changes the meaning of stored designs.
constexpr const char* kNetworkTypes[] = {
    "Low Pass L match (series L)", "High Pass L match (series C)", "High Pass LCLC (series C)",
    "Low Pass CLCL (series L)",    "Band Pass LCCL",               "Band Pass CLLC",
    "PI (Series L)",               "PI (Series C)",                "T (Series L)",
    "T (Series C)",                nullptr,
};
constexpr int kFirstQType = 6;   // PI and T: Q is an entry

// Radio ids of the reactance kinds None, Inductive, Capacitive, X, per side.
constexpr int kKindRadios[2][4] = {{1029, 1030, 1031, 1035}, {1032, 1033, 1034, 1036}};
// The position in this array is also the radio's id in its button group, the stored reactance kind
// and the row of the label table in updateLabels; all four must agree.
constexpr const char* kKindNames[4] = {"None", "Inductive", "Capacitive", "X (ohms)"};
// Per side: reactance edit, label, unit.
constexpr int kSideIds[2][3] = {{1365, 1367, 1369}, {1366, 1368, 1370}};

// Exactly -1.0 marks an entry as unset. A stored 0 is kept, so without a section, where the
// entries start at 0, the port values passed to the constructor are not taken over.
double unsetOr(double value, double fallback) { return value == -1.0 ? fallback : value; }

} // namespace

// The section is copied here, not edited in place; it stays as it was until copyToSection runs.
// The pointer is kept for that, so the section must outlive the dialog's use.
CDialogSynthesizeNetwork::CDialogSynthesizeNetwork(CDialogNetworkSimulationControl* parent, TraceCalcSlot* section,
                                                   double inputImpedance, double centreFrequency,
                                                   double outputImpedance)
    : IdDialog(parent, kTemplate), m_simulation(parent), m_section(section)
{
    setWindowTitle(QStringLiteral("Synthesize Network"));
    QFont small = font();   // the template's 8-point font
    small.setPointSize(8);
    setFont(small);
    if (section) {
        m_parameters = section->synthesis;
        m_elements = section->components;
    } else {
        m_parameters = SynthesisParameters{0, 0.0, 0.0, 0.0, 0.0, 0, 0, 0.0, 0.0, 0, 0};
    }
    m_parameters.SynthesisFrequency = unsetOr(m_parameters.SynthesisFrequency, centreFrequency);
    m_parameters.InputResistance = unsetOr(m_parameters.InputResistance, inputImpedance);
    m_parameters.OutputResistance = unsetOr(m_parameters.OutputResistance, outputImpedance);
    // The frequency is shown from a separate member in MHz, so 14200000 Hz becomes 14.2;
    // ExchangeFromControls converts it back.
    m_frequencyMHz = m_parameters.SynthesisFrequency / 1e6;
    buildControls();
}

// The handlers hang on signals that Qt sends for user actions (activated, clicked, idClicked), so
// filling the widgets from ExchangeToControls does not set them off.
void CDialogSynthesizeNetwork::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Network Type")), 0, 0);
    m_typeList = addItem(kTypeList, makeList(kNetworkTypes));
    top->addWidget(m_typeList, 0, 1, 1, 4);
    connect(m_typeList, &QComboBox::activated, this, [this] { updateEnabling(); });
    top->addWidget(new QLabel(QStringLiteral("Frequency")), 1, 0);
    top->addWidget(addItem(kFrequencyEdit, new QLineEdit), 1, 1);
    top->addWidget(new QLabel(QStringLiteral("MHz")), 1, 2);
    top->addWidget(new QLabel(QStringLiteral("Q")), 1, 3);
    top->addWidget(addItem(kQEdit, new QLineEdit), 1, 4);
    layout->addLayout(top);

    auto* sides = new QGridLayout;
    for (int side = 0; side < 2; ++side) {
        auto* box = new QGroupBox(side == 0 ? QStringLiteral("Input Match") : QStringLiteral("Output Match"));
        auto* grid = new QGridLayout(box);
        grid->addWidget(new QLabel(QStringLiteral("R")), 0, 0);
        grid->addWidget(addItem(side == 0 ? kInputREdit : kOutputREdit, new QLineEdit), 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Ohms")), 0, 2);
        // kUpDowns holds the two resistance controls first and the two reactance controls after
        // them, hence the plain side index here and side + 2 further down.
        auto* rUpDown = addItem(kUpDowns[size_t(side)], new UpDownControl);
        rUpDown->setFixedWidth(16);
        // A negative delta raises the value and any other lowers it; the size of the delta is
        // ignored, so one event is one step.
        connect(rUpDown, &UpDownControl::deltaPos, this, [this, side](int d) {
            NudgeValue(side == 0 ? Nudged::InputR : Nudged::OutputR, d < 0 ? 1.0 : -1.0);
        });
        grid->addWidget(rUpDown, 0, 3);
        m_series[size_t(side)] =
            addItem(side == 0 ? kInputSeriesCheck : kOutputSeriesCheck, new QCheckBox(QStringLiteral("Series Reactance")));
        grid->addWidget(m_series[size_t(side)], 1, 0, 1, 4);
        connect(m_series[size_t(side)], &QCheckBox::clicked, this, [this] { updateEnabling(); });

        auto* reactance = new QGroupBox(QStringLiteral("Reactance"));
        auto* radios = new QVBoxLayout(reactance);
        m_kinds[size_t(side)] = new QButtonGroup(this);
        for (int k = 0; k < 4; ++k) {
            auto* radio = addItem(kKindRadios[side][k], new QRadioButton(QString::fromUtf8(kKindNames[k])));
            m_kinds[size_t(side)]->addButton(radio, k);
            radios->addWidget(radio);
        }
        // A click on a kind refreshes just its own side, which puts the focus in that side's
        // reactance edit and not in the other one.
        connect(m_kinds[size_t(side)], &QButtonGroup::idClicked, this, [this, side] { updateLabels(side == 1); });
        grid->addWidget(reactance, 2, 0, 1, 4);
        grid->addWidget(addItem(kSideIds[side][1], new QLabel), 3, 0);
        grid->addWidget(addItem(kSideIds[side][0], new QLineEdit), 3, 1);
        grid->addWidget(addItem(kSideIds[side][2], new QLabel), 3, 2);
        auto* xUpDown = addItem(kUpDowns[size_t(side) + 2], new UpDownControl);
        xUpDown->setFixedWidth(16);
        connect(xUpDown, &UpDownControl::deltaPos, this, [this, side](int d) {
            NudgeValue(side == 0 ? Nudged::InputX : Nudged::OutputX, d < 0 ? 1.0 : -1.0);
        });
        grid->addWidget(xUpDown, 3, 3);
        sides->addWidget(box, 0, side == 0 ? 0 : 2);
    }
    auto* update = addItem(kUpdateButton, new QPushButton(QStringLiteral("Update")));
    // Push buttons in a dialog are auto-default in Qt; switching that off keeps Enter from
    // pressing Update when it has the focus.
    update->setAutoDefault(false);
    update->setMinimumHeight(60);
    connect(update, &QPushButton::clicked, this, [this] { OnUpdate(); });
    sides->addWidget(update, 0, 1, Qt::AlignTop);

    auto* nudge = new QVBoxLayout;
    nudge->addWidget(new QLabel(QStringLiteral("Nudge Sensitivity High")), 0, Qt::AlignHCenter);
    m_trackBar = addItem(kNudgeTrackBar, new QSlider(Qt::Vertical));
    m_trackBar->setInvertedAppearance(true);   // 1, "High", at the top
    m_trackBar->setTickPosition(QSlider::NoTicks);
    m_trackBar->setRange(1, 255);
    nudge->addWidget(m_trackBar, 1, Qt::AlignHCenter);
    nudge->addWidget(new QLabel(QStringLiteral("Low")), 0, Qt::AlignHCenter);
    sides->addLayout(nudge, 0, 3);
    layout->addLayout(sides);

    auto* buttons = new QDialogButtonBox;
    auto* ok = addItem(1, buttons->addButton(QDialogButtonBox::Ok));
    auto* cancel = addItem(2, buttons->addButton(QDialogButtonBox::Cancel));
    connect(ok, &QPushButton::clicked, this, &CDialogSynthesizeNetwork::accept);
    connect(cancel, &QPushButton::clicked, this, &CDialogSynthesizeNetwork::reject);
    layout->addWidget(buttons);
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->setMaximumWidth(110);
}

// Leaves the enabling and the unit labels alone; showEvent calls updateEnabling after it for that
// reason.
void CDialogSynthesizeNetwork::ExchangeToControls()
{
    const SynthesisParameters& p = m_parameters;
    m_typeList->setCurrentIndex(p.NetworkType);
    itemAs<QLineEdit>(kInputREdit)->setText(numberText(p.InputResistance));
    itemAs<QLineEdit>(kOutputREdit)->setText(numberText(p.OutputResistance));
    itemAs<QLineEdit>(kQEdit)->setText(numberText(p.MatchQ));
    for (int side = 0; side < 2; ++side) {
        const int kind = side == 0 ? p.InputReactanceKind : p.OutputReactanceKind;
        // A stored kind without a radio gives a null button, and the group then keeps its current
        // choice.
        if (QAbstractButton* radio = m_kinds[size_t(side)]->button(kind))
            radio->setChecked(true);
        m_series[size_t(side)]->setChecked((side == 0 ? p.InputSeries : p.OutputSeries) != 0);
    }
    itemAs<QLineEdit>(kInputXEdit)->setText(numberText(p.InputReactanceValue));
    itemAs<QLineEdit>(kOutputXEdit)->setText(numberText(p.OutputReactanceValue));
    m_trackBar->setValue(m_nudgeSensitivity);
    itemAs<QLineEdit>(kFrequencyEdit)->setText(numberText(m_frequencyMHz));
}

// Stops at the first number that cannot be read and returns false. Fields read before it have
// already reached m_parameters, so a caller must not design or copy after a false result.
bool CDialogSynthesizeNetwork::ExchangeFromControls()
{
    SynthesisParameters& p = m_parameters;
    p.NetworkType = m_typeList->currentIndex();
    const std::pair<int, double*> numbers[] = {
        {kInputREdit, &p.InputResistance}, {kOutputREdit, &p.OutputResistance}, {kQEdit, &p.MatchQ}};
    for (const auto& [id, field] : numbers)
        if (!readNumberField(this, itemAs<QLineEdit>(id), *field))
            return false;
    // checkedId is -1 while no radio is checked; the stored kind is then kept instead of being
    // replaced by an invalid one.
    if (m_kinds[0]->checkedId() >= 0)
        p.InputReactanceKind = m_kinds[0]->checkedId();
    if (m_kinds[1]->checkedId() >= 0)
        p.OutputReactanceKind = m_kinds[1]->checkedId();
    if (!readNumberField(this, itemAs<QLineEdit>(kInputXEdit), p.InputReactanceValue) ||
        !readNumberField(this, itemAs<QLineEdit>(kOutputXEdit), p.OutputReactanceValue))
        return false;
    p.InputSeries = m_series[0]->isChecked() ? 1 : 0;
    p.OutputSeries = m_series[1]->isChecked() ? 1 : 0;
    m_nudgeSensitivity = m_trackBar->value();
    if (!readNumberField(this, itemAs<QLineEdit>(kFrequencyEdit), m_frequencyMHz))
        return false;
    p.SynthesisFrequency = m_frequencyMHz * 1e6;
    return true;
}

void CDialogSynthesizeNetwork::showEvent(QShowEvent* event)
{
    IdDialog::showEvent(event);
    m_trackBar->setRange(1, 255);
    // Each showing starts again at the middle sensitivity, whatever was set before.
    m_nudgeSensitivity = 128;
    ExchangeToControls();
    // Reading straight back makes the members hold what the widgets show, including any rounding
    // by the number text.
    ExchangeFromControls();
    updateEnabling();
}

void CDialogSynthesizeNetwork::updateEnabling()
{
    // List positions 6 to 9 accept a Q. For the others the edit is greyed but still shows the Q
    // that the design returns.
    item(kQEdit)->setEnabled(m_typeList->currentIndex() >= kFirstQType);
    UpdateInputReactanceLabels();
    // The output side comes last, so when both sides have a reactance the focus ends in the output
    // edit.
    UpdateOutputReactanceLabels();
}

void CDialogSynthesizeNetwork::UpdateInputReactanceLabels() { updateLabels(false); }
void CDialogSynthesizeNetwork::UpdateOutputReactanceLabels() { updateLabels(true); }

// Kind and series flag as the controls show them: "Ls"/"Lp" uH, "Cs"/"Cp" pF, "Xs"/"Xp" Ohms.
void CDialogSynthesizeNetwork::updateLabels(bool output)
{
    const int side = output ? 1 : 0;
    auto* edit = itemAs<QLineEdit>(kSideIds[side][0]);
    auto* label = itemAs<QLabel>(kSideIds[side][1]);
    auto* unit = itemAs<QLabel>(kSideIds[side][2]);
    const int kind = m_kinds[size_t(side)]->checkedId();
    const bool series = m_series[size_t(side)]->isChecked();
    static constexpr const char* kLabels[4][3] = {
        {"", "", ""}, {"Ls", "Lp", "uH"}, {"Cs", "Cp", "pF"}, {"Xs", "Xp", "Ohms"}};
    // This also covers -1, no radio checked, and so keeps kind a valid row of kLabels below.
    const bool none = kind < kReactanceInductive || kind > kReactanceOhms;
    label->setText(none ? QString() : QString::fromUtf8(kLabels[kind][series ? 0 : 1]));
    unit->setText(none ? QString() : QString::fromUtf8(kLabels[kind][2]));
    label->setEnabled(!none);
    unit->setEnabled(!none);
    edit->setEnabled(!none);
    if (!none) {
        edit->setFocus();
        edit->selectAll();
    }
}

// Returns 0 for a design, the positive message id of a failed one, and -1 when an entry could not
// be read. Callers tell the last two apart by sign.
int CDialogSynthesizeNetwork::SynthesizeNetwork()
{
    if (!ExchangeFromControls())
        return -1;
    // The namespace prefix is needed, since the member of the same name hides the free function.
    // The call receives both members and leaves the elements in m_elements.
    const SynthesisResult result = corvane::SynthesizeNetwork(m_parameters, m_elements);
    return result.ok ? 0 : result.messageId;
}

void CDialogSynthesizeNetwork::copyToSection()
{
    if (!m_section)
        return;
    m_section->synthesis = m_parameters;
    m_section->components = m_elements;
}

void CDialogSynthesizeNetwork::pushToSimulation()
{
    // The section must hold the new design before the simulation is told to refresh and
    // recalculate.
    copyToSection();
    if (m_simulation) {
        m_simulation->RefreshElements();
        m_simulation->ExchangeToControls();
        m_simulation->Recalculate();
    }
}

bool CDialogSynthesizeNetwork::OnOK()
{
    const int failure = SynthesizeNetwork();
    // For -1 there is no message id, so nothing is shown here, but the check below still keeps the
    // dialog open.
    if (failure > 0) {
        if (UiServices* ui = m_simulation ? m_simulation->Ui() : nullptr)
            ui->ShowMessage(failure, kMbOk);
        else if (isVisible())
            QMessageBox::warning(this, windowTitle(), tableText(failure));
    }
    if (failure != 0)
        return false;
    copyToSection();
    return true;
}

void CDialogSynthesizeNetwork::OnUpdate()
{
    if (SynthesizeNetwork() != 0)
        return;
    // The design can change entries as well as elements, so the widgets are refilled before the
    // next read would overwrite the members with old text.
    ExchangeToControls();   // the Q the L types chose
    pushToSimulation();
}

double& CDialogSynthesizeNetwork::nudged(Nudged value)
{
    switch (value) {
    case Nudged::InputR: return m_parameters.InputResistance;
    case Nudged::OutputR: return m_parameters.OutputResistance;
    case Nudged::InputX: return m_parameters.InputReactanceValue;
    default: return m_parameters.OutputReactanceValue;
    }
}

// Scales the value instead of adding to it. The divisor is 10 to the power sensitivity / 32 + 1:
// at 32 it is 100, so one step up takes 50 to 50.5 and one down to 49.5; at 128 it is 100000, and
// 50 becomes 50.0005. A negative value moves away from zero on a step up.
void CDialogSynthesizeNetwork::NudgeValue(Nudged value, double step)
{
    if (!ExchangeFromControls())
        return;
    double& v = nudged(value);
    v = (step / std::pow(10.0, m_nudgeSensitivity / 32.0 + 1.0) + 1.0) * v;
    // Scaling cannot leave zero, so a zero entry jumps to 1 and can be nudged from there.
    if (v == 0.0)
        v = 1.0;
    // SynthesizeNetwork reads the widgets again, so the nudged value has to be in them first or it
    // would be lost.
    ExchangeToControls();
    if (SynthesizeNetwork() == 0)
        pushToSimulation();
}

// The edit with the focus is changed, not the one under the pointer. A usual wheel notch is 120
// units, so it gives 120 / 480 = 0.25, a quarter of an up-down step, and turning back gives a
// negative one.
void CDialogSynthesizeNetwork::wheelEvent(QWheelEvent* event)
{
    const QWidget* focus = focusWidget();
    const std::pair<int, Nudged> edits[] = {{kInputREdit, Nudged::InputR},
                                            {kOutputREdit, Nudged::OutputR},
                                            {kInputXEdit, Nudged::InputX},
                                            {kOutputXEdit, Nudged::OutputX}};
    for (const auto& [id, value] : edits)
        if (focus && focus == item(id))
            NudgeValue(value, event->angleDelta().y() / 480.0);
    IdDialog::wheelEvent(event);
}

} // namespace corvane
