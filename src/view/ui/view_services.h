#pragma once
// The image view's attach operation as the main window needs it (CScopeView::AttachImage): the view
// of a new image frame takes the image, the serialized measurement layers and the other values.
// False when there is no view to take them; the image then stays with the caller.

#include "image/packed_dib.h"

#include <QByteArray>

#include <memory>

class QMdiSubWindow;

struct AttachImageArgs {
    std::unique_ptr<QByteArray> measurementBlob; // serialized layers or null; the view frees it
    const void* frameMetadata = nullptr;         // FrameMetadata or null
    std::size_t frameMetadataSize = 0;           // its size in bytes
    int captured = 0;
    double calibration = 0; // pixels per metre
    int zoomDenominator = 0;
    int zoomNumerator = 0;
};

bool AttachImageToFrame(QMdiSubWindow* frame, PackedDib& image, AttachImageArgs& args);

// Whether a view shows full screen (the live view leaves it through its camera window on Esc).
bool IsFullScreen();
