/*
 * Edits the time-domain settings of the processed scan and the four stores, plus a shared display
 * range given as time or distance. The constructor copies the document into members in
 * microseconds and metres, the controls show those, readControls brings them back, and OnOK
 * converts to the document's picoseconds. While the user types in the chosen kind of range, its
 * counterpart is recomputed through the velocity factor. m_displayKind decides which pair is
 * editable, which is read and which handler may act, so it has to follow the radio buttons.
 */
#include "corvane/ui/dialogs/CDialogConfigureTDR.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/ui/dialogs/DialogFields.h"
#include "corvane/ui/dialogs/NumberText.h"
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

#include <cmath>

namespace corvane {

namespace {

constexpr int kTemplate = 240;
// Indexed by row and Column. Row 0 is the scan data and rows 1 to 4 are the stores, as in dataSet
// and kRowNames.
constexpr int kIds[CDialogConfigureTDR::kRows][CDialogConfigureTDR::kColumns] = {
    {1431, 1018, 1432, 1433, 1027}, {1434, 1019, 1435, 1436, 1028}, {1437, 1020, 1438, 1439, 1029},
    {1440, 1021, 1441, 1442, 1030}, {1443, 1022, 1444, 1445, 1031},
};
constexpr int kTimeRadio = 1474, kDistanceRadio = 1475, kVelocity = 1454, kRoundTrip = 1473, kEnable = 1023;
constexpr int kDisplayTimes[2] = {1446, 1447};
constexpr int kDisplayDistances[2] = {1448, 1449};

// The document holds times in picoseconds and the dialog shows microseconds: 5000 ps appears as
// 0.005.
constexpr double kPsPerUs = 1e6;
constexpr double kSpeedOfLight = 299792458.0; // m/s
// Metres per microsecond of time at velocity factor 1.
constexpr double kMetresPerUs = kSpeedOfLight / 1e6;

// The position in the list is the value stored in tdrWindow, for example 2 for "Hann", so new
// entries belong at the end, before the closing null.
const char* const kWindows[] = {"Not Set", "Rectangular", "Hann",    "Hamming", "Tukey",  "Cosine", "Triangular",
                                "Gaussian", "Bartlett Hann", "Blackman", "Kaiser", "Lanczos", nullptr};
const char* const kModes[] = {"Bandpass", "Lowpass", nullptr};
const char* const kRowNames[CDialogConfigureTDR::kRows] = {"Scan data", "Store 1", "Store 2", "Store 3", "Store 4"};

// Returns the document's own object, so OnOK writes straight through it. Row 3, for instance, is
// stores[2].
ScanDataSet& dataSet(CCorvaneDoc& doc, int row) { return row == 0 ? doc.correctedScan : doc.stores[size_t(row - 1)]; }

// A list index that the list holds, else no selection (OK then keeps the value the row came with).
void selectIndex(QComboBox* list, int index)
{
    // With the twelve windows, 11 selects "Lanczos" while 12 or -1 selects nothing.
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

} // namespace

int CDialogConfigureTDR::ControlId(int row, Column column) { return kIds[row][column]; }

CDialogConfigureTDR::CDialogConfigureTDR(QWidget* parent, CCorvaneDoc* doc) : IdDialog(parent, kTemplate), m_doc(doc)
{
    setWindowTitle(QStringLiteral("Configure TDR"));
    if (doc) {
        for (int r = 0; r < kRows; ++r) {
            const ScanDataSet& set = dataSet(*doc, r);
            // Copied in the order of Row's fields, with the two times scaled to microseconds.
            m_rows[size_t(r)] = {set.tdrWindow, set.tdrMode, set.tdrStartTime / kPsPerUs, set.tdrEndTime / kPsPerUs,
                                 set.tdrOnDisplayedSpan != 0};
        }
        m_roundTrip = doc->tdrShowRoundTripTime != 0;
        // The stored display range is round-trip time; one-way display shows half of it.
        const double divisor = m_roundTrip ? 1.0 : 2.0;
        // A stored start of 2,000,000 ps shows as 2 µs with round trip on and as 1 µs with it off.
        // OnOK multiplies by the same factor, so an untouched range comes back as it was.
        m_displayTime = {doc->tdrDisplayStartTime / kPsPerUs / divisor, doc->tdrDisplayEndTime / kPsPerUs / divisor};
        // Any type other than 1 counts as time and is stored as 0 on OK.
        m_displayKind = doc->tdrDisplayType == 1 ? 1 : 0;
        m_velocityFactor = doc->tdrVelocityFactor;
        // Distance is velocity factor times time times the speed of light: 1 µs at a factor of 0.5
        // gives about 149.9 m.
        for (size_t k = 0; k < 2; ++k)
            m_displayDistance[k] = m_velocityFactor * m_displayTime[k] * kMetresPerUs;
    }

    auto* grid = new QGridLayout(this);
    const char* const headings[kColumns] = {"Window", "Mode", "Start Time (\xc2\xb5s)", "End Time (\xc2\xb5s)",
                                            "Window on display freq"};
    for (int c = 0; c < kColumns; ++c)
        grid->addWidget(new QLabel(QString::fromUtf8(headings[c])), 0, c + 1);
    for (int r = 0; r < kRows; ++r) {
        const Row& row = m_rows[size_t(r)];
        grid->addWidget(new QLabel(QString::fromUtf8(kRowNames[r])), r + 1, 0);
        auto* window = addItem(kIds[r][kWindow], makeList(kWindows));
        auto* mode = addItem(kIds[r][kMode], makeList(kModes));
        auto* onDisplay = addItem(kIds[r][kOnDisplay], new QCheckBox);
        // Without a document the number fields stay empty and the lists are left as makeList made
        // them.
        if (doc) {
            selectIndex(window, row.window);
            selectIndex(mode, row.mode);
        }
        onDisplay->setChecked(row.onDisplay);
        grid->addWidget(window, r + 1, 1);
        grid->addWidget(mode, r + 1, 2);
        grid->addWidget(addItem(kIds[r][kStart], new QLineEdit(doc ? numberText(row.start) : QString())), r + 1, 3);
        grid->addWidget(addItem(kIds[r][kEnd], new QLineEdit(doc ? numberText(row.end) : QString())), r + 1, 4);
        grid->addWidget(onDisplay, r + 1, 5);
    }

    auto* display = new QGroupBox(QStringLiteral("Display"));
    auto* dg = new QGridLayout(display);
    auto* time = addItem(kTimeRadio, new QRadioButton(QStringLiteral("Time")));
    auto* distance = addItem(kDistanceRadio, new QRadioButton(QStringLiteral("Distance")));
    (m_displayKind == 1 ? distance : time)->setChecked(true);
    dg->addWidget(time, 0, 0);
    dg->addWidget(distance, 1, 0);
    for (size_t k = 0; k < 2; ++k) {
        dg->addWidget(addItem(kDisplayTimes[k], new QLineEdit), 0, int(k) + 1);
        dg->addWidget(addItem(kDisplayDistances[k], new QLineEdit), 1, int(k) + 1);
    }
    dg->addWidget(new QLabel(QString::fromUtf8("\xc2\xb5 seconds")), 0, 3);
    dg->addWidget(new QLabel(QStringLiteral("metres")), 1, 3);
    dg->addWidget(new QLabel(QStringLiteral("Velocity Factor")), 2, 0);
    dg->addWidget(addItem(kVelocity, new QLineEdit(doc ? numberText(m_velocityFactor) : QString())), 2, 1);
    auto* roundTrip = addItem(kRoundTrip, new QCheckBox(QStringLiteral("Show Round Trip Time")));
    roundTrip->setChecked(m_roundTrip);
    dg->addWidget(roundTrip, 3, 0, 1, 2);
    grid->addWidget(display, kRows + 1, 0, 1, kColumns + 1);
    auto* enable = addItem(kEnable, new QCheckBox(QStringLiteral("Enable TDR functions")));
    enable->setChecked(m_enable);
    grid->addWidget(enable, kRows + 2, 0, 1, 3);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    setControlId(buttons->button(QDialogButtonBox::Ok), 1);
    setControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDialogConfigureTDR::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDialogConfigureTDR::reject);
    grid->addWidget(buttons, kRows + 3, 0, 1, kColumns + 1);

