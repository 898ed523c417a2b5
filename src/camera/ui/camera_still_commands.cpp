#include "camera/ui/camera_still_commands.h"

#include "camera/camera_side_bar.h"
#include "camera/ui/camera_commands.h"
#include "camera/ui/camera_window.h"
#include "platform/command_ids.h"
#include "platform/module_host.h"

void RegisterStillCommands(ModuleHost& host) {
    host.AddCommand({cmd::ID_CAPTURE_IMAGE,
                     [&host] {
                         CameraWindowController* camera = CameraWindowController::Current();
                         if (!camera || !camera->stills().CanGrabFrame())
                             return;
                         if ((camera->session().chipFlags & ChipFlag::NxpLevel2) || SideBarNeedsStill() ||
                             camera->session().networkStill)
                             camera->stills().RequestStillImage(SnapTarget::NewWindow);
                         else
                             camera->stills().SnapFromStream(false);
                         host.Window().RefreshCommandStates();
                     },
                     [&host] {
                         CameraWindowController* camera = CameraWindowOf(host);
                         return CommandState{camera && camera->stills().CanGrabFrame(), false, {}};
                     }});
}
