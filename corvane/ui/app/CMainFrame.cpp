// The main frame's construction, its bars and panes, its own commands, close, show and file drops.

#include "corvane/ui/app/CMainFrame.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/LeftViewPort.h"
#include "corvane/document/ScanBarFormat.h"
#include "corvane/document/automation/DocumentOperations.h"
#include "corvane/res/menus/MainFrameTables.h"
#include "corvane/ui/app/DialogBars.h"
#include "corvane/ui/base/ActionSet.h"
#include "corvane/ui/base/BarState.h"
#include "corvane/ui/base/ControlIds.h"
#include "corvane/ui/graph/DocumentMarkerServices.h"
#include "corvane/ui/graph/markers/CMarkerMeasurementDialog.h"
#include "corvane/ui/tools/CDialogNetworkSimulationControl.h"
#include "platform/base/Log.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QScreen>
#include <QToolBar>
#include <QUrl>

namespace corvane {

namespace {

enum FrameCommand : int {
    kFileClose = 57602,
    kHelpIndex = 57667,
    kHelp = 57670,
    kContextHelp = 57669,
    kDefaultHelp = 57671,
    kNextPane = 57680,
    kPreviousPane = 57681,
    kViewToolbar = 59392,
    kViewStatusBar = 59393,
    kSecondaryToolbar = 32919,
    kFullScreen = 32928,
    kFullScreenKey = 32931,
    kLeaveFullScreen = 32929,
    kRectangular = 32985,
    kPolar = 32987,
    kReport = 32988,
    kEqCct = 32989,
    kDisplayTypeToolbar = 32990,
};

constexpr int kMainToolbarId = 59392; // the frame's first toolbar id; its buttons come from table 128
constexpr int kSecondaryToolbarId = 225;
constexpr int kDisplayTypeToolbarId = 244;
constexpr int kScanBarId = 103;
constexpr int kButtonBarId = 143;
constexpr int kAnalyserBarId = 236;
// The first window's size, when the screen has room for it.
constexpr QSize kFirstSize(1100, 720);

constexpr int kPaneScanTime = 390;
constexpr int kPaneProgress = 355;
constexpr int kPaneSampleMode = 354;
constexpr int kProgressControlId = 1;

// Buttons that are enabled only while a command target handles their id (the analyser bar's "Track"
// box follows the document's analyser configuration instead).
constexpr int kHandledButtons[] = {kIdcRepetitiveScan, kIdcSingleScan, kIdcCalibrate, kIdcAutoscale, kIdcMarkers};

bool isFrameCommand(int id)
{
    switch (id) {
    case kFileClose:
    case kHelpIndex:
    case kHelp:
    case kContextHelp:
    case kDefaultHelp:
    case kNextPane:
    case kPreviousPane:
    case kViewToolbar:
    case kViewStatusBar:
    case kSecondaryToolbar:
    case kFullScreen:
    case kFullScreenKey:
    case kLeaveFullScreen:
    case kRectangular:
    case kPolar:
    case kReport:
    case kEqCct:
    case kDisplayTypeToolbar:
        return true;
    default:
        return false;
    }
}

} // namespace

CMainFrame::CMainFrame(CCorvaneDoc& doc, DocumentOperations& ops, CommandRouter& router, Setup setup)
    : m_doc(doc), m_ops(ops), m_router(router), m_setup(std::move(setup))
{
    setWindowTitle(qtext(m_setup.title));
    setAcceptDrops(true);
    createMenusAndToolbars();
    createStatusBar();
    createSplitter();
    RestoreBarState(*this, m_setup.applicationName);
    resize(kFirstSize);

    m_router.setTarget(CommandRouter::Frame, this);
    m_doc.RegisterMainFrame(this);
    m_doc.RegisterWindows(this);
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, [this] { updateActiveView(); });
    updateActiveView();
    UpdateCommandStates();
}

