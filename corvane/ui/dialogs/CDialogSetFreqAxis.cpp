/*
 * Sets a start and stop frequency either by centring on a marker or from two typed values whose
 * meaning depends on the scan type. The handlers share one cycle: readControls pulls the radio,
 * list and box states into members, the handler may adjust them, and refresh writes them back with
 * entries computed from the caller's range. Marker and scan type exclude each other, as picking
 * one clears the other. The caller's range stays as it was until OnOK, which turns the entries
 * back into hertz and hands over the remaining results.
 */
#include "corvane/ui/dialogs/CDialogSetFreqAxis.h"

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
#include <QRadioButton>

namespace corvane {

namespace {

constexpr int kTemplate = 171;
// The position in this array is the marker index, used for m_markers and m_markerChoice alike.
constexpr int kMarkerRadios[4] = {1029, 1030, 1031, 1032};
constexpr int kScanType = 1024, kAlsoUpdate = 1023, kPerDivision = 1027, kLinear = 1049, kLog = 1050;
constexpr int kFirstLabel = 1067, kSecondLabel = 1068, kFirst = 1015, kSecond = 1016;
constexpr int kFirstUnit = 1018, kSecondUnit = 1019;
constexpr int kTdrStart = 1017, kTdrEnd = 1021, kTdrLabels[4] = {1069, 1070, 1071, 1072};
constexpr int kStartText = 178, kStopText = 179, kCentreText = 180, kSpanText = 181, kPerStepText = 1173,
              kPerDivText = 1174;
// Times are held in picoseconds and shown in microseconds.
constexpr double kPsPerUs = 1000000.0;

// List index -> hertz per unit and decimals shown.
constexpr double kUnitHertz[3] = {1e6, 1e3, 1.0};
// MHz with six decimals and KHz with three both resolve to 1 Hz; plain Hz shows tenths.
constexpr int kUnitDecimals[3] = {6, 3, 1};

// The first entry is a prompt, not a type, so the entry mode is the list index minus 1, and -1
// means nothing is chosen. The order must match kRows.
const char* const kScanTypes[] = {"Select...",       "Centre/Span",    "Start/Stop",    "Full Scan",    "From Zero",
                                  "Centre/Per Step", "Centre/Per Div", "Start/Per Step", "Start/Per Div", nullptr};
// Same order as kUnitHertz and kUnitDecimals, which are indexed by the position in this list.
const char* const kUnits[] = {"MHz", "KHz", "Hz", nullptr};

using Mode = CDialogSetFreqAxis::EntryMode;

// Per entry mode: first and second label (0 none), and whether each entry can be edited.
struct ModeRow {
    int firstLabel;
    int secondLabel;
    bool firstEnabled;
    bool secondEnabled;
};
// Indexed by entry mode, so row 0 belongs to list entry 1. The third row offers nothing to edit,
// and the fourth opens just the second entry.
constexpr ModeRow kRows[8] = {
    {kCentreText, kSpanText, true, true},  {kStartText, kStopText, true, true},
    {0, 0, false, false},                  {0, kStopText, false, true},
    {kCentreText, kPerStepText, true, true}, {kCentreText, kPerDivText, true, true},
    {kStartText, kPerStepText, true, true},  {kStartText, kPerDivText, true, true},
};

// Maps an index outside the tables, such as the -1 of a list with no selection, to MHz.
int clampUnit(int unit) { return unit >= 0 && unit < 3 ? unit : 0; }

} // namespace

// The start and stop pointers must be valid, since refresh and OnOK read through them without a
// test; the other pointers may be null. Missing steps or divisions count as 1, which makes the
// per-step or per-division value equal to the whole span.
CDialogSetFreqAxis::CDialogSetFreqAxis(QWidget* parent, const MarkerBlock& markers, double* start, double* stop,
                                       uint8_t* alsoUpdate, int32_t* entryMode, int32_t* linearDecimals,
                                       int32_t* logDecimals, int32_t* showPerDivision, const int32_t* steps,
                                       const int32_t* divisions, double* tdrStart, double* tdrEnd, bool tdr)
    : IdDialog(parent, kTemplate), m_markers(markers), m_start(start), m_stop(stop), m_alsoUpdateResult(alsoUpdate),
      m_entryMode(entryMode), m_linearDecimalsResult(linearDecimals), m_logDecimalsResult(logDecimals),
      m_showPerDivisionResult(showPerDivision), m_tdrStartResult(tdrStart), m_tdrEndResult(tdrEnd), m_tdr(tdr),
      m_steps(steps ? *steps : 1), m_divisions(divisions ? *divisions : 1)
{
    setWindowTitle(QStringLiteral("Set Frequencies & Time"));
    auto* grid = new QGridLayout(this);
    auto* quick = new QGroupBox(QStringLiteral("Quick Set from Marker"));
    auto* qg = new QGridLayout(quick);
    for (int k = 0; k < 4; ++k) {
        auto* radio = addItem(kMarkerRadios[k], new QRadioButton(QStringLiteral("Set Centre to Marker ") + QString::number(k + 1)));
        radio->setEnabled(markers[size_t(k)].enabled != 0);
        // The clicked signal comes from the user and not from setChecked, so the handlers can set
        // the radios in code without calling themselves again.
        connect(radio, &QRadioButton::clicked, this, [this, k] { OnMarker(k); });
        qg->addWidget(radio, k, 0);
    }
    grid->addWidget(quick, 0, 0, 2, 1);
    auto* type = new QGroupBox(QStringLiteral("Select scan type"));
    auto* tg = new QGridLayout(type);
    auto* typeList = addItem(kScanType, makeList(kScanTypes));
    tg->addWidget(typeList, 0, 0);
    grid->addWidget(type, 0, 1);
    grid->addWidget(addItem(kAlsoUpdate, new QCheckBox(QStringLiteral("Also Update Scan Settings"))), 1, 1);

    auto* entries = new QGridLayout;
    entries->addWidget(addItem(kFirstLabel, new QLabel(tableText(kStartText))), 0, 0);
    entries->addWidget(addItem(kFirst, new QLineEdit), 0, 1);
    entries->addWidget(addItem(kFirstUnit, makeList(kUnits)), 0, 2);
    entries->addWidget(addItem(kSecondLabel, new QLabel(tableText(kStopText))), 1, 0);
    entries->addWidget(addItem(kSecond, new QLineEdit), 1, 1);
    entries->addWidget(addItem(kSecondUnit, makeList(kUnits)), 1, 2);
    entries->addWidget(addItem(kTdrLabels[0], new QLabel(QStringLiteral("Start Time"))), 2, 0);
    entries->addWidget(addItem(kTdrStart, new QLineEdit(QString::fromStdString(
                                                cfmt("%f", tdrStart ? *tdrStart / kPsPerUs : 0.0)))), 2, 1);
    entries->addWidget(addItem(kTdrLabels[2], new QLabel(QStringLiteral("us"))), 2, 2);
    entries->addWidget(addItem(kTdrLabels[1], new QLabel(QStringLiteral("End Time"))), 3, 0);
    entries->addWidget(addItem(kTdrEnd, new QLineEdit(QString::fromStdString(
                                              cfmt("%f", tdrEnd ? *tdrEnd / kPsPerUs : 0.0)))), 3, 1);
    entries->addWidget(addItem(kTdrLabels[3], new QLabel(QStringLiteral("us"))), 3, 2);
    grid->addLayout(entries, 2, 0, 1, 2);

    auto* decimals = new QGroupBox(QStringLiteral("Decimal Places"));
    auto* dg = new QGridLayout(decimals);
    dg->addWidget(new QLabel(QStringLiteral("Start/Stop")), 0, 0);
    dg->addWidget(addItem(kLinear, makeDigitList(0, 6, false)), 0, 1);
    dg->addWidget(new QLabel(QStringLiteral("Log Scale")), 1, 0);
    dg->addWidget(addItem(kLog, makeDigitList(0, 6, false)), 1, 1);
    grid->addWidget(decimals, 3, 0);
    grid->addWidget(addItem(kPerDivision, new QCheckBox(QStringLiteral("Show Freq / div"))), 3, 1);
    if (linearDecimals)
        itemAs<QComboBox>(kLinear)->setCurrentIndex(*linearDecimals);
    if (logDecimals)
        itemAs<QComboBox>(kLog)->setCurrentIndex(*logDecimals);
    itemAs<QCheckBox>(kPerDivision)->setChecked(showPerDivision && *showPerDivision);
    for (int id : {kTdrStart, kTdrEnd, kTdrLabels[0], kTdrLabels[1], kTdrLabels[2], kTdrLabels[3]})
        item(id)->setEnabled(tdr);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    setControlId(buttons->button(QDialogButtonBox::Ok), 1);
    setControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDialogSetFreqAxis::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDialogSetFreqAxis::reject);
    grid->addWidget(buttons, 4, 0, 1, 2);

