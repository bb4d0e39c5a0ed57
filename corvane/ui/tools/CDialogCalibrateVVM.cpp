/*
 * Edits a table of calibration points, each a frequency with an actual level and two ADC readings,
 * and measures those readings on the hardware. The work is done on m_rows, a copy of the
 * document's table that OnOK writes back and Cancel drops. MeasureRow programs the DDS, starts a
 * reading run and blocks in a progress window. OnScanData averages the incoming readings, stores
 * them in the row and closes that window, while watchThread closes it if the thread has ended by
 * itself. Levels are converted to the chosen display units only for showing and editing.
 */
#include "corvane/ui/tools/CDialogCalibrateVVM.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/UiServices.h"
#include "corvane/document/tools/SignalGeneratorWords.h"
#include "corvane/document/tools/VvmCalibrationFile.h"
#include "corvane/document/tools/VvmCalibrationTable.h"
#include "corvane/res/StringTable.h"
#include "platform/base/Cfmt.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace corvane {

namespace {

constexpr int kMsgSaveFailed = 350, kMsgStartFailed = 352, kMsgCannotOpen = 835, kMsgOpenCancelled = 836;
constexpr int kColumnTitles[4] = {444, 827, 833, 834};
constexpr int kColumnWidth = 100;
// The same level is 70.7 mV RMS, or -10 dBm into 50 ohms: 0.0707 squared over 50 is 0.1 mW.
constexpr double kDefaultActual = 0.07071067811865475; // 100 mV peak
// Readings at or below this count as not measured; the limit lies a decade above the 1e-20 that
// the edit dialog names for that.
constexpr double kMeasuredAbove = 1e-19;
constexpr int kStepDelayUs = 1000;
constexpr std::chrono::milliseconds kThreadWatch{100};
constexpr const char* kUnitNames[kVvmCalUnitCount] = {"Volts, RMS", "Volts, pk-pk", "Millivolts, RMS",
                                                      "Millivolts, pk-pk", "Power, dBm and dB"};
constexpr const char* kAveragingItems[] = {"10", "20", "50", "100", "200", "500", "1000"};
constexpr const char* kBandwidths[10] = {"1700", "850", "425", "212", "106", "53", "26", "13", "6.6", "3.3"};
const FileChoice kVvmFiles{"VVM Calibration Files (*.CorvaneVVM.cal)|*.CorvaneVVM.cal|All Files (*.*)|*.*||",
                           "CorvaneVVM.cal", ""};

int runExec(QDialog& dialog) { return dialog.exec(); }

} // namespace

CDialogEditVvmDataEntry::CDialogEditVvmDataEntry(QWidget* parent, const Values& values)
    : IdDialog(parent, kTemplate), m_values(values)
{
    setWindowTitle(QStringLiteral("VVM Cal Data Entry"));
    auto* grid = new QGridLayout;
    const struct {
        int id;
        const char* label;
        double value;
    } fields[] = {{kFrequency, "Frequency (MHz)", values.frequencyMHz},
                  {kActual, "Actual value", values.actual},
                  {kAdc1, "ADC1 reading", values.adc1},
                  {kAdc2, "ADC2 reading", values.adc2}};
    int row = 0;
    for (const auto& f : fields) {
        grid->addWidget(new QLabel(QString::fromUtf8(f.label)), row, 0);
        // Fifteen significant digits, so that a field left untouched comes back with its value
        // practically unchanged.
        grid->addWidget(addItem(f.id, new QLineEdit(qtext(cfmt("%.15g", f.value)))), row++, 1);
    }
    auto* note = new QLabel(QStringLiteral("Enter 1e-20 (volts) or -400 (dBm) for \"not measured yet\"."));
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(note);
    layout->addWidget(buttons);
}

