/*
 * Fits an equivalent circuit to crystal data from the current scan or one of four stores, and
 * offers the result for painting, logging, refinement and simulation. Controls and document
 * updates do not fit directly: they set eqCctRefitNeeded in the document, and the next paint
 * queues RunPendingFit, which clears the flag, runs the fit and repaints. resultsValid guards
 * logging and simulation. EnableControls caches raw pointers into the document's arrays, so it
 * must run after the axis types or the data source change and before a fit reads them.
 */
#include "corvane/ui/views/CCorvaneEqCctView.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/ToolWindowPort.h"
#include "corvane/document/UiServices.h"
#include "corvane/document/eqcct/EqCctResultRows.h"
#include "corvane/document/records/DisplayQuantities.h"
#include "corvane/document/records/InstrumentMode.h"
#include "corvane/res/StringTable.h"
#include "corvane/ui/base/ControlIds.h"
#include "corvane/ui/dialogs/CDialogLogNumber.h"
#include "corvane/ui/graph/core/GraphTables.h"
#include "corvane/ui/tools/CDialogRefineEqCct.h"
#include "platform/base/Cfmt.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

// Resources of a static library must be registered by name, outside any namespace.
static void initEqCctResources() { Q_INIT_RESOURCE(eqcct); }

namespace corvane {

namespace {

// String table numbers. kTextFirstLabel starts a run of four consecutive labels, 787 to 790, and
// kTextStoreData is a format that takes the store number.
enum TextId : int {
    kTextCrystalParameters = 462,
    kTextFortyFiveDegree = 464,
    kTextThreeDb = 465,
    kTextSixTerm = 505,
    kTextLogResults = 777,
    kTextLogFile = 778,
    kTextRefine = 779,
    kTextCurrentScan = 785,
    kTextStoreData = 786,
    kTextFirstLabel = 787,
    kTextSimulate = 950,
    kMsgNoLogFile = 503,
    kMsgScanInProgress = 951,
};

enum CommandId : int {
    kCmdFilePrint = 57607,
    kCmdFilePrintDirect = 57608,
    kCmdFilePrintPreview = 57609,
};

constexpr int kComboWidth = 200;
constexpr int kComboHeight = 24;

// Model names per instrument mode for the crystal: the transmission jig has no 6-term model.
const int kModelsTransmission[] = {kTextFortyFiveDegree, kTextThreeDb};
// The combo's row index is stored as m_model and passed to the fit, so entries common to both
// lists must keep the same positions.
const int kModelsOther[] = {kTextFortyFiveDegree, kTextThreeDb, kTextSixTerm};

// Gives the lowest-numbered type set in the mask, or -1 for an empty mask; with bits 3 and 7 set
// it returns 3 and ignores 7.
int lowestType(const FlagSet128& set)
{
    for (int t = 0; t < kDisplayQuantityCount; ++t)
        if (set.TestBit(t))
            return t;
    return -1;
}

// Null for type -1, a type out of range or an empty array. The pointer is borrowed from the
// document and goes stale if that array reallocates.
const double* arrayOf(DisplayArrays& arrays, int type)
{
    if (type < 0 || type >= kDisplayQuantityCount || arrays[size_t(type)].empty())
        return nullptr;
    return arrays[size_t(type)].data();
}

QComboBox* makeCombo(QWidget* parent, int id, int y, bool editable)
{
    auto* combo = new QComboBox(parent);
    setControlId(combo, id);
    combo->setEditable(editable);
    combo->setGeometry(10, y, kComboWidth, kComboHeight);
    return combo;
}

} // namespace

// Controls are children of this widget, which deletes them. The lists are filled before the
// signals are connected, and registration comes last so that the document gets a fully built view.
CCorvaneEqCctView::CCorvaneEqCctView(CCorvaneDoc& doc, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_device(makeCombo(this, kDeviceCombo, 30, false)),
      m_modelList(makeCombo(this, kModelCombo, 80, false)), m_source(makeCombo(this, kSourceCombo, 130, false)),
      m_jigRl(makeCombo(this, kJigRlCombo, 180, true)), m_picture(new QLabel(this))
{
    initEqCctResources();
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    for (int k = 0; k < 4; ++k)
        m_labels[size_t(k)] = LoadText(kTextFirstLabel + k);

    // The row index is the device type; RunPendingFit fits type 0, the single row added here.
    m_device->addItem(qtext(LoadText(kTextCrystalParameters)));
    m_device->setCurrentIndex(m_deviceType);
    FillModelList();
    // Row 0 is the current scan and rows 1 to 4 are the stores, the same numbering as
    // m_dataSource.
    m_source->addItem(qtext(LoadText(kTextCurrentScan)));
    for (int s = 1; s <= 4; ++s)
        m_source->addItem(qtext(cfmt(LoadText(kTextStoreData), s)));
    m_source->setCurrentIndex(m_dataSource);
    // The document's present value comes first, so selecting row 0 shows it; 50 and 12.5 ohms
    // follow as presets.
    m_jigRl->addItem(qtext(cfmt("%.2f", m_doc.equivalentCircuitJigRl)));
    m_jigRl->addItem(qtext(cfmt("%4.1f", 50.0)));
    m_jigRl->addItem(qtext(cfmt("%4.1f", 12.5)));
    m_jigRl->setCurrentIndex(0);

    struct Button {
        int id;
        int text;
        QRect rect;
        void (CCorvaneEqCctView::*handler)();
    };
    const Button buttons[] = {
        {kLogResultsButton, kTextLogResults, QRect(QPoint(10, 215), QPoint(105, 245)), &CCorvaneEqCctView::OnLogResultsButton},
        {kLogFileButton, kTextLogFile, QRect(QPoint(115, 215), QPoint(210, 245)), &CCorvaneEqCctView::OnChooseLogFile},
        {kRefineButton, kTextRefine, QRect(QPoint(10, 250), QPoint(105, 280)), &CCorvaneEqCctView::OnRefineResult},
        {kSimulateButton, kTextSimulate, QRect(QPoint(115, 250), QPoint(210, 280)), &CCorvaneEqCctView::OnSimulate},
    };
    for (const Button& b : buttons) {
        auto* button = new QPushButton(qtext(LoadText(b.text)), this);
        setControlId(button, b.id);
        // QRect built from two corners counts both edges, so 10 to 105 has width 96; subtracting 1
        // gives the plain difference, 95.
        button->setGeometry(b.rect.left(), b.rect.top(), b.rect.width() - 1, b.rect.height() - 1);
        connect(button, &QPushButton::clicked, this, b.handler);
    }
    setControlId(m_picture, kPicture);
    m_picture->setAlignment(Qt::AlignCenter);
    SetPicture(CrystalPictureName(CrystalPicture::WithC0));

    // activated and textEdited fire on user action only, so the setCurrentIndex calls in
    // UpdateFromDocument and FillModelList do not re-enter these handlers.
    connect(m_device, &QComboBox::activated, this, &CCorvaneEqCctView::OnDeviceChanged);
    connect(m_modelList, &QComboBox::activated, this, &CCorvaneEqCctView::OnModelChanged);
    connect(m_source, &QComboBox::activated, this, &CCorvaneEqCctView::OnSourceChanged);
    connect(m_jigRl, &QComboBox::activated, this, &CCorvaneEqCctView::OnJigRlSelected);
    connect(m_jigRl->lineEdit(), &QLineEdit::textEdited, this, &CCorvaneEqCctView::OnJigRlEdited);
    m_doc.RegisterView(static_cast<EqCctViewPort*>(this));
}

// Uses the same cast as the registration, so the document is given the same port pointer to
// remove.
CCorvaneEqCctView::~CCorvaneEqCctView() { m_doc.UnregisterView(static_cast<EqCctViewPort*>(this)); }

// Out-of-range values are clamped, not rejected: a data source of 9 becomes 4. Model 2 is kept
// even where the present mode lists two models; FillModelList then shows no selection.
void CCorvaneEqCctView::SetSelections(int deviceType, int model, int dataSource)
{
    m_deviceType = std::clamp(deviceType, 0, m_device->count() - 1);
    m_model = std::clamp(model, 0, 2);
    m_dataSource = std::clamp(dataSource, 0, 4);
    UpdateFromDocument();
}

// Returns 0.0 outside the row range. It consults neither resultsValid nor the result mask, so a
// caller that needs to know whether the number is meaningful must check those separately.
double CCorvaneEqCctView::Result(int index) const
{
    return index >= 0 && index < kEqCctRowCount ? m_fit.results[size_t(index)] : 0.0;
}

// For scale kind 0 the second value is the bottom itself; for kind 1 it is the step per division,
// so top 0, step 10 and 10 divisions give bottom -100. Any other kind returns false and leaves the
// outputs untouched.
bool CCorvaneEqCctView::AxisDefaultRange(int type, double& top, double& bottom, int& kind) const
{
    const AxisDefault& d = AxisDefaultFor(type, m_doc.invertRlDisplay != 0);
    if (d.scaleKind == 0) {
        top = d.top;
        bottom = d.second;
    } else if (d.scaleKind == 1) {
        top = d.top;
        bottom = d.top - m_doc.verticalDivisions * d.second;
    } else {
        return false;
    }
    kind = d.scaleKind;
    return true;
}

void CCorvaneEqCctView::UpdateFromDocument()
{
    m_device->setCurrentIndex(m_deviceType);
    m_source->setCurrentIndex(m_dataSource);
    const int left = lowestType(m_doc.leftDisplayMask);
    const int right = lowestType(m_doc.rightDisplayMask);
    // Defaults are loaded only when the type on an axis changes, so an autoscaled range survives a
    // refresh with the same type. With no type selected the old range stays.
    if (left != m_leftAxisType && left != -1)
        AxisDefaultRange(left, m_leftAxisTop, m_leftAxisBottom, m_leftScaleKind);
    if (right != m_rightAxisType && right != -1)
        AxisDefaultRange(right, m_rightAxisTop, m_rightAxisBottom, m_rightScaleKind);
    m_leftAxisType = left;
    m_rightAxisType = right;
    // Must follow the axis type assignments, because the arrays are looked up by those types.
    EnableControls();
    FillModelList();
    m_doc.eqCctRefitNeeded = 1;
    m_fit.resultsValid = false;
}

void CCorvaneEqCctView::EnableControls()
{
    m_leftArray = m_rightArray = m_leftSimArray = m_rightSimArray = nullptr;
    // Source 3 maps to store index 2. For source 0 the index is 0 but goes unused, since both
    // choices below then take the current scan.
    const size_t store = m_dataSource >= 1 && m_dataSource <= 4 ? size_t(m_dataSource - 1) : 0;
    DisplayArrays& source = m_dataSource != 0 ? m_doc.storeDisplayArrays[store] : m_doc.displayArrays;
    m_leftArray = arrayOf(source, m_leftAxisType);
    m_rightArray = arrayOf(source, m_rightAxisType);
    // Simulated traces come from the work arrays whichever data source is selected.
    m_leftSimArray = arrayOf(m_doc.workDisplayArrays, m_leftAxisType);
    m_rightSimArray = arrayOf(m_doc.workDisplayArrays, m_rightAxisType);
    m_instrumentMode = m_doc.instrumentMode;
    m_sourceDataSet = m_dataSource != 0 ? &m_doc.stores[store] : &m_doc.correctedScan;
    // The Rl entry can be edited only in transmission mode.
    m_jigRl->setEnabled(m_instrumentMode == kModeTransmission);
}

// Rebuilds the list for the present instrument mode and requests a new fit, since a mode change
// can alter which models apply.
void CCorvaneEqCctView::FillModelList()
{
    m_modelList->clear();
    const bool transmission = m_doc.instrumentMode == kModeTransmission;
    const std::span<const int> models = transmission ? std::span<const int>(kModelsTransmission)
                                                     : std::span<const int>(kModelsOther);
    for (int id : models)
        m_modelList->addItem(qtext(LoadText(id)));
    m_doc.eqCctRefitNeeded = 1;
    m_fit.resultsValid = false;
    // m_model itself is not changed here: model 2 with the two-row transmission list selects
    // nothing, and shows again once the longer list returns.
    m_modelList->setCurrentIndex(m_model < m_modelList->count() ? m_model : -1);
}

void CCorvaneEqCctView::OnDeviceChanged(int index)
{
    m_deviceType = index;
    m_doc.eqCctRefitNeeded = 1;
    m_fit.resultsValid = false;
    FillModelList();
}

void CCorvaneEqCctView::OnModelChanged(int index)
{
    m_model = index;
    // Shows the picture for the choice at once; a valid fit later replaces it with the picture
    // named in its own result.
    SetPicture(CrystalPictureName(m_model == kModelSixTerm ? CrystalPicture::SixTerm : CrystalPicture::WithC0));
    m_doc.eqCctRefitNeeded = 1;
    m_doc.markerPlacementPending = 1;
    m_fit.resultsValid = false;
    Redraw();
}

void CCorvaneEqCctView::OnSourceChanged(int index)
{
    m_dataSource = index;
    m_doc.eqCctRefitNeeded = 1;
    m_fit.resultsValid = false;
    // Points the cached arrays at the new source before Redraw, which paints immediately.
    EnableControls();
    Redraw();
}

// A text that is not a number sets 0 ohms.
void CCorvaneEqCctView::OnJigRlEdited(const QString& text)
{
    // Runs on each edit of the text, so the document follows the typing and a fit is requested
    // without waiting for Enter.
    m_doc.eqCctRefitNeeded = 1;
    m_doc.equivalentCircuitJigRl = cstrtod(text.toStdString().c_str());
    Redraw();
}

void CCorvaneEqCctView::OnJigRlSelected(int index)
{
    m_doc.eqCctRefitNeeded = 1;
    // Parses the row's text instead of a preset table, because an editable combo can gain rows: Qt
    // by default appends text confirmed with Enter.
    m_doc.equivalentCircuitJigRl = cstrtod(m_jigRl->itemText(index).toStdString().c_str());
    Redraw();
}

// repaint() paints before it returns when the widget is visible, so callers set their flags and
// fields first. On a hidden widget nothing is painted and a pending fit waits.
void CCorvaneEqCctView::Redraw() { repaint(); }

// The current scan needs processed points; a store needs its bit in storesShown, so source 3 tests
// bit 2, value 4.
bool CCorvaneEqCctView::FitDataPresent() const
{
    if (m_dataSource == 0)
        return m_doc.scanDataPresent && m_doc.processedPointCount > 0;
    return m_dataSource >= 1 && m_dataSource <= 4 && (m_doc.storesShown & (1 << (m_dataSource - 1)));
}

void CCorvaneEqCctView::Autoscale()
{
    if (FitDataPresent() && m_sourceDataSet) {
        const int n = m_sourceDataSet->pointCount;
        // While a scan is in progress more points may have been received than the data set's
        // count, so the larger number is used. The display arrays must hold at least that many
        // values.
        const int points = m_dataSource == 0 ? std::max(n, m_doc.pointsReceived) : n;
        auto scale = [&](const double* values, double& top, double& bottom) {
            // Ten points or fewer, or an axis without an array, leave that axis range as it was.
            if (n <= 10 || !values)
                return;
            double hi = -1e99, lo = 1e99;
            for (int i = 0; i < points; ++i) {
                hi = std::max(hi, values[i]);
                lo = std::min(lo, values[i]);
            }
            // A flat trace would give a range of zero height, and huge values mark data unfit for
            // scaling; both keep the old range.
            if (hi != lo && std::abs(hi) < 1e20 && lo < 1e20) {
                // Adds a tenth of the span on each side: values from 0 to 100 give a top of 110
                // and a bottom of -10.
                top = hi + (hi - lo) / 10.0;
                bottom = lo - (hi - lo) / 10.0;
            }
        };
        scale(m_leftArray, m_leftAxisTop, m_leftAxisBottom);
        scale(m_rightArray, m_rightAxisTop, m_rightAxisBottom);
    }
    Redraw();
}

// Collects the cached pointers and mode with the document's Rl. EnableControls must have run since
// the last change of source, axis type or mode, or the fit would read the earlier selection.
CrystalFitData CCorvaneEqCctView::FitInput() const
{
    CrystalFitData d;
    d.left = m_leftArray;
    d.right = m_rightArray;
    if (m_sourceDataSet) {
        d.pointCount = m_sourceDataSet->pointCount;
        d.start = m_sourceDataSet->start;
        d.stop = m_sourceDataSet->stop;
    }
    d.transmission = m_instrumentMode == kModeTransmission;
    d.dualDetector = m_instrumentMode == kModeDualDetector;
    d.jigRl = m_doc.equivalentCircuitJigRl;
    d.simulating = m_simulating;
    return d;
}

void CCorvaneEqCctView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Render(painter, width(), height(), false);
    // The fit is deferred to the event loop rather than run inside painting. m_fitQueued keeps
    // repeated paints from queueing it twice, and m_fitting keeps a paint that arrives during a
    // fit from queueing another.
    if (m_doc.eqCctRefitNeeded && !m_fitQueued && !m_fitting) {
        m_fitQueued = true;
        QTimer::singleShot(0, this, &CCorvaneEqCctView::RunPendingFit);
    }
}

void CCorvaneEqCctView::RunPendingFit()
{
    m_fitQueued = false;
    if (!m_doc.eqCctRefitNeeded || m_fitting)
        return;
    // Cleared before the fit, so a request made while it runs stays set and is picked up by the
    // closing Redraw. It is also cleared when there is no data, which stops repaints from queueing
    // endlessly.
    m_doc.eqCctRefitNeeded = 0;
    if (FitDataPresent() && m_deviceType == 0) {
        m_fitting = true;
        EnableControls();
        RunCrystalFit(m_model, FitInput(), m_fit, this);
        m_fitting = false;
        if (m_fit.resultsValid)
            SetPicture(CrystalPictureName(m_fit.picture));
    }
    // The simulating mark covers one fit only; FitInput has already passed it on.
    m_simulating = false;
    Redraw();
}

void CCorvaneEqCctView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlacePicture(width(), height());
}

