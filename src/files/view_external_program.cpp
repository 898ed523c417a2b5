#include "files/view_external_program.h"

#include "document/image_window.h"
#include "document/live_camera_frames.h"
#include "files/external_program.h"
#include "files/live_frame_saving.h"
#include "platform/command_ids.h"
#include "platform/module_host.h"
#include "platform/snap_target.h"

namespace {

bool takesExternalProgram(FrameKind kind) {
    return kind == FrameKind::Image || kind == FrameKind::Stitch || kind == FrameKind::Edf;
}

LiveCameraFrames* Cameras() {
    ModuleHost* host = ActiveModuleHost();
    return host ? host->Find<LiveCameraFrames>() : nullptr;
}

// A live window's frame goes to the quick-save folder first and opens from there; a camera that
// takes its own stills opens the still once it has been saved.
void OpenLiveFrame(ImageWindow& view) {
    ImageDocument& document = view.Document();
    LiveCameraFrames* cameras = Cameras();
    if (cameras && cameras->NeedsCameraStill(document)) {
        cameras->RequestCameraStill(document, SnapTarget::QuickSaveExternal);
        return;
    }
    const LiveFrameSaving& save = LiveFrameSavers();
    QString path;
    if (save.quickSaveLiveFrame && save.quickSaveLiveFrame(document, &path, false))
        OpenInExternalProgram(ExternalProgram(), path);
}

} // namespace

bool CanOpenInExternalApplication(const ImageWindow& view) {
    if (ExternalProgram().isEmpty())
        return false;
    if (IsLiveKind(view.Kind())) {
        LiveCameraFrames* cameras = Cameras();
        return cameras && LiveFrameSavers().quickSaveLiveFrame && cameras->CanGrabFrame(view.Document());
    }
    return takesExternalProgram(view.Kind()) && view.Document().Image();
}

void OpenInExternalApplication(ImageWindow& view) {
    if (!CanOpenInExternalApplication(view))
        return;
    if (IsLiveKind(view.Kind())) {
        OpenLiveFrame(view);
        return;
    }
    // Quick Save acts on the active window: this one, whose command this is.
    if (ModuleHost* host = ActiveModuleHost())
        host->Window().RunCommand(cmd::ID_FILE_QUICK_SAVE);
    OpenInExternalProgram(ExternalProgram(), view.Document().Path());
}
