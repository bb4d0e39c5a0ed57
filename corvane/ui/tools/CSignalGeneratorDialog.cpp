/*
 * Drives the two synthesisers as a signal generator, either at fixed frequencies with an optional
 * live ADC read-out or as a stepped sweep run by the device. Frequency, DDS word and slider are
 * three views of one value: the handler for the edited one reads all controls, derives the other
 * two and writes everything back. OnStart checks the settings and then programs the synthesisers
 * through the document or sends the sweep to the device; pressed again, it stops. The read-out
 * fills m_adc1 and m_adc2, which OnScanData displays, so it has to be ended before the dialog
 * goes. After a change of mode, lock or running state, refresh must run to bring the enabling and
 * the button caption into line.
 */
#include "corvane/ui/tools/CSignalGeneratorDialog.h"

#include "corvane/acquisition/device/CDevice.h"
#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/UiServices.h"
#include "corvane/res/StringTable.h"
#include "platform/base/Cfmt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace corvane {

namespace {

constexpr int kTextStart = 268, kTextStop = 269, kTextSet = 412, kTextInvalid = 413;
constexpr int kMsgBadRf = 384, kMsgBadLo = 385, kMsgFewSteps = 386, kMsgAboveBand = 387, kMsgBelowBand = 388;
constexpr int kMsgZeroStep = 389, kMsgStepDelay = 392, kMsgStartDelay = 393, kMsgSweepUsbOnly = 414;
constexpr int kMsgStartFailed = 352;
// Applies to the step delay and the start delay alike: 200000 us, or 0.2 s, is still accepted.
constexpr int kMaxDelayUs = 200000;
constexpr int kProgressTop = 256;
constexpr int kSliderMiddle = 16383;
constexpr int kAbsoluteSensitivity = 1000; // from here on the sliders tune across the whole band
constexpr int kGroupSweep = 1081, kGroupReadout = 1100, kGroupAdc1 = 1101, kGroupAdc2 = 1102;
constexpr int kAdc1Label = 1103, kAdc2Label = 1104;

double leadingNumber(const std::string& text) { return cstrtod(text.c_str()); }

// Drops the fraction towards zero, so 12.9 becomes 12 and -0.5 becomes 0.
int leadingInt(const std::string& text) { return int(std::trunc(cstrtod(text.c_str()))); }

// Six decimals of a megahertz show whole hertz: 14200000 Hz reads 14.200000. The stored frequency
// keeps its fraction; just the text is rounded.
std::string megahertz(double hz) { return cfmt("%.6f", hz / 1e6); }

} // namespace

// Takes its starting values from the document's scan, once; later changes to the scan do not reach
// an existing dialog.
CSignalGeneratorDialog::CSignalGeneratorDialog(QWidget* parent, CCorvaneDoc& document)
    : IdDialog(parent, kTemplate), m_doc(document)
{
    setWindowTitle(QStringLiteral("Signal Generator Function"));
    setModal(false);
    m_rfFrequency = m_doc.scanStart;
    m_loFrequency = m_rfFrequency;
    m_rfText = m_loText = megahertz(m_rfFrequency);
    // A scan from 1 to 11 MHz in 1000 steps gives 10000 Hz, shown as 10.00000 kHz. With no steps
    // the step is 0, which avoids a division by zero and which OnStart refuses for a sweep.
    m_step = m_doc.traceSteps != 0 ? (m_doc.scanStop - m_doc.scanStart) / m_doc.traceSteps : 0.0;
    m_stepText = cfmt("%.5f", m_step / 1000.0);
    m_steps = m_doc.traceSteps;
    m_startDelay = m_doc.sweepCurrentStartDelay;
    m_stepDelay = m_doc.adcCurrentStepDelay;
    // A negative or too large selection falls back to the first transverter, so the list must hold
    // at least one entry.
    const size_t path = m_doc.selectedTransverter >= 0 && size_t(m_doc.selectedTransverter) < m_doc.transverters.size()
                            ? size_t(m_doc.selectedTransverter)
                            : 0;
    m_bandLow = m_doc.transverters[path].bandLow;
    m_bandHigh = m_doc.transverters[path].bandHigh;
    DdsInformation info;
    // Without a device, or when the query returns 0, m_widths keeps the value it was created with.
    if (CDevice* device = m_doc.GetDevice(); device && device->GetInformation(1, VNA_DDSINFO_LEN, 1, &info) != 0)
        m_widths = DdsWordWidthsFrom(info);
    // Only now, with the widths known, the word texts.
    m_rfWordText = m_loWordText = wordText(m_rfFrequency);
    m_stepWordText = FormatWord(StepToWord(m_step, m_doc.ddsClockFrequency, m_widths.wordBits), m_widths.wordBits);
    buildControls();
    writeControls();
    refresh();
}

