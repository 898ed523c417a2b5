// The camera window's part in the overlays over live video: a changed marker setting is handed to
// the capture library, which draws it (and the watermark) over the view and, with capture-after on,
// into recordings and grabs.

#include "camera/ui/camera_window_overlays.h"

#include "camera/capture_overlays.h"
#include "sdk/capture/marker_store.h"

void CameraWindowOverlays::OnMarkersChanged(std::intptr_t which) {
    HVCORE capture = state().capture;
    if (!capture)
        return;
    if (which == 1) {
        MarkerGeometry geometry;
        if (marker_get_markergeo(0, &geometry))
            CaptureOverlays(capture).SetMarkerGeometry(geometry);
    } else if (which == 2) {
        MarkerText text;
        if (marker_get_markertxt(0, &text))
            CaptureOverlays(capture).SetMarkerText(text);
    } else if (which == 3) { // the capture options: both records' capture-after flags
        OnMarkersChanged(1);
        OnMarkersChanged(2);
    }
}
