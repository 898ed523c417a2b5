// The watermark on live video moved and turned from the keyboard: Shift with an arrow moves it one
// frame pixel, Ctrl+Shift with Left or Right turns it one degree.

#include "camera/ui/camera_window.h"

#include "sdk/capture/vcore_overlay.h"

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

} // namespace

bool CameraWindowController::MoveWatermarkByKey(const QKeyEvent& event) {
    HVCORE capture = session().capture;
    Step step;
    if (!capture || !ArrowStep(event.key(), &step) || !vcore_water_can(capture))
        return false;
    const Qt::KeyboardModifiers held = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (held == (Qt::ShiftModifier | Qt::ControlModifier)) {
        if (step.dx == 0)
            return false;
        vcore_water_rotate(capture, step.dx * kDegree);
    } else if (held == Qt::ShiftModifier) {
        vcore_water_move(capture, step.dx, step.dy);
    } else {
        return false;
    }
    UpdateMarkerStatus();
    return true;
}
