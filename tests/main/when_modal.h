#pragma once
// Answers a modal window in place of a user: the action runs once the next modal window of kind W
// is up (polled, as a user waits for it), inside that window's own event loop.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Returns the watcher, for a caller whose modal window may never come to end it (it ends itself
// once it has acted).
template <class W> QTimer* WhenModal(std::function<void(W&)> act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // dynamic_cast: small dialogs without a meta-object of their own are answered too.
        if (auto* modal = dynamic_cast<W*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(*modal);
        }
    });
    timer->start(20);
    return timer;
}
