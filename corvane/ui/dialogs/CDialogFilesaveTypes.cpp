/*
 * Turns selections of display quantities, held as bit sets, into check boxes and back. In between,
 * m_states holds one flag per quantity and block, and the tables of blocks and checks say which
 * flag belongs to which bit and which control. The constructor builds the boxes, loads the flags
 * from the selections and shows them. OnOK goes the other way: boxes to flags, then flags to new
 * bit sets. Some flags have no check box and pass from load to OK untouched unless Set All or
 * Clear All changes them.
 */
#include "corvane/ui/dialogs/CDialogFilesaveTypes.h"

#include "corvane/res/StringTable.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

namespace {

// The four blocks of states: the quantities first..last of selection `set`, at state `firstState`.
struct Block {
    int set;
    int first;
    int last;
    int firstState;
};
// The blocks fill the states without gaps or overlap: 0-22, 23-28, 29-48 and 49-50, which makes
// the 51 of kStateCount. Widening a block means moving the later firstState values and the count.
// Quantities 21 and 22 lie in two blocks but have separate states: 21 is state 21 for reflection
// and 29 for S parameters.
constexpr Block kReflection{0, 0, 22, 0};
constexpr Block kTransmission{1, 41, 46, 23};
constexpr Block kSParameters{3, 21, 40, 29};
constexpr Block kAnalyser{4, 55, 56, 49};
// Written back: the reflection selection only from quantities 0 to 20.
constexpr int kLastWrittenReflection = 20;

// Each quantity must lie inside the block its table is bound to, since stateOf does no range
// check. A block may have more quantities than checks: 19 to 22 of reflection and 44 and 45 of
// transmission have no box.
struct Check {
    int id;
    const char* caption;
    int quantity;
};
constexpr Check kReflectionChecks[] = {
    {1133, "Rs", 0},  {1134, "Xs", 1},  {1135, "Rp", 2},  {1136, "Xp", 3},   {1137, "|Zs|", 4},
    {1138, "<Zs", 5}, {1031, "VSWR", 6}, {1032, "RL", 7}, {1033, "Rho", 8},  {1034, "<Rho", 9},
    {1035, "Q", 10},  {1036, "Cs", 11}, {1037, "Ls", 12}, {1038, "Cp", 13},  {1039, "Lp", 14},
    {1040, "Gp", 15}, {1041, "Bp", 16}, {1042, "|Y|", 17}, {1043, "<Y", 18},
};
constexpr Check kTransmissionChecks[] = {{1141, "|G|", 41}, {1045, "G(dB)", 42}, {1046, "<G", 43},
                                         {1064, "Group Delay", 46}};
constexpr Check kAnalyserChecks[] = {{1147, "Volts", 55}, {1148, "dBm", 56}};
constexpr Check kSParameterChecks[] = {
    {1047, "S11 Real", 21}, {1142, "S11 Imag", 22}, {1049, "|S11|", 23},   {1050, "<S11", 24},
    {1059, "S11 dB", 25},   {1051, "|S21|", 26},    {1053, "S21 dB", 27},  {1052, "<S21", 28},
    {1055, "S22 Real", 29}, {1056, "S22 Imag", 30}, {1057, "|S22|", 31},   {1058, "<S22", 32},
    {1063, "S22 dB", 33},   {1060, "|S12|", 34},    {1062, "S12 dB", 35},  {1061, "<S12", 36},
    {1048, "S21 Real", 37}, {1145, "S21 Imag", 38}, {1054, "S12 Real", 39}, {1146, "S12 Imag", 40},
};

// Holds a reference and a pointer, so the block and the table must outlive it; the ones used here
// are namespace constants.
struct Bound {
    const Block& block;
    const Check* checks;
    size_t count;
};
// Takes the table by reference so that its length is deduced and cannot drift from the number of
// entries.
template <size_t N> Bound bind(const Block& block, const Check (&checks)[N]) { return {block, checks, N}; }
const Bound kBound[] = {bind(kReflection, kReflectionChecks), bind(kTransmission, kTransmissionChecks),
                        bind(kAnalyser, kAnalyserChecks), bind(kSParameters, kSParameterChecks)};

// S parameter quantity 25 gives 29 + 25 - 21 = state 33.
int stateOf(const Block& block, int quantity) { return block.firstState + quantity - block.first; }

// The counter n runs on across the parts, so one group can show several tables in a single grid.
// With 6 columns the four transmission checks take columns 0-3 and the two analyser checks follow
// in columns 4 and 5 of the same line.
QGroupBox* checkGroup(const char* title, std::initializer_list<Bound> parts, int columns)
{
    auto* box = new QGroupBox(QString::fromLatin1(title));
    auto* grid = new QGridLayout(box);
    int n = 0;
    for (const Bound& part : parts)
        for (size_t i = 0; i < part.count; ++i, ++n) {
            auto* check = new QCheckBox(QString::fromLatin1(part.checks[i].caption));
            setControlId(check, part.checks[i].id);
            grid->addWidget(check, n / columns, n % columns);
        }
    return box;
}

} // namespace

