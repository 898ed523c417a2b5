#pragma once
// A live window's current frame as a picture of its own, for commands that act on what the live
// window shows (Merge to Image of its measurement objects).

#include "document/frame_metadata.h"
#include "image/packed_dib.h"

#include <QPoint>

class ImageWindow;

// The frame at the live size in 24-bit colour, only the part under a marked selection, with its
// metadata; empty for a window that is not live or has no frame to give now. *origin, when given,
// receives where the picture's top-left pixel lies in the whole frame.
PackedDib GrabLiveViewFrame(const ImageWindow& window, FrameMetadata* metadata, QPoint* origin = nullptr);
