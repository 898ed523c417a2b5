#pragma once
// The camera window's part in the overlays over live video: changed marker settings handed to the
// capture library (which draws them over the view and, with capture-after on, into recordings and
// grabs), the marker pane (31261) and the overlays moved and turned from the keyboard.

#include "camera/ui/camera_window_part.h"

#include <QString>

#include <cstdint>

class QKeyEvent;

class CameraWindowOverlays : private CameraWindowPart {
public:
    explicit CameraWindowOverlays(CameraLiveWindow& window) : CameraWindowPart(window) {}

    // The marker settings changed (msg::MSG_OVERLAY_CHANGED: 1 geometry, 2 text).
    void OnMarkersChanged(std::intptr_t which);
    // The marker pane: the overlays' offsets and the watermark's angle, or a played file's
    // position; empty while nothing shows.
    QString MarkerPaneText() const;
    void UpdateMarkerStatus();
    // Shift+arrow moves the live video's watermark one pixel, Ctrl+Shift+Left/Right turns it one
    // degree, Ctrl+arrow moves the geometry marker one pixel; false when the key is not such a move
    // or that overlay is not shown.
    bool MoveOverlayByKey(const QKeyEvent& event);
};
