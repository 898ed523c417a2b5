#pragma once
// First zoom of a new image window: the ladder step at which the image fits (or just covers) the
// MDI client area. Ratios stay unreduced (6/10 is not 3/5) because views compare them as given.

#include "view/view_geometry.h"

// Largest step at which a side s fits into w (down to 1/5; 1/10 and 1/20 only when extended).
ZoomRatio ChooseFitRatio(long long side, long long available, bool extended);
// Step just above the exact fit: at the ratio the side still covers the available side; never > 1.
ZoomRatio ChooseCoverRatio(long long side, long long available, bool extended);

// What the window system tells about the room for a new window.
struct FitZoomArea {
    int clientWidth = 0; // outer rectangle of the MDI client; 0 or less when unknown
    int clientHeight = 0;
    int maximizedWidth = 0; // size of a maximised window, used when the client size is unknown
    int maximizedHeight = 0;
    int screenDpi = 96;
    int captionHeight = 0;
};

// The smaller of the width's and the height's ladder ratio (the height's pair when equal).
ZoomRatio ComputeFitZoom(const FitZoomArea& area, int imageWidth, int imageHeight, bool cover, bool extended);
