/*
 * Edits nine marker rows and two rows that subtract one marker from another, then stores them in
 * the document. The constructor builds the controls under fixed ids, loads them through fill and
 * connects the handlers last. While the dialog is open, the handlers change just the controls,
 * m_copy and m_unitsIndex; enableRow uses the copy to decide which entries of a row can be used.
 * OnOK reads the controls, not the copy, and writes straight into the document's records, so
 * nothing reaches the document before it runs. The position texts are in the unit held by
 * m_unitsIndex, which OnUnitsChanged keeps in step with the list.
 */
#include "corvane/ui/dialogs/CMarkersDialog.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/files/DisplayQuantityNames.h"
#include "corvane/ui/dialogs/DialogFields.h"
#include "platform/base/Cfmt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace corvane {

namespace {

constexpr int kTemplate = 160;
// One row per marker, with columns in the order of the Column enum. The ids follow no regular step
// (the parameter ids jump from 1064 to 1066 because 1065 is kFrequencyDecimals), so they have to
// be looked up here and cannot be computed from row and column.
constexpr int kIds[CMarkersDialog::kMarkers][CMarkersDialog::kColumns] = {
    {1018, 1019, 1020, 1060, 1015, 1022, 1045, 1023}, {1021, 1024, 1025, 1061, 1016, 1026, 1046, 1027},
    {1028, 1029, 1030, 1062, 1017, 1031, 1047, 1032}, {1033, 1034, 1035, 1063, 1038, 1036, 1048, 1037},
    {1102, 1103, 1104, 1064, 1105, 1106, 1107, 1108}, {1109, 1110, 1111, 1066, 1112, 1113, 1114, 1115},
    {1051, 1052, 1055, 1067, 1056, 1057, 1058, 1059}, {1116, 1117, 1118, 1068, 1119, 1120, 1121, 1122},
    {1123, 1124, 1125, 1069, 1126, 1127, 1128, 1129},
};
// Arithmetic rows: first marker, second marker, display, show Q.
constexpr int kArithmetic[2][4] = {{1039, 1041, 1043, 1053}, {1040, 1042, 1044, 1054}};
constexpr int kValueDecimals = 1049, kUnits = 1050, kFrequencyDecimals = 1065, kCurveFit = 1390, kLinearFit = 1391;

// Hz per unit, indexed like kUnitNames. Records hold Hz, so a text is multiplied by this when read
// and a stored frequency is divided by it when shown.
constexpr double kUnitScale[3] = {1e6, 1e3, 1.0};
// Decimals of the position text per unit: MHz with 6 and kHz with 3 both resolve 1 Hz, and Hz with
// 1 resolves 0.1 Hz.
constexpr int kUnitDecimals[3] = {6, 3, 1};

// Source word bits: 0 right axis, 1 scan, 2 store, 3 simulation; 8-11 store index; 16-23 parameter.
constexpr uint32_t kRight = 1, kScan = 2, kStore = 4, kSimulation = 8;

// The list index is stored as MarkerRecord::placement and tested by number in enableRow, so the
// order is fixed. The closing nullptr ends the loop in fill.
const char* const kModes[] = {"Tracking", "Manual", "Linked", "Linked; f-", "Linked; f+", nullptr};
// The index is stored as MarkerRecord::target. The two extremes must stay first, because enableRow
// takes every index above 1 as a crossing that needs a level.
const char* const kTargets[] = {"Maximum",      "Minimum",        "Cross up 1st", "Cross down 1st", "Cross up 2nd",
                                "Cross down 2nd", "Cross up 3rd", "Cross down 3rd", nullptr};
const char* const kUnitNames[] = {"MHz", "kHz", "Hz", nullptr};

// Falls back to MHz for an index outside the tables, including the -1 of a list without a
// selection, so that kUnitScale and kUnitDecimals are never read out of bounds.
int validUnits(int index) { return index >= 0 && index < 3 ? index : 0; }

// Turns a source word into an index of the source list built by fill: 0-1 scan left and right, 2-5
// left stores, 6-9 right stores, 10-11 simulation. sourceWord is the inverse, so a change to the
// list order must be made in all three places.
int sourceSelection(uint32_t source)
{
    const int axis = int(source & kRight);
    const int store = int((source >> 8) & 0xF);
    // The bits are tested in a fixed order: with several set, scan wins over store and store over
    // simulation.
    if (source & kScan)
        return axis;
    // Right Store 3 has axis 1 and store index 2, giving 1 * 4 + 2 + 2 = 8; sourceWord(8) restores
    // kStore, kRight and 8 - 6 = 2 in bits 8-11.
    if (source & kStore)
        return axis * 4 + 2 + store;
    if (source & kSimulation)
        return 10 + axis + store;
    return 0;
}

// Builds the low part of the word only; the parameter bits 16-23 stay 0 and OnOK adds them.
uint32_t sourceWord(int selection)
{
    if (selection == 1)
        return kScan | kRight;
    if (selection >= 2 && selection <= 5)
        return kStore | uint32_t(selection - 2) << 8;
    if (selection >= 6 && selection <= 9)
        return kStore | kRight | uint32_t(selection - 6) << 8;
    if (selection == 10)
        return kSimulation;
    if (selection == 11)
        return kSimulation | kRight;
    // Selection 0 and anything out of range, such as -1, become the left scan.
    return kScan;
}

QString number(const char* format, double v) { return QString::fromStdString(cfmt(format, v)); }

} // namespace