CDialogFilesaveTypes::CDialogFilesaveTypes(QWidget* parent, std::array<FlagSet128, 5>* selections, int titleId)
    : IdDialog(parent, kTemplate), m_selections(selections)
{
    setWindowTitle(titleId ? QString::fromUtf8(LoadText(titleId)) : QStringLiteral("Select extended data formats"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(checkGroup("Dual Detector and Reflection Mode Selection", {kBound[0]}, 5));
    layout->addWidget(checkGroup("Dual Detector and Transmission Mode Selection", {kBound[1], kBound[2]}, 6));
    layout->addWidget(checkGroup("S Parameter Mode Selection", {kBound[3]}, 5));
    auto* row = new QHBoxLayout;
    auto* setAll = addItem(kSetAll, new QPushButton(QStringLiteral("Set All")));
    auto* clearAll = addItem(kClearAll, new QPushButton(QStringLiteral("Clear All")));
    connect(setAll, &QPushButton::clicked, this, [this] { OnSetAll(true); });
    connect(clearAll, &QPushButton::clicked, this, [this] { OnSetAll(false); });
    row->addWidget(setAll);
    row->addWidget(clearAll);
    layout->addLayout(row);
    addOkCancel(this, layout);
    // Comes after the groups are laid out, because showStates finds the check boxes by their ids.
    loadStates();
    showStates();
}

void CDialogFilesaveTypes::loadStates()
{
    // Without selections the flags keep their initial 0 and the dialog opens with no box ticked.
    if (!m_selections)
        return;
    for (const Block* block : {&kReflection, &kTransmission, &kSParameters, &kAnalyser})
        for (int q = block->first; q <= block->last; ++q)
            m_states[size_t(stateOf(*block, q))] = (*m_selections)[size_t(block->set)].TestBit(q) ? 1 : 0;
}

void CDialogFilesaveTypes::showStates()
{
    for (const Bound& part : kBound)
        for (size_t i = 0; i < part.count; ++i)
            itemAs<QCheckBox>(part.checks[i].id)
                ->setChecked(m_states[size_t(stateOf(part.block, part.checks[i].quantity))] != 0);
}

// Fills the whole array, including the flags without a check box, so OK after Set All also writes
// quantities such as 44 and 45. The selections themselves do not change until OK.
void CDialogFilesaveTypes::OnSetAll(bool on)
{
    m_states.fill(on ? 1 : 0);
    showStates();
}

bool CDialogFilesaveTypes::OnOK()
{
    // Only flags with a check box are refreshed here; the others keep what loadStates or OnSetAll
    // gave them.
    for (const Bound& part : kBound)
        for (size_t i = 0; i < part.count; ++i)
            m_states[size_t(stateOf(part.block, part.checks[i].quantity))] =
                itemAs<QCheckBox>(part.checks[i].id)->isChecked() ? 1 : 0;
    if (!m_selections)
        return true;
    for (const Block* block : {&kReflection, &kTransmission, &kSParameters, &kAnalyser}) {
        // The set is built anew instead of merged into the old one, so bits outside the written
        // range are not carried over. For reflection that includes 21 and 22, which are loaded but
        // stop short of being written.
        FlagSet128 set;
        const int last = block == &kReflection ? kLastWrittenReflection : block->last;
        for (int q = block->first; q <= last; ++q)
            if (m_states[size_t(stateOf(*block, q))])
                set.SetBit(q);
        (*m_selections)[size_t(block->set)] = set;
    }
    return true;
}

} // namespace corvane
