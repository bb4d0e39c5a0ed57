#pragma once
// One QAction per command id, built from the menu, accelerator and toolbar tables. Every action
// carries its command id (as data and as object name) and reports it when triggered; a menu entry,
// its accelerators and its toolbar button share one action. Owned by its window (Qt parent); UI thread.

#include "corvane/res/menus/CommandTables.h"

#include <QObject>
#include <functional>
#include <map>
#include <span>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace corvane {

class ActionSet : public QObject {
    Q_OBJECT
public:
    using Trigger = std::function<void(int id)>;

    // Actions are added to `window` so that their shortcuts work anywhere in it.
    ActionSet(QWidget* window, Trigger trigger);

    // The action of `id`, created on first use.
    QAction* action(int id);
    QAction* find(int id) const;
    // The command id an action carries, 0 for none.
    static int commandId(const QAction* action);

    void buildMenuBar(QMenuBar* bar, std::span<const MenuItem> items);
    void addAccelerators(std::span<const Accelerator> keys);
    void buildToolBar(QToolBar* bar, std::span<const ToolbarButton> buttons);

    // Enables the actions of `menu` by `enabled(id)`.
    void updateEnabled(QMenu* menu, const std::function<bool(int)>& enabled) const;

private:
    QWidget* m_window;
    Trigger m_trigger;
    std::map<int, QAction*> m_actions;
};

} // namespace corvane