// Opens for a request from the button or for the document's own search setting. CheckToolsClosed
// is evaluated last, only when the other conditions hold.
bool CCorvaneEqCctView::RefinementGateOpen()
{
    const bool running = m_doc.repetitiveScanRunning || m_doc.singleScanRunning || m_doc.calibrationInProgress;
    return (m_refineRequested || m_doc.searchBetterEqCctSolution) && !running && m_doc.CheckToolsClosed(false);
}

// Shows the dialog over the caller's records. m_dialogRunner, when set, takes the place of the
// modal exec, as it does for the log label dialog.
void CCorvaneEqCctView::Refine(std::span<EqCctRefineRecord> records)
{
    CDialogRefineEqCct dialog(this, m_doc, records, m_dataSource, m_leftAxisType, m_rightAxisType);
    if (m_dialogRunner)
        m_dialogRunner(dialog);
    else
        dialog.exec();
}

// Saves the display selection and switches to the one the six-term refinement works on. On false
// nothing was saved, so EndSixTermRefinement must be called only after true.
bool CCorvaneEqCctView::BeginSixTermRefinement()
{
    const int mode = m_doc.instrumentMode;
    // Also proves the mode a valid index into viewData, which the next two methods use without
    // checking.
    if (mode < 0 || size_t(mode) >= m_doc.viewData.size() || mode == kModeDualDetector)
        return false;
    DisplaySelectionRecord& r = m_doc.viewData[size_t(mode)];
    m_savedDisplay = {r.leftQuantity, r.rightQuantity, m_leftAxisType, m_rightAxisType,
                      r.leftSelection,  r.rightSelection, m_doc.displayedTypes};
    // Reflection is switched to Gp and Bp; the other accepted mode keeps the quantities already in
    // its record.
    if (mode == kModeReflection) {
        r.leftQuantity = kQuantityGp;
        r.rightQuantity = kQuantityBp;
        r.leftSelection = FlagSet128::bit(kQuantityGp);
        r.rightSelection = FlagSet128::bit(kQuantityBp);
        m_doc.displayedTypes = FlagSet128::bit(kQuantityGp).Or(FlagSet128::bit(kQuantityBp));
    }
    m_leftAxisType = r.leftQuantity;
    m_rightAxisType = r.rightQuantity;
    EnableControls();
    return true;
}

