/*
 * Builds menus, shortcuts and toolbar buttons from tables over one map from command id to QAction.
 * The builders get their actions through action(), so whichever table names an id first creates
 * the action and later ones add to it. Triggering an action calls m_trigger with its id.
 */
#include "corvane/ui/base/ActionSet.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidget>

namespace corvane {

ActionSet::ActionSet(QWidget* window, Trigger trigger) : QObject(window), m_window(window), m_trigger(std::move(trigger))
{
}

QAction* ActionSet::action(int id)
{
    if (QAction* a = find(id))
        return a;
    auto* a = new QAction(m_window);
    a->setObjectName(QString::number(id));
    a->setData(id);
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, [this, id] {
        if (m_trigger)
            m_trigger(id);
    });
    m_window->addAction(a);
    m_actions[id] = a;
    return a;
}

QAction* ActionSet::find(int id) const
{
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

// A null action, or data that is missing or not a number, leaves ok false and gives 0, so 0 cannot
// serve as a real command id.
int ActionSet::commandId(const QAction* action)
{
    bool ok = false;
    const int id = action ? action->data().toInt(&ok) : 0;
    return ok ? id : 0;
}

void ActionSet::buildMenuBar(QMenuBar* bar, std::span<const MenuItem> items)
{
    // The popup being filled; commands and separators outside one are dropped. Popups do not nest,
    // as each is added to the bar itself.
    QMenu* menu = nullptr;
    for (const MenuItem& item : items) {
        switch (item.kind) {
        case MenuItem::Popup:
            menu = bar->addMenu(QString::fromUtf8(item.text));
            break;
        case MenuItem::Command:
            if (menu) {
                QAction* a = action(item.id);
                a->setText(QString::fromUtf8(item.text));
                menu->addAction(a);
            }
            break;
        case MenuItem::Separator:
            if (menu)
                menu->addSeparator();
            break;
        case MenuItem::End:
            menu = nullptr;
            break;
        }
    }
}

void ActionSet::addAccelerators(std::span<const Accelerator> keys)
{
    for (const Accelerator& k : keys) {
        QKeySequence seq(QString::fromLatin1(k.keys), QKeySequence::PortableText);
        if (seq.isEmpty())
            continue;
        if (k.keypad) {
            // Qt tells keypad keys apart by this modifier. Only the first key combination of the
            // sequence is kept.
            const QKeyCombination c = seq[0];
            seq = QKeySequence(QKeyCombination(c.keyboardModifiers() | Qt::KeypadModifier, c.key()));
        }
        QAction* a = action(k.id);
        // setShortcuts replaces the whole list, so the new key is appended to the existing ones;
        // two rows with one id give two shortcuts.
        QList<QKeySequence> shortcuts = a->shortcuts();
        shortcuts.append(seq);
        a->setShortcuts(shortcuts);
    }
}

void ActionSet::buildToolBar(QToolBar* bar, std::span<const ToolbarButton> buttons)
{
    for (const ToolbarButton& b : buttons) {
        if (b.id == 0) {
            bar->addSeparator();
            continue;
        }
        QAction* a = action(b.id);
        // A menu text already set stays; the label fills in just for actions without one.
        if (a->text().isEmpty())
            a->setText(QString::fromUtf8(b.label));
        a->setIconText(QString::fromUtf8(b.label));
        a->setToolTip(QString::fromUtf8(b.tip));
        a->setStatusTip(QString::fromUtf8(b.tip));
        bar->addAction(a);
    }
}

void ActionSet::updateEnabled(QMenu* menu, const std::function<bool(int)>& enabled) const
{
    // Entries without an id, such as separators, keep their state.
    for (QAction* a : menu->actions())
        if (const int id = commandId(a))
            a->setEnabled(enabled(id));
}

} // namespace corvane
