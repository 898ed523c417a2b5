/*
 * Connects the camera to the main window: registers the command groups and handles the camera
 * messages sent to that window. Handlers that act on the open camera look it up when the message
 * arrives, so a message that outlives its camera window does nothing. A device change runs in two
 * steps: the cameras are enumerated, then a posted message refills the side bar and the menu and
 * ends the window of a camera that has gone.
 */
#include "camera/ui/camera_commands.h"

#include "camera/camera_list.h"
#include "camera/camera_side_bar.h"
#include "camera/capture_library.h"
#include "camera/ui/camera_device_commands.h"
#include "camera/ui/camera_folder_commands.h"
#include "camera/ui/camera_list_menu.h"
#include "camera/ui/camera_recording_commands.h"
#include "camera/ui/camera_still_commands.h"
#include "camera/ui/camera_time_lapse_commands.h"
#include "camera/ui/camera_window.h"
#include "camera/ui/camera_window_stills.h"
#include "camera/ui/network_still_post.h"
#include "document/image_window.h"
#include "platform/camera_source_kind.h"
#include "platform/command_ids.h"
#include "platform/main_messages.h"
#include "platform/messages.h"
#include "platform/module_host.h"

#include <QMdiSubWindow>

void RegisterCameraCommands(ModuleHost& host) {
    RegisterCameraDeviceCommands(host);
    RegisterStillCommands(host);
    RegisterRecordingCommands(host);
    RegisterTimeLapseCommands(host);
    RegisterCameraFolderCommands(host);
}

namespace {

// A removed camera ends its window as a failed start does.
void CloseRemovedCamera(QObject* main) {
    // Applies to video devices with an open capture; other kinds of source are left alone here.
    CameraWindowController* camera = CameraWindowController::Current();
    if (!camera || !camera->session().capture ||
        camera->session().sourceKind != int(CameraSourceKind::VideoDevice))
        return;
    // Relies on the rows having been enumerated already. A row with the session's id means the
    // camera is still present, and its window stays.
    for (const CameraDeviceInfo& row : Cameras().rows())
        if (row.id == camera->session().source)
            return;
    constexpr int kNotFound = int(0x80040216u);
    // The failure code travels as lParam and the device's name as the payload, the form in which
    // the start failure is reported.
    PostScopeMessage(main, CameraMsg::VideoStartFailed, 0, kNotFound,
                     MakePayload(std::make_unique<QString>(camera->session().deviceNameText)));
}

} // namespace

void RegisterCameraMessageHandlers(ModuleHost& host) {
    host.SetMessageHandler(msg::MSG_DEVICE_CHANGED, [&host](ScopeMessageEvent&) {
        // Nothing is posted when the enumeration returns false. The 1 is needed, as the fill
        // handler ignores a message whose lParam is 0.
        if (EnumerateCameras())
            PostScopeMessage(host.Window().Widget(), msg::MSG_FILL_CAMERA_LIST, 0, 1);
    });
    host.SetMessageHandler(msg::MSG_FILL_CAMERA_LIST, [&host](ScopeMessageEvent& m) {
        if (m.lParam() == 0)
            return;
        if (CameraSideBar* bar = host.Find<CameraSideBar>())
            bar->FillCameraList();
        FillCameraMenu(host);
        CloseRemovedCamera(host.Window().Widget());
    });
    host.SetMessageHandler(CameraMsg::NetworkStill, [](ScopeMessageEvent& m) {
        // The payload is taken before the camera is looked up, so the packet is freed even when no
        // camera window is open.
        const std::unique_ptr<NetworkStillPacket> packet = m.takePayload<NetworkStillPacket>();
        CameraWindowController* camera = CameraWindowController::Current();
        if (!camera)
            return;
        // A still needs both bytes and a header. Otherwise an empty one is delivered with the same
        // lParam.
        if (packet && !packet->bytes.empty() && packet->hasHeader)
            camera->stills().DeliverNetworkStill(packet->bytes, packet->header, int(m.lParam()));
        else // clears the pending state
            camera->stills().DeliverNetworkStill({}, BITMAPINFOHEADER{}, int(m.lParam()));
    });
    host.SetMessageHandler(msg::MSG_HOTKEY, [](ScopeMessageEvent& m) {
        constexpr int kSnapshotKey = 0;
        if (m.wParam() != kSnapshotKey)
            return;
        if (CameraWindowController* camera = CameraWindowController::Current())
            camera->stills().Snapshot();
    });
    host.SetMessageHandler(msg::MSG_MAGNIFICATION_CHANGED, [](ScopeMessageEvent& m) {
        if (CameraWindowController* camera = CameraWindowController::Current())
            PostScopeMessage(camera->subWindow(), CameraMsg::MagnificationChanged, m.wParam(), m.lParam());
    });
    host.SetMessageHandler(msg::MSG_SEND_COMMAND, [&host](ScopeMessageEvent& m) {
        if (host.VideoFrame().Get())
            host.Window().RunCommand(unsigned(m.wParam()));
    });
    host.SetMessageHandler(msg::MSG_SET_RESOLUTION, [](ScopeMessageEvent& m) {
        CameraWindowController* camera = CameraWindowController::Current();
        if (!camera)
            return;
        // The scale bar follows when ChooseResolution reports success; the focus returns to the
        // picture in either case.
        if (camera->liveSession().ChooseResolution(int(m.wParam()), int(m.lParam())))
            camera->UpdateVideoScaleBar();
        if (ImageWindow* image = camera->imageWindow())
            image->TakeFocus();
    });
    host.SetMessageHandler(msg::MSG_FLIP_CHANGED, [](ScopeMessageEvent&) {
        CameraWindowController* camera = CameraWindowController::Current();
        if (!camera)
            return;
        camera->ReloadCameraAreas(); // the areas turn with the picture
        if (ImageWindow* image = camera->imageWindow())
            image->Document().LivePictureChanged();
    });
}