// The base destructor hides the window and moves the focus: nothing may route into this frame then.
CMainFrame::~CMainFrame()
{
    disconnect(m_focusConnection);
    qDeleteAll(findChildren<FocusOutNotifier*>());
    if (m_markerMeasurements) {
        m_doc.UnregisterToolWindow(m_markerMeasurements.data());
        delete m_markerMeasurements.data(); // before the services it borrows
    }
    delete m_networkSimulation.data();   // unregisters itself
    m_doc.UnregisterWindows(this);
    m_doc.UnregisterMainFrame(this);
    m_router.removeTarget(this);
    if (auto* t = dynamic_cast<CommandTarget*>(m_rightPane))
        m_router.removeTarget(t);
    m_router.removeTarget(&m_treeCommands);
}

void CMainFrame::createMenusAndToolbars()
{
    m_actions = new ActionSet(this, [this](int id) { routeCommand(id); });
    m_actions->buildMenuBar(menuBar(), MainMenu());
    m_actions->addAccelerators(MainAccelerators());
    for (QMenu* menu : menuBar()->findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandStates(); });

    auto addToolbar = [this](int id, const QString& title, std::span<const ToolbarButton> buttons) {
        auto* toolbar = new QToolBar(title, this);
        setControlId(toolbar, id);
        toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        m_actions->buildToolBar(toolbar, buttons);
        m_bars[id] = toolbar;
        return toolbar;
    };
    auto notify = [this](int id) { controlNotified(id); };

    // Docking order: main toolbar, the three dialog bars, the secondary and display-type toolbars.
    addToolBar(Qt::TopToolBarArea, addToolbar(kMainToolbarId, QStringLiteral("Toolbar"), MainToolbar()));
    addToolBarBreak();
    // The analyser bar takes a row of its own, so that it never widens the window past a screen.
    for (QToolBar* bar : {CreateScanBar(this, notify), CreateButtonBar(this, notify), CreateAnalyserBar(this, notify)}) {
        m_bars[controlId(bar)] = bar;
        if (controlId(bar) == kAnalyserBarId)
            addToolBarBreak();
        addToolBar(Qt::TopToolBarArea, bar);
    }
    addToolBarBreak();
    addToolBar(Qt::TopToolBarArea,
               addToolbar(kSecondaryToolbarId, QStringLiteral("Secondary Toolbar"), SecondaryToolbar()));
    addToolBar(Qt::TopToolBarArea,
               addToolbar(kDisplayTypeToolbarId, QStringLiteral("Display Type Toolbar"), DisplayTypeToolbar()));
    for (int id : {kViewToolbar, kViewStatusBar, kSecondaryToolbar, kDisplayTypeToolbar, kFullScreen})
        m_actions->action(id)->setCheckable(true);
}

void CMainFrame::createStatusBar()
{
    QStatusBar* bar = statusBar();
    setControlId(bar, kViewStatusBar);
    auto addPane = [this, bar](int id, int width, const QString& text) {
        auto* label = new QLabel(text, bar);
        setControlId(label, id);
        // At least the pane's width; wider when the font needs it for the text.
        label->setMinimumWidth(width);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addPermanentWidget(label);
        m_panes[id] = label;
    };
    addPane(kPaneScanTime, 70, QStringLiteral("Scantime=TBC sec"));
    m_progress = new QProgressBar(bar);
    setControlId(m_progress, kProgressControlId);
    m_progress->setProperty("pane", kPaneProgress);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(200);
    m_progress->setToolTip(tableText(kPaneProgress));
    bar->addPermanentWidget(m_progress);
    addPane(kPaneSampleMode, 95, QString());
}

void CMainFrame::createSplitter()
{
    m_splitter = new QSplitter(Qt::Horizontal, this);
    setControlId(m_splitter, 59648); // the first pane id of a frame
    m_treePane = m_setup.views.tree ? m_setup.views.tree(m_doc, m_splitter) : nullptr;
    if (!m_treePane)
        m_treePane = BlankPane(m_splitter);
    m_splitter->addWidget(m_treePane);
    setCentralWidget(m_splitter);
    m_splitter->setStretchFactor(1, 1); // a wider window widens the right-hand view
    replaceRightPane(RightView::Graph);
}