// After DestroyWindow the read-out and the registration are already dealt with and m_doc must not
// be touched. A dialog deleted in another way still does both here.
CSignalGeneratorDialog::~CSignalGeneratorDialog()
{
    if (m_detached)
        return;
    endReadout();
    m_doc.UnregisterToolWindow(this);
}

// Creates the widgets and connects them but fills in no values; the constructor calls
// writeControls and refresh afterwards, and both look the widgets up by id.
void CSignalGeneratorDialog::buildControls()
{
    auto edit = [this](int id, auto handler) {
        auto* e = addItem(id, new QLineEdit);
        // textEdited is sent for typing and not for setText, so writeControls can refill the edits
        // without calling these handlers again.
        connect(e, &QLineEdit::textEdited, this, [this, id, handler] { (this->*handler)(id); });
        return e;
    };
    auto label = [this](int id, const char* text) { return addItem(id, new QLabel(QString::fromUtf8(text))); };
    auto check = [this](int id, const char* text, bool writeBack) {
        auto* c = addItem(id, new QCheckBox(QString::fromUtf8(text)));
        connect(c, &QCheckBox::clicked, this, [this, writeBack] {
            readControls();
            refresh();
            if (writeBack)
                writeControls();
        });
        return c;
    };
    auto slider = [this](int id, int top) {
        auto* s = addItem(id, new QSlider(Qt::Horizontal));
        // The range is set before the connection is made, so setting it cannot reach OnSlider
        // while the dialog is still being built.
        s->setRange(0, top);
        connect(s, &QSlider::valueChanged, this, [this, id](int p) { OnSlider(id, p); });
        return s;
    };

    auto* mode = new QHBoxLayout;
    for (int id : {kFixed, kSweep}) {
        auto* radio = addItem(id, new QRadioButton(id == kFixed ? QStringLiteral("Fixed Frequency") : QStringLiteral("Sweep")));
        connect(radio, &QRadioButton::clicked, this, [this] {
            readControls();
            refresh();
        });
        mode->addWidget(radio);
    }

    auto* freq = new QGridLayout;
    freq->addWidget(label(1089, "RF frequency (MHz)"), 0, 0);
    freq->addWidget(edit(kRfFrequency, &CSignalGeneratorDialog::onFrequencyEdited), 0, 1);
    freq->addWidget(label(1088, "RF DDS word"), 0, 2);
    freq->addWidget(edit(kRfWord, &CSignalGeneratorDialog::onWordEdited), 0, 3);
    freq->addWidget(slider(kRfSlider, kSliderTop), 1, 0, 1, 4);
    freq->addWidget(label(1085, "LO frequency (MHz)"), 2, 0);
    freq->addWidget(edit(kLoFrequency, &CSignalGeneratorDialog::onFrequencyEdited), 2, 1);
    freq->addWidget(label(1086, "LO DDS word"), 2, 2);
    freq->addWidget(edit(kLoWord, &CSignalGeneratorDialog::onWordEdited), 2, 3);
    freq->addWidget(slider(kLoSlider, kSliderTop), 3, 0, 1, 4);
    freq->addWidget(new QLabel(QStringLiteral("Slider sensitivity")), 4, 0);
    freq->addWidget(slider(kSensitivity, kSensitivityTop), 4, 1, 1, 3);
    auto* lock = check(kLock, "Lock LO to RF", false);
    freq->addWidget(lock, 5, 0);
    freq->addWidget(new QLabel(QStringLiteral("LO phase offset (degrees)")), 5, 1);
    auto* phase = addItem(kPhase, new QComboBox);
    // The list position is the phase step that PhaseWord receives, so the entries must stay in
    // steps of kPhaseStepDegrees from 0.
    for (int i = 0; i < kPhaseSteps; ++i)
        phase->addItem(QString::fromStdString(i == 0 ? std::string("0") : cfmt("%g", i * kPhaseStepDegrees)));
    connect(phase, &QComboBox::activated, this, [this] { readControls(); });
    freq->addWidget(phase, 5, 2);

    auto* sweep = addItem(kGroupSweep, new QGroupBox(QStringLiteral("Sweep settings")));
    auto* sweepGrid = new QGridLayout(sweep);
    sweepGrid->addWidget(label(1077, "Step (kHz)"), 0, 0);
    sweepGrid->addWidget(edit(kStep, &CSignalGeneratorDialog::onFrequencyEdited), 0, 1);
    sweepGrid->addWidget(label(1078, "Step DDS word"), 0, 2);
    sweepGrid->addWidget(edit(kStepWord, &CSignalGeneratorDialog::onWordEdited), 0, 3);
    sweepGrid->addWidget(label(1093, "Steps"), 1, 0);
    // The step count and the two delays have no handler. Nothing is derived from them while
    // typing, and the next readControls picks them up.
    sweepGrid->addWidget(addItem(kSteps, new QLineEdit), 1, 1);
    sweepGrid->addWidget(label(1079, "Start delay (us)"), 2, 0);
    sweepGrid->addWidget(addItem(kStartDelay, new QLineEdit), 2, 1);
    sweepGrid->addWidget(label(1080, "Step delay (us)"), 2, 2);
    sweepGrid->addWidget(addItem(kStepDelay, new QLineEdit), 2, 3);
    sweepGrid->addWidget(check(kSw1High, "Set SW1 High whilst sweeping", false), 3, 0, 1, 2);
    sweepGrid->addWidget(check(kBothOff, "Switch Both DDS off between sweeps", true), 3, 2, 1, 2);

    // The read-out choices have a group of their own: the readings stay lit while it is disabled.
    auto* readout = addItem(kGroupReadout, new QGroupBox(QStringLiteral("Read-out")));
    auto* choices = new QHBoxLayout(readout);
    choices->addWidget(check(kShowAdc1, "Show ADC1 Readings", true));
    choices->addWidget(check(kShowAdc2, "Show ADC2 Readings", true));
    auto* readings = new QVBoxLayout;
    const int groups[2] = {kGroupAdc1, kGroupAdc2}, labels[2] = {kAdc1Label, kAdc2Label};
    const int bars[2] = {kAdc1Bar, kAdc2Bar}, texts[2] = {kAdc1Text, kAdc2Text};
    for (int k = 0; k < 2; ++k) {
        auto* box = addItem(groups[k], new QGroupBox(k == 0 ? QStringLiteral("ADC1") : QStringLiteral("ADC2")));
        auto* row = new QHBoxLayout(box);
        row->addWidget(label(labels[k], "In phase"));
        auto* bar = addItem(bars[k], new QProgressBar);
        bar->setRange(0, kProgressTop);
        bar->setTextVisible(false);
        row->addWidget(bar);
        auto* text = addItem(texts[k], new QLineEdit);
        text->setReadOnly(true);
        row->addWidget(text);
        readings->addWidget(box);
    }

    auto* buttons = new QHBoxLayout;
    auto* start = addItem(kStart, new QPushButton);
    start->setDefault(true);
    connect(start, &QPushButton::clicked, this, [this] { OnStart(); });
    auto* off = addItem(kOff, new QPushButton(QStringLiteral("OFF")));
    connect(off, &QPushButton::clicked, this, [this] { OnOff(); });
    auto* exit = addItem(kExit, new QPushButton(QStringLiteral("Exit")));
    connect(exit, &QPushButton::clicked, this, [this] { OnExit(); });
    buttons->addWidget(start);
    buttons->addWidget(off);
    buttons->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(mode);
    layout->addLayout(freq);
    layout->addWidget(sweep);
    layout->addWidget(readout);
    layout->addLayout(readings);
    layout->addLayout(buttons);
}

