#pragma once
// The image-window module's way of opening a finished image in a new still-image window
// (document/new_image_window.h): the main window makes the window through the module host, the
// window's view takes the image, the serialized measurement layers and the other values.

#include "document/new_image_window.h"

class ViewNewImageWindows final : public NewImageWindows {
public:
    QMdiSubWindow* Open(PackedDib& image, AttachImageArgs args) override;
};