bool CDialogEditVvmDataEntry::OnOK()
{
    double* targets[4] = {&m_values.frequencyMHz, &m_values.actual, &m_values.adc1, &m_values.adc2};
    const int ids[4] = {kFrequency, kActual, kAdc1, kAdc2};
    double parsed[4];
    // All four fields are parsed before one is stored, so bad input in the last field leaves
    // m_values whole. Text that is no number, or an infinite or NaN value, moves the focus to its
    // field and returns false. Targets and ids are paired by index and must keep the same order.
    for (int i = 0; i < 4; ++i) {
        const std::optional<double> v = parseDouble(utf8(itemAs<QLineEdit>(ids[i])->text()));
        if (!v || !std::isfinite(*v)) {
            itemAs<QLineEdit>(ids[i])->setFocus();
            return false;
        }
        parsed[i] = *v;
    }
    for (int i = 0; i < 4; ++i)
        *targets[i] = parsed[i];
    return true;
}

CDialogCalibrateVVM::CDialogCalibrateVVM(QWidget* parent, CCorvaneDoc& document)
    : IdDialog(parent, kTemplate), m_doc(document), m_runModal(runExec)
{
    setWindowTitle(QStringLiteral("Calibrate VVM"));
    // From here on edits touch only this copy. The row count is derived from the table's contents,
    // so it has to be taken before rows are used by index.
    m_rows = m_doc.vvmCalibrationData;
    m_rowCount = VvmRowCount(m_rows);
    VvmTerminate(m_rows, m_rowCount);
    buildControls();
}

// A running thread writes through pointers to m_adc1 and m_adc2, so it must be ended before these
// members go.
CDialogCalibrateVVM::~CDialogCalibrateVVM() { stopMeasurement(); }

void CDialogCalibrateVVM::buildControls()
{
    m_list = addItem(kList, new QTreeWidget);
    m_list->setRootIsDecorated(false);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // PopupMenu runs first and fixes the row for the commands; a click below the last row
        // gives -1. The point is in viewport coordinates, hence the viewport's mapToGlobal.
        PopupMenu(hitRow(p))->exec(m_list->viewport()->mapToGlobal(p));
    });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* it) { MeasureRow(m_list->indexOfTopLevelItem(it)); });

    m_menu = new QMenu(this);
    const struct {
        int id;
        const char* text;
        // A null act marks a command that needs a row; the triggered handler picks it by id and
        // passes m_menuRow as it stands at that moment.
        void (CDialogCalibrateVVM::*act)();
    } entries[] = {{kMenuCalibrate, "Calibrate this entry", nullptr},
                   {kMenuEdit, "Edit this entry", nullptr},
                   {kMenuDelete, "Delete this entry", nullptr},
                   {kMenuAdd, "Add an entry", &CDialogCalibrateVVM::AddRow},
                   {kMenuExport, "Export calibration data to file", &CDialogCalibrateVVM::ExportFile},
                   {kMenuImport, "Import calibration data from file", &CDialogCalibrateVVM::ImportFile}};
    for (const auto& e : entries) {
        QAction* a = m_menu->addAction(QString::fromUtf8(e.text));
        a->setData(e.id);
        a->setObjectName(QString::number(e.id));
        const int id = e.id;
        auto act = e.act;
        connect(a, &QAction::triggered, this, [this, id, act] {
            if (act)
                (this->*act)();
            else if (id == kMenuCalibrate)
                MeasureRow(m_menuRow);
            else if (id == kMenuEdit)
                EditRow(m_menuRow);
            else
                DeleteRow(m_menuRow);
        });
    }

    auto* settings = new QGridLayout;
    auto combo = [this](int id, const auto& items, auto handler) {
        auto* c = addItem(id, new QComboBox);
        for (const char* text : items)
            c->addItem(QString::fromUtf8(text));
        // The activated signal fires for a user's choice only, so setting the index in
        // writeControls does not run the handlers.
        connect(c, &QComboBox::activated, this, handler);
        return c;
    };
    settings->addWidget(new QLabel(QStringLiteral("Display units")), 0, 0);
    settings->addWidget(combo(kUnits, kUnitNames, [this] {
                            readControls();
                            fillList();
                        }),
                        0, 1);
    settings->addWidget(new QLabel(QStringLiteral("Averaging")), 1, 0);
    settings->addWidget(combo(kAveraging, kAveragingItems, [this] {
                            readControls();
                            m_averagingCount = itemAs<QComboBox>(kAveraging)->currentText().toInt();
                        }),
                        1, 1);
    settings->addWidget(new QLabel(QStringLiteral("ADC bandwidth (Hz)")), 2, 0);
    settings->addWidget(combo(kBandwidth, kBandwidths, [this] {
                            readControls();
                            if (m_bandwidthIndex >= 0 && m_bandwidthIndex <= 9)
                                m_speedIndex = 10 - m_bandwidthIndex;
                        }),
                        2, 1);
    auto* radios = new QHBoxLayout;
    const struct {
        int id;
        const char* text;
    } choices[] = {{kBoth, "Both"}, {kAdc1Only, "ADC1 only"}, {kAdc2Only, "ADC2 only"}};
    for (const auto& c : choices) {
        auto* radio = addItem(c.id, new QRadioButton(QString::fromUtf8(c.text)));
        connect(radio, &QRadioButton::clicked, this, [this] { readControls(); });
        radios->addWidget(radio);
    }
    settings->addLayout(radios, 3, 0, 1, 2);

    auto* hint = new QLabel(QStringLiteral("Right click the list to edit, measure, import or export; "
                                           "double click a row to measure it."));
    hint->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    auto* ok = addItem(1, new QPushButton(QStringLiteral("OK")));
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    auto* cancel = addItem(2, new QPushButton(QStringLiteral("Cancel")));
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(hint);
    layout->addLayout(settings);
    layout->addLayout(buttons);
    resize(480, 420);
}

