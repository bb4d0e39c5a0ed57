// The graph view's commands: the context menus of the rectangular (163) and circular (164) charts,
// the id-to-handler table, and the handlers that open the axis, cursor and label dialogs.

#include "corvane/ui/graph/CCorvaneView.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/DocumentWindowsPort.h"
#include "corvane/document/LeftViewPort.h"
#include "corvane/document/MainFramePort.h"
#include "corvane/ui/dialogs/CDialogConfigureTDR.h"
#include "corvane/ui/dialogs/CDialogCursors.h"
#include "corvane/ui/dialogs/CDialogSetDisplayFrequencies.h"
#include "corvane/ui/dialogs/CDialogSetFreqAxis.h"
#include "corvane/ui/dialogs/CEditNotes.h"
#include "corvane/ui/dialogs/CEditTraceLabels.h"
#include "corvane/ui/dialogs/CSetAxesDialog.h"
#include "corvane/ui/graph/markers/MarkerPoint.h"

#include <QAction>
#include <QMenu>

#include <functional>
#include <map>

namespace corvane {

namespace {

// Marker-unit command ids by marker (row) and unit (column).
constexpr int kUnitCommands[kMarkerCount][7] = {
    {32857, 32851, 32852, 32858, 32859, 32860, 32861}, {32862, 32863, 32864, 32865, 32866, 32867, 32868},
    {32869, 32870, 32871, 32872, 32873, 32874, 32875}, {32876, 32877, 32878, 32879, 32880, 32881, 32882},
    {32883, 32884, 32885, 32886, 32887, 32888, 32889}, {32890, 32891, 32892, 32893, 32894, 32895, 32896},
    {32970, 32952, 32955, 32973, 32976, 32979, 32982}, {32971, 32953, 32956, 32974, 32977, 32980, 32983},
    {32972, 32954, 32957, 32975, 32978, 32981, 32984},
};
// Same column order as kUnitCommands; the column number is also the unit value stored for a
// marker.
const char* const kUnitTexts[7] = {"|rho|, <rho", "Rs, Xs", "Rp, Xp", "Rs, Cs", "Rs, Ls", "Rp, Cp", "Rp, Lp"};
constexpr int kModifyMarkerUnitsPosition = 8;

// Toolbar buttons that mirror the locks.
constexpr int kLockScanButton = 32905, kLockLeftButton = 32906, kLockRightButton = 32907;

// One menu row; for a separator the text is not read.
struct MenuEntry {
    int id; // 0 separator
    const char* text;
};
// Ids that have no entry in handlers() and no case in OnCommand, such as 32801 or 32993, are
// passed on to the document when chosen.
const MenuEntry kRectangularMenu[] = {
    {32795, "Set Frequency Axis"}, {32794, "Set Vertical Axis"}, {32791, "Lock Frequency Axis"},
    {32787, "Lock Left Vertical Axis"}, {32790, "Lock Right Vertical Axis"}, {32793, "Log Frequency Scale"},
    {32809, "Log Vertical Scale"}, {0, nullptr}, {32817, "Lock Scan to Display"},
    {32814, "Set Scan to current frequencies"}, {32927, "Set Display to current scan freq."},
    {32792, "Bring Manual Markers Onscreen"}, {0, nullptr}, {32820, "Put Horizontal Cursor 1 here"},
    {32822, "Put Horizontal Cursor 2 here"}, {32823, "Put Horizontal Cursor 3 here"},
    {32821, "Put Vertical Cursor 1 here"}, {32824, "Put Vertical Cursor 2 here"}, {32825, "Put Vertical Cursor 3 here"},
    {32826, "Hide Horizontal Cursors"}, {32827, "Hide Vertical Cursors"}, {32828, "Hide All Cursors"},
    {32819, "Edit Cursors"}, {0, nullptr}, {32815, "Edit Trace Labels"}, {32897, "Reset Screen Label Positions"},
    {32800, "Show Print Notes Dialog"}, {32920, "Show Marker Measurements"}, {32997, "Hide Markers"},
    {32944, "Configure TDR"}, {32810, "Copy Image to Clipboard"}, {0, nullptr}, {32801, "Clear Reverse Scan Data"},
    {32796, "Clear All Scan Data"}, {32993, "Open Trace Average Dialog"},
};
// Entries before position 8 ("Modify Marker Units") and after it.
const MenuEntry kPolarMenuHead[] = {
    {32794, "Set Radial Axis"}, {32787, "Lock Radial Axis"}, {32809, "Log Vertical Scale"},
    {32817, "Lock Scan to Display"}, {32814, "Set Scan to current frequencies"}, {32792, "Bring Manual Markers Onscreen"},
    {32815, "Edit Trace Labels"}, {32897, "Reset Screen Label Positions"},
};
const MenuEntry kPolarMenuTail[] = {
    {32998, "Hide Markers"}, {32920, "Show Marker Measurements"}, {32800, "Show Print Notes Dialog"},
    {32810, "Copy Image to Clipboard"}, {0, nullptr}, {33001, "Zoom in (CTRL +)"}, {33002, "Zoom out (CTRL - )"},
    {33006, "Zoom reset"}, {0, nullptr}, {32801, "Clear Reverse Scan Data"}, {32796, "Clear All Scan Data"},
    {32993, "Open Trace Average Dialog"},
};

// N is deduced from the array, so the tables need no end marker; a zero id is a separator, not the
// end.
template <size_t N> void addEntries(QMenu* menu, const MenuEntry (&entries)[N])
{
    for (const MenuEntry& e : entries) {
        if (!e.id) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(QString::fromLatin1(e.text));
        // The id stored here is what PrepareContextMenu reads back for check marks and for
        // routing. A separator carries no data, so its toInt() gives 0, which is no command.
        a->setData(e.id);
        a->setObjectName(QString::number(e.id));
    }
}

using Handler = std::function<void(CCorvaneView&)>;

// Builds the id table on the first call and keeps it for the life of the program. The handlers
// receive the view as an argument and capture none, so one table serves every view.
const std::map<int, Handler>& handlers()
{
    static const std::map<int, Handler> table = [] {
        std::map<int, Handler> t{
            {32792, [](CCorvaneView& v) { v.OnBringMarkersOnscreen(); }},
            {32791, [](CCorvaneView& v) { v.SetLockFrequencyAxis(-1); }},
            {32787, [](CCorvaneView& v) { v.SetLockLeftAxis(-1); }},
            {32790, [](CCorvaneView& v) { v.SetLockRightAxis(-1); }},
            {32793, [](CCorvaneView& v) { v.OnLogFrequencyScale(); }},
            {32794, [](CCorvaneView& v) { v.OnSetVerticalAxis(); }},
            {32795, [](CCorvaneView& v) { v.OnSetFrequencyAxis(); }},
            {32800, [](CCorvaneView& v) { v.OnShowPrintNotes(); }},
            {32809, [](CCorvaneView& v) { v.SetLogVerticalScale(-1); }},
            {32810, [](CCorvaneView& v) { v.Core().Doc().OnEditCopy(); }},
            {32812, [](CCorvaneView& v) { v.Core().Doc().OnEditCopy(); }},
            {32814, [](CCorvaneView& v) { v.OnSetScanToDisplay(); }},
            {32815, [](CCorvaneView& v) { v.OnEditTraceLabels(); }},
            {32816, [](CCorvaneView& v) { v.OnEditTraceLabels(); }},
            {32817, [](CCorvaneView& v) { v.OnLockScanToDisplay(); }},
            {32819, [](CCorvaneView& v) { v.OnEditCursors(); }},
            {32820, [](CCorvaneView& v) { v.PutHorizontalCursor(0); }},
            {32822, [](CCorvaneView& v) { v.PutHorizontalCursor(1); }},
            {32823, [](CCorvaneView& v) { v.PutHorizontalCursor(2); }},
            {32821, [](CCorvaneView& v) { v.PutVerticalCursor(0); }},
            {32824, [](CCorvaneView& v) { v.PutVerticalCursor(1); }},
            {32825, [](CCorvaneView& v) { v.PutVerticalCursor(2); }},
            {32897, [](CCorvaneView& v) { v.OnResetLabelPositions(); }},
            {32920, [](CCorvaneView& v) { v.OnShowMarkerMeasurements(); }},
            {32924, [](CCorvaneView& v) { v.OnShowMarkerMeasurements(); }},
            {32944, [](CCorvaneView& v) { v.OnConfigureTdr(); }},
            {32997, [](CCorvaneView& v) { v.Core().Doc().OnHideMarkers(); }},
            {32998, [](CCorvaneView& v) { v.Core().Doc().OnHideMarkers(); }},
            {33001, [](CCorvaneView& v) { v.OnZoomIn(); }},
            {33002, [](CCorvaneView& v) { v.OnZoomOut(); }},
            {57607, [](CCorvaneView& v) { v.PrintCommand(true); }},
            {57608, [](CCorvaneView& v) { v.PrintCommand(false); }},
            {57609, [](CCorvaneView& v) { v.PrintPreview(); }},
        };
        // Adds one handler for each marker and unit. 32873 stands in row 2, column 4, so it gives
        // the third marker the unit "Rs, Ls". m and u are captured by value because the loop
        // variables are gone when a handler runs.
        for (int m = 0; m < kMarkerCount; ++m)
            for (int u = 0; u < 7; ++u)
                t[kUnitCommands[m][u]] = [m, u](CCorvaneView& v) { v.OnMarkerUnits(m, u); };
        return t;
    }();
    return table;
}

} // namespace

bool CCorvaneView::HasCommandHandler(int id) const { return handlers().count(id) != 0; }

// The cursor commands 32826-32828 are folded in here; everything else goes through the table.
bool CCorvaneView::OnCommand(int id)
{
    // HideCursors is private, so the lambdas of the table, which are outside the class, could not
    // call it; its three ids are answered here.
    switch (id) {
    case 32826: HideCursors(true, false); return true;
    case 32827: HideCursors(false, true); return true;
    case 32828: HideCursors(true, true); return true;
    default: break;
    }
    const auto it = handlers().find(id);
    // False tells the caller that the id is not the view's, and the context menu then offers it to
    // the document.
    if (it == handlers().end())
        return false;
    it->second(*this);
    return true;
}

// Zeroes field24 of every cursor in the chosen groups, leaves their other fields as they are and
// redraws once at the end.
void CCorvaneView::HideCursors(bool horizontal, bool vertical)
{
    for (size_t i = 0; i < kCursorCount; ++i) {
        if (horizontal)
            m_doc.horizontalCursors[i].field24 = 0;
        if (vertical)
            m_doc.verticalCursors[i].field24 = 0;
    }
    Redraw();
}

// Both numbers count from 0. The command table supplies them in range; any other caller must keep
// marker below kMarkerCount, as it is used as an index without a check.
void CCorvaneView::OnMarkerUnits(int marker, int unit)
{
    m_layers.MarkerUnits()[size_t(marker)] = unit;
    m_doc.markerPlacementPending = 1;
    Redraw();
}

// Builds the menu for the chart now shown from the current state. Each call deletes the menu of
// the call before, so a caller must not keep the returned pointer; the view owns it.
QMenu* CCorvaneView::PrepareContextMenu()
{
    const GraphViewState& s = m_core.State();
    delete m_contextMenu;
    m_contextMenu = new QMenu(this);
    if (s.polarDisplay) {
        addEntries(m_contextMenu, kPolarMenuHead);
        QMenu* units = m_contextMenu->addMenu(QStringLiteral("Modify Marker Units"));
        for (int m = 0; m < kMarkerCount; ++m) {
            QMenu* sub = units->addMenu(QStringLiteral("Marker ") + QString::number(m + 1));
            for (int u = 0; u < 7; ++u) {
                QAction* a = sub->addAction(QString::fromLatin1(kUnitTexts[u]));
                // QMenu passes triggered from a submenu up to the menu it hangs from, so the
                // single connection on the context menu receives these ids too.
                a->setData(kUnitCommands[m][u]);
                a->setObjectName(QString::number(kUnitCommands[m][u]));
                a->setCheckable(true);
                // The marker's stored unit gets the mark, so at most one of the seven is checked.
                a->setChecked(m_layers.MarkerUnits()[size_t(m)] == u);
            }
        }
        // The submenu appears on both circular charts but can be opened only on the Smith chart.
        units->setEnabled(s.smithChart);
        addEntries(m_contextMenu, kPolarMenuTail);
    } else {
        addEntries(m_contextMenu, kRectangularMenu);
    }
    // Check states by command id. One map serves both menus, as ids that are not in the menu just
    // built are never looked up; 32997 and 32998 are the two menus' ids for the same flag.
    const std::map<int, bool> checks{
        {32791, s.frequencyAxisLocked}, {32790, m_doc.lockRightAxis != 0}, {32787, m_doc.lockLeftAxis != 0},
        {32793, s.logFrequencyAxis},    {32809, s.logVertical},            {32817, m_doc.lockDisplayToScan != 0},
        {32997, m_doc.hideMarkers != 0}, {32998, m_doc.hideMarkers != 0},
    };
    // actions() returns the top level only, so the unit entries keep the marks set above.
    for (QAction* a : m_contextMenu->actions()) {
        const auto it = checks.find(a->data().toInt());
        if (it != checks.end()) {
            // Qt flips the mark of a checkable action on a click, but that changes only the
            // action; the next build reads the real state again.
            a->setCheckable(true);
            a->setChecked(it->second);
        }
    }
    // A chosen command goes through the same routing as the view's own: here, then the document.
    connect(m_contextMenu, &QMenu::triggered, this, [this](QAction* a) {
        const int id = a->data().toInt();
        if (!OnCommand(id))
            m_doc.OnCommand(id);
    });
    return m_contextMenu;
}

// Moves each enabled, manually placed marker to the middle of the displayed range. With a display
// from 100 to 300 it lands on 200, wherever it was before, even if it was already visible.
void CCorvaneView::OnBringMarkersOnscreen()
{
    for (int i = 0; i < kMarkerCount; ++i) {
        MarkerRecord& m = m_doc.markers[size_t(i)];
        if (!m.enabled || m.placement != kManual)
            continue;
        // The span is chosen marker by marker: one on a time axis takes the middle of the TDR
        // times, the others the middle of the display frequencies.
        m.frequency = m_layers.Points()[size_t(i)].TimeAxis
                          ? (m_doc.tdrDisplayStartTime + m_doc.tdrDisplayEndTime) / 2.0
                          : (m_doc.displayStartFreq + m_doc.displayStopFrequency) / 2.0;
    }
    m_doc.markerPlacementPending = 1;
    Redraw();
}

void CCorvaneView::OnSetVerticalAxis()
{
    const GraphViewState& s = m_core.State();
    // The dialog gets the addresses of the document's own fields and writes them itself on OK, so
    // the result of RunDialog is not needed. Everything after it runs on Cancel as well.
    CSetAxesDialog dialog(this, &m_doc.leftAxisTop, &m_doc.leftAxisBottom, &m_doc.rightAxisTop, &m_doc.rightAxisBottom,
                          &m_doc.lockLeftAxis, &m_doc.lockRightAxis, &m_doc.leftAxisDecimalPoints,
                          &m_doc.rightAxisDecimalPoints, s.leftAxisType >= 0, s.rightAxisType >= 0 && !s.polarDisplay,
                          s.polarDisplay);
    RunDialog(dialog);
    m_doc.markerPlacementPending = 1;
    m_core.UpdateLogAxisLimits();
    // A linear polar chart has its centre at 0, so a bottom entered in the dialog is replaced.
    // This comes after UpdateLogAxisLimits so that the zeros are the last values written.
    if (m_core.State().polarLinear)
        m_doc.leftAxisBottom = m_doc.rightAxisBottom = 0.0;
    // The locks can change in the dialog, so the toolbar buttons are brought back in line with
    // them.
    if (MainFramePort* frame = m_doc.GetMainFrame()) {
        frame->SetToolbarButtonChecked(kLockLeftButton, m_doc.lockLeftAxis != 0);
        frame->SetToolbarButtonChecked(kLockRightButton, m_doc.lockRightAxis != 0);
    }
    Redraw();
}

// Edits the horizontal range in one of two ways. With the display locked to the scan, the new
// range goes to both and can be carried into the scan settings; without the lock only the display
// range changes.
void CCorvaneView::OnSetFrequencyAxis()
{
    CCorvaneDoc& d = m_doc;
    const bool tdr = d.tdrEnableFlags != 0;
    if (d.lockDisplayToScan) {
        // start and stop are copies, so a range that is refused below leaves the document's range
        // alone. The scan mode, decimals, divisions and TDR times are passed as the document's own
        // fields and are not covered by that check.
        double start = d.scanStart;
        double stop = d.scanStop;
        uint8_t alsoUpdate = 0;
        CDialogSetFreqAxis dialog(this, d.markers, &start, &stop, &alsoUpdate, &d.frequencyScanMode,
                                  &d.freqAxisDecimalsLinear, &d.freqAxisDecimalsLog, &d.showFreqPerDiv, &d.traceSteps,
                                  &d.horizontalDivisions, &d.tdrDisplayStartTime, &d.tdrDisplayEndTime, tdr);
        // The range is taken only if it lies within the first calibration term set, both ends
        // included. Otherwise the display and scan limits stay as they were.
        if (RunDialog(dialog) && stop <= d.calibration.termSets[0].stop && start >= d.calibration.termSets[0].start) {
            d.displayStartFreq = d.scanStart = start;
            d.displayStopFrequency = d.scanStop = stop;
            d.markerPlacementPending = 1;
            if (alsoUpdate) {
                const double span = stop - start;
                // Expresses the new range in the terms of the current scan mode. From 100 to 300,
                // mode 0 gets centre 200 and span 200; mode 5 with 10 divisions gets centre 200
                // and 20 per division; mode 6 with 400 steps gets start 100 and 0.5 per step.
                // Modes without a case keep their settings.
                switch (d.frequencyScanMode) {
                case 0: d.centreFrequency = (start + stop) / 2.0, d.spanFrequency = span; break;
                case 1: d.startFrequency = start, d.stopFrequency = stop; break;
                case 4: d.centreFrequency = (start + stop) / 2.0, d.freqPerStep = span / d.traceSteps; break;
                case 5: d.centreFrequency = (start + stop) / 2.0, d.freqPerDivision = span / d.horizontalDivisions; break;
                case 6: d.startFrequency = start, d.freqPerStep = span / d.traceSteps; break;
                case 7: d.startFrequency = start, d.freqPerDivision = span / d.horizontalDivisions; break;
                default: break;
                }
                d.ShowScanBar();
                d.ReadScanBar();
            }
        }
        // Runs after a cancelled or refused entry too.
        d.MapCalibrationToScan();
    } else {
        double start = d.displayStartFreq;
        double stop = d.displayStopFrequency;
        CDialogSetDisplayFrequencies dialog(this, &start, &stop, &d.freqAxisDecimalsLinear, &d.freqAxisDecimalsLog,
                                            &d.showFreqPerDiv, &d.tdrDisplayStartTime, &d.tdrDisplayEndTime, tdr);
        // Both ends must lie within the document's display limits and stop must be above start, so
        // an empty range is refused. As above, only start and stop are held back by this test.
        if (RunDialog(dialog) && start >= d.displayLowFrequencyLimit && stop > start &&
            stop <= d.displayHighFrequencyLimit) {
            d.displayStartFreq = start;
            d.displayStopFrequency = stop;
        }
    }
    Redraw();
}

// On OK the settings tree shows the new TDR state, then the document recomputes.
void CCorvaneView::OnConfigureTdr()
{
    // The dialog works on the document itself; Cancel returns before the tree and the settings are
    // touched.
    CDialogConfigureTDR dialog(this, &m_doc);
    if (!RunDialog(dialog))
        return;
    if (LeftViewPort* tree = m_doc.GetLeftView())
        tree->RefreshTree();
    m_doc.ApplySettings(true, true);
}

// Opens the notes window without blocking. The window is created on first use and found again
// among the view's children later, so closing and reopening it does not bind it twice as long as
// the object still exists.
void CCorvaneView::OnShowPrintNotes()
{
    auto* notes = findChild<CEditNotes*>();
    if (!notes) {
        notes = new CEditNotes(this);
        // Gives it a window of its own although the view stays its parent, which is where
        // findChild looks and what deletes it.
        notes->setWindowFlag(Qt::Window);
        // The window holds on to these addresses after this method returns, so the document has to
        // outlive it.
        notes->BindToDocument(&m_doc.headerText, &m_doc.printNotesBody, &m_doc.footerText, &m_doc.putDateInHeader,
                              &m_doc.putDateInFooter);
    }
    notes->showNormal();
}

void CCorvaneView::OnSetScanToDisplay()
{
    CCorvaneDoc& d = m_doc;
    d.markerPlacementPending = 1;
    // Copies the displayed range into the scan settings. With 100 to 300 on display, mode 0 gets
    // span 200 and centre 200, and modes 1 to 3 get start 100 and stop 300.
    switch (d.frequencyScanMode) {
    case 0:
        d.spanFrequency = d.displayStopFrequency - d.displayStartFreq;
        d.centreFrequency = (d.displayStartFreq + d.displayStopFrequency) / 2.0;
        break;
    case 1:
    case 2:
    case 3:
        // Modes 2 and 3 become mode 1, the one that is described by a start and a stop frequency.
        d.frequencyScanMode = 1;
        d.startFrequency = d.displayStartFreq;
        d.stopFrequency = d.displayStopFrequency;
        break;
    // Other modes keep their frequencies, but the calls below still run.
    default: break;
    }
    d.ShowScanBar();
    d.ReadScanBar();
    d.MapCalibrationToScan();
    Redraw();
}

void CCorvaneView::OnLockScanToDisplay()
{
    m_doc.lockDisplayToScan = m_doc.lockDisplayToScan ? 0 : 1;
    // Switching the lock on pulls the display to the scan range at once. Switching it off leaves
    // the display where it is, so there is nothing to redraw.
    if (m_doc.lockDisplayToScan) {
        m_doc.displayStartFreq = m_doc.scanStart;
        m_doc.displayStopFrequency = m_doc.scanStop;
        Redraw();
    }
    // The button is set in both directions, and only when there is a main frame.
    if (MainFramePort* frame = m_doc.GetMainFrame())
        frame->SetToolbarButtonChecked(kLockScanButton, m_doc.lockDisplayToScan != 0);
}

void CCorvaneView::OnEditTraceLabels()
{
    CEditTraceLabels dialog(this, m_doc);
    // The result is not used: the view is redrawn after Cancel as well.
    RunDialog(dialog);
    Redraw();
}

void CCorvaneView::OnEditCursors()
{
    CDialogCursors dialog(this, m_doc);
    RunDialog(dialog);
    Redraw();
}

void CCorvaneView::OnShowMarkerMeasurements()
{
    m_doc.ShowMarkerMeasurements();
    // Marker placement is requested before the redraw at the end, which goes through the document
    // instead of this view's own Redraw.
    m_doc.markerPlacementPending = 1;
    if (DocumentWindowsPort* windows = m_doc.GetWindows())
        windows->ShowWindow(DocumentWindowsPort::Window::MarkerMeasurement, true);
    m_doc.RedrawActiveView();
}

// A runner set by SetDialogRunner replaces exec() and returns true for OK. The callers keep their
// dialogs on the stack, so it must be finished with the dialog when it returns and must not store
// the reference.
bool CCorvaneView::RunDialog(IdDialog& dialog) { return m_dialogRunner ? m_dialogRunner(dialog) : dialog.exec() == QDialog::Accepted; }

} // namespace corvane