// Second stage, after BeginSixTermRefinement: the right axis changes to AngZs while the left
// record stays as it was. It saves nothing, so the end step still restores the user's original
// selection.
void CCorvaneEqCctView::SixTermPhaseDisplay()
{
    DisplaySelectionRecord& r = m_doc.viewData[size_t(m_doc.instrumentMode)];
    r.rightQuantity = kQuantityAngZs;
    r.rightSelection = FlagSet128::bit(kQuantityAngZs);
    m_doc.displayedTypes = FlagSet128::bit(kQuantityAngZs).Or(FlagSet128::bit(kQuantityGp));
    m_rightAxisType = kQuantityAngZs;
    EnableControls();
}

// Restores into the record of the current instrument mode, so the mode must not change between
// begin and end. The view's axis types are restored separately because they can differ from the
// record's.
void CCorvaneEqCctView::EndSixTermRefinement()
{
    DisplaySelectionRecord& r = m_doc.viewData[size_t(m_doc.instrumentMode)];
    r.leftQuantity = m_savedDisplay.left;
    r.rightQuantity = m_savedDisplay.right;
    r.leftSelection = m_savedDisplay.leftSelection;
    r.rightSelection = m_savedDisplay.rightSelection;
    m_doc.displayedTypes = m_savedDisplay.displayed;
    m_leftAxisType = m_savedDisplay.viewLeft;
    m_rightAxisType = m_savedDisplay.viewRight;
    EnableControls();
}

