#pragma once
// Opening a finished image in a new still-image window, for every subsystem that produces one.

#include "image/calibration.h"
#include "image/packed_dib.h"
#include "view/ui/view_services.h"

class QMdiSubWindow;

// Opens the image in a new image window; the window's frame on success, with the image moved into
// its view. Null when no window opened: the image is still the caller's.
QMdiSubWindow* OpenImageWindow(PackedDib& image, AttachImageArgs args);
// The open-copy slot of the processing dialogs: a copy of the image in a new window; the caller's
// image is untouched, the copy is freed when no window opened.
QMdiSubWindow* OpenImageCopy(const PackedDib& image);
