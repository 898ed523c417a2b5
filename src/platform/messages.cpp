#include "platform/messages.h"

#include <QCoreApplication>

QEvent::Type ScopeMessageEvent::EventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void PostScopeMessage(QObject* receiver, int message, std::intptr_t wParam, std::intptr_t lParam,
                      std::unique_ptr<ScopeMessagePayload> payload) {
    if (!receiver)
        return; // the payload is freed here
    // postEvent takes ownership of the event and deletes it after delivery (or with the receiver).
    QCoreApplication::postEvent(receiver, new ScopeMessageEvent(message, wParam, lParam, std::move(payload)));
}

bool SendScopeMessage(QObject* receiver, int message, std::intptr_t wParam, std::intptr_t lParam,
                      std::unique_ptr<ScopeMessagePayload> payload) {
    if (!receiver)
        return false;
    ScopeMessageEvent event(message, wParam, lParam, std::move(payload));
    event.setAccepted(false);
    QCoreApplication::sendEvent(receiver, &event);
    return event.isAccepted();
}
