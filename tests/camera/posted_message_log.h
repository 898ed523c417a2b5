#pragma once
// Stands for the main window in camera-dialog tests: keeps the messages the dialogs post to it.

#include "platform/messages.h"

#include <QCoreApplication>
#include <QObject>

#include <cstdint>
#include <utility>
#include <vector>

class MessageLog : public QObject {
public:
    std::vector<std::pair<int, std::intptr_t>> messages;
    std::vector<std::intptr_t> lParams;

    // The messages posted since the last call.
    std::vector<std::pair<int, std::intptr_t>> Take() {
        QCoreApplication::sendPostedEvents(this);
        auto taken = std::move(messages);
        messages.clear();
        lParams.clear();
        return taken;
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() != ScopeMessageEvent::EventType())
            return QObject::event(event);
        const auto* message = static_cast<ScopeMessageEvent*>(event);
        messages.emplace_back(message->message(), message->wParam());
        lParams.push_back(message->lParam());
        return true;
    }
};
