/*
 * Queues in-process messages as Qt events of one type, registered at first use.
 */
#include "platform/messages.h"

#include <QCoreApplication>

QEvent::Type ScopeMessage::EventType() {
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void PostScopeMessage(QObject* receiver, int message, std::uintptr_t wparam, std::intptr_t lparam,
                      std::unique_ptr<MessagePayload> payload) {
    // Without a receiver, the payload parameter frees its memory on return.
    if (!receiver)
        return;
    QCoreApplication::postEvent(receiver, new ScopeMessage(message, wparam, lparam, std::move(payload)));
}
