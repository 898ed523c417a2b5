#pragma once
// Private messages between windows and from worker threads: a posted event carrying the message's
// number, two plain values and, where memory travels with it, an owned payload that the receiver
// takes over. Posting is safe from any thread; the receiver handles it on its own thread.

#include <QEvent>

#include <cstdint>
#include <memory>

class QObject;

struct MessagePayload {
    virtual ~MessagePayload() = default;
};

class ScopeMessage : public QEvent {
public:
    static QEvent::Type EventType();

    ScopeMessage(int message, std::uintptr_t wparam, std::intptr_t lparam,
                 std::unique_ptr<MessagePayload> payload)
        : QEvent(EventType()), message_(message), wparam_(wparam), lparam_(lparam),
          payload_(std::move(payload)) {}

    int message() const { return message_; }
    std::uintptr_t wparam() const { return wparam_; }
    std::intptr_t lparam() const { return lparam_; }
    MessagePayload* payload() const { return payload_.get(); }
    std::unique_ptr<MessagePayload> TakePayload() { return std::move(payload_); }

private:
    int message_;
    std::uintptr_t wparam_;
    std::intptr_t lparam_;
    std::unique_ptr<MessagePayload> payload_;
};

// Posts the message to the receiver's thread; the event queue owns it until delivered.
void PostScopeMessage(QObject* receiver, int message, std::uintptr_t wparam = 0, std::intptr_t lparam = 0,
                      std::unique_ptr<MessagePayload> payload = nullptr);
