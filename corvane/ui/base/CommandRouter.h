#pragma once
// Routing of command ids. User commands (menus, toolbars, accelerators, bar buttons) go to the active
// view, then the document, then the frame, then the application; the first that handles one ends the
// route. Thread notifications travel on their own channel and reach the document first, so an id
// shared by a view command and a notification (32897) always reaches the document. UI thread only;
// the targets are borrowed and must unregister before they go.

#include <array>

namespace corvane {

class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // True when the command was handled.
    virtual bool OnCommand(int id) = 0;
    // Whether OnCommand would handle `id` now (menus show unhandled entries disabled).
    virtual bool HasCommandHandler(int id) const = 0;
    // A thread notification; the default handles none.
    virtual bool OnNotification(int) { return false; }
};

class CommandRouter {
public:
    enum Slot { ActiveView, Document, Frame, Application, SlotCount };

    void setTarget(Slot slot, CommandTarget* target) { m_targets[slot] = target; }
    // Clears every slot that holds `target`.
    void removeTarget(const CommandTarget* target);
    CommandTarget* target(Slot slot) const { return m_targets[slot]; }

    bool routeCommand(int id);
    bool hasHandler(int id) const;
    // Document first, then the active view, the frame and the application.
    bool routeNotification(int id);

private:
    std::array<CommandTarget*, SlotCount> m_targets{};
};

} // namespace corvane