int CMarkersDialog::ControlId(int row, int column) { return kIds[row][column]; }

// m_copy is taken from the document here and is not refreshed later. The document is held by
// reference and must outlive the dialog.
CMarkersDialog::CMarkersDialog(CCorvaneDoc& doc) : IdDialog(nullptr, kTemplate), m_doc(doc), m_copy(doc.markers)
{
    setWindowTitle(QStringLiteral("Configure Markers"));
    auto* grid = new QGridLayout(this);
    auto* markers = new QGroupBox(QStringLiteral("Markers"));
    auto* mg = new QGridLayout(markers);
    const char* headings[kColumns] = {"Source", "Mode", "Target", "Parameter", "Value", "Link", "Freq./Time", "Display"};
    for (int c = 0; c < kColumns; ++c)
        mg->addWidget(new QLabel(QString::fromLatin1(headings[c])), 0, c + 1);
    for (int r = 0; r < kMarkers; ++r) {
        mg->addWidget(new QLabel(QString::number(r + 1)), r + 1, 0);
        for (int c = 0; c < kColumns; ++c) {
            // The casts give the three branches the common type QWidget*, which the conditional
            // operator cannot find by itself between sibling classes.
            QWidget* w = c == kValue || c == kPosition ? static_cast<QWidget*>(new QLineEdit)
                         : c == kDisplay              ? static_cast<QWidget*>(new QCheckBox)
                                                      : static_cast<QWidget*>(new QComboBox);
            mg->addWidget(addItem(kIds[r][c], w), r + 1, c + 1);
        }
    }
    grid->addWidget(markers, 0, 0, 1, 3);
    auto* arithmetic = new QGroupBox(QStringLiteral("Marker Arithmatic"));
    auto* ag = new QGridLayout(arithmetic);
    for (int a = 0; a < 2; ++a) {
        ag->addWidget(new QLabel(QStringLiteral("Marker")), a, 0);
        ag->addWidget(addItem(kArithmetic[a][0], new QComboBox), a, 1);
        ag->addWidget(new QLabel(QStringLiteral("Minus")), a, 2);
        ag->addWidget(new QLabel(QStringLiteral("Marker")), a, 3);
        ag->addWidget(addItem(kArithmetic[a][1], new QComboBox), a, 4);
        ag->addWidget(addItem(kArithmetic[a][2], new QCheckBox(QStringLiteral("Display"))), a, 5);
        ag->addWidget(addItem(kArithmetic[a][3], new QCheckBox(QStringLiteral("Show Q"))), a, 6);
    }
    grid->addWidget(arithmetic, 1, 0);
    auto* digits = new QGroupBox(QStringLiteral("Number of decimal digits"));
    auto* dg = new QGridLayout(digits);
    dg->addWidget(new QLabel(QStringLiteral("Value")), 0, 0);
    dg->addWidget(addItem(kValueDecimals, makeDigitList(0, 6, false)), 0, 1);
    dg->addWidget(new QLabel(QStringLiteral("Frequency")), 1, 0);
    dg->addWidget(addItem(kFrequencyDecimals, makeDigitList(0, 8, false)), 1, 1);
    grid->addWidget(digits, 1, 1);
    auto* side = new QGridLayout;
    side->addWidget(new QLabel(QStringLiteral("Frequency Units")), 0, 0);
    side->addWidget(addItem(kUnits, makeList(kUnitNames)), 0, 1);
    side->addWidget(addItem(kCurveFit, new QCheckBox(QStringLiteral("Curve fit linked +/-f markers"))), 1, 0, 1, 2);
    side->addWidget(addItem(kLinearFit, new QCheckBox(QStringLiteral("Linear fit linked +/-f markers"))), 2, 0, 1, 2);
    grid->addLayout(side, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    setControlId(buttons->button(QDialogButtonBox::Ok), 1);
    setControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &CMarkersDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CMarkersDialog::reject);
    grid->addWidget(buttons, 2, 0, 1, 3);

    // Must be set before fill, which formats the position texts in this unit.
    m_unitsIndex = validUnits(doc.markerFrequencyUnitsIndex);
    itemAs<QComboBox>(kValueDecimals)->setCurrentIndex(doc.markerDecimalPlaces);
    itemAs<QComboBox>(kUnits)->setCurrentIndex(m_unitsIndex);
    itemAs<QComboBox>(kFrequencyDecimals)->setCurrentIndex(doc.markerFrequencyDecimals);
    // Bit 1 means linear fit and overrides bit 0, so a stored 3 ticks only the linear box and the
    // two boxes never start out ticked together.
    const bool linear = (doc.markerCurveFit & 2) != 0;
    itemAs<QCheckBox>(kCurveFit)->setChecked(!linear && (doc.markerCurveFit & 1));
    itemAs<QCheckBox>(kLinearFit)->setChecked(linear);
    fill();

    // The lists use activated, which Qt emits for a choice by the user but not for
    // setCurrentIndex. Loading the values therefore never switches a marker on through the
    // handlers.
    for (int r = 0; r < kMarkers; ++r) {
        connect(itemAs<QComboBox>(kIds[r][kMode]), &QComboBox::activated, this, [this, r] { OnModeChanged(r); });
        connect(itemAs<QComboBox>(kIds[r][kTarget]), &QComboBox::activated, this, [this, r] { OnTargetChanged(r); });
        connect(itemAs<QComboBox>(kIds[r][kSource]), &QComboBox::activated, this, [this, r] { OnSourceChanged(r); });
    }
    connect(itemAs<QComboBox>(kUnits), &QComboBox::activated, this, &CMarkersDialog::OnUnitsChanged);
    connect(itemAs<QCheckBox>(kCurveFit), &QCheckBox::clicked, this, &CMarkersDialog::OnCurveFit);
    connect(itemAs<QCheckBox>(kLinearFit), &QCheckBox::clicked, this, &CMarkersDialog::OnLinearFit);
}

