/*
 * Builds the three bars by one pattern: makeBar creates an empty toolbar with a body widget and a
 * horizontal row, then the add helpers create controls as children of that body, wire them and
 * append them to the row. The order of the calls is therefore the order from left to right. Edits
 * report through a FocusOutNotifier, the other controls through Qt signals. Each connection or
 * filter keeps its own copy of the callback, so the caller's function object may go once a bar is
 * built, but whatever it captures must outlive the controls.
 */
#include "corvane/ui/app/DialogBars.h"

#include "corvane/document/ScanBarFormat.h"
#include "corvane/ui/base/ControlIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolBar>

namespace corvane {

namespace {

constexpr int kScanBar = 103;
constexpr int kButtonBar = 143;
constexpr int kAnalyserBar = 236;

constexpr int kPathList = 1416;
constexpr int kOffsetEdit = 1417;
constexpr int kOffsetLabel = 1419;
constexpr int kTrackCheck = 1420;
constexpr int kVideoFilterList = 1421;
constexpr int kOffsetUnitList = 1422;

// A bar: a toolbar named by its template with one row of controls.
struct Bar {
    // Plain pointers for passing between the helpers: the frame owns the toolbar and Qt's parent
    // chain deletes the rest.
    QToolBar* toolbar;
    QWidget* body;
    QHBoxLayout* row;
};

Bar makeBar(QWidget* frame, int templateId, const QString& title)
{
    auto* toolbar = new QToolBar(title, frame);
    setControlId(toolbar, templateId);
    auto* body = new QWidget(toolbar);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(4, 1, 4, 1);
    row->setSpacing(4);
    toolbar->addWidget(body);
    return {toolbar, body, row};
}

QLabel* addLabel(Bar& bar, int id, const QString& text)
{
    auto* label = new QLabel(text, bar.body);
    // An id of 0 marks a fixed caption that gets no control id, such as "Steps".
    if (id)
        setControlId(label, id);
    bar.row->addWidget(label);
    return label;
}

QLineEdit* addEdit(Bar& bar, int id, int width, bool digitsOnly, const ControlNotify& notify)
{
    auto* edit = new QLineEdit(bar.body);
    setControlId(edit, id);
    edit->setFixedWidth(width);
    // The pattern also accepts an empty text and sets no upper limit, so a reader of the field
    // must handle both.
    if (digitsOnly)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    // As a child of the edit, the filter lives exactly as long as the widget it watches.
    edit->installEventFilter(new FocusOutNotifier(notify, edit));
    bar.row->addWidget(edit);
    return edit;
}

QComboBox* addList(Bar& bar, int id, const QStringList& items, const ControlNotify& notify)
{
    auto* list = new QComboBox(bar.body);
    setControlId(list, id);
    list->addItems(items);
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The activated signal comes from the user's choice, even of the item already selected, and
    // not from setCurrentIndex, so code can update the list without causing a notification.
    QObject::connect(list, &QComboBox::activated, list, [notify, id](int) { notify(id); });
    bar.row->addWidget(list);
    return list;
}

QPushButton* addButton(Bar& bar, int id, const QString& text, const ControlNotify& notify)
{
    auto* button = new QPushButton(text, bar.body);
    setControlId(button, id);
    // A mouse click leaves the focus where it was, so an edit being typed in sends no notification
    // before the button's own; a handler that needs the typed text must read it from the edit.
    button->setFocusPolicy(Qt::TabFocus);
    QObject::connect(button, &QPushButton::clicked, button, [notify, id] { notify(id); });
    bar.row->addWidget(button);
    return button;
}

// The order fixes the list indexes: 0 is MHz, 1 is KHz and 2 is Hz.
const QStringList kTemplateUnits = {QStringLiteral("MHz"), QStringLiteral("KHz"), QStringLiteral("Hz")};

} // namespace

bool FocusOutNotifier::eventFilter(QObject* watched, QEvent* event)
{
    // The notification runs before the edit handles the event itself; passing the event on
    // afterwards lets the edit finish its own focus handling.
    if (event->type() == QEvent::FocusOut)
        if (const int id = controlId(qobject_cast<QWidget*>(watched)))
            m_notify(id);
    return QObject::eventFilter(watched, event);
}

QToolBar* CreateScanBar(QWidget* frame, const ControlNotify& notify)
{
    Bar bar = makeBar(frame, kScanBar, QStringLiteral("Scan Bar"));
    addLabel(bar, kIdcFirstLabel, QStringLiteral("Start"));
    QLineEdit* first = addEdit(bar, kIdcFirstValue, 110, false, notify);
    QComboBox* firstUnit = addList(bar, kIdcFirstUnit, kTemplateUnits, notify);
    addLabel(bar, kIdcSecondLabel, QStringLiteral("Stop"));
    QLineEdit* second = addEdit(bar, kIdcSecondValue, 110, false, notify);
    QComboBox* secondUnit = addList(bar, kIdcSecondUnit, kTemplateUnits, notify);
    // The item order fixes the mode's index, from 0 for "Centre/Span" to 7 for "Start/Per Div".
    QComboBox* mode = addList(bar, kIdcEntryMode,
                              {QStringLiteral("Centre/Span"), QStringLiteral("Start/Stop"), QStringLiteral("Full Scan"),
                               QStringLiteral("From Zero"), QStringLiteral("Centre/Per Step"),
                               QStringLiteral("Centre/Per Div"), QStringLiteral("Start/Per Step"),
                               QStringLiteral("Start/Per Div")},
                              notify);
    addLabel(bar, 0, QStringLiteral("Steps"));
    QLineEdit* steps = addEdit(bar, kIdcSteps, 60, true, notify);
    addLabel(bar, 0, QStringLiteral("Avg."));
    QLineEdit* averages = addEdit(bar, kIdcAverages, 50, true, notify);
    // Tab order as the bar's template lists its controls.
    QWidget::setTabOrder(first, firstUnit);
    // Each call puts its second widget directly after its first, so the pairs must run from front
    // to back to form one chain.
    QWidget::setTabOrder(firstUnit, second);
    QWidget::setTabOrder(second, secondUnit);
    QWidget::setTabOrder(secondUnit, mode);
    QWidget::setTabOrder(mode, steps);
    QWidget::setTabOrder(steps, averages);
    return bar.toolbar;
}

QToolBar* CreateButtonBar(QWidget* frame, const ControlNotify& notify)
{
    Bar bar = makeBar(frame, kButtonBar, QStringLiteral("Button Bar"));
    addButton(bar, kIdcRepetitiveScan, QStringLiteral("Button1"), notify);
    addButton(bar, kIdcSingleScan, QStringLiteral("Button2"), notify);
    addButton(bar, kIdcCalibrate, QStringLiteral("Button3"), notify);
    addButton(bar, kIdcAutoscale, QStringLiteral("Button4"), notify);
    addButton(bar, kIdcMarkers, QStringLiteral("&Markers"), notify);
    return bar.toolbar;
}

QToolBar* CreateAnalyserBar(QWidget* frame, const ControlNotify& notify)
{
    Bar bar = makeBar(frame, kAnalyserBar, QStringLiteral("Analyser Bar"));
    addLabel(bar, 0, QStringLiteral("Path"));
    // The list starts empty and sizes itself to its contents; the minimum of 18 characters keeps
    // it usable until paths are filled in.
    addList(bar, kPathList, {}, notify)->setMinimumContentsLength(18);
    auto* track = new QCheckBox(QStringLiteral("Track"), bar.body);
    setControlId(track, kTrackCheck);
    // Puts the box to the right of its text.
    track->setLayoutDirection(Qt::RightToLeft);
    // Unlike toggled, clicked stays silent when code sets the check state.
    QObject::connect(track, &QCheckBox::clicked, track, [notify] { notify(kTrackCheck); });
    bar.row->addWidget(track);
    addLabel(bar, kOffsetLabel, QStringLiteral("Offset"));
    addEdit(bar, kOffsetEdit, 90, false, notify);
    addList(bar, kOffsetUnitList, kTemplateUnits, notify);
    addLabel(bar, 0, QStringLiteral("VBW"));
    addList(bar, kVideoFilterList, {QStringLiteral("Wide"), QStringLiteral("Mid"), QStringLiteral("Narrow")}, notify);
    return bar.toolbar;
}

} // namespace corvane