QLabel* CMainFrame::pane(int indicatorId) const
{
    auto it = m_panes.find(indicatorId);
    return it == m_panes.end() ? nullptr : it->second;
}

QToolBar* CMainFrame::bar(int barId) const
{
    auto it = m_bars.find(barId);
    return it == m_bars.end() ? nullptr : it->second;
}

void CMainFrame::routeCommand(int id)
{
    m_router.routeCommand(id);
    UpdateCommandStates();
}

// A bar control's one notification travels as a command with the control's id.
void CMainFrame::controlNotified(int controlId) { routeCommand(controlId); }

// The menus and buttons follow the focus, as what the active view handles may change with it; once
// the focus change has returned, since it may come from a window that is being taken apart.
void CMainFrame::updateActiveView()
{
    const QWidget* focus = QApplication::focusWidget();
    CommandTarget* active = dynamic_cast<CommandTarget*>(m_rightPane);
    if (focus && m_treePane && (focus == m_treePane || m_treePane->isAncestorOf(focus)))
        active = &m_treeCommands;
    m_router.setTarget(CommandRouter::ActiveView, active);
    if (m_commandStatesQueued)
        return;
    m_commandStatesQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_commandStatesQueued = false;
            UpdateCommandStates();
        },
        Qt::QueuedConnection);
}

void CMainFrame::UpdateCommandStates()
{
    for (QAction* a : findChildren<QAction*>())
        if (const int id = ActionSet::commandId(a))
            a->setEnabled(m_router.hasHandler(id));
    for (int id : kHandledButtons)
        if (QWidget* w = barControl(id))
            w->setEnabled(m_router.hasHandler(id));
    auto check = [this](int id, bool on) {
        if (QAction* a = m_actions->find(id))
            a->setChecked(on);
    };
    check(kViewToolbar, bar(kMainToolbarId) && !bar(kMainToolbarId)->isHidden());
    check(kViewStatusBar, !statusBar()->isHidden());
    check(kSecondaryToolbar, bar(kSecondaryToolbarId) && !bar(kSecondaryToolbarId)->isHidden());
    check(kDisplayTypeToolbar, bar(kDisplayTypeToolbarId) && !bar(kDisplayTypeToolbarId)->isHidden());
    check(kFullScreen, m_fullScreen);
}

bool CMainFrame::HasCommandHandler(int id) const { return isFrameCommand(id); }

bool CMainFrame::OnCommand(int id)
{
    auto toggle = [](QWidget* w) {
        if (w)
            w->setVisible(w->isHidden());
    };
    switch (id) {
    case kFileClose:
        setAcceptDrops(false);
        close();
        return true;
    case kHelpIndex:
    case kHelp:
    case kContextHelp:
    case kDefaultHelp:
        openHelp();
        return true;
    case kNextPane:
    case kPreviousPane: {
        QWidget* next = (m_treePane && m_treePane->isAncestorOf(QApplication::focusWidget())) ? m_rightPane : m_treePane;
        if (next)
            next->setFocus(Qt::OtherFocusReason);
        return true;
    }
    case kViewToolbar: toggle(bar(kMainToolbarId)); return true;
    case kViewStatusBar: toggle(statusBar()); return true;
    case kSecondaryToolbar: toggle(bar(kSecondaryToolbarId)); return true;
    case kDisplayTypeToolbar: toggle(bar(kDisplayTypeToolbarId)); return true;
    case kFullScreen:
    case kFullScreenKey: ToggleFullScreen(); return true;
    case kLeaveFullScreen:
        if (m_fullScreen)
            ToggleFullScreen();
        return true;
    case kRectangular: onRectangular(); return true;
    case kPolar: onPolar(); return true;
    case kReport: onReport(); return true;
    case kEqCct: onEqCct(); return true;
    default: return false;
    }
}

