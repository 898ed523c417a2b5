#pragma once
// The main window hands the active child its commands as MSG_COMMAND messages; a window that
// handles some of them accepts those it ran.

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