void CSignalGeneratorDialog::readControls()
{
    m_mode = itemAs<QRadioButton>(kSweep)->isChecked() ? 1 : 0;
    m_lock = itemAs<QCheckBox>(kLock)->isChecked() ? 1 : 0;
    // The list reports -1 when nothing is selected; that counts as step 0.
    m_phaseStep = std::max(0, itemAs<QComboBox>(kPhase)->currentIndex());
    m_rfText = utf8(itemAs<QLineEdit>(kRfFrequency)->text());
    m_rfWordText = utf8(itemAs<QLineEdit>(kRfWord)->text());
    m_loText = utf8(itemAs<QLineEdit>(kLoFrequency)->text());
    m_loWordText = utf8(itemAs<QLineEdit>(kLoWord)->text());
    m_stepText = utf8(itemAs<QLineEdit>(kStep)->text());
    m_stepWordText = utf8(itemAs<QLineEdit>(kStepWord)->text());
    m_steps = leadingInt(utf8(itemAs<QLineEdit>(kSteps)->text()));
    m_startDelay = leadingInt(utf8(itemAs<QLineEdit>(kStartDelay)->text()));
    m_stepDelay = leadingInt(utf8(itemAs<QLineEdit>(kStepDelay)->text()));
    m_sw1High = itemAs<QCheckBox>(kSw1High)->isChecked() ? 1 : 0;
    m_showAdc1 = itemAs<QCheckBox>(kShowAdc1)->isChecked() ? 1 : 0;
    m_showAdc2 = itemAs<QCheckBox>(kShowAdc2)->isChecked() ? 1 : 0;
    m_bothOff = itemAs<QCheckBox>(kBothOff)->isChecked() ? 1 : 0;
    m_rfPosition = itemAs<QSlider>(kRfSlider)->value();
    m_loPosition = itemAs<QSlider>(kLoSlider)->value();
    m_sensitivity = itemAs<QSlider>(kSensitivity)->value();
}

