/*
 * Registers the capture command and offers a snapshot service to the rest of the program; both end
 * in SnapIntoNewWindow, which chooses between a still request and a grab of the stream. Each path
 * first asks the window's stills whether a frame can be grabbed, and refreshes the command states
 * afterwards. The command works on the current camera window, the service on whichever image
 * window it is handed.
 */
#include "camera/ui/camera_still_commands.h"

#include "camera/camera_side_bar.h"
#include "camera/ui/camera_window.h"
#include "camera/ui/camera_window_command.h"
#include "camera/ui/camera_window_stills.h"
#include "platform/command_ids.h"
#include "platform/module_host.h"
#include "processing/live_snapshots.h"

namespace {

// The camera's own still where it takes one, else a grab of the stream.
void SnapIntoNewWindow(CameraWindowController& camera) {
    // Any one of the three conditions is enough for a still request; the stream is grabbed only
    // when none holds.
    if ((camera.session().chipFlags & ChipFlag::NxpLevel2) || SideBarNeedsStill() ||
        camera.session().networkStill)
        camera.stills().RequestStillImage(SnapTarget::NewWindow);
    else
        camera.stills().SnapFromStream(false);
}

class WindowSnapshots final : public LiveSnapshots {
public:
    bool CanSnap(ImageWindow& window) override {
        CameraWindowController* camera = CameraWindowController::Of(&window);
        return camera && camera->stills().CanGrabFrame();
    }
    bool Snap(ImageWindow& window) override {
        // This check also establishes that Of(&window) is not null, which the dereference below
        // relies on.
        if (!CanSnap(window))
            return false;
        SnapIntoNewWindow(*CameraWindowController::Of(&window));
        if (ModuleHost* host = ActiveModuleHost())
            host->Window().RefreshCommandStates();
        return true;
    }
};

} // namespace

void RegisterStillCommands(ModuleHost& host) {
    // Static, so that the object outlives this call: the host is given only its address.
    static WindowSnapshots snapshots;
    host.Offer<LiveSnapshots>(&snapshots);
    host.AddCommand({cmd::ID_CAPTURE_IMAGE,
                     [&host] {
                         CameraWindowController* camera = CameraWindowController::Current();
                         // Tested again when the command runs, since the state last shown may be
                         // out of date by then.
                         if (!camera || !camera->stills().CanGrabFrame())
                             return;
                         SnapIntoNewWindow(*camera);
                         host.Window().RefreshCommandStates();
                     },
                     [&host] {
                         CameraWindowController* camera = CameraWindowOf(host);
                         return CommandState{camera && camera->stills().CanGrabFrame(), false, {}};
                     }});
}
