#include "mainframe/ui/shortcut_state_filter.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

ShortcutStateFilter::ShortcutStateFilter(QWidget* window, std::function<void()> refresh)
    : QObject(window), window_(window), refresh_(std::move(refresh)) {
    qApp->installEventFilter(this);
}

// Qt sends ShortcutOverride to the focus object (a widget, or the window itself when no widget has
// the focus) before it looks the key up among the shortcuts.
bool ShortcutStateFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* widget = qobject_cast<const QWidget*>(watched);
    const bool ours =
        widget ? widget->window() == window_ : watched->isWindowType() && watched == window_->windowHandle();
    if (ours)
        refresh_();
    return false;
}