void CSignalGeneratorDialog::writeControls()
{
    // Setting a slider reports its position back: the stored one, which changes nothing.
    m_writing = true;
    itemAs<QRadioButton>(m_mode == 1 ? kSweep : kFixed)->setChecked(true);
    itemAs<QCheckBox>(kLock)->setChecked(m_lock != 0);
    itemAs<QComboBox>(kPhase)->setCurrentIndex(m_phaseStep);
    itemAs<QLineEdit>(kRfFrequency)->setText(qtext(m_rfText));
    itemAs<QLineEdit>(kRfWord)->setText(qtext(m_rfWordText));
    itemAs<QLineEdit>(kLoFrequency)->setText(qtext(m_loText));
    itemAs<QLineEdit>(kLoWord)->setText(qtext(m_loWordText));
    itemAs<QLineEdit>(kStep)->setText(qtext(m_stepText));
    itemAs<QLineEdit>(kStepWord)->setText(qtext(m_stepWordText));
    itemAs<QLineEdit>(kSteps)->setText(QString::number(m_steps));
    itemAs<QLineEdit>(kStartDelay)->setText(QString::number(m_startDelay));
    itemAs<QLineEdit>(kStepDelay)->setText(QString::number(m_stepDelay));
    itemAs<QCheckBox>(kSw1High)->setChecked(m_sw1High != 0);
    itemAs<QCheckBox>(kShowAdc1)->setChecked(m_showAdc1 != 0);
    itemAs<QCheckBox>(kShowAdc2)->setChecked(m_showAdc2 != 0);
    itemAs<QCheckBox>(kBothOff)->setChecked(m_bothOff != 0);
    itemAs<QSlider>(kRfSlider)->setValue(m_rfPosition);
    itemAs<QSlider>(kLoSlider)->setValue(m_loPosition);
    itemAs<QSlider>(kSensitivity)->setValue(m_sensitivity);
    // Until this is cleared OnSlider ignores every report, so a return added above it would leave
    // the sliders without effect.
    m_writing = false;
}

