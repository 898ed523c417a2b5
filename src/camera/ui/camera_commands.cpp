#include "camera/ui/camera_commands.h"

#include "camera/camera_list.h"
#include "camera/camera_side_bar.h"
#include "camera/ui/camera_device_commands.h"
#include "camera/ui/camera_folder_commands.h"
#include "camera/ui/camera_recording_commands.h"
#include "camera/ui/camera_still_commands.h"
#include "camera/ui/camera_time_lapse_commands.h"
#include "camera/ui/camera_window.h"
#include "config/app_identity.h"
#include "files/image_window.h"
#include "platform/camera_source_kind.h"
#include "platform/command_ids.h"
#include "platform/main_messages.h"
#include "platform/messages.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>

namespace {

constexpr unsigned kFirstCameraCommand = cmd::ID_CAMERA_FIRST;
constexpr unsigned kLastCameraCommand = cmd::ID_CAMERA_LAST;
constexpr int kVideoFrameResource = 407;

// A copy of the network SDK's still on its way to the main window.
struct NetworkStillPacket {
    std::vector<std::uint8_t> bytes;
    BITMAPINFOHEADER header{};
    bool hasHeader = false;
};

} // namespace

int OnNetworkStillCaptured(void* mainWindow, const std::uint8_t* bytes, std::size_t count,
                           const BITMAPINFOHEADER* header, int target) {
    auto packet = std::make_unique<NetworkStillPacket>();
    if (bytes && count)
        packet->bytes.assign(bytes, bytes + count);
    if (header) {
        packet->header = *header;
        packet->hasHeader = true;
    }
    if (!mainWindow)
        return 0;
    PostScopeMessage(static_cast<QObject*>(mainWindow), CameraMsg::NetworkStill, 0, target,
                     MakePayload(std::move(packet)));
    return 1;
}

QMdiSubWindow* OpenListedCamera(ModuleHost& host, int n) {
    const std::vector<CameraDeviceInfo>& rows = Cameras().rows();
    const CameraDeviceInfo* chosen =
        n >= 0 && static_cast<std::size_t>(n) < rows.size() ? &rows[static_cast<std::size_t>(n)] : nullptr;
    if (QMdiSubWindow* current = host.VideoFrame().Get()) {
        CameraWindowController* camera = CameraWindowController::Of(current);
        const int kind = camera ? camera->session().sourceKind : int(CameraSourceKind::NoSource);
        if (IsDeviceKind(kind)) {
            host.Window().ActivateChild(current);
            // Another camera goes to the camera window, which takes it or says why not.
            if (chosen && chosen->id != camera->session().source)
                camera->OnOpenCamera(*chosen);
            return current;
        }
        if (kind != int(CameraSourceKind::NoSource))
            return nullptr; // a file, broadcast or stream window keeps its source
    }
    if (!chosen)
        return nullptr;
    const CameraDeviceInfo& row = *chosen;
    if (row.kind == int(CameraSourceKind::NetworkCamera) && row.id.contains(QStringLiteral("(!)")))
        return nullptr;
    QMdiSubWindow* window = host.VideoFrame().Get();
    if (!window) {
        window = host.Window().CreateChildFrame(ChildFrameClass::VideoFrame, kVideoFrameResource);
        if (!window)
            return nullptr;
        host.VideoFrame().Set(window);
    }
    if (CameraWindowController* camera = CameraWindowController::Of(window))
        camera->OnOpenCamera(row);
    return window;
}

CameraWindowController* CameraWindowOf(ModuleHost& host) {
    QMdiSubWindow* video = host.VideoFrame().Get();
    return video ? CameraWindowController::Of(video) : nullptr;
}

void AddCameraWindowCommand(ModuleHost& host, unsigned id, void (*body)(ModuleHost&, CameraWindowController&),
                            CommandState (*update)(ModuleHost&)) {
    host.AddCommand({id,
                     [&host, body] {
                         if (CameraWindowController* camera = CameraWindowController::Current())
                             body(host, *camera);
                         host.Window().RefreshCommandStates();
                     },
                     [&host, update] { return update(host); }});
}

void RegisterCameraCommands(ModuleHost& host) {
    RegisterCameraDeviceCommands(host);
    RegisterStillCommands(host);
    RegisterRecordingCommands(host);
    RegisterTimeLapseCommands(host);
    RegisterCameraFolderCommands(host);
}

void FillCameraMenu(ModuleHost& host) {
    const char* key = Identity().astronomyMode ? "mnu_capture" : "mnu_camera";
    QMenu* menu = host.Window().Menu(QString::fromLatin1(key));
    if (!menu)
        return;
    for (QAction* old : menu->actions())
        if (old->property("cameraListEntry").toBool()) {
            menu->removeAction(old);
            old->deleteLater();
        }
    if (!menu->property("cameraUpdateRules").toBool()) {
        menu->setProperty("cameraUpdateRules", true);
        QObject::connect(menu, &QMenu::aboutToShow, menu, [&host] { host.Window().RefreshCommandStates(); });
    }
    QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().front();
    const std::vector<CameraDeviceInfo>& rows = Cameras().rows();
    const std::size_t count =
        std::min<std::size_t>(rows.size(), kLastCameraCommand - kFirstCameraCommand + 1);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned id = kFirstCameraCommand + static_cast<unsigned>(i);
        auto* a = new QAction(rows[i].name, menu);
        a->setObjectName(QString::number(id));
        a->setData(id);
        a->setProperty("cameraListEntry", true);
        QObject::connect(a, &QAction::triggered, menu, [&host, id] { host.Window().RunCommand(id); });
        menu->insertAction(first, a);
    }
    if (count > 0) {
        QAction* separator = new QAction(menu);
        separator->setSeparator(true);
        separator->setProperty("cameraListEntry", true);
        menu->insertAction(first, separator);
    }
}

namespace {

// A removed camera ends its window as a failed start does.
void CloseRemovedCamera(QObject* main) {
    CameraWindowController* camera = CameraWindowController::Current();
    if (!camera || !camera->session().capture ||
        camera->session().sourceKind != int(CameraSourceKind::VideoDevice))
        return;
    for (const CameraDeviceInfo& row : Cameras().rows())
        if (row.id == camera->session().source)
            return;
    constexpr int kNotFound = int(0x80040216u);
    PostScopeMessage(main, CameraMsg::VideoStartFailed, 0, kNotFound,
                     MakePayload(std::make_unique<QString>(camera->session().deviceNameText)));
}

} // namespace

void RegisterCameraMessageHandlers(ModuleHost& host) {
    host.SetMessageHandler(msg::MSG_DEVICE_CHANGED, [&host](ScopeMessageEvent&) {
        if (Cameras().Enumerate(Identity().devices, true))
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
        const std::unique_ptr<NetworkStillPacket> packet = m.takePayload<NetworkStillPacket>();
        CameraWindowController* camera = CameraWindowController::Current();
        if (!camera)
            return;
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
        if (camera->liveSession().ChooseResolution(int(m.wParam()), int(m.lParam())))
            camera->UpdateVideoScaleBar();
        if (ImageWindow* image = camera->imageWindow())
            image->View()->setFocus();
    });
    host.SetMessageHandler(msg::MSG_FLIP_CHANGED, [](ScopeMessageEvent&) {
        if (CameraWindowController* camera = CameraWindowController::Current())
            camera->ReloadCameraAreas(); // the areas turn with the picture
        if (CameraWindowController* camera = CameraWindowController::Current())
            if (ImageWindow* image = camera->imageWindow())
                image->Viewport()->update();
    });
}