// Fills the lists and loads the record values into the controls. It appends to the lists, so it
// may run only once per dialog, after all controls have been added.
void CMarkersDialog::fill()
{
    QStringList sources{QStringLiteral("Left Scan"), QStringLiteral("Right Scan")};
    for (const char* side : {"Left", "Right"})
        for (int k = 1; k <= 4; ++k)
            sources << QString::fromStdString(cfmt("%s Store %d", side, k));
    sources << QString::fromStdString(cfmt("Left Sim %d", 1)) << QString::fromStdString(cfmt("Right Sim %d", 1));
    QStringList parameters{QStringLiteral("Default")};
    for (int t = 0; t < kDisplayQuantityCount; ++t) {
        if (t >= kFirstEquationQuantity && t <= kLastEquationQuantity) {
            // Each equation owns two consecutive quantities. An offset of 3 from the first gives
            // equation 3 / 2 = 1 and, being odd, its second part: the angle form if the equation's
            // flag is set, otherwise the imaginary part.
            const size_t e = size_t(t - kFirstEquationQuantity) / 2;
            const QString name = qtext(m_doc.equationLabels[e]);
            const bool first = (t - kFirstEquationQuantity) % 2 == 0;
            if (m_doc.calcDisplayTypeFlags[e])
                parameters << (first ? QStringLiteral("|") + name + QStringLiteral("|") : QStringLiteral("<") + name);
            else
                parameters << name + (first ? QStringLiteral(" Re") : QStringLiteral(" Im"));
        } else {
            parameters << QString::fromUtf8(DisplayQuantityName(t));
        }
    }
    const int units = validUnits(m_unitsIndex);
    for (int r = 0; r < kMarkers; ++r) {
        const MarkerRecord& m = m_copy[size_t(r)];
        auto* source = itemAs<QComboBox>(kIds[r][kSource]);
        source->addItems(sources);
        source->setCurrentIndex(sourceSelection(m.source));
        auto* parameter = itemAs<QComboBox>(kIds[r][kParameter]);
        parameter->addItems(parameters);
        // The stored number is the list index itself: 0 is Default and display quantity t stands
        // at t + 1.
        parameter->setCurrentIndex(int((m.source >> 16) & 0xFF));
        auto* mode = itemAs<QComboBox>(kIds[r][kMode]);
        for (const char* const* t = kModes; *t; ++t)
            mode->addItem(QString::fromLatin1(*t));
        mode->setCurrentIndex(m.placement);
        auto* target = itemAs<QComboBox>(kIds[r][kTarget]);
        for (const char* const* t = kTargets; *t; ++t)
            target->addItem(QString::fromLatin1(*t));
        target->setCurrentIndex(m.target);
        auto* link = itemAs<QComboBox>(kIds[r][kLink]);
        // A marker cannot be linked to itself, so its own entry is left out and each later marker
        // moves up by one place.
        for (int j = 1; j <= kMarkers; ++j)
            if (j != r + 1)
                link->addItem(QString::fromStdString(cfmt("Marker %d", j)));
        // For row 2 the list runs Marker 1, 2, 4, 5 and so on, so linked = 4 (Marker 5) is at
        // index 3. In row 0 a linked value of 0 gives -1, which clears the selection, and OnOK
        // then keeps the stored link.
        link->setCurrentIndex(m.linked >= r ? m.linked - 1 : m.linked);
        itemAs<QLineEdit>(kIds[r][kValue])->setText(number("%f", m.level));
        itemAs<QLineEdit>(kIds[r][kPosition])->setText(
            QString::fromStdString(cfmt("%.*f", kUnitDecimals[units], m.frequency / kUnitScale[units])));
        enableRow(r);
    }
    for (int a = 0; a < 2; ++a) {
        // The two arithmetic records follow the nine markers, at indexes 9 and 10. Their first
        // operand is in bits 8-11 of source and the second in target, both counted from 0 while
        // the list shows 1 to 9.
        const MarkerRecord& m = m_copy[size_t(kMarkers + a)];
        for (int c = 0; c < 2; ++c) {
            auto* list = itemAs<QComboBox>(kArithmetic[a][c]);
            for (int j = 1; j <= kMarkers; ++j)
                list->addItem(QString::fromStdString(cfmt("%d", j)));
        }
        itemAs<QComboBox>(kArithmetic[a][0])->setCurrentIndex(int((m.source >> 8) & 0xF));
        itemAs<QComboBox>(kArithmetic[a][1])->setCurrentIndex(m.target);
        itemAs<QCheckBox>(kArithmetic[a][2])->setChecked(m.enabled != 0);
        itemAs<QCheckBox>(kArithmetic[a][3])->setChecked(m.showQ != 0);
    }
}