// Derives all enabling from the members, not from the widgets, so readControls has to come first
// when a click caused the change.
void CSignalGeneratorDialog::refresh()
{
    const bool running = m_running != 0;
    const bool sweep = m_mode == 1;
    auto enable = [this](std::initializer_list<int> ids, bool on) {
        for (int id : ids)
            if (QWidget* w = item(id))
                w->setEnabled(on);
    };
    enable({kStep, kStepWord, kStartDelay, kStepDelay, kSteps, kGroupSweep, 1077, 1078, 1079, 1080, 1093, kSw1High,
            kBothOff},
           sweep && !running);
    enable({kRfFrequency, kRfWord, 1089, 1088, kRfSlider, kFixed, kSweep, kLock}, !running);
    // A locked LO follows the RF frequency, so its own entries are closed and the phase offset
    // opens instead.
    enable({kLoFrequency, kLoWord, 1085, 1086, kLoSlider}, !m_lock && !running);
    enable({kPhase}, m_lock && !running);
    enable({kShowAdc1, kShowAdc2, kGroupReadout}, !sweep && !running);
    enable({kGroupAdc1, kAdc1Label, kAdc1Bar, kAdc1Text}, m_showAdc1 != 0);
    enable({kGroupAdc2, kAdc2Label, kAdc2Bar, kAdc2Text}, m_showAdc2 != 0);
    enable({kOff}, m_ddsOn != 0);
    // A fixed frequency without read-out is set and done, with nothing left to stop, hence the
    // separate caption. A sweep or a read-out goes on until stopped, so the button switches
    // between start and stop.
    const int caption = running ? kTextStop : (sweep || m_showAdc1 || m_showAdc2) ? kTextStart : kTextSet;
    itemAs<QPushButton>(kStart)->setText(tableText(caption));
}

void CSignalGeneratorDialog::showEvent(QShowEvent* event)
{
    IdDialog::showEvent(event);
    // Below the limit the sliders tune relative to where they stand, so both begin in the middle
    // with room either way. From the limit on, the position stands for a frequency.
    if (m_sensitivity < kAbsoluteSensitivity) {
        m_rfPosition = m_loPosition = kSliderMiddle;
    } else {
        m_rfPosition = sliderPosition(m_rfFrequency);
        m_loPosition = sliderPosition(m_loFrequency);
    }
    writeControls();
    // Reads back what the widgets accepted, since a slider or list may have limited the value it
    // was given.
    readControls();
    refresh();
    m_doc.CheckHardwareReady(false);
}

double CSignalGeneratorDialog::localOscillator() const { return m_doc.SelectedLocalOscillator(); }

// Maps the band linearly onto the slider: with a band of 0 to 60 MHz, 15 MHz sits at a quarter of
// kSliderTop. Frequencies outside the band go to the nearer end. An empty or reversed band gives
// the middle, which also avoids dividing by zero.
int CSignalGeneratorDialog::sliderPosition(double f) const
{
    if (m_sensitivity < kAbsoluteSensitivity || !(m_bandHigh > m_bandLow))
        return kSliderMiddle;
    return std::clamp(int((f - m_bandLow) / (m_bandHigh - m_bandLow) * kSliderTop), 0, kSliderTop);
}

std::string CSignalGeneratorDialog::wordText(double f) const
{
    return FormatWord(FrequencyToWord(f, localOscillator(), m_doc.ddsClockFrequency, m_widths.wordBits),
                      m_widths.wordBits);
}

// Computes the words anew from the stored frequencies, not from the word texts, which may hold a
// message or question marks.
CSignalGeneratorDialog::Words CSignalGeneratorDialog::words() const
{
    Words w;
    const double lo = localOscillator(), clock = m_doc.ddsClockFrequency;
    w.rf = FrequencyToWord(m_rfFrequency, lo, clock, m_widths.wordBits);
    // The lock is applied to the result alone. m_loFrequency keeps its own value, which comes back
    // into use on unlocking.
    w.loFrequency = m_lock ? m_rfFrequency : m_loFrequency;
    w.lo = FrequencyToWord(w.loFrequency, lo, clock, m_widths.wordBits);
    w.phase = PhaseWord(m_phaseStep, m_widths);
    return w;
}