void CDialogCalibrateVVM::readControls()
{
    m_displayUnits = itemAs<QComboBox>(kUnits)->currentIndex();
    m_bandwidthIndex = itemAs<QComboBox>(kBandwidth)->currentIndex();
    // 0 stands for both ADCs, 1 for ADC1 only and 2 for ADC2 only; OnScanData uses this to decide
    // which readings to overwrite.
    m_whichAdcs = itemAs<QRadioButton>(kAdc1Only)->isChecked() ? 1 : itemAs<QRadioButton>(kAdc2Only)->isChecked() ? 2 : 0;
}

void CDialogCalibrateVVM::writeControls()
{
    itemAs<QComboBox>(kUnits)->setCurrentIndex(m_displayUnits);
    // The combo box is not editable, so a count missing from its list leaves the selection as it
    // is.
    itemAs<QComboBox>(kAveraging)->setCurrentText(QString::number(m_averagingCount));
    itemAs<QComboBox>(kBandwidth)->setCurrentIndex(m_bandwidthIndex);
    itemAs<QRadioButton>(m_whichAdcs == 1 ? kAdc1Only : m_whichAdcs == 2 ? kAdc2Only : kBoth)->setChecked(true);
}

void CDialogCalibrateVVM::showEvent(QShowEvent* event)
{
    IdDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored; the list and settings are then already set up.
    if (event->spontaneous())
        return;
    m_list->clear();
    m_list->setColumnCount(4);
    QStringList titles;
    for (int id : kColumnTitles)
        titles << tableText(id);
    m_list->setHeaderLabels(titles);
    for (int c = 0; c < 4; ++c)
        m_list->setColumnWidth(c, kColumnWidth);
    fillList();
    // With one ADC serving both channels there is just one choice left. If it is ADC1, m_whichAdcs
    // becomes 1, and "Both" and "ADC2 only" are disabled. This has to precede writeControls, which
    // checks the radio button from m_whichAdcs.
    if (m_doc.reflectionAdc == m_doc.transmissionAdc) {
        item(kBoth)->setEnabled(false);
        const bool adc1 = m_doc.reflectionAdc == 1;
        m_whichAdcs = adc1 ? 1 : 2;
        item(adc1 ? kAdc2Only : kAdc1Only)->setEnabled(false);
    }
    writeControls();
}