    // Brings the labels, entries and enabled states in line with the members before the user sees
    // them. It needs the controls created above, as it looks them up by id.
    refresh();
    // Like clicked, activated reports user choices only, so the setCurrentIndex calls in refresh
    // do not start another round.
    connect(typeList, &QComboBox::activated, this, &CDialogSetFreqAxis::OnScanType);
    connect(itemAs<QComboBox>(kFirstUnit), &QComboBox::activated, this, &CDialogSetFreqAxis::OnUnit);
    connect(itemAs<QComboBox>(kSecondUnit), &QComboBox::activated, this, &CDialogSetFreqAxis::OnUnit);
    connect(itemAs<QCheckBox>(kAlsoUpdate), &QCheckBox::clicked, this, &CDialogSetFreqAxis::OnAlsoUpdate);
}

double CDialogSetFreqAxis::unitHertz(int unit) const { return kUnitHertz[clampUnit(unit)]; }

// Takes in the choices that shape the dialog, but not the typed frequencies, times or decimals;
// OnOK reads those itself. A marker choice of -1 means no radio is checked.
void CDialogSetFreqAxis::readControls()
{
    m_markerChoice = -1;
    for (int k = 0; k < 4; ++k)
        if (itemAs<QRadioButton>(kMarkerRadios[k])->isChecked())
            m_markerChoice = k;
    m_scanType = itemAs<QComboBox>(kScanType)->currentIndex();
    m_alsoUpdate = itemAs<QCheckBox>(kAlsoUpdate)->isChecked() ? 1 : 0;
    m_firstUnit = clampUnit(itemAs<QComboBox>(kFirstUnit)->currentIndex());
    m_secondUnit = clampUnit(itemAs<QComboBox>(kSecondUnit)->currentIndex());
}