// Drops the button's request only; searchBetterEqCctSolution is left set and can open the gate
// again.
void CCorvaneEqCctView::RefinementFinished()
{
    m_refineRequested = false;
    m_doc.PostAutomationCompletion();
}

void CCorvaneEqCctView::OnRefineResult()
{
    UiServices* ui = m_doc.Context().ui;
    if (m_doc.repetitiveScanRunning || m_doc.singleScanRunning || m_doc.calibrationInProgress) {
        if (ui)
            ui->ShowMessage(kMsgScanInProgress, kMbOk);
        return;
    }
    if (!m_doc.CheckToolsClosed(true))
        return;
    // Does not refine here: it requests a fit and marks the refinement, both before Redraw,
    // because the paint it triggers reads the refit flag at once.
    m_doc.eqCctRefitNeeded = 1;
    m_refineRequested = true;
    Redraw();
}

// Valid results and a chosen log file; without a file it says so.
bool CCorvaneEqCctView::readyToLog() const
{
    if (!m_fit.resultsValid)
        return false;
    if (!m_logFileName.empty())
        return true;
    if (UiServices* ui = m_doc.Context().ui)
        ui->ShowMessage(kMsgNoLogFile, kMbOk);
    return false;
}

void CCorvaneEqCctView::OnLogResultsButton()
{
    // Checked before the dialog opens, so the user is not asked for a label that cannot be logged.
    if (!readyToLog())
        return;
    std::string label;
    CDialogLogNumber dialog(this, &m_doc.autonumberLogEntries, &label, &m_doc.lastLogNumber);
    const int result = m_dialogRunner ? m_dialogRunner(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return; // a cancelled label logs nothing
    LogResults(label);
}

// Can be called without the dialog, hence its own readiness check. The mask goes along with the
// results, and a failed append is reported with the file name when a UI is available.
void CCorvaneEqCctView::LogResults(const std::string& text)
{
    if (!readyToLog())
        return;
    UiServices* ui = m_doc.Context().ui;
    std::string error;
    if (!AppendEqCctLog(m_logFileName, text, m_fit.results, m_fit.resultMask, &error) && ui)
        ui->ShowMessageText(m_logFileName + ": " + error, kMbOk | kMbIconError);
}

void CCorvaneEqCctView::OnChooseLogFile()
{
    UiServices* ui = m_doc.Context().ui;
    if (!ui)
        return;
    FileChoice choice{"CSV Data Set (*.csv)|*.csv|All Files (*.*)|*.*||", "csv", ""};
    // Cancelling or an empty name keeps the log file chosen earlier.
    if (auto name = ui->ChooseSaveFile(choice); name && !name->empty())
        m_logFileName = *name;
}

// The fitted crystal as network simulation slot 1: Rm, Lm, Cm in the series path, C0 across the ports;
// the reflection jig is grounded at port 2, the transmission jig terminates in Rl.
void CCorvaneEqCctView::OnSimulate()
{
    if (!m_fit.resultsValid)
        return;
    CalcSlots& slots = m_doc.calcSlots;
    // Slots after the first are emptied so that earlier simulation settings do not mix with the
    // fitted crystal.
    for (size_t k = 1; k < slots.size(); ++k)
        slots[k].type = kSlotNone;
    TraceCalcSlot& slot = slots[0];
    slot.type = kSlotLadder;
    slot.storeSource = 0;
    slot.scanSource = 0;
    slot.storeNumber = 0;
    // Cleared first, so a result whose mask bit is unset leaves its position at the default
    // component instead of an old value.
    slot.components.fill(CalcComponent{});
    auto valid = [this](int row) { return (m_fit.resultMask >> row) & 1u; };
    if (valid(kRowRm))
        slot.components[1] = {kComponentResistor, m_fit.results[kRowRm]};
    // Slot inductances are the result times 1e6 and capacitances times 1e12: 0.01 is stored as
    // 10000, and 2.5e-12 as 2.5.
    if (valid(kRowLm))
        slot.components[3] = {kComponentInductor, m_fit.results[kRowLm] * 1e6};
    if (valid(kRowCm))
        slot.components[5] = {kComponentCapacitor, m_fit.results[kRowCm] * 1e12};
    if (m_doc.instrumentMode == kModeReflection)
        slot.components[6] = {kComponentResistor, 0.0};
    else
        m_doc.simulationPortImpedance = m_doc.equivalentCircuitJigRl;
    if (valid(kRowC0))
        slot.components[7] = {kComponentCapacitor, m_fit.results[kRowC0] * 1e12};
    m_doc.showSimulationData = 1;
    // Set before the recompute, so a fit started from within it already counts as simulating;
    // RunPendingFit clears the mark, which is why it is set again at the end.
    m_simulating = true;
    // An available simulation port reloads the slots from the document; otherwise the slots are
    // initialised here before ApplySettings recomputes with them.
    if (NetworkSimulationPort* simulation = m_doc.GetNetworkSimulation()) {
        simulation->LoadFromDocument();
    } else {
        m_doc.InitCalcSlots();
        m_doc.ApplySettings(true, true);
    }
    // The fit the recompute asked for runs after this, from the event loop: it keeps the results too.
    m_simulating = m_doc.eqCctRefitNeeded != 0;
}

// Returns true when the command was handled. HasCommandHandler must list the same ids as this
// switch.
bool CCorvaneEqCctView::OnCommand(int id)
{
    switch (id) {
    case kCmdFilePrint: PrintCommand(true); return true;
    case kCmdFilePrintDirect: PrintCommand(false); return true;
    case kCmdFilePrintPreview: PrintPreview(); return true;
    default: return false;
    }
}

bool CCorvaneEqCctView::HasCommandHandler(int id) const
{
    return id == kCmdFilePrint || id == kCmdFilePrintDirect || id == kCmdFilePrintPreview;
}

} // namespace corvane
