/*
 * Offers an id to the registered targets in turn until one returns true; empty slots are skipped.
 */
#include "corvane/ui/base/CommandRouter.h"

namespace corvane {

void CommandRouter::removeTarget(const CommandTarget* target)
{
    // One target may fill several slots, so the loop does not stop at the first match.
    for (CommandTarget*& slot : m_targets)
        if (slot == target)
            slot = nullptr;
}

bool CommandRouter::routeCommand(int id)
{
    // The array follows the Slot enum, so reordering the enum changes the command route.
    for (CommandTarget* t : m_targets)
        if (t && t->OnCommand(id))
            return true;
    return false;
}

bool CommandRouter::hasHandler(int id) const
{
    for (const CommandTarget* t : m_targets)
        if (t && t->HasCommandHandler(id))
            return true;
    return false;
}

bool CommandRouter::routeNotification(int id)
{
    constexpr Slot order[] = {Document, ActiveView, Frame, Application};
    for (Slot s : order)
        if (m_targets[s] && m_targets[s]->OnNotification(id))
            return true;
    return false;
}

} // namespace corvane
