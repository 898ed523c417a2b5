#pragma once
// What an image view tells windows of later subsystems about itself: the thumbnail strip redraws an
// image window's cell when the view's display copy goes, tool windows attached to a view (the
// profile window) follow its picture (a SER window's frames too) and a live view's frames, and let go
// of it when it closes. Each is installed by its
// subsystem; none is needed.

#include <functional>

class CScopeView;
class ImageWindow;

struct ViewNotifications {
    // An image window's picture or display copy changed: its thumbnail cell is out of date.
    std::function<void(ImageWindow& window)> thumbnailCellChanged;
    // A window of any kind has a new picture or display copy (an edit, another SER frame).
    std::function<void(ImageWindow& window)> pictureChanged;
    // The view is being destroyed.
    std::function<void(ImageWindow& window)> viewClosing;
    // A live view (camera or video file) is about to show a new frame (one call for every frame
    // since its last paint).
    std::function<void(ImageWindow& window)> liveFrameShown;
};

void SetViewNotifications(ViewNotifications notifications);
const ViewNotifications& ViewNotify();

// Tells the windows that follow the view's picture that it changed, and the strip of open images that
// the view's cell is out of date (image windows only).
void NotifyThumbnailCell(CScopeView& view);
