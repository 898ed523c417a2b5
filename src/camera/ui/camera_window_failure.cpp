/*
 * Routes each failure text through one function-local static slot: a set handler takes the text
 * and suppresses the box, while an empty slot falls through to it.
 */
#include "camera/ui/camera_window_failure.h"

#include "camera/ui/camera_host_services.h"

#include <QMessageBox>

namespace {

CameraFailureHandler& FailureSlot() {
    static CameraFailureHandler handler;
    return handler;
}

} // namespace

void SetCameraFailureHandler(CameraFailureHandler handler) {
    FailureSlot() = std::move(handler);
}

void ShowCameraFailure(const QString& text) {
    if (FailureSlot()) {
        FailureSlot()(text);
        return;
    }
    QMessageBox::warning(CameraMainWindowWidget(), QString(), text);
}
