// What an image view tells other subsystems about itself (the undo history, the thumbnail strip,
// tool windows attached to it), and what it takes when its window first shows.

#include "view/ui/scope_view.h"
#include "view/ui/view_history.h"
#include "view/ui/view_notifications.h"

#include <QShowEvent>

namespace {
ImageHistoryService& historyService() {
    static ImageHistoryService service;
    return service;
}
} // namespace

void SetImageHistoryService(ImageHistoryService service) {
    historyService() = std::move(service);
}

const ImageHistoryService& ImageHistory() {
    return historyService();
}

ViewNotifications& ViewNotify() {
    static ViewNotifications notifications;
    return notifications;
}

// Only image windows have a cell in the strip of open images.
void NotifyThumbnailCell(CScopeView& view) {
    emit ViewNotify().pictureChanged(view.AsImageWindow());
    if (view.Kind() == FrameKind::Image)
        emit ViewNotify().thumbnailCellChanged(view.AsImageWindow());
}

// Grid lines are read and gestures taken when the window first shows.
void CScopeView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    if (!gridMarkers_->LoadGridLinesOnce())
        return;
    viewport()->grabGesture(Qt::PinchGesture);
    viewport()->grabGesture(Qt::PanGesture);
}