void CDialogCalibrateVVM::fillList()
{
    m_list->clear();
    for (int i = 0; i < m_rowCount; ++i) {
        m_list->addTopLevelItem(new QTreeWidgetItem);
        setRowTexts(i);
    }
}

void CDialogCalibrateVVM::setRowTexts(int row)
{
    QTreeWidgetItem* it = m_list->topLevelItem(row);
    if (!it)
        return;
    const VvmCalEntry& r = m_rows[size_t(row)];
    const double z0 = m_doc.systemReferenceZ;
    // Stored in Hz and shown in MHz: 10700000 appears as 10.700000.
    it->setText(0, qtext(cfmt("%.6f", r.frequency / 1e6)));
    it->setText(1, qtext(VvmLevelText(r.actual, false, m_displayUnits, z0)));
    it->setText(2, qtext(VvmLevelText(r.adc1, true, m_displayUnits, z0)));
    it->setText(3, qtext(VvmLevelText(r.adc2, true, m_displayUnits, z0)));
}

int CDialogCalibrateVVM::hitRow(const QPoint& position) const
{
    QTreeWidgetItem* it = m_list->itemAt(position);
    return it ? m_list->indexOfTopLevelItem(it) : -1;
}

// Prepares the one shared menu for a row and remembers the row for the handlers. Off the rows (-1)
// calibrate, edit and delete are disabled; add is disabled at a full table and export at an empty
// one, while import stays enabled.
QMenu* CDialogCalibrateVVM::PopupMenu(int row)
{
    m_menuRow = row;
    const bool onRow = row >= 0 && row < m_rowCount;
    for (QAction* a : m_menu->actions()) {
        const int id = a->data().toInt();
        if (id == kMenuCalibrate || id == kMenuEdit || id == kMenuDelete)
            a->setEnabled(onRow);
        else if (id == kMenuAdd)
            a->setEnabled(m_rowCount < int(kVvmCalibrationRows));
        else if (id == kMenuExport)
            a->setEnabled(m_rowCount > 0);
    }
    return m_menu;
}

void CDialogCalibrateVVM::showMessage(int id)
{
    if (UiServices* ui = m_doc.Context().ui)
        ui->ShowMessage(id, kMbOk);
}

CDialogEditVvmDataEntry::Values CDialogCalibrateVVM::displayValues(const VvmCalEntry& r) const
{
    const double z0 = m_doc.systemReferenceZ;
    // The not-measured marker is a flag, not a level: 1e-20 goes to the editor as it is, while a
    // real reading is converted to the display units.
    auto reading = [&](double v) { return v > kMeasuredAbove ? VvmToDisplay(v, m_displayUnits, z0) : v; };
    return {r.frequency / 1e6, VvmToDisplay(r.actual, m_displayUnits, z0), reading(r.adc1), reading(r.adc2)};
}

void CDialogCalibrateVVM::insertRow(const CDialogEditVvmDataEntry::Values& v)
{
    const double f = v.frequencyMHz * 1e6;
    // Written as a negated comparison so that NaN is refused along with zero and negative
    // frequencies.
    if (!(f > 0.0))
        return;
    const double z0 = m_doc.systemReferenceZ;
    const VvmCalEntry row{f, VvmFromDisplay(v.actual, m_displayUnits, z0), VvmFromDisplay(v.adc1, m_displayUnits, z0),
                          VvmFromDisplay(v.adc2, m_displayUnits, z0)};
    if (VvmInsertRow(m_rows, m_rowCount, row) >= 0)
        fillList();
}

