#pragma once
// What an image view tells windows of later subsystems about itself: the thumbnail strip redraws an
// image window's cell when the view's display copy goes, tool windows attached to a view (the
// profile window) follow its picture (a SER window's frames too) and a live view's frames, and let go
// of it when it closes. Subsystems connect to the signals (with a context object, so that what goes
// hears no more); none is needed.

#include <QObject>

class ImageWindow;

class ViewNotifications final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // An image window's picture or display copy changed: its thumbnail cell is out of date.
    void thumbnailCellChanged(ImageWindow& window);
    // A window of any kind has a new picture or display copy (an edit, another SER frame).
    void pictureChanged(ImageWindow& window);
    // The view is being destroyed.
    void viewClosing(ImageWindow& window);
    // A live view (camera or video file) is about to show a new frame (one signal for every frame
    // since its last paint).
    void liveFrameShown(ImageWindow& window);
};

// The image views' notifications (one for every view of the process).
ViewNotifications& ViewNotify();

// Tells the windows that follow the view's picture that it changed, and the strip of open images that
// the view's cell is out of date (image windows only).
void NotifyThumbnailCell(ImageWindow& window);