// Works from the caller's start and stop, which do not change before OK, and not from the typed
// text. Changing the unit or scan type therefore replaces an entry typed so far with a value
// computed from the original range.
void CDialogSetFreqAxis::refresh()
{
    const int mode = m_scanType - 1;
    if (m_entriesEnabled && mode >= 0) {
        const double start = *m_start;
        const double stop = *m_stop;
        // With 100 to 200 MHz the centre is 150 and the span 100. At 400 steps the per-step value
        // is 0.25 MHz, and at 10 divisions the per-division value is 10 MHz.
        const double centre = (start + stop) / 2.0;
        const double span = stop - start;
        double first = start;
        double second = stop;
        // The start types keep first as it is and replace just second; modes without a case show
        // plain start and stop.
        switch (mode) {
        case Mode::kCentreSpan: first = centre, second = span; break;
        case Mode::kCentrePerStep: first = centre, second = span / m_steps; break;
        case Mode::kCentrePerDiv: first = centre, second = span / m_divisions; break;
        case Mode::kStartPerStep: second = span / m_steps; break;
        case Mode::kStartPerDiv: second = span / m_divisions; break;
        default: break;
        }
        const ModeRow& row = kRows[mode];
        itemAs<QLabel>(kFirstLabel)->setText(row.firstLabel ? tableText(row.firstLabel) : QString());
        itemAs<QLabel>(kSecondLabel)->setText(row.secondLabel ? tableText(row.secondLabel) : QString());
        // Value and decimals follow the same unit: 145500000 Hz reads 145.500000 in MHz and
        // 145500.000 in KHz.
        itemAs<QLineEdit>(kFirst)->setText(QString::fromStdString(
            cfmt("%.*f", kUnitDecimals[m_firstUnit], first / unitHertz(m_firstUnit))));
        itemAs<QLineEdit>(kSecond)->setText(QString::fromStdString(
            cfmt("%.*f", kUnitDecimals[m_secondUnit], second / unitHertz(m_secondUnit))));
        for (int id : {kFirstLabel, kFirst, kFirstUnit})
            item(id)->setEnabled(row.firstEnabled);
        for (int id : {kSecondLabel, kSecond, kSecondUnit})
            item(id)->setEnabled(row.secondEnabled);
    } else {
        // Disabled entries keep their last text; nothing is cleared here.
        for (int id : {kFirstLabel, kFirst, kFirstUnit, kSecondLabel, kSecond, kSecondUnit})
            item(id)->setEnabled(false);
    }
    const int current = m_entryMode ? *m_entryMode : 0;
    // Ticks the box when OK would change the entry mode: the chosen type differs from the
    // caller's, or a marker is picked while the caller's mode is neither centre/span nor
    // start/stop. It only sets the flag, so a box unticked by the user comes back on at the next
    // refresh while the condition holds.
    if ((mode >= 0 && mode != current) ||
        (m_markerChoice >= 0 && current != Mode::kCentreSpan && current != Mode::kStartStop))
        m_alsoUpdate = 1;
    itemAs<QCheckBox>(kAlsoUpdate)->setChecked(m_alsoUpdate != 0);
    itemAs<QComboBox>(kScanType)->setCurrentIndex(m_scanType);
    itemAs<QComboBox>(kFirstUnit)->setCurrentIndex(m_firstUnit);
    itemAs<QComboBox>(kSecondUnit)->setCurrentIndex(m_secondUnit);
}