void CDialogCalibrateVVM::EditRow(int row)
{
    if (row < 0 || row >= m_rowCount)
        return;
    CDialogEditVvmDataEntry editor(this, displayValues(m_rows[size_t(row)]));
    if (m_runModal(editor) != QDialog::Accepted)
        return;
    // A frequency of 0 or below is refused before the row goes: the row stays as it was.
    if (!(editor.values().frequencyMHz > 0.0))
        return;
    // Deleting first frees a slot, so a row can be edited even when the table is full. The old
    // index no longer stands for this row afterwards.
    VvmDeleteRow(m_rows, m_rowCount, row);
    insertRow(editor.values());
    fillList();
}

void CDialogCalibrateVVM::DeleteRow(int row)
{
    if (row < 0 || row >= m_rowCount)
        return;
    VvmDeleteRow(m_rows, m_rowCount, row);
    fillList();
}

void CDialogCalibrateVVM::AddRow()
{
    if (m_rowCount >= int(kVvmCalibrationRows))
        return;
    const double z0 = m_doc.systemReferenceZ;
    CDialogEditVvmDataEntry editor(this, {1.0, VvmToDisplay(kDefaultActual, m_displayUnits, z0), kVvmNotMeasured,
                                          kVvmNotMeasured});
    if (m_runModal(editor) == QDialog::Accepted)
        insertRow(editor.values());
}

void CDialogCalibrateVVM::ExportFile()
{
    UiServices* ui = m_doc.Context().ui;
    // Without UiServices no path can be chosen, which takes the same branch as a cancelled choice;
    // showMessage then does nothing.
    const std::optional<std::string> path = ui ? ui->ChooseSaveFile(kVvmFiles) : std::nullopt;
    if (!path) {
        showMessage(kMsgSaveFailed);
        return;
    }
    std::string error;
    if (!WriteVvmCalibrationFile(*path, m_rows, m_rowCount, &error)) {
        showMessage(kMsgCannotOpen);
        if (ui && !error.empty())
            ui->ShowMessageText(error, kMbOk | kMbIconError);
    }
}

void CDialogCalibrateVVM::ImportFile()
{
    UiServices* ui = m_doc.Context().ui;
    const std::optional<std::string> path = ui ? ui->ChooseOpenFile(kVvmFiles) : std::nullopt;
    if (!path) {
        showMessage(kMsgOpenCancelled);
        return;
    }
    // Reads straight into the working copy; the document's table is not touched until OK.
    if (ReadVvmCalibrationFile(*path, m_rows, m_rowCount) != VvmFileResult::kOk) {
        showMessage(kMsgCannotOpen);
        return;
    }
    fillList();
}

void CDialogCalibrateVVM::MeasureRow(int row)
{
    if (row < 0 || row >= m_rowCount)
        return;
    readControls();
    const double f = m_rows[size_t(row)].frequency;
    const double lo = m_doc.SelectedLocalOscillator();
    m_rowMeasured = row;
    m_readings = 0;
    // A call during a run ends that run and starts no new one.
    if (m_running) {
        stopMeasurement();
        return;
    }
    // The check has said what is wrong; a run would only fail again with the same message.
    if (!m_doc.CheckHardwareReady(false))
        return;
    CCorvaneDoc::DdsSettings park;
    // With f at 100 MHz and the LO at 110 MHz both are set to 10 MHz.
    park.f1 = park.f2 = std::abs(f - lo); // the synthesisers run at the distance from the LO
    park.word1 = park.word2 = FrequencyToWord(f, lo, m_doc.ddsClockFrequency, m_doc.TuningWordBits());
    m_doc.ProgramDds(park);
    CCorvaneDoc::VvmReadingRun run;
    run.frequency = f;
    run.adc1 = &m_adc1;
    run.adc2 = &m_adc2;
    run.pointId = ID_VVMCAL_DATA;
    run.stepDelay = kStepDelayUs;
    run.phaseChangeDelay = 0;
    // The speed chosen in the dialog applies only for ADC modes 1 to 10; other modes get code 0.
    run.speedCode = m_doc.adcCurrentMode >= 1 && m_doc.adcCurrentMode <= 10 ? AdcSpeedCode(m_speedIndex) : 0;
    if (!m_doc.StartVvmReading(run)) {
        showMessage(kMsgStartFailed);
        return;
    }
    m_running = 1;

    IdDialog progress(this, kProgressTemplate);
    progress.setWindowTitle(QStringLiteral("VVM Calibrate"));
    auto* layout = new QVBoxLayout(&progress);
    layout->addWidget(new QLabel(QStringLiteral("Calibrating......")));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    setControlId(cancel, 2);
    connect(cancel, &QPushButton::clicked, &progress, &QDialog::reject);
    layout->addWidget(cancel);
    // A thread that stops with an error posts nothing more: the window closes and says why.
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [this] { watchThread(); });
    watch.start(kThreadWatch);
    // OnScanData and watchThread ignore calls while this is null, so it is set just before the
    // window runs and cleared before the window leaves scope.
    m_progress = &progress;
    const int result = m_runModal(progress);
    m_progress = nullptr;
    watch.stop();
    // OnScanData accepts the window after it has ended the thread itself. After Cancel the thread
    // may still be running and is ended here.
    if (result != QDialog::Accepted) {
        int report = 0;
        m_doc.EndScanThread(report);
    }
    m_running = 0;
}

