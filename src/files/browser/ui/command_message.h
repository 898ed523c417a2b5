#pragma once
// The main window hands the active child its commands as MSG_COMMAND messages; a window that
// handles some of them accepts those it ran.

#include "platform/command_state.h"
#include "platform/message_ids.h"
#include "platform/messages.h"

#include <QEvent>

#include <functional>

// True when the event was a command message (accepted when run said it took the command).
inline bool TakeCommandMessage(QEvent* event, const std::function<bool(unsigned id)>& run) {
    if (event->type() != ScopeMessageEvent::EventType())
        return false;
    auto* message = static_cast<ScopeMessageEvent*>(event);
    if (message->message() != msg::MSG_COMMAND)
        return false;
    message->setAccepted(run(unsigned(message->wParam())));
    return true;
}

// What a window's command handler does with a command, from the state the window answers for it:
// leaves it to others (no state), takes it without running it (disabled now), or runs it.
enum class CommandFate { Leave, Swallow, Run };

inline CommandFate FateOf(const ChildCommandTarget& window, unsigned id) {
    const std::optional<CommandState> state = window.CommandStateOf(id);
    return !state ? CommandFate::Leave : state->enabled ? CommandFate::Run : CommandFate::Swallow;
}