// An RF or LO frequency outside the band is stored all the same, with question marks for its word
// and the slider left where it was; OnStart then refuses it.
void CSignalGeneratorDialog::onFrequencyEdited(int id)
{
    readControls();
    if (id == kStep) {
        // The step is entered in kHz and kept in Hz, so 2.5 becomes 2500.
        m_step = leadingNumber(m_stepText) * 1000.0;
        m_stepWordText = m_step == 0.0 ? LoadText(kTextInvalid)
                                       : FormatWord(StepToWord(m_step, m_doc.ddsClockFrequency, m_widths.wordBits),
                                                    m_widths.wordBits);
    } else {
        const bool rf = id == kRfFrequency;
        double& f = rf ? m_rfFrequency : m_loFrequency;
        f = leadingNumber(rf ? m_rfText : m_loText) * 1e6; // kept even when out of range
        (rf ? m_rfWordText : m_loWordText) = inBand(f) ? wordText(f) : std::string("??");
        if (inBand(f))
            (rf ? m_rfPosition : m_loPosition) = sliderPosition(f);
    }
    writeControls();
}

// The reverse of onFrequencyEdited, with one difference: a word that falls outside the band leaves
// the stored frequency and the slider as they were, and just the frequency text turns to question
// marks.
void CSignalGeneratorDialog::onWordEdited(int id)
{
    readControls();
    if (id == kStepWord) {
        m_step = WordToStep(ParseWord(m_stepWordText), m_doc.ddsClockFrequency, m_widths.wordBits);
        m_stepText = cfmt("%.5f", m_step / 1000.0);
    } else {
        const bool rf = id == kRfWord;
        const double f = WordToFrequency(ParseWord(rf ? m_rfWordText : m_loWordText), localOscillator(),
                                         m_doc.ddsClockFrequency, m_widths.wordBits);
        if (inBand(f)) {
            (rf ? m_rfFrequency : m_loFrequency) = f;
            (rf ? m_rfText : m_loText) = megahertz(f);
            (rf ? m_rfPosition : m_loPosition) = sliderPosition(f);
        } else {
            (rf ? m_rfText : m_loText) = "??";
        }
    }
    writeControls();
}

void CSignalGeneratorDialog::OnSlider(int id, int p)
{
    if (m_writing)
        return;
    // The sensitivity decides what a slider position means, so both frequency sliders are placed
    // anew while the frequencies stay the same.
    if (id == kSensitivity) {
        if (p == m_sensitivity)
            return;
        m_sensitivity = p;
        m_rfPosition = sliderPosition(m_rfFrequency);
        m_loPosition = sliderPosition(m_loFrequency);
        writeControls();
        return;
    }
    const bool rf = id == kRfSlider;
    int& position = rf ? m_rfPosition : m_loPosition;
    if (p == position)
        return;
    double& f = rf ? m_rfFrequency : m_loFrequency;
    const double band = m_bandHigh - m_bandLow;
    // From the limit on, the position gives the frequency directly: half of kSliderTop in a band
    // of 0 to 60 MHz is 30 MHz. Below it the distance moved counts, scaled by the sensitivity: a
    // tenth of the range at sensitivity 500 shifts by 6 MHz * 500 / kSensitivityTop, and the
    // result is held inside the band.
    if (m_sensitivity >= kAbsoluteSensitivity)
        f = m_bandLow + band * p / kSliderTop;
    else
        f = std::clamp(f + (p - position) * band * m_sensitivity / kSensitivityTop / kSliderTop, m_bandLow, m_bandHigh);
    (rf ? m_rfText : m_loText) = megahertz(f);
    (rf ? m_rfWordText : m_loWordText) = wordText(f);
    // Stored after the frequency, which needs the old position for the distance, and before
    // writeControls, which would otherwise push the slider back.
    position = p;
    writeControls();
}