// Sets which entries of a row are usable from m_copy, so handlers must update the copy first. It
// also resets the Display box from the copy, whose enabled field does not follow clicks on that
// box.
void CMarkersDialog::enableRow(int row)
{
    const MarkerRecord& m = m_copy[size_t(row)];
    const bool tracking = m.placement == 0;
    const bool linked = m.placement >= 2 && m.placement <= 4;
    item(kIds[row][kTarget])->setEnabled(tracking);
    // A level is needed by the two linked modes that search at f- or f+, and by tracking when the
    // target is a crossing. Maximum and minimum need none.
    item(kIds[row][kValue])->setEnabled(m.placement == 3 || m.placement == 4 || (tracking && m.target > 1));
    item(kIds[row][kLink])->setEnabled(linked);
    item(kIds[row][kPosition])->setEnabled(m.placement == 1);
    itemAs<QCheckBox>(kIds[row][kDisplay])->setChecked(m.enabled != 0);
}

// Choosing a mode also switches the marker on. The new placement has to be in the copy before
// enableRow reads it.
void CMarkersDialog::OnModeChanged(int row)
{
    const int s = itemAs<QComboBox>(kIds[row][kMode])->currentIndex();
    if (s >= 0 && s <= 4)
        m_copy[size_t(row)].placement = s;
    m_copy[size_t(row)].enabled = 1;
    enableRow(row);
}

// The target decides whether Value is usable, hence the refresh: going from Minimum (1) to Cross
// up 1st (2) in tracking mode enables it.
void CMarkersDialog::OnTargetChanged(int row)
{
    const int s = itemAs<QComboBox>(kIds[row][kTarget])->currentIndex();
    if (s >= 0 && s <= 7)
        m_copy[size_t(row)].target = s;
    m_copy[size_t(row)].enabled = 1;
    enableRow(row);
}

// Only switches the marker on. The chosen source is not kept in the copy; OnOK takes it from the
// list.
void CMarkersDialog::OnSourceChanged(int row)
{
    m_copy[size_t(row)].enabled = 1;
    enableRow(row);
}

