// The right-hand pane of the main frame's splitter and the view-switch commands.

#include "corvane/ui/app/CMainFrame.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/LeftViewPort.h"
#include "corvane/document/UiServices.h"
#include "corvane/document/automation/DocumentOperations.h"

#include <QApplication>
#include <QSplitter>
#include <utility>

namespace corvane {

namespace {

constexpr int kReportMaxSteps = 32766;
constexpr int kMsgReportTooManySteps = 424;
constexpr int kMsgLinearScanNeeded = 729;
constexpr int kMsgDualDetectorUnclear = 753;
constexpr int kMsgNotInSParameterMode = 616;

} // namespace

QWidget* BlankPane(QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::white);
    w->setPalette(p);
    return w;
}

// The old view goes first (it unregisters from the document); the new one takes three quarters of
// the client width. A view takes the focus on a click or F6, so that it becomes the active view of the
// command route; a new view inherits the focus of the one it replaces.
void CMainFrame::replaceRightPane(RightView view)
{
    const int width = centralWidget() ? centralWidget()->width() : this->width();
    const QWidget* focus = QApplication::focusWidget();
    const bool hadFocus = m_rightPane && focus && (focus == m_rightPane || m_rightPane->isAncestorOf(focus));
    if (QWidget* old = std::exchange(m_rightPane, nullptr)) {
        if (auto* t = dynamic_cast<CommandTarget*>(old))
            m_router.removeTarget(t);
        delete old; // may move the focus, which must not find the old view as the right pane
    }
    m_doc.ClearViewCaches();
    const ViewMaker& maker = view == RightView::Graph    ? m_setup.views.graph
                             : view == RightView::Report ? m_setup.views.report
                                                         : m_setup.views.eqCct;
    QWidget* next = maker ? maker(m_doc, m_splitter) : nullptr;
    m_rightPane = next ? next : BlankPane(m_splitter);
    if (m_rightPane->focusPolicy() == Qt::NoFocus)
        m_rightPane->setFocusPolicy(Qt::StrongFocus);
    m_splitter->insertWidget(1, m_rightPane);
    if (hadFocus)
        m_rightPane->setFocus(Qt::OtherFocusReason);
    const int right = width * 3 / 4;
    m_splitter->setSizes({width - right, right});
    m_rightView = view;
    updateActiveView();
}

void CMainFrame::ShowGraphView() { replaceRightPane(RightView::Graph); }
void CMainFrame::ShowReportView() { replaceRightPane(RightView::Report); }
void CMainFrame::ShowEqCctView() { replaceRightPane(RightView::EqCct); }

// The view commands change the tree's display lists and its view ticks ("Report View", "Smith / Polar
// View", "Equivalent Circuits").
void CMainFrame::refreshTree()
{
    if (LeftViewPort* tree = m_doc.GetLeftView())
        tree->RefreshTree();
}

void CMainFrame::onRectangular()
{
    m_doc.reportViewActive = 0;
    ShowGraphView();
    if (LeftViewPort* tree = m_doc.GetLeftView())
        tree->SetEqCctShown(false);
    m_doc.eqCctViewActive = 0;
    m_doc.smithPolarView = 0;
    refreshTree();
    m_ops.ApplySettings(true, false);
}

void CMainFrame::onPolar()
{
    if (m_doc.GetLeftView()) {
        m_doc.smithPolarView = 1;
        ShowGraphView();
        if (LeftViewPort* tree = m_doc.GetLeftView())
            tree->SetEqCctShown(false);
        m_doc.eqCctViewActive = 0;
        m_doc.reportViewActive = 0;
        refreshTree();
    }
    m_ops.ApplySettings(true, false);
}

void CMainFrame::onReport()
{
    if (m_doc.traceSteps > kReportMaxSteps) {
        if (UiServices* ui = m_doc.Context().ui)
            ui->ShowMessage(kMsgReportTooManySteps, kMbOk);
        return;
    }
    m_doc.reportViewActive = 1;
    ShowReportView();
    if (LeftViewPort* tree = m_doc.GetLeftView())
        tree->SetEqCctShown(false);
    m_doc.eqCctViewActive = 0;
    m_doc.smithPolarView = 0;
    refreshTree();
    m_ops.ApplySettings(true, false);
}

void CMainFrame::onEqCct()
{
    UiServices* ui = m_doc.Context().ui;
    auto refuse = [&](int message) {
        if (ui)
            ui->ShowMessage(message, kMbOk);
    };
    if (m_doc.logarithmicScan) {
        refuse(kMsgLinearScanNeeded);
        return;
    }
    m_doc.eqCctViewActive = 1;
    switch (m_doc.instrumentMode) {
    case 0: m_ops.SetModeDisplay(0, 4, 5); break;      // |Zs| and <Zs
    case 1: m_ops.SetModeDisplay(1, 42, 43); break;    // G(dB) and <G
    case 2:
        m_doc.eqCctViewActive = 0;
        refuse(kMsgDualDetectorUnclear);
        return;
    default:
        m_doc.eqCctViewActive = 0;
        refuse(kMsgNotInSParameterMode);
        return;
    }
    ShowEqCctView();
    if (LeftViewPort* tree = m_doc.GetLeftView())
        tree->SetEqCctShown(true);
    m_doc.reportViewActive = 0;
    m_doc.smithPolarView = 0;
    refreshTree();
    m_ops.ApplySettings(true, false);
}

} // namespace corvane