// Polled every 100 ms. Acts only if a run is meant to be on but the thread's running flag is
// clear; it passes report 1, whereas stopMeasurement passes 0.
void CDialogCalibrateVVM::watchThread()
{
    if (!m_progress || !m_running || m_doc.GetScanRequest().running.load())
        return;
    int report = 1;
    m_doc.EndScanThread(report);
    m_running = 0;
    m_progress->reject();
}

// Does nothing without a run, so the destructor can call it after OnOK or reject already has.
// Rejecting the progress window makes the modal call in MeasureRow return.
void CDialogCalibrateVVM::stopMeasurement()
{
    if (!m_running)
        return;
    int report = 0;
    m_doc.EndScanThread(report);
    m_running = 0;
    if (m_progress)
        m_progress->reject();
}

void CDialogCalibrateVVM::OnScanData()
{
    if (!m_progress || !m_running)
        return;
    ++m_readings;
    const bool sameAdc = m_doc.reflectionAdc == m_doc.transmissionAdc;
    if (m_readings == 1) {
        // The first reading may still belong to the settling synthesisers.
        m_adc1Sum = m_adc2Sum = 0.0;
    } else {
        m_adc1Sum += std::abs(m_adc1);
        // When both channels share one ADC, both sums take m_adc1, so a row measured with "ADC2
        // only" is filled from that value too.
        m_adc2Sum += std::abs(sameAdc ? m_adc1 : m_adc2);
    }
    // An averaging count of 10 waits for ten readings and averages nine, the first being dropped.
    // The minimum of 2 keeps n at 1 or more, so the divisor cannot be zero.
    if (m_readings < std::max(2, m_averagingCount))
        return;
    int report = 1;
    m_doc.EndScanThread(report);
    m_running = 0;
    const double n = m_readings - 1;
    VvmCalEntry& row = m_rows[size_t(m_rowMeasured)];
    // An ADC that was not selected keeps its earlier reading.
    if (m_whichAdcs != 2)
        row.adc1 = m_adc1Sum / n;
    if (m_whichAdcs != 1)
        row.adc2 = m_adc2Sum / n;
    m_progress->accept();
    setRowTexts(m_rowMeasured);
}

bool CDialogCalibrateVVM::OnOK()
{
    stopMeasurement();
    for (int i = 0; i < m_rowCount; ++i)
        m_doc.vvmCalibrationData[size_t(i)] = m_rows[size_t(i)];
    // Closes the table at the new count: when 12 rows have become 5, the loop has not overwritten
    // the entries from index 5 on.
    VvmTerminate(m_doc.vvmCalibrationData, m_rowCount);
    return true;
}

void CDialogCalibrateVVM::reject()
{
    stopMeasurement();
    IdDialog::reject();
}

} // namespace corvane
