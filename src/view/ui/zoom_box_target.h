#pragma once
// The main toolbar's zoom box as the image windows take it: a chosen zoom reaches the view of the
// active image window.

#include "platform/toolbar_box_sources.h"

class ImageWindowZoomBox final : public ZoomBoxTarget {
public:
    bool ApplyZoom(QMdiSubWindow* window, int value) override;
};
