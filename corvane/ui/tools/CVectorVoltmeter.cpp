/*
 * Shows the two ADC channels, and the ratio and phase between them, at one fixed frequency.
 * Settings are copied from the document at construction, a reading run is started when the window
 * is shown, and the settings are written back on OK. The run fills two complex members; each
 * notification feeds them to an average, applies phase offset and calibration, and refreshes the
 * labels at the display interval. Frequency changes stop and start the run, while bandwidth is
 * handed to it as it goes. start() on a running instrument only stops it, so callers that want a
 * new run stop first.
 */
#include "corvane/ui/tools/CVectorVoltmeter.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/UiServices.h"
#include "corvane/document/tools/SignalGeneratorWords.h"
#include "corvane/document/tools/VvmCalibrationTable.h"
#include "corvane/res/StringTable.h"
#include "corvane/ui/tools/UpDownControl.h"
#include "platform/base/Cfmt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>

namespace corvane {

namespace {

constexpr int kMsgStartFailed = 352;
// Hertz per unit. This table, the decimals and the names share one index: 0 MHz, 1 kHz, 2 Hz.
constexpr double kUnitMultiplier[3] = {1e6, 1e3, 1.0};
// Last digit shown is 1 Hz in MHz, and 0.1 Hz in kHz and in Hz.
constexpr int kUnitDecimals[3] = {6, 4, 1};
constexpr const char* kUnitNames[3] = {"MHz", "kHz", "Hz"};
// Combo order, fastest first, the reverse of kBandwidthHz: item i is speed index 10 - i. Item 3,
// "212", is speed 7, and kBandwidthHz[6] is 212. Both tables must be changed together.
constexpr const char* kBandwidths[10] = {"1700", "850", "425", "212", "106", "53", "26", "13", "6.6", "3.3"};
// Bandwidth in hertz of speed index 1..10: the up-down step is a tenth of it.
constexpr int kBandwidthHz[10] = {3, 6, 13, 26, 53, 106, 212, 425, 850, 1700};
constexpr const char* kAveragingItems[] = {"1", "2", "5", "10", "20", "50", "100", "200", "500", "1000"};
// The position in this list is the value kept in the document as vvmDisplayUnits and passed to the
// read-out functions, so the order must not change.
constexpr const char* kDisplayUnitNames[kVvmDisplayUnitCount] = {
    "Volts, RMS",        "Volts, pk-pk",          "Millivolts, RMS", "Millivolts, pk-pk", "Power, dBm and dB",
    "mV (rms) and V Ratio", "mV (rms) and V Ratio * Z0"};
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr int kAveragingLow = 10, kAveragingHigh = 1000;
constexpr double kUpdateRateLimit = 11.0; // seconds
// Read-out fonts: 700 twips (35 pt), 300 twips (15 pt) for the test's counts.
constexpr int kLargePoints = 35, kSmallPoints = 15;

// Guards the unit tables: a stored value out of range, or the -1 of a combo box with no selection,
// falls back to MHz.
int unitOrZero(int u) { return u >= 0 && u <= 2 ? u : 0; }

} // namespace

// Loads the settings kept in the document but starts nothing; that waits for showEvent. The
// controls are built last and stay unfilled until writeControls runs.
CVectorVoltmeter::CVectorVoltmeter(QWidget* parent, CCorvaneDoc& document) : IdDialog(parent, kTemplate), m_doc(document)
{
    setWindowTitle(QStringLiteral("Vector Voltmeter"));
    m_unitIndex = unitOrZero(m_doc.vvmFrequencyUnits);
    m_previousUnitIndex = m_unitIndex;
    m_displayUnits = m_doc.vvmDisplayUnits;
    // The decimals boxes hold the eight items 0 to 7, so a stored value outside that range is
    // brought to the nearest end.
    for (size_t i = 0; i < m_decimals.size(); ++i)
        m_decimals[i] = std::clamp(int(m_doc.vvmDecimalPointData[i]), 0, 7);
    m_antiphase = m_doc.vvmClocksInAntiphase;
    m_asVector = m_doc.computeAsVectorInVvmMode;
    // A stored frequency outside the present limits is replaced by the scan start.
    m_frequency = frequencyAllowed(m_doc.vvmFrequency) ? m_doc.vvmFrequency : m_doc.scanStart;
    m_frequencyText = cfmt("%.*f", kUnitDecimals[m_unitIndex], m_frequency / kUnitMultiplier[m_unitIndex]);
    // Speed 10 and item 0 both mean 1700 Hz; the two must agree, as the speed is only recalculated
    // when the user picks a bandwidth.
    m_speedIndex = 10;
    m_bandwidthIndex = 0;
    buildControls();
}

// The run was given pointers to m_adc1 and m_adc2, so it has to end before those members are
// destroyed.
CVectorVoltmeter::~CVectorVoltmeter() { stop(); }

// The handlers hang on activated, clicked and textEdited, which Qt emits for user actions and not
// for values set by code. That lets writeControls and the unit conversion fill the controls
// without restarting the run.
void CVectorVoltmeter::buildControls()
{
    auto combo = [this](int id, std::initializer_list<const char*> items, auto handler) {
        auto* c = addItem(id, new QComboBox);
        for (const char* text : items)
            c->addItem(QString::fromUtf8(text));
        connect(c, &QComboBox::activated, this, handler);
        return c;
    };
    auto check = [this](int id, const char* text, auto handler) {
        auto* c = addItem(id, new QCheckBox(QString::fromUtf8(text)));
        connect(c, &QCheckBox::clicked, this, handler);
        return c;
    };
    // For settings that change just the presentation: the run goes on, and the next reading is
    // displayed without waiting for the interval.
    auto refreshing = [this] {
        readControls();
        m_refreshNow = 1;
    };

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Frequency")), 0, 0);
    auto* frequency = addItem(kFrequency, new QLineEdit);
    connect(frequency, &QLineEdit::textEdited, this, [this] { onFrequencyEdited(); });
    top->addWidget(frequency, 0, 1);
    auto* upDown = addItem(kUpDown, new UpDownControl);
    connect(upDown, &UpDownControl::deltaPos, this, [this](int delta) { OnDeltaPos(delta); });
    top->addWidget(upDown, 0, 2);
    auto* units = combo(kUnits, {}, [this] { onUnitsChanged(); });
    for (const char* name : kUnitNames)
        units->addItem(QString::fromUtf8(name));
    top->addWidget(units, 0, 3);
    top->addWidget(new QLabel(QStringLiteral("ADC bandwidth (Hz)")), 1, 0);
    auto* bandwidth = combo(kBandwidth, {}, [this] { onBandwidthChanged(); });
    for (const char* text : kBandwidths)
        bandwidth->addItem(QString::fromUtf8(text));
    top->addWidget(bandwidth, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("Display units")), 1, 2);
    auto* display = combo(kDisplayUnits, {}, [this] {
        readControls();
        m_refreshNow = 1;
        setGroupTitle();
    });
    for (const char* name : kDisplayUnitNames)
        display->addItem(QString::fromUtf8(name));
    top->addWidget(display, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("Averaging")), 2, 0);
    auto* averaging = combo(kAveraging, {}, [this] { onAveragingChanged(); });
    for (const char* text : kAveragingItems)
        averaging->addItem(QString::fromUtf8(text));
    averaging->setEditable(false);
    top->addWidget(averaging, 2, 1);
    top->addWidget(new QLabel(QStringLiteral("Update rate (s)")), 2, 2);
    auto* rate = combo(kUpdateRate, {"0.25", "0.5", "0.75", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
                       [this] { onUpdateRateChanged(); });
    top->addWidget(rate, 2, 3);

    const char* names[4] = {"ADC1 decimals", "ADC2 decimals", "Modulus decimals", "Phase decimals"};
    auto* decimals = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        decimals->addWidget(new QLabel(QString::fromUtf8(names[i])));
        decimals->addWidget(combo(kFirstDecimals + i, {"0", "1", "2", "3", "4", "5", "6", "7"}, refreshing));
    }

    auto* readouts = new QGridLayout;
    readouts->addWidget(check(kAdc1Enable, "ADC1", refreshing), 0, 0);
    readouts->addWidget(addItem(kAdc1Readout, new QLabel), 0, 1);
    readouts->addWidget(check(kAdc2Enable, "ADC2", refreshing), 1, 0);
    readouts->addWidget(addItem(kAdc2Readout, new QLabel), 1, 1);
    auto* group = addItem(kGroupTitle, new QGroupBox);
    auto* groupRow = new QVBoxLayout(group);
    groupRow->addWidget(addItem(kVectorReadout, new QLabel));
    readouts->addWidget(group, 2, 0, 1, 2);

    auto* options = new QGridLayout;
    options->addWidget(check(kAsVector, "Compute as vector", refreshing), 0, 0);
    options->addWidget(check(kAntiphase, "ADC clocks are in antiphase", [this] { readControls(); }), 0, 1);
    // The controls are read first because computeCorrections decides by m_applyCal.
    options->addWidget(check(kApplyCal, "Apply Cal Data", [this] {
                           readControls();
                           computeCorrections();
                       }),
                       0, 2);
    auto* zeroPhase = addItem(kZeroPhase, new QPushButton(QStringLiteral("Zero Phase")));
    connect(zeroPhase, &QPushButton::clicked, this, [this] {
        readControls();
        // Takes the phase before the present offset is subtracted, so pressing twice does not add
        // up offsets. With a raw mean of 30 degrees stored, a later raw 35 reads 5. The antiphase
        // shift is already in this value.
        m_zeroPhase = m_rawMeanPhase;
    });
    options->addWidget(zeroPhase, 1, 0);
    auto* zeroAmplitude = addItem(kZeroAmplitude, new QPushButton(QStringLiteral("Zero Ampl.")));
    connect(zeroAmplitude, &QPushButton::clicked, this, [this] {
        readControls();
        // These references come from the readings after calibration, so they belong to the
        // calibration setting in force when the button is pressed.
        m_zeroAmplitude = m_readings.modulus;
        m_ratioReference = m_readings.adc2Mean / m_readings.adc1Mean;
    });
    options->addWidget(zeroAmplitude, 1, 1);
    options->addWidget(check(kPhaseTest, "DDS Phase Init Test", [this] { onPhaseTest(); }), 2, 0);
    options->addWidget(check(kResetAtStart, "Reset @ start only", [this] { readControls(); }), 2, 1);
    auto* limit = addItem(kTestLimit, new QLineEdit);
    connect(limit, &QLineEdit::textEdited, this, [this] { readControls(); });
    options->addWidget(limit, 2, 2);

    auto* exit = addItem(kExit, new QPushButton(QStringLiteral("Exit")));
    exit->setDefault(true);
    connect(exit, &QPushButton::clicked, this, [this] { accept(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(decimals);
    layout->addLayout(readouts);
    layout->addLayout(options);
    layout->addWidget(exit);
}

// Copies the controls into the members without touching the run. The frequency is taken as text
// only; m_frequency stays as it is until a handler has parsed and checked the text. Averaging and
// update rate are read by their own handlers.
void CVectorVoltmeter::readControls()
{
    m_bandwidthIndex = itemAs<QComboBox>(kBandwidth)->currentIndex();
    m_frequencyText = utf8(itemAs<QLineEdit>(kFrequency)->text());
    m_unitIndex = itemAs<QComboBox>(kUnits)->currentIndex();
    m_displayUnits = itemAs<QComboBox>(kDisplayUnits)->currentIndex();
    m_adc1Enabled = itemAs<QCheckBox>(kAdc1Enable)->isChecked() ? 1 : 0;
    m_adc2Enabled = itemAs<QCheckBox>(kAdc2Enable)->isChecked() ? 1 : 0;
    for (int i = 0; i < 4; ++i)
        m_decimals[size_t(i)] = std::max(0, itemAs<QComboBox>(kFirstDecimals + i)->currentIndex());
    m_antiphase = itemAs<QCheckBox>(kAntiphase)->isChecked() ? 1 : 0;
    m_applyCal = itemAs<QCheckBox>(kApplyCal)->isChecked() ? 1 : 0;
    m_phaseTest = itemAs<QCheckBox>(kPhaseTest)->isChecked() ? 1 : 0;
    m_testLimit = cstrtod(utf8(itemAs<QLineEdit>(kTestLimit)->text()).c_str());
    m_resetAtStartOnly = itemAs<QCheckBox>(kResetAtStart)->isChecked() ? 1 : 0;
    m_asVector = itemAs<QCheckBox>(kAsVector)->isChecked() ? 1 : 0;
}

// The reverse of readControls, plus the averaging and update rate boxes. A fixed list selects an
// item only if its text matches, so a count missing from the averaging list leaves that box
// unchanged.
void CVectorVoltmeter::writeControls()
{
    itemAs<QComboBox>(kBandwidth)->setCurrentIndex(m_bandwidthIndex);
    itemAs<QLineEdit>(kFrequency)->setText(qtext(m_frequencyText));
    itemAs<QComboBox>(kUnits)->setCurrentIndex(m_unitIndex);
    itemAs<QComboBox>(kDisplayUnits)->setCurrentIndex(m_displayUnits);
    itemAs<QCheckBox>(kAdc1Enable)->setChecked(m_adc1Enabled != 0);
    itemAs<QCheckBox>(kAdc2Enable)->setChecked(m_adc2Enabled != 0);
    for (int i = 0; i < 4; ++i)
        itemAs<QComboBox>(kFirstDecimals + i)->setCurrentIndex(m_decimals[size_t(i)]);
    itemAs<QComboBox>(kAveraging)->setCurrentText(QString::number(m_average.Count()));
    itemAs<QComboBox>(kUpdateRate)->setCurrentText(QStringLiteral("0.5"));
    itemAs<QCheckBox>(kAntiphase)->setChecked(m_antiphase != 0);
    itemAs<QCheckBox>(kApplyCal)->setChecked(m_applyCal != 0);
    itemAs<QCheckBox>(kPhaseTest)->setChecked(m_phaseTest != 0);
    itemAs<QLineEdit>(kTestLimit)->setText(qtext(cfmt("%g", m_testLimit)));
    itemAs<QCheckBox>(kResetAtStart)->setChecked(m_resetAtStartOnly != 0);
    itemAs<QCheckBox>(kAsVector)->setChecked(m_asVector != 0);
}

// Depends on m_phaseTest: the vector label then carries the test's counts in the small font, and
// the limit and reset controls become usable. Call it again after that flag changes.
void CVectorVoltmeter::setFonts()
{
    for (int id : {kAdc1Readout, kAdc2Readout, kVectorReadout}) {
        auto* label = itemAs<QLabel>(id);
        QFont font = label->font();
        font.setBold(true);
        font.setPointSize(id == kVectorReadout && m_phaseTest ? kSmallPoints : kLargePoints);
        label->setFont(font);
        label->setStyleSheet(id == kVectorReadout ? QStringLiteral("color: red") : QStringLiteral("color: blue"));
    }
    item(kTestLimit)->setEnabled(m_phaseTest != 0);
    item(kResetAtStart)->setEnabled(m_phaseTest != 0);
}

void CVectorVoltmeter::setGroupTitle()
{
    // A zero string number means that this combination has no title.
    const int title = VvmGroupTitle(m_displayUnits, m_asVector != 0);
    itemAs<QGroupBox>(kGroupTitle)->setTitle(title ? tableText(title) : QString());
}

void CVectorVoltmeter::showEvent(QShowEvent* event)
{
    IdDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window, and must not set the controls up again.
    if (event->spontaneous())
        return;
    setFonts();
    // With both signals on one converter there is no second channel to show: if that is ADC1, the
    // ADC2 box is cleared and disabled, and the other way round.
    if (m_doc.reflectionAdc == m_doc.transmissionAdc) {
        const bool adc1 = m_doc.reflectionAdc == 1;
        (adc1 ? m_adc2Enabled : m_adc1Enabled) = 0;
        item(adc1 ? kAdc2Enable : kAdc1Enable)->setEnabled(false);
    }
    // Must come before start(), which begins by reading the controls and would otherwise replace
    // the loaded settings with the unfilled boxes.
    writeControls();
    setGroupTitle();
    // The check on m_running matters, since start() would stop a run already going.
    if (!m_running && m_doc.CheckHardwareReady(false))
        start();
}

// Both limits scale with the harmonic and are inclusive: an upper limit of 200 MHz on harmonic 3
// admits up to 600 MHz.
bool CVectorVoltmeter::frequencyAllowed(double f) const
{
    const double h = m_doc.harmonicNumber;
    return f >= m_doc.lowerFrequencyLimit * h && f <= m_doc.upperFrequencyLimit * h;
}

uint64_t CVectorVoltmeter::tuningWord() const
{
    const int bits = m_doc.TuningWordBits();
    return FrequencyToWord(m_frequency, m_doc.SelectedLocalOscillator(), m_doc.ddsClockFrequency, bits);
}

// Puts both synthesisers on the measuring frequency with the same word. Used before a normal run
// and again after a run ends, then with power-down if the document asks for it.
void CVectorVoltmeter::park(bool powerDown)
{
    // The synthesisers run at the distance from the transverter's LO, as the thread's do.
    CCorvaneDoc::DdsSettings s;
    // The absolute value covers an LO on either side: 144 MHz with an LO at 116 or at 172 MHz
    // gives 28 MHz.
    s.f1 = s.f2 = std::abs(m_frequency - m_doc.SelectedLocalOscillator());
    s.word1 = s.word2 = tuningWord();
    s.powerDown = powerDown;
    m_doc.ProgramDds(s);
}

// The factors stay at 1.0 with calibration off. They depend on m_frequency, so start() works them
// out for each run.
void CVectorVoltmeter::computeCorrections()
{
    m_adc1Correction = m_adc2Correction = 1.0;
    if (!m_applyCal)
        return;
    const VvmCorrection c = VvmCorrectionFactors(m_doc.vvmCalibrationData, m_frequency);
    m_adc1Correction = c.adc1;
    m_adc2Correction = c.adc2;
}

void CVectorVoltmeter::start()
{
    readControls();
    m_refreshNow = 1;
    m_doc.CheckHardwareReady(false);
    computeCorrections();
    m_average.Restart();
    // Acts as a toggle: on a running instrument the call ends here with the run stopped.
    if (m_running) {
        stop();
        return;
    }
    if (!m_phaseTest)
        park(false);
    // Cleared before the run begins; unless reset is at start only, OnScanData counts no phase
    // test reading while this is zero.
    m_started = 0;
    CCorvaneDoc::VvmReadingRun run;
    run.frequency = m_frequency;
    // The run works on these members directly, so this object must outlive it.
    run.adc1 = &m_adc1;
    run.adc2 = &m_adc2;
    run.startId = ID_VVM_STARTED;
    run.pointId = ID_VVM_DATA;
    run.stepDelay = m_doc.adcCurrentStepDelay;
    run.phaseChangeDelay = m_doc.phaseChangeDelay;
    run.speedCode = AdcSpeedCode(m_speedIndex);
    // On failure m_running stays zero, so a later stop() does nothing and a later start() tries
    // again.
    if (!m_doc.StartVvmReading(run)) {
        if (UiServices* ui = m_doc.Context().ui)
            ui->ShowMessage(kMsgStartFailed, kMbOk);
        return;
    }
    m_running = 1;
}

// Does nothing when no run is active, so it may be called from any path. The thread is ended
// before the synthesisers are programmed. After a frequency change m_frequency is already new, so
// they are parked there and not at the old one.
void CVectorVoltmeter::stop()
{
    if (!m_running)
        return;
    int report = 1;
    m_doc.EndScanThread(report);
    park(m_doc.autoPowerdownDds != 0);
    m_running = 0;
}

// Also starts an instrument that was stopped, so a valid frequency edit sets it going.
void CVectorVoltmeter::restart()
{
    stop();
    start();
}

// Runs at each keystroke. A half-typed number outside the limits is ignored and the old frequency
// keeps running; each allowed value restarts the run. "7100" in kHz becomes 7.1e6 Hz.
void CVectorVoltmeter::onFrequencyEdited()
{
    readControls();
    const double f = cstrtod(m_frequencyText.c_str()) * kUnitMultiplier[unitOrZero(m_unitIndex)];
    if (!frequencyAllowed(f))
        return;
    m_frequency = f;
    restart();
}

void CVectorVoltmeter::onUnitsChanged()
{
    readControls();
    // readControls has already overwritten m_unitIndex, so the unit the text was written in must
    // come from m_previousUnitIndex. "14.100000" in MHz is 14.1e6 Hz and becomes "14100.0000" in
    // kHz. The frequency itself does not change, so no restart is needed.
    const int from = unitOrZero(m_previousUnitIndex), to = unitOrZero(m_unitIndex);
    const double f = cstrtod(m_frequencyText.c_str()) * kUnitMultiplier[from];
    m_frequencyText = cfmt("%.*f", kUnitDecimals[to], f / kUnitMultiplier[to]);
    itemAs<QLineEdit>(kFrequency)->setText(qtext(m_frequencyText));
    m_previousUnitIndex = m_unitIndex;
    m_refreshNow = 1;
}

void CVectorVoltmeter::OnDeltaPos(int delta)
{
    // 170 Hz at speed 10, down to 0.3 Hz at speed 1. That is less than the last digit shown in
    // MHz, so steps add up in m_frequency and the text is not parsed back.
    const double step = kBandwidthHz[std::clamp(m_speedIndex, 1, 10) - 1] / 10.0;
    // A negative delta means up, as with the Windows up-down control.
    m_frequency += delta < 0 ? step : -step;
    const int u = unitOrZero(m_unitIndex);
    m_frequencyText = cfmt("%.*f", kUnitDecimals[u], m_frequency / kUnitMultiplier[u]);
    itemAs<QLineEdit>(kFrequency)->setText(qtext(m_frequencyText));
    restart();
}

void CVectorVoltmeter::onBandwidthChanged()
{
    readControls();
    m_refreshNow = 1;
    // With no selection the speed stays as it was; item 0 gives speed 10 and item 9 gives speed 1.
    if (m_bandwidthIndex >= 0 && m_bandwidthIndex <= 9)
        m_speedIndex = 10 - m_bandwidthIndex;
    // Handed to the running thread; the block is written whether a thread runs or not.
    ScanRequest& r = m_doc.GetScanRequest();
    // Replaces the low five bits, which hold the speed code, and keeps the rest: 0x1E3 with code
    // 0x05 becomes 0x1E5.
    const uint32_t word = (r.sampleWord.load() & ~0x1Fu) | AdcSpeedCode(m_speedIndex);
    HandOverPendingChange(r, kPendingSampleWord, word);
}

void CVectorVoltmeter::onAveragingChanged()
{
    readControls();
    const int n = itemAs<QComboBox>(kAveraging)->currentText().toInt();
    if (n >= kAveragingLow && n <= kAveragingHigh)
        m_average.SetCount(n);
}

void CVectorVoltmeter::onUpdateRateChanged()
{
    readControls();
    const double rate = cstrtod(utf8(itemAs<QComboBox>(kUpdateRate)->currentText()).c_str());
    // Stored in milliseconds, so "0.75" gives 750; OnScanData uses it from the next reading on.
    if (rate >= 0.0 && rate < kUpdateRateLimit)
        m_displayIntervalMs = int(rate * 1000.0);
}

// Serves switching the test on and off alike. The run is stopped first so that start() really
// starts, and the counters and reference are reset before any new reading can arrive.
void CVectorVoltmeter::onPhaseTest()
{
    readControls();
    stop();
    m_testReferencePending = 1;
    setFonts();
    m_test = VvmPhaseTest{};
    start();
}

// Gathered afresh for each display, so a changed unit, decimal count or zero reference shows at
// the next refresh.
VvmReadoutSettings CVectorVoltmeter::readoutSettings() const
{
    VvmReadoutSettings s;
    s.units = m_displayUnits;
    s.decimals = m_decimals;
    s.z0 = m_doc.systemReferenceZ;
    s.zeroAmplitudeModulus = m_zeroAmplitude;
    s.ratioReference = m_ratioReference;
    return s;
}

void CVectorVoltmeter::OnScanData()
{
    // A notification that arrives after the run has ended is dropped.
    if (!m_running)
        return;
    const auto now = std::chrono::steady_clock::now();
    // The immediate refresh is left out during the phase test: start() sets m_refreshNow, and the
    // test may restart after each reading, so every reading would be displayed regardless of the
    // interval.
    const bool due = (m_refreshNow && !m_phaseTest) ||
                     now - m_lastDisplay >= std::chrono::milliseconds(m_displayIntervalMs);
    m_refreshNow = 0;

    const bool sameAdc = m_doc.reflectionAdc == m_doc.transmissionAdc;
    const Complex a1 = m_adc1, a2 = sameAdc ? m_adc1 : m_adc2;
    // A difference of two angles in radians, not folded here: 170 and -170 degrees give 340.
    const double phase = std::atan2(a1.imag(), a1.real()) - std::atan2(a2.imag(), a2.real());
    if (!m_phaseTest) {
        m_average.Add(std::abs(a1), std::abs(a2), phase, true);
    } else {
        const bool take = m_started || m_resetAtStartOnly;
        // The test averages the signed imaginary parts, which move with the phase; the magnitudes
        // of a normal reading would hide a phase change.
        m_average.Add(a1.imag(), a2.imag(), phase, take);
        if (take)
            ++m_test.count;
    }

    m_readings.adc1Mean = m_average.MeanAdc1();
    m_readings.adc2Mean = m_average.MeanAdc2();
    m_rawMeanPhase = m_average.MeanPhaseDegrees() - (m_antiphase ? 180.0 : 0.0);
    // One turn is enough to fold the usual result: a raw mean of -10 with an offset of 175 gives
    // -185, which becomes 175.
    double mean = m_rawMeanPhase - m_zeroPhase;
    if (mean >= 180.0)
        mean -= 360.0;
    else if (mean <= -180.0)
        mean += 360.0;
    m_readings.meanPhase = mean;
    // The means are fetched anew from the average for each reading, so the division is never
    // applied twice to the same value.
    if (m_applyCal) {
        m_readings.adc1Mean /= m_adc1Correction;
        m_readings.adc2Mean /= m_adc2Correction;
    }

    if (m_phaseTest) {
        // The first reading after the start notification becomes the reference that later ones are
        // compared with.
        if (m_testReferencePending && m_started) {
            m_testReference1 = m_readings.adc1Mean;
            m_testReference2 = m_readings.adc2Mean;
            m_testReferencePending = 0;
        }
        const double d = m_readings.adc1Mean - m_testReference1;
        m_test.current = d;
        // Errors are counted only for a limit between 1e-6 and 1, so a limit of 0 turns counting
        // off. With a limit of 0.01 and a reference of 0.250, a mean of 0.262 differs by 0.012 and
        // counts as an error.
        if (std::abs(d) > m_testLimit && m_testLimit > 1e-6 && m_testLimit < 1.0) {
            ++m_test.errors;
            m_test.lastErrorValue = d;
            m_test.lastErrorIndex = m_test.count;
        }
    }

    if (due) {
        showReadings();
        m_lastDisplay = now;
    }
    if (m_phaseTest && m_started && !m_resetAtStartOnly) {
        // Every test reading is taken after a fresh DDS initialisation.
        stop();
        m_started = 0;
        // start() leaves m_test and the reference alone, so the counts build up across these
        // restarts.
        start();
    }
    // A run that reports a failure is ended here without parking the synthesisers, unlike in
    // stop().
    if (m_running && m_doc.GetScanRequest().status.load() != kScanOk) {
        int report = 1;
        m_doc.EndScanThread(report);
        m_running = 0;
    }
}

// The means are combined first because the vector text is made from the result. The texts are
// updated even without a run, but the labels change only while one is active.
void CVectorVoltmeter::showReadings()
{
    VvmCombine(m_readings, m_asVector != 0);
    const VvmReadoutSettings s = readoutSettings();
    // When no text is returned, the previous one stays.
    if (auto t = VvmChannelText(m_readings.adc1Mean, m_decimals[0], s))
        m_adc1Text = *t;
    if (auto t = VvmChannelText(m_readings.adc2Mean, m_decimals[1], s))
        m_adc2Text = *t;
    m_vectorText = m_phaseTest ? VvmPhaseTestText(m_test, s) : VvmVectorText(m_readings, s);
    if (!m_running)
        return;
    itemAs<QLabel>(kAdc1Readout)->setText(m_adc1Enabled ? qtext(m_adc1Text) : QString());
    itemAs<QLabel>(kAdc2Readout)->setText(m_adc2Enabled ? qtext(m_adc2Text) : QString());
    // A combined value needs both channels; the phase test shows its counts whichever boxes are
    // ticked.
    const bool vector = m_phaseTest || (m_adc1Enabled && m_adc2Enabled);
    itemAs<QLabel>(kVectorReadout)->setText(vector ? qtext(m_vectorText) : QString());
}

// Keeps the settings for the next time. The checked m_frequency is stored rather than the text, so
// an entry outside the limits is not saved. Bandwidth, averaging, calibration and the zero
// references are not stored here.
bool CVectorVoltmeter::OnOK()
{
    readControls();
    stop();
    m_doc.vvmFrequency = m_frequency;
    m_doc.vvmFrequencyUnits = m_unitIndex;
    m_doc.vvmDisplayUnits = m_displayUnits;
    for (size_t i = 0; i < m_decimals.size(); ++i)
        m_doc.vvmDecimalPointData[i] = m_decimals[i];
    m_doc.vvmClocksInAntiphase = m_antiphase;
    m_doc.computeAsVectorInVvmMode = m_asVector;
    return true;
}

// Ends the run as OnOK does, but writes nothing to the document.
void CVectorVoltmeter::reject()
{
    stop();
    IdDialog::reject();
}

} // namespace corvane