    // clicked follows user action only, so the setChecked above does not run OnDisplayKind while
    // the dialog is still being built.
    connect(time, &QRadioButton::clicked, this, &CDialogConfigureTDR::OnDisplayKind);
    connect(distance, &QRadioButton::clicked, this, &CDialogConfigureTDR::OnDisplayKind);
    for (int k = 0; k < 2; ++k) {
        // Connected before the texts are set below, so that filling in the chosen pair already
        // runs its handler.
        connect(itemAs<QLineEdit>(kDisplayTimes[k]), &QLineEdit::textChanged, this, [this, k] { OnTimeChanged(k); });
        connect(itemAs<QLineEdit>(kDisplayDistances[k]), &QLineEdit::textChanged, this,
                [this, k] { OnDistanceChanged(k); });
    }
    // Distances first: with "Time" chosen the times then show their distances as the change handler
    // formats them.
    if (doc) {
        for (size_t k = 0; k < 2; ++k)
            itemAs<QLineEdit>(kDisplayDistances[k])->setText(numberText(m_displayDistance[k]));
        // With "Distance" chosen, the distances have already filled in the times; this replaces
        // them with the values computed from the document.
        for (size_t k = 0; k < 2; ++k)
            itemAs<QLineEdit>(kDisplayTimes[k])->setText(numberText(m_displayTime[k]));
    }
}

void CDialogConfigureTDR::showEvent(QShowEvent* event)
{
    IdDialog::showEvent(event);
    OnShowWindow();
}

void CDialogConfigureTDR::OnShowWindow() { enableDisplayEdits(); }

void CDialogConfigureTDR::enableDisplayEdits()
{
    // Exactly one pair is editable at a time, which keeps the two from driving each other.
    for (size_t k = 0; k < 2; ++k) {
        item(kDisplayTimes[k])->setEnabled(m_displayKind == 0);
        item(kDisplayDistances[k])->setEnabled(m_displayKind == 1);
    }
}

void CDialogConfigureTDR::OnDisplayKind()
{
    // The clicked radio is already checked, so this takes over the new kind and reads the pair
    // that was the counterpart until now. The result is not needed: the kind is read first, so the
    // right edits are enabled even if a number is rejected.
    readControls();
    enableDisplayEdits();
}

// A counterpart that cannot be formed (a velocity factor of 0) shows "??".
void CDialogConfigureTDR::setNumber(int id, double value)
{
    // "%f" keeps six decimals, so 0.000001 µs, or 1 ps, is the smallest time step shown.
    itemAs<QLineEdit>(id)->setText(std::isfinite(value) ? QString::fromStdString(cfmt("%f", value))
                                                        : QStringLiteral("??"));
}

void CDialogConfigureTDR::OnTimeChanged(int which)
{
    // setNumber on this edit also fires textChanged. Returning when time is not the chosen kind
    // ends the chain after one step; OnDistanceChanged does the same the other way round.
    if (m_displayKind != 0)
        return;
    const double us = textToDouble(itemAs<QLineEdit>(kDisplayTimes[which])->text());
    // 0.01 µs at a velocity factor of 0.66 gives 0.01 * 0.66 * 299.792458, shown as 1.978630 m.
    setNumber(kDisplayDistances[which], us * m_velocityFactor * kMetresPerUs);
}

void CDialogConfigureTDR::OnDistanceChanged(int which)
{
    if (m_displayKind != 1)
        return;
    const double metres = textToDouble(itemAs<QLineEdit>(kDisplayDistances[which])->text());
    // The inverse: 1.978630 m at 0.66 shows as 0.010000 µs. A factor of 0 divides to infinity or
    // NaN, which setNumber catches.
    setNumber(kDisplayTimes[which], metres / m_velocityFactor / kMetresPerUs);
}

// The members from the controls; false (after the number check's message) at the first edit that
// does not hold a number, the members read so far kept. Of the display edits only the enabled pair,
// the chosen kind's, is read: the other pair only shows its counterpart ("??" when there is none).
bool CDialogConfigureTDR::readControls()
{
    // Read before the numbers, because it selects which display pair is read further down.
    m_displayKind = itemAs<QRadioButton>(kDistanceRadio)->isChecked() ? 1 : 0;
    m_roundTrip = itemAs<QCheckBox>(kRoundTrip)->isChecked();
    m_enable = itemAs<QCheckBox>(kEnable)->isChecked();
    for (int r = 0; r < kRows; ++r) {
        Row& row = m_rows[size_t(r)];
        // A list without a selection reports -1, and the row keeps its value.
        if (const int w = itemAs<QComboBox>(kIds[r][kWindow])->currentIndex(); w >= 0)
            row.window = w;
        if (const int m = itemAs<QComboBox>(kIds[r][kMode])->currentIndex(); m >= 0)
            row.mode = m;
        row.onDisplay = itemAs<QCheckBox>(kIds[r][kOnDisplay])->isChecked();
        if (!readNumberField(this, itemAs<QLineEdit>(kIds[r][kStart]), row.start) ||
            !readNumberField(this, itemAs<QLineEdit>(kIds[r][kEnd]), row.end))
            return false;
    }
    // Edits and members are picked by the same test, so a distance never lands in the time array.
    const int* ids = m_displayKind == 0 ? kDisplayTimes : kDisplayDistances;
    std::array<double, 2>& values = m_displayKind == 0 ? m_displayTime : m_displayDistance;
    for (size_t k = 0; k < 2; ++k)
        if (!readNumberField(this, itemAs<QLineEdit>(ids[k]), values[k]))
            return false;
    // Read last. The change handlers convert with this member, so a newly typed factor counts for
    // them once it has been read here.
    return readNumberField(this, itemAs<QLineEdit>(kVelocity), m_velocityFactor);
}

bool CDialogConfigureTDR::OnOK()
{
    // Nothing has been written to the document at this point, so a rejected number leaves all of
    // its settings untouched.
    if (!readControls())
        return false;
    if (!m_doc)
        return true;
    CCorvaneDoc& d = *m_doc;
    for (int r = 0; r < kRows; ++r) {
        const Row& row = m_rows[size_t(r)];
        ScanDataSet& set = dataSet(d, r);
        // Cleared for the scan and every store, even if their settings did not change.
        set.tdrResultFlags = 0;
        set.tdrEnable = m_enable ? 1 : 0;
        set.tdrStartTime = row.start * kPsPerUs;
        set.tdrEndTime = row.end * kPsPerUs;
        set.tdrWindow = row.window;
        set.tdrMode = row.mode;
        set.tdrOnDisplayedSpan = row.onDisplay ? 1 : 0;
    }
    d.tdrEnableFlags = m_enable ? 1 : 0;
    d.tdrVelocityFactor = m_velocityFactor;
    d.tdrDisplayType = m_displayKind;
    d.tdrShowRoundTripTime = m_roundTrip ? 1 : 0;
    // Stored as round-trip picoseconds. Distances through a velocity factor of 0 give no time: the
    // stored range then stays as it was.
    const double factor = m_roundTrip ? 1.0 : 2.0;
    std::array<double, 2> ps{};
    // Both branches give picoseconds before the round-trip factor. With round trip off, 1 µs
    // becomes 2 * 1 * 1e6 = 2,000,000 ps, and 149.896229 m at 0.5 becomes 2 * 1e6, the same value.
    for (size_t k = 0; k < 2; ++k)
        ps[k] = factor * (m_displayKind == 0 ? m_displayTime[k] * kPsPerUs
                                             : m_displayDistance[k] / m_velocityFactor / kSpeedOfLight * 1e12);
    // Start and end are stored together or not at all, so a new start never pairs with an old end.
    if (std::isfinite(ps[0]) && std::isfinite(ps[1])) {
        d.tdrDisplayStartTime = ps[0];
        d.tdrDisplayEndTime = ps[1];
    }
    return true;
}

} // namespace corvane
