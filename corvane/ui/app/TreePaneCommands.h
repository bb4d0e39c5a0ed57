#pragma once
// The command target of the active view while the settings tree has the focus: the tree's own
// commands, with printing (print, print at once, print preview) handed on to the view in the right
// pane. UI thread; owned by the main frame, whose pane pointers it reads at each command.

#include "corvane/ui/base/CommandRouter.h"

class QWidget;

namespace corvane {

class TreePaneCommands : public CommandTarget {
public:
    TreePaneCommands(QWidget* const& treePane, QWidget* const& rightPane) : m_tree(treePane), m_right(rightPane) {}

    bool OnCommand(int id) override;
    bool HasCommandHandler(int id) const override;
    bool OnNotification(int id) override;

private:
    CommandTarget* target(int id) const;

    QWidget* const& m_tree;
    QWidget* const& m_right;
};

} // namespace corvane
