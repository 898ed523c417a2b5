#pragma once
// Opening a finished image in a new still-image window, for every subsystem that produces one: the
// main window makes the window, its view takes the image, the serialized measurement layers and the
// other values. The image-window module does it (`NewImageWindows`, offered through the module host);
// the functions below find it there.

#include "document/frame_metadata.h"
#include "image/packed_dib.h"

#include <QByteArray>

#include <memory>

class QMdiSubWindow;

struct AttachImageArgs {
    std::unique_ptr<QByteArray> measurementBlob;  // serialized layers or null; the view frees it
    const FrameMetadata* frameMetadata = nullptr; // the capture's record, or null
    int captured = 0;
    double calibration = 0; // pixels per metre
    int zoomDenominator = 0;
    int zoomNumerator = 0;
};

class NewImageWindows {
public:
    virtual ~NewImageWindows() = default;
    // Opens the image in a new image window; the window's frame on success, with the image moved into
    // its view. Null when no window opened: the image is still the caller's.
    virtual QMdiSubWindow* Open(PackedDib& image, AttachImageArgs args) = 0;
};

// Through the running program's NewImageWindows; null without one.
QMdiSubWindow* OpenImageWindow(PackedDib& image, AttachImageArgs args);
// The open-copy slot of the processing dialogs: a copy of the image in a new window; the caller's
// image is untouched, the copy is freed when no window opened.
QMdiSubWindow* OpenImageCopy(const PackedDib& image);