// The window itself takes the whole screen; menus, toolbars and the status bar stay.
void CMainFrame::ToggleFullScreen()
{
    if (!m_fullScreen) {
        m_savedGeometry = geometry();
        showFullScreen();
    } else {
        showNormal();
        if (m_savedGeometry.isValid())
            setGeometry(m_savedGeometry);
    }
    m_fullScreen = !m_fullScreen;
    UpdateCommandStates();
}

void CMainFrame::openHelp()
{
    if (m_setup.helpFile.empty() || !QFileInfo::exists(qtext(m_setup.helpFile))) {
        logMessage("ui", "no help manual at '%s'", m_setup.helpFile.c_str());
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(qtext(m_setup.helpFile)));
}

// "Hardware Type" 1 (spectrum analyser) shows the bar, 0 and other values hide it; a negative value
// shows it only in the analyser edition.
void CMainFrame::UpdateAnalyserBarVisibility()
{
    QToolBar* analyser = bar(kAnalyserBarId);
    if (!analyser)
        return;
    const int type = m_doc.hardwareType;
    analyser->setVisible(type < 0 ? m_setup.edition == 1 : type == kHardwareAnalyser);
}

void CMainFrame::ShowAnalyserBar(bool shown)
{
    if (QToolBar* analyser = bar(kAnalyserBarId))
        analyser->setVisible(shown);
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!isMinimized())
        UpdateAnalyserBarVisibility();
    if (!m_fittedToScreen) {
        m_fittedToScreen = true;
        FitToScreen();
    }
}

// The first window takes at most the screen's available area, inside it. Dialog bars do not fold up,
// so on a narrow screen the button bar moves to a row of its own below the scan bar.
void CMainFrame::FitToScreen()
{
    const QScreen* s = screen();
    if (!s)
        return;
    const QRect available = s->availableGeometry();
    QToolBar* buttons = bar(kButtonBarId);
    if (buttons && minimumSizeHint().width() > available.width() && !toolBarBreak(buttons)) {
        insertToolBarBreak(buttons);
        layout()->activate(); // the smaller minimum before the resize
    }
    const QSize decoration = frameGeometry().size() - geometry().size();
    resize(kFirstSize.boundedTo(available.size() - decoration));
    if (!available.contains(frameGeometry()))
        move(available.topLeft());
    // The right-hand view keeps three quarters of the width it now has.
    const int right = width() * 3 / 4;
    m_splitter->setSizes({width() - right, right});
}

// The layout is not saved while the equivalent-circuit view is shown.
void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_rightView != RightView::EqCct)
        SaveBarState(*this, m_setup.applicationName);
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptDrops() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    event->acceptProposedAction();
    OnDropFiles(paths);
}

// The extension is taken from the file's own name, so that a dotted folder does not lend one to a
// file without it. A data file's store is its position in the whole drop.
void CMainFrame::OnDropFiles(const QStringList& paths)
{
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const std::string path = utf8(paths[i]);
        const size_t nameStart = path.find_last_of('/') + 1;
        const size_t dot = path.find_last_of('.');
        if (dot == std::string::npos || dot < nameStart || dot == 0)
            continue;
        std::string ext = path.substr(dot);
        for (char& c : ext)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        bool read = true;
        if (ext == ".cal")
            m_ops.ReadCalibrationFile(path);
        else if (i <= 3 && (ext == ".csv" || ext == ".s2p" || ext == ".s1p"))
            m_ops.LoadDataSetFile(path, int(i));
        else if (ext == ".ref")
            m_ops.LoadReferenceFile(path);
        else
            read = false;
        m_ops.ApplySettings(true, true);
        // A calibration or reference file also sets modes and values the tree shows, not only stores.
        if (read)
            if (LeftViewPort* tree = m_doc.GetLeftView())
                tree->RefreshTree();
    }
}

} // namespace corvane
