// What an image view takes when its window first shows.

#include "view/ui/scope_view.h"

#include <QShowEvent>

// Grid lines are read and gestures taken when the window first shows.
void CScopeView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    if (!gridMarkers_->LoadGridLinesOnce())
        return;
    viewport()->grabGesture(Qt::PinchGesture);
    viewport()->grabGesture(Qt::PanGesture);
}
