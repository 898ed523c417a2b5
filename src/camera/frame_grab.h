#pragma once
// Copying the live frame (or the still the capture library holds) out of the capture library into
// an image buffer, with the capture resolution and a description of the frame.

#include "document/frame_metadata.h"
#include "image/packed_dib.h"
#include "sdk/camera/net_camera.h"
#include "sdk/capture/vcore.h"

#include <QRect>
#include <QString>

// What the metadata fill needs to know about the open source.
struct FrameSourceInfo {
    int sourceKind = 0; // CameraSourceKind
    QString displayName;
    NativeCameraInterface* camera = nullptr; // the native camera object of kind 1, else null
    bool astronomy = false;
    OrvipanCamera* network = nullptr; // the network camera handle of kind 2, else null
    QString targetName;               // astronomy: the current target
    QString imageType;                // astronomy: the image-type box's text
};

// Grabs the current frame at live size (LiveFrameWidth x LiveFrameHeight) or the still size of the
// live geometry. A crop rectangle (live-frame coordinates) narrows RGB frames; an invalid one means
// the whole frame. Empty on a zero size, a failed allocation or a failed grab.
PackedDib GrabFrame(HVCORE capture, bool still, int format, FrameMetadata* metadata,
                    const FrameSourceInfo& source, const QRect& crop = {});

// Fills a cleared record from the enabled metadata fields, the grab and the camera; nothing without
// a record.
void FillFrameMetadata(FrameMetadata* metadata, const FrameGrabInfo* grab, bool still,
                       const FrameSourceInfo& source);
