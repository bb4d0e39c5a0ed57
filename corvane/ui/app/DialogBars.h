#pragma once
// The main frame's three dialog bars, each a toolbar named after its template (103 scan bar, 143
// button bar, 236 analyser bar) holding controls named by their control ids. Every control reports
// its one notification by id: a button or check box when clicked, a list when the user changes its
// selection, an edit when it loses the focus (a focus-out filter: Qt's editingFinished does not fire
// on every focus loss). UI thread; the bars are children of the frame.

#include <QObject>
#include <functional>

class QToolBar;
class QWidget;

namespace corvane {

using ControlNotify = std::function<void(int controlId)>;

QToolBar* CreateScanBar(QWidget* frame, const ControlNotify& notify);
QToolBar* CreateButtonBar(QWidget* frame, const ControlNotify& notify);
QToolBar* CreateAnalyserBar(QWidget* frame, const ControlNotify& notify);

// Reports the focus loss of the widget it is installed on by the widget's control id.
class FocusOutNotifier : public QObject {
    Q_OBJECT
public:
    FocusOutNotifier(ControlNotify notify, QObject* parent) : QObject(parent), m_notify(std::move(notify)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ControlNotify m_notify;
};

} // namespace corvane