// The radio is checked before readControls so that the marker is picked up as the choice. The scan
// type is reset after it, because readControls would otherwise bring back the list's old index.
// With type 0, OnOK takes the marker path alone.
void CDialogSetFreqAxis::OnMarker(int marker)
{
    itemAs<QRadioButton>(kMarkerRadios[marker])->setChecked(true);
    m_entriesEnabled = false;
    readControls();
    m_scanType = 0;
    refresh();
}

void CDialogSetFreqAxis::OnScanType()
{
    readControls();
    // Needed because readControls has just seen the radio that is still checked, and OnOK would
    // otherwise apply that marker too.
    m_markerChoice = -1;
    for (int id : kMarkerRadios) {
        auto* radio = itemAs<QRadioButton>(id);
        // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
        // lifted for the moment and then restored.
        radio->setAutoExclusive(false);
        radio->setChecked(false);
        radio->setAutoExclusive(true);
    }
    // Going back to the prompt entry disables the frequency entries again.
    m_entriesEnabled = m_scanType > 0;
    refresh();
}

// The new unit rescales the display only; the frequencies behind it are the same.
void CDialogSetFreqAxis::OnUnit()
{
    readControls();
    refresh();
}

// Goes through refresh so that a box the rules require is ticked again at once.
void CDialogSetFreqAxis::OnAlsoUpdate()
{
    readControls();
    refresh();
}

bool CDialogSetFreqAxis::OnOK()
{
    readControls();
    // Both entries are converted to hertz, or hertz per step or division, before the mode gives
    // them a meaning. They are ignored when no scan type is chosen.
    const double first = textToDouble(itemAs<QLineEdit>(kFirst)->text()) * unitHertz(m_firstUnit);
    const double second = textToDouble(itemAs<QLineEdit>(kSecond)->text()) * unitHertz(m_secondUnit);
    const int mode = m_scanType - 1;
    // Without a scan type the caller's mode stays, and the marker branch below then decides from
    // that old value.
    if (mode >= 0 && m_entryMode)
        *m_entryMode = mode;
    if (m_markerChoice >= 0) {
        // Moves the range to the marker and keeps its width: 100 to 200 MHz with a marker at 130
        // becomes 80 to 180. The span is taken first, since the next write changes the start it
        // depends on.
        const double f = m_markers[size_t(m_markerChoice)].frequency;
        const double span = *m_stop - *m_start;
        *m_start = f - span / 2.0;
        *m_stop = f + span / 2.0;
        // A centred range cannot be expressed in every mode, so modes other than these two are
        // switched to centre/span.
        if (m_entryMode && *m_entryMode != Mode::kCentreSpan && *m_entryMode != Mode::kStartStop)
            *m_entryMode = Mode::kCentreSpan;
    }
    // Undoes the arithmetic of refresh, so entries left alone give back the same range apart from
    // the rounding of the shown decimals.
    switch (mode) {
    case Mode::kCentreSpan: *m_start = first - second / 2.0, *m_stop = first + second / 2.0; break;
    case Mode::kStartStop: *m_start = first, *m_stop = second; break;
    // The second entry is one step, so half the span is steps times entry over 2: centre 150 MHz
    // with 400 steps of 0.25 gives 100 to 200.
    case Mode::kCentrePerStep:
        *m_start = first - m_steps * second / 2.0, *m_stop = first + m_steps * second / 2.0;
        break;
    case Mode::kCentrePerDiv:
        *m_start = first - m_divisions * second / 2.0, *m_stop = first + m_divisions * second / 2.0;
        break;
    // Here the range grows upward from the first entry: start 100 MHz with 400 steps of 0.25 stops
    // at 200.
    case Mode::kStartPerStep: *m_start = first, *m_stop = first + m_steps * second; break;
    case Mode::kStartPerDiv: *m_start = first, *m_stop = first + m_divisions * second; break;
    default: break;
    }
    if (m_alsoUpdateResult)
        *m_alsoUpdateResult = uint8_t(m_alsoUpdate);
    if (m_linearDecimalsResult)
        *m_linearDecimalsResult = itemAs<QComboBox>(kLinear)->currentIndex();
    if (m_logDecimalsResult)
        *m_logDecimalsResult = itemAs<QComboBox>(kLog)->currentIndex();
    if (m_showPerDivisionResult)
        *m_showPerDivisionResult = itemAs<QCheckBox>(kPerDivision)->isChecked() ? 1 : 0;
    // Both ends are written or neither, and only when the time controls were enabled.
    if (m_tdr && m_tdrStartResult && m_tdrEndResult) {
        *m_tdrStartResult = textToDouble(itemAs<QLineEdit>(kTdrStart)->text()) * kPsPerUs;
        *m_tdrEndResult = textToDouble(itemAs<QLineEdit>(kTdrEnd)->text()) * kPsPerUs;
    }
    return true;
}

} // namespace corvane