// A read-out exists just for a fixed frequency with at least one ADC shown. Callers run
// readControls first, which works because refresh disables the mode and read-out choices while
// running, so these members still describe what was started. m_running must still be set here;
// callers clear it afterwards.
void CSignalGeneratorDialog::endReadout()
{
    if (m_running && (m_showAdc1 || m_showAdc2) && m_mode == 0) {
        int report = 0;
        m_doc.EndScanThread(report);
    }
}

void CSignalGeneratorDialog::programDds(const Words& w, bool powerDown)
{
    // The synthesisers run at the distance from the transverter's LO, as the words say.
    const double lo = localOscillator();
    // With the transverter's LO at 100 MHz, 144 MHz and 56 MHz both give 44 MHz, since the
    // absolute distance is used.
    CCorvaneDoc::DdsSettings s;
    s.f1 = std::abs(w.loFrequency - lo);
    s.f2 = std::abs(m_rfFrequency - lo);
    s.phase1 = w.phase;
    s.word1 = w.rf;
    s.word2 = w.lo;
    s.phase2 = w.phase;
    s.powerDown = powerDown;
    m_doc.ProgramDds(s);
}

// Without UI services the message is dropped, but the caller still refuses to start.
void CSignalGeneratorDialog::showMessage(int id)
{
    if (UiServices* ui = m_doc.Context().ui)
        ui->ShowMessage(id, kMbOk);
}

// Confirming the dialog works the start button; returning false keeps the dialog open.
bool CSignalGeneratorDialog::OnOK()
{
    OnStart();
    return false;
}

void CSignalGeneratorDialog::OnStart()
{
    readControls();
    const Words w = words();
    // The second press stops. The read-out ends before the synthesisers are programmed, and these
    // are left on at the fixed frequencies, not powered down; OFF does that.
    if (m_running) {
        endReadout();
        programDds(w, false);
        m_running = 0;
        refresh();
        return;
    }
    if (!inBand(m_rfFrequency)) {
        showMessage(kMsgBadRf);
        return;
    }
    // A locked LO takes the RF frequency, which has just been checked, so its own stored value
    // does not matter.
    if (!m_lock && !inBand(m_loFrequency)) {
        showMessage(kMsgBadLo);
        return;
    }
    if (m_mode == 0) {
        programDds(w, false);
        if (m_showAdc1 || m_showAdc2) {
            // The read-out is given the addresses of two members, which is why the exits from this
            // dialog go through endReadout.
            if (!m_doc.StartSignalGeneratorReadout(&m_adc1, &m_adc2, m_showAdc1 != 0, m_showAdc2 != 0)) {
                showMessage(kMsgStartFailed);
                return;
            }
            // Set just when a read-out runs. Without one the dialog stays idle, its entries stay
            // open and the next press programs the synthesisers again.
            m_running = 1;
        }
        m_ddsOn = 1;
        refresh();
        return;
    }
    // The distance from start to end: 100 steps of 10 kHz are 1 MHz, so a start at 59.5 MHz is
    // refused when the band ends at 60 MHz.
    const double span = m_steps * m_step;
    int refusal = 0;
    // The first failing check decides the message. The band checks come before the sign check, so
    // a falling step that leaves the band is reported as below the band and one that stays inside
    // as a bad step.
    if (m_steps < 2)
        refusal = kMsgFewSteps;
    else if (m_rfFrequency + span > m_bandHigh || (!m_lock && m_loFrequency + span > m_bandHigh))
        refusal = kMsgAboveBand;
    else if (m_rfFrequency + span < m_bandLow || (!m_lock && m_loFrequency + span < m_bandLow))
        refusal = kMsgBelowBand;
    else if (!(m_step > 0.0)) // the board's sweep only adds: a falling step cannot run
        refusal = kMsgZeroStep;
    else if (m_stepDelay > kMaxDelayUs)
        refusal = kMsgStepDelay;
    else if (m_startDelay > kMaxDelayUs)
        refusal = kMsgStartDelay;
    else if (m_doc.interfaceTypeId != kDeviceUsb && m_doc.interfaceTypeId != kDeviceTcpClient &&
             m_doc.interfaceTypeId != kDevicePlugin)
        refusal = kMsgSweepUsbOnly;
    if (refusal) {
        showMessage(refusal);
        return;
    }
    if (CDevice* device = m_doc.GetDevice()) {
        const double lo = localOscillator();
        SweepCommand sweep;
        sweep.clockHz = m_doc.ddsClockFrequency;
        // The LO start comes first and the RF start second, and both advance by the same step, so
        // their spacing stays constant through the sweep.
        sweep.frequenciesHz = {std::abs(w.loFrequency - lo), std::abs(m_rfFrequency - lo), m_step, m_step};
        sweep.phases = {w.phase, 0, 0, 0};
        // At least 2 after the checks above, so the conversion cannot wrap a negative count.
        sweep.points = uint32_t(m_steps);
        // The checks limit the delays just at the top; a negative entry becomes 0 here instead of
        // wrapping.
        sweep.settle1Us = std::max(0, m_stepDelay);
        sweep.settle2Us = std::max(0, m_startDelay);
        sweep.flagA = m_sw1High != 0;
        sweep.flagB = m_bothOff != 0;
        device->Reset();
        device->Sweep(sweep);
    }
    m_running = 1;
    refresh();
}

