// What an image view tells other subsystems about itself (the undo history, the thumbnail strip,
// tool windows attached to it) and the state they set for the window's lifetime (composite output).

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

// The document is registered under the title and shown, then the state recorded: the whole image
// with the image itself, other kinds with the label alone.
void CScopeView::recordHistory(const QString& label, int kind) {
    const ImageHistoryService& history = ImageHistory();
    if (history.registerDocument)
        history.registerDocument(Title(), this);
    if (history.showDocument)
        history.showDocument(this);
    if (history.pushItem)
        history.pushItem(this, label, kind == HistoryKind::WholeImage ? Image() : nullptr, kind);
}

namespace {
ViewNotifications& notifications() {
    static ViewNotifications n;
    return n;
}
} // namespace

void SetViewNotifications(ViewNotifications n) {
    notifications() = std::move(n);
}

const ViewNotifications& ViewNotify() {
    return notifications();
}

// Only image windows have a cell in the strip of open images.
void CScopeView::notifyThumbnailCell() {
    if (kind_ == FrameKind::Image && ViewNotify().thumbnailCellChanged)
        ViewNotify().thumbnailCellChanged(*this);
}

void CScopeView::notifyClosing() {
    if (ViewNotify().viewClosing)
        ViewNotify().viewClosing(*this);
}

// Grid lines are read and gestures taken when the window first shows.
void CScopeView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    if (gridLinesLoaded_)
        return;
    LoadGridLines();
    viewport()->grabGesture(Qt::PinchGesture);
    viewport()->grabGesture(Qt::PanGesture);
}
