#pragma once
// What an update rule decides for a command's menu entry and toolbar button, and the child
// windows that take commands themselves: the main window asks the active child first.

#include <QString>

#include <optional>

struct CommandState {
    bool enabled = false;
    bool checked = false;
    QString text; // empty: the menu's own text
};

// A child window (or its content) that handles some commands. The main window routes a command to
// the active child first; whatever the child answers nothing for goes on to the modules and the
// main window itself.
class ChildCommandTarget {
public:
    virtual ~ChildCommandTarget() = default;
    // The state of a command the window handles; nullopt for one it leaves to others.
    virtual std::optional<CommandState> CommandStateOf(unsigned commandId) const = 0;
};