// Works whether or not something is running. The read-out is ended first, so that it does not go
// on while the synthesisers are switched off.
void CSignalGeneratorDialog::OnOff()
{
    readControls();
    const Words w = words();
    endReadout();
    m_doc.PowerDownDds(w.rf, w.lo, w.phase);
    m_running = 0;
    m_ddsOn = 0;
    refresh();
}

// Hides the dialog and keeps it, so the settings are still there when it is shown again. Whether
// the synthesisers stay on is the document's autoPowerdownDds setting.
void CSignalGeneratorDialog::OnExit()
{
    readControls();
    const Words w = words();
    endReadout();
    programDds(w, m_doc.autoPowerdownDds != 0);
    m_running = 0;
    refresh();
    hide();
}

// Gives up the document at once while the object itself lives until the event loop deletes it.
// Clearing m_running makes OnScanData ignore a reading that still arrives in between.
void CSignalGeneratorDialog::DestroyWindow()
{
    endReadout();
    m_running = 0;
    m_doc.UnregisterToolWindow(this);
    // The document may be gone by the time the deferred delete runs.
    m_detached = true;
    deleteLater();
}

void CSignalGeneratorDialog::OnScanData()
{
    // A reading queued before the read-out was stopped finds the dialog idle.
    if (!m_running || m_mode != 0)
        return;
    ScanRequest& r = m_doc.GetScanRequest();
    // In reference mode neither reading is flagged as volts. In RF IV mode ADC1 is flagged just
    // when reflectionAdc is 0, and ADC2 stays flagged.
    bool volts1 = true, volts2 = true;
    if (m_doc.useRefMode)
        volts1 = volts2 = false;
    else if (m_doc.rfIvModeInUse)
        volts1 = r.reflectionAdc == 0;
    const auto show = [this](int bar, int text, bool volts, Complex z) {
        const ReadingDisplay d = FormatReading(false, false, true, volts, z);
        // A reading may come without a bar position; the bar then keeps its last one while the
        // text still changes. Positions are limited to the bar's range of 0 to 256.
        if (d.position)
            itemAs<QProgressBar>(bar)->setValue(std::clamp(*d.position, 0, kProgressTop));
        itemAs<QLineEdit>(text)->setText(qtext(d.text));
    };
    if (m_showAdc1)
        show(kAdc1Bar, kAdc1Text, volts1, m_adc1);
    if (m_showAdc2)
        show(kAdc2Bar, kAdc2Text, volts2, m_adc2);
    // Checked after the display, so the last readings are still shown. Any status but kScanOk ends
    // the read-out from this side and returns the button to its start caption, without touching
    // the synthesisers.
    if (r.status.load() != kScanOk) {
        int report = 1;
        m_doc.EndScanThread(report);
        m_running = 0;
        refresh();
    }
}

} // namespace corvane
