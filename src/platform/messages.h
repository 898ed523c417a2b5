#pragma once
// Private messages between windows of this process: a posted (queued) or sent event that carries the
// message number, two integer parameters and, when memory travels with it, an owned payload. The
// receiver owns the payload; when nobody handles the event its destructor frees the payload, so
// nothing leaks on any path. Memory and window identities never cross the process boundary: only
// these in-process events carry them.

#include "platform/message_ids.h"

#include <QEvent>
#include <QObject>

#include <cstdint>
#include <memory>
#include <utility>

class ScopeMessagePayload {
public:
    virtual ~ScopeMessagePayload() = default;
};

template <class T> class OwnedPayload final : public ScopeMessagePayload {
public:
    explicit OwnedPayload(std::unique_ptr<T> value) : value_(std::move(value)) {}
    std::unique_ptr<T> take() { return std::move(value_); }
    T* get() const { return value_.get(); }

private:
    std::unique_ptr<T> value_;
};

class ScopeMessageEvent final : public QEvent {
public:
    static QEvent::Type EventType();

    ScopeMessageEvent(int message, std::intptr_t wParam, std::intptr_t lParam,
                      std::unique_ptr<ScopeMessagePayload> payload = nullptr)
        : QEvent(EventType()), message_(message), wParam_(wParam), lParam_(lParam),
          payload_(std::move(payload)) {}

    int message() const { return message_; }
    std::intptr_t wParam() const { return wParam_; }
    std::intptr_t lParam() const { return lParam_; }

    // Takes the attached value when it has type T; null otherwise (or when already taken).
    template <class T> std::unique_ptr<T> takePayload() {
        auto* typed = dynamic_cast<OwnedPayload<T>*>(payload_.get());
        return typed ? typed->take() : nullptr;
    }

private:
    int message_;
    std::intptr_t wParam_;
    std::intptr_t lParam_;
    std::unique_ptr<ScopeMessagePayload> payload_;
};

// Queued: handled after the caller returns, on the receiver's thread; safe from worker threads.
void PostScopeMessage(QObject* receiver, int message, std::intptr_t wParam = 0, std::intptr_t lParam = 0,
                      std::unique_ptr<ScopeMessagePayload> payload = nullptr);
// Synchronous, user-interface thread only; true when the receiver accepted the event.
bool SendScopeMessage(QObject* receiver, int message, std::intptr_t wParam = 0, std::intptr_t lParam = 0,
                      std::unique_ptr<ScopeMessagePayload> payload = nullptr);

template <class T> std::unique_ptr<ScopeMessagePayload> MakePayload(std::unique_ptr<T> value) {
    return std::make_unique<OwnedPayload<T>>(std::move(value));
}