// Rewrites the position texts in the new unit. The old unit must be saved before m_unitsIndex is
// overwritten, since the texts are still in it: "1.500000" MHz becomes 1.5e6 Hz and then
// "1500.000" kHz.
void CMarkersDialog::OnUnitsChanged()
{
    const int old = validUnits(m_unitsIndex);
    m_unitsIndex = validUnits(itemAs<QComboBox>(kUnits)->currentIndex());
    double value = 0.0;
    for (int r = 0; r < kMarkers; ++r) {
        auto* edit = itemAs<QLineEdit>(kIds[r][kPosition]);
        if (!edit->text().trimmed().isEmpty())
            value = textToDouble(edit->text()) * kUnitScale[old];
        edit->setText(QString::fromStdString(
            cfmt("%.*f", kUnitDecimals[m_unitsIndex], value / kUnitScale[m_unitsIndex])));
    }
}

// Ticking one fit clears the other, while both may be off. Since setChecked does not emit clicked,
// this handler and OnLinearFit do not set each other off.
void CMarkersDialog::OnCurveFit()
{
    if (itemAs<QCheckBox>(kCurveFit)->isChecked())
        itemAs<QCheckBox>(kLinearFit)->setChecked(false);
}

void CMarkersDialog::OnLinearFit()
{
    if (itemAs<QCheckBox>(kLinearFit)->isChecked())
        itemAs<QCheckBox>(kCurveFit)->setChecked(false);
}

// Writes the document directly, control by control, and always accepts. A list without a valid
// selection or an empty text leaves the stored link, mode, target, level or frequency as it was.
bool CMarkersDialog::OnOK()
{
    const int units = validUnits(itemAs<QComboBox>(kUnits)->currentIndex());
    for (int r = 0; r < kMarkers; ++r) {
        MarkerRecord& m = m_doc.markers[size_t(r)];
        const int parameter = itemAs<QComboBox>(kIds[r][kParameter])->currentIndex();
        // The word is rebuilt whole, so no earlier bits survive. The parameter limit includes
        // kDisplayQuantityCount itself, because Default takes up index 0.
        m.source = sourceWord(itemAs<QComboBox>(kIds[r][kSource])->currentIndex()) |
                   uint32_t(parameter >= 0 && parameter <= kDisplayQuantityCount ? parameter : 0) << 16;
        const int mode = itemAs<QComboBox>(kIds[r][kMode])->currentIndex();
        if (mode >= 0 && mode <= 4)
            m.placement = mode;
        const int target = itemAs<QComboBox>(kIds[r][kTarget])->currentIndex();
        if (target >= 0 && target <= 7)
            m.target = target;
        const int j = itemAs<QComboBox>(kIds[r][kLink])->currentIndex();
        // Undoes the gap at the row's own marker: in row 2, index 1 stays 1 (Marker 2) and index 3
        // becomes 4 (Marker 5).
        const int link = j < r ? j : j + 1;
        if (j >= 0 && link < kMarkers)
            m.linked = link;
        m.enabled = itemAs<QCheckBox>(kIds[r][kDisplay])->isChecked() ? 1 : 0;
        const QString value = itemAs<QLineEdit>(kIds[r][kValue])->text();
        if (!value.trimmed().isEmpty())
            m.level = textToDouble(value);
        const QString position = itemAs<QLineEdit>(kIds[r][kPosition])->text();
        if (!position.trimmed().isEmpty())
            m.frequency = textToDouble(position) * kUnitScale[units];
    }
    for (int a = 0; a < 2; ++a) {
        MarkerRecord& m = m_doc.markers[size_t(kMarkers + a)];
        const int first = itemAs<QComboBox>(kArithmetic[a][0])->currentIndex();
        // Replaces only the first operand in bits 8-11 and keeps the other bits of the word,
        // unlike the marker rows above.
        if (first >= 0 && first < kMarkers)
            m.source = (m.source & ~0xF00u) | uint32_t(first) << 8;
        const int second = itemAs<QComboBox>(kArithmetic[a][1])->currentIndex();
        if (second >= 0 && second < kMarkers)
            m.target = second;
        m.enabled = itemAs<QCheckBox>(kArithmetic[a][2])->isChecked() ? 1 : 0;
        m.showQ = itemAs<QCheckBox>(kArithmetic[a][3])->isChecked() ? 1 : 0;
    }
    m_doc.markerDecimalPlaces = itemAs<QComboBox>(kValueDecimals)->currentIndex();
    m_doc.markerFrequencyUnitsIndex = units;
    m_doc.markerFrequencyDecimals = itemAs<QComboBox>(kFrequencyDecimals)->currentIndex();
    m_doc.markerCurveFit = itemAs<QCheckBox>(kCurveFit)->isChecked()    ? 1
                           : itemAs<QCheckBox>(kLinearFit)->isChecked() ? 2
                                                                        : 0;
    return true;
}

} // namespace corvane
