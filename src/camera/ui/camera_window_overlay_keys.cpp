// The overlays on live video moved and turned from the keyboard: Ctrl+Shift with Left or Right
// turns the watermark one degree, Ctrl with an arrow moves the geometry marker one frame pixel and
// Shift with an arrow moves the watermark one frame pixel.

#include "camera/ui/camera_window_overlays.h"

#include "camera/capture_overlays.h"

#include <QKeyEvent>

namespace {

constexpr int kDegree = 1000; // the library's angles are thousandths of a degree

struct Step {
    int dx = 0, dy = 0;
};

bool ArrowStep(int key, Step* step) {
    switch (key) {
    case Qt::Key_Left:
        *step = {-1, 0};
        return true;
    case Qt::Key_Right:
        *step = {1, 0};
        return true;
    case Qt::Key_Up:
        *step = {0, -1};
        return true;
    case Qt::Key_Down:
        *step = {0, 1};
        return true;
    default:
        return false;
    }
}

// Applies the key's move to the overlay its modifiers name; false when that overlay is not shown or
// the key does not move it.
bool ApplyOverlayStep(const CaptureOverlays& overlays, Qt::KeyboardModifiers held, Step step) {
    if (held == (Qt::ShiftModifier | Qt::ControlModifier)) {
        if (step.dx == 0 || !overlays.HasWatermark())
            return false;
        overlays.RotateWatermark(step.dx * kDegree);
        return true;
    }
    if (held == Qt::ControlModifier) {
        if (!overlays.HasMarkerGeometry())
            return false;
        overlays.MoveMarker(step.dx, step.dy);
        return true;
    }
    if (held == Qt::ShiftModifier) {
        if (!overlays.HasWatermark())
            return false;
        overlays.MoveWatermark(step.dx, step.dy);
        return true;
    }
    return false;
}

} // namespace

bool CameraWindowOverlays::MoveOverlayByKey(const QKeyEvent& event) {
    HVCORE capture = session().capture;
    Step step;
    if (!capture || !ArrowStep(event.key(), &step))
        return false;
    const Qt::KeyboardModifiers held = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (!ApplyOverlayStep(CaptureOverlays(capture), held, step))
        return false;
    UpdateMarkerStatus();
    return true;
}
