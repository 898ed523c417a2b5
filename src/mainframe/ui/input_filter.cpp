/*
 * Looks at widget input before its target gets it and lets it through, turns it into another
 * action or swallows it. The order matters: Esc for a full-screen window comes first, then the
 * double click on a tab strip, then the drawing rules, which apply outside the astronomy
 * configuration while drawingWindow_ names a window. Returning true from eventFilter() stops the
 * event there; false passes it on.
 */
#include "mainframe/ui/input_filter.h"

#include "platform/command_ids.h"
#include "platform/main_messages.h"
#include "platform/messages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QTabBar>
#include <QToolBar>

ScopeInputFilter::ScopeInputFilter(QWidget* client, QWidget* zoomBox, std::function<QWidget*()> drawingWindow,
                                   bool astronomy, QObject* parent)
    : QObject(parent), client_(client), zoomBox_(zoomBox), drawingWindow_(std::move(drawingWindow)),
      astronomy_(astronomy) {}

namespace {

bool IsPointerOrKeyInput(QEvent::Type t) {
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// isAncestorOf() stays within one window, so a popup that belongs to root does not count as within
// it.
bool IsWithin(const QWidget* w, const QWidget* root) {
    return w && root && (w == root || root->isAncestorOf(w));
}

} // namespace

bool ScopeInputFilter::IsZoomBoxInput(QWidget* target, QEvent* event) const {
    if (!zoomBox_)
        return false;
    if (IsWithin(target, zoomBox_))
        return true;
    // The drop-down list is a window of its own whose parent chain leads back to the box.
    for (QWidget* w = target; w; w = w->parentWidget())
        if (w == zoomBox_)
            return true;
    // Over the toolbar itself only moves and left clicks on the box's own area pass.
    auto* toolbar = qobject_cast<QToolBar*>(target);
    if (!toolbar || zoomBox_->parentWidget() != toolbar)
        return false;
    const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
    if (!mouse)
        return false;
    const bool leftClick =
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) &&
        mouse->button() == Qt::LeftButton;
    if (event->type() != QEvent::MouseMove && !leftClick)
        return false;
    // The position and the box's geometry are both in the toolbar's coordinates, since the toolbar
    // was checked above to be the box's parent.
    return zoomBox_->geometry().contains(mouse->position().toPoint());
}

bool ScopeInputFilter::BlockedWhileDrawing(QWidget* target, QEvent* event, QWidget* drawing) {
    if (IsWithin(target, drawing) || IsZoomBoxInput(target, event))
        return false;
    // Presses of other buttons, releases, moves, the wheel and keys are swallowed without a beep.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton) {
            QApplication::beep();
            ++beeps_;
        }
    }
    return true;
}

bool ScopeInputFilter::eventFilter(QObject* watched, QEvent* event) {
    // Objects that are not widgets, such as a QWindow, pass untouched.
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || !IsPointerOrKeyInput(event->type()))
        return false;

    // Tested ahead of the drawing rules, so Esc leaves full screen even during a drawing. With no
    // full-screen window the key goes on to the rules below.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        fullScreenTarget_) {
        if (QObject* frame = fullScreenTarget_()) {
            PostScopeMessage(frame, msg::MSG_COMMAND, cmd::ID_VIEW_FULL_SCREEN);
            return true;
        }
    }

    if (event->type() == QEvent::MouseButtonDblClick && client_) {
        auto* tabs = qobject_cast<QTabBar*>(target);
        auto* group = tabs ? qobject_cast<QMdiArea*>(tabs->parentWidget()) : nullptr;
        if (group && (group == client_ || client_->isAncestorOf(group)) &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // Queued, because closing the child inside its tab strip's own event could delete
            // widgets Qt is still working with. The double click itself is not consumed here.
            if (QMdiSubWindow* active = group->currentSubWindow())
                QMetaObject::invokeMethod(active, &QWidget::close, Qt::QueuedConnection);
        }
    }

    if (astronomy_ || !drawingWindow_)
        return false;
    QWidget* drawing = drawingWindow_();
    if (!drawing)
        return false;
    if (target == drawing && event->type() == QEvent::ShortcutOverride) {
        // Claim the key so that no shortcut takes it: the drawing tool gets it as a key press.
        event->accept();
        return true;
    }
    return BlockedWhileDrawing(target, event, drawing);
}
