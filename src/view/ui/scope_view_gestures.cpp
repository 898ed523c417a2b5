// Touch gestures of the image view: a pinch zooms (touch screen or touchpad), two fingers moving
// together pan the picture.

#include "view/live_geometry.h"
#include "view/ui/scope_view.h"
#include "view/view_gestures.h"

#include <QGestureEvent>
#include <QNativeGestureEvent>
#include <QPanGesture>
#include <QPinchGesture>

void CScopeView::beginPinch() {
    const ZoomRatio z = IsLiveKind(kind_) ? LiveGeometry().displayZoom : zoom_;
    pinch_ = {true, GestureZoomPercent(z), GestureZoomPercent(z), 1};
}

void CScopeView::pinchTo(double totalScale) {
    pinch_.scale = totalScale;
    const int target = PinchScalePercent(pinch_.startPercent, totalScale);
    if (target > 0 && target != pinch_.lastPercent) {
        pinch_.lastPercent = target;
        SetZoomPercent(target);
    }
}

bool CScopeView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Gesture) {
        auto* gestures = static_cast<QGestureEvent*>(event);
        bool handled = false;
        if (auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture))) {
            // The beginning only takes the reference; the zoom follows the updates.
            if (pinch->state() == Qt::GestureStarted) {
                beginPinch();
            } else if (pinch_.active) {
                pinchTo(pinch->totalScaleFactor());
                if (pinch->state() != Qt::GestureUpdated)
                    pinch_.active = false;
            }
            gestures->accept(pinch);
            handled = true;
        }
        // Two fingers moving together pan the picture by their offset since the last step.
        if (auto* pan = static_cast<QPanGesture*>(gestures->gesture(Qt::PanGesture))) {
            const QPoint offset = pan->delta().toPoint();
            if (pan->state() != Qt::GestureStarted && !offset.isNull())
                PanBy(offset.x(), offset.y());
            gestures->accept(pan);
            handled = true;
        }
        if (handled)
            return true;
    }
    if (event->type() == QEvent::NativeGesture && nativeGesture(static_cast<QNativeGestureEvent*>(event)))
        return true;
    return QAbstractScrollArea::viewportEvent(event);
}

// A touchpad pinch: the scale arrives in increments, which multiply up to the gesture's total scale.
bool CScopeView::nativeGesture(QNativeGestureEvent* event) {
    switch (event->gestureType()) {
    case Qt::BeginNativeGesture:
        beginPinch();
        return true;
    case Qt::ZoomNativeGesture:
        if (!pinch_.active)
            beginPinch();
        pinchTo(pinch_.scale * (1 + event->value()));
        return true;
    case Qt::EndNativeGesture:
        pinch_.active = false;
        return true;
    default:
        return false;
    }
}
