/*
 * Forwards each command or query to one of two panes, chosen by id in target(); a pane that is
 * null or no CommandTarget counts as not handling it.
 */
#include "corvane/ui/app/TreePaneCommands.h"

#include <QWidget>

namespace corvane {

namespace {

constexpr int kFilePrint = 57607;
constexpr int kFilePrintDirect = 57608;
constexpr int kFilePrintPreview = 57609;

CommandTarget* targetOf(QWidget* pane) { return dynamic_cast<CommandTarget*>(pane); }

} // namespace

// Shared by OnCommand and HasCommandHandler, so both ask the same pane: 57608 goes to m_right, an
// id such as 57610 to m_tree.
CommandTarget* TreePaneCommands::target(int id) const
{
    const bool printing = id == kFilePrint || id == kFilePrintDirect || id == kFilePrintPreview;
    return targetOf(printing ? m_right : m_tree);
}

bool TreePaneCommands::OnCommand(int id)
{
    CommandTarget* t = target(id);
    return t && t->OnCommand(id);
}

bool TreePaneCommands::HasCommandHandler(int id) const
{
    const CommandTarget* t = target(id);
    return t && t->HasCommandHandler(id);
}

bool TreePaneCommands::OnNotification(int id)
{
    CommandTarget* t = targetOf(m_tree);
    return t && t->OnNotification(id);
}

} // namespace corvane
