/*
 * Checks who owns a message's payload from posting to delivery and how a receiver's answer gets
 * back to the sender. Payloads are Counted objects, whose live count shows whether one was freed
 * or leaked. Receiver logs the messages it gets, and its flags decide whether it takes the payload
 * and accepts the event.
 */
#include "platform/message_ids.h"
#include "platform/messages.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// The count is shared by all tests, so each must bring it back to zero.
struct Counted {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() { --alive; }
};

class Receiver : public QObject {
public:
    bool take = true;
    bool handle = true;
    std::unique_ptr<Counted> kept;
    std::vector<int> messages;
    // The type has to be checked before the cast, and other events go on to QObject.
    bool event(QEvent* e) override {
        if (e->type() != ScopeMessageEvent::EventType())
            return QObject::event(e);
        auto* m = static_cast<ScopeMessageEvent*>(e);
        messages.push_back(m->message());
        if (take)
            kept = m->takePayload<Counted>();
        if (handle)
            m->accept();
        // Returns true even when the message wasn't accepted; SendScopeMessage still reports false
        // then, so its result follows the accepted flag.
        return true;
    }
};

TEST(ScopeMessage, ReceiverOwnsTakenPayload) {
    Receiver r;
    PostScopeMessage(&r, msg::MSG_OPEN_PATH, 0, 0, MakePayload(std::make_unique<Counted>()));
    EXPECT_EQ(Counted::alive, 1);
    // Delivers the queued message at once, without an event loop. The event is gone afterwards,
    // but the payload lives on in kept.
    QCoreApplication::sendPostedEvents(&r);
    EXPECT_EQ(r.messages, std::vector<int>{msg::MSG_OPEN_PATH});
    EXPECT_EQ(Counted::alive, 1);
    r.kept.reset();
    EXPECT_EQ(Counted::alive, 0);
}

TEST(ScopeMessage, UnusedPayloadIsFreed) {
    {
        Receiver r;
        r.take = false;
        PostScopeMessage(&r, msg::MSG_OPEN_DIB, 0, 0, MakePayload(std::make_unique<Counted>()));
        QCoreApplication::sendPostedEvents(&r);
        EXPECT_EQ(Counted::alive, 0);
        // Posted but never delivered: freed with the receiver.
        PostScopeMessage(&r, msg::MSG_OPEN_DIB, 0, 0, MakePayload(std::make_unique<Counted>()));
        EXPECT_EQ(Counted::alive, 1);
    }
    EXPECT_EQ(Counted::alive, 0);
    // Without a receiver nothing can be queued, so the payload is freed during the call.
    PostScopeMessage(nullptr, msg::MSG_OPEN_DIB, 0, 0, MakePayload(std::make_unique<Counted>()));
    EXPECT_EQ(Counted::alive, 0);
}

TEST(ScopeMessage, PayloadOfAnotherTypeIsNotHandedOut) {
    Receiver r;
    r.take = false;
    ScopeMessageEvent e(msg::MSG_OPEN_PATH, 0, 0, MakePayload(std::make_unique<int>(5)));
    // Asking for the wrong type returns null and leaves the payload in place, so the request for
    // an int still gets the 5.
    EXPECT_EQ(e.takePayload<Counted>(), nullptr);
    auto value = e.takePayload<int>();
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, 5);
    EXPECT_EQ(e.takePayload<int>(), nullptr); // taken once only
}

TEST(ScopeMessage, SendReportsAcceptance) {
    Receiver r;
    EXPECT_TRUE(SendScopeMessage(&r, msg::MSG_STATUS_IMAGE, 1, 0));
    r.handle = false;
    EXPECT_FALSE(SendScopeMessage(&r, msg::MSG_STATUS_IMAGE, 1, 0));
    EXPECT_FALSE(SendScopeMessage(nullptr, msg::MSG_STATUS_IMAGE, 1, 0));
}

} // namespace
