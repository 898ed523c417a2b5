#pragma once
// Answers a modal window in place of a user: the action runs once the next modal window of kind W
// is up (polled, as a user waits for it), inside that window's own event loop.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

template <class W> void WhenModal(std::function<void(W&)> act) {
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
}
