/*
 * Passes requests to show or hide a camera area on to the current camera window's area editor.
 */
#include "camera/ui/camera_area_messages.h"

#include "camera/ui/camera_area_editor.h"
#include "camera/ui/camera_window.h"
#include "platform/message_ids.h"
#include "platform/messages.h"

void RegisterCameraAreaHandlers(ModuleHost& host) {
    host.SetMessageHandler(msg::MSG_SHOW_CAMERA_AREA, [](ScopeMessageEvent& m) {
        CameraWindowController* camera = CameraWindowController::Current();
        const std::intptr_t area = m.lParam();
        // The number is checked before the cast, so nothing past BlackBalance becomes an area.
        if (!camera || !camera->areaEditor() || area < 0 || area > int(CameraArea::BlackBalance))
            return;
        camera->areaEditor()->SetShown(CameraArea(area), m.wParam() != 0);
    });
}
