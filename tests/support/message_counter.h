#pragma once
// A child widget that counts the scope messages of one kind it receives and takes them, to show
// which windows a broadcast reached and how often.

#include "platform/messages.h"

#include <QEvent>
#include <QWidget>

namespace testsupport {

class MessageCounter : public QWidget {
public:
    MessageCounter(int message, QWidget* parent) : QWidget(parent), message_(message) {}
    int count = 0;

protected:
    bool event(QEvent* e) override {
        if (e->type() == ScopeMessageEvent::EventType() &&
            static_cast<ScopeMessageEvent*>(e)->message() == message_) {
            ++count;
            return true;
        }
        return QWidget::event(e);
    }

private:
    int message_;
};

} // namespace testsupport
