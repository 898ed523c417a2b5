#include "document/ui/view_notifications.h"

#include "document/image_window.h"

ViewNotifications& ViewNotify() {
    static ViewNotifications notifications;
    return notifications;
}

// Only image windows have a cell in the strip of open images.
void NotifyThumbnailCell(ImageWindow& window) {
    emit ViewNotify().pictureChanged(window);
    if (window.Kind() == FrameKind::Image)
        emit ViewNotify().thumbnailCellChanged(window);
}
