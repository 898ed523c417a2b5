#pragma once
// Input rules for the whole program: a double click on the tab strip closes the active child, and
// while a measurement tool is drawing an object, input to any other window is swallowed (with a
// beep for button presses) so that the half-drawn object cannot be orphaned. The zoom box stays
// usable; keys for the drawing window reach it before any shortcut.

#include <QObject>

#include <functional>

class QWidget;

class ScopeInputFilter : public QObject {
    Q_OBJECT
public:
    // `client`: the main window's client area; a double click on the tab strip of any of its tab groups
    // closes that group's active child.
    ScopeInputFilter(QWidget* client, QWidget* zoomBox, std::function<QWidget*()> drawingWindow,
                     bool astronomy, QObject* parent = nullptr);

    // The camera window to leave full screen through when Esc is pressed (null when none is full
    // screen); Esc then becomes its Full Screen command.
    void setFullScreenTarget(std::function<QObject*()> target) { fullScreenTarget_ = std::move(target); }

    bool eventFilter(QObject* watched, QEvent* event) override;
    int beeps() const { return beeps_; }

private:
    bool BlockedWhileDrawing(QWidget* target, QEvent* event, QWidget* drawing);
    bool IsZoomBoxInput(QWidget* target, QEvent* event) const;

    QWidget* client_;
    QWidget* zoomBox_;
    std::function<QWidget*()> drawingWindow_;
    std::function<QObject*()> fullScreenTarget_;
    bool astronomy_;
    int beeps_ = 0;
};
