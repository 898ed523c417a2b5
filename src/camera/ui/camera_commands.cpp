#include "camera/ui/camera_commands.h"

#include "camera/camera_list.h"
#include "camera/camera_side_bar.h"
#include "camera/ui/camera_window.h"
#include "camera/ui/service_dialogs.h"
#include "camera/ui/st4_test_dialog.h"
#include "config/app_identity.h"
#include "files/auto_names.h"
#include "platform/camera_source_kind.h"
#include "platform/command_ids.h"
#include "platform/main_messages.h"
#include "platform/messages.h"
#include "platform/status_pane_ids.h"
#include "sdk/capture/ui/record_dialogs.h"
#include "sdk/lngx/lngx.h"
#include "view/live_geometry.h"
#include "view/ui/dialog_checks.h"
#include "view/ui/full_screen.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QAction>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolButton>
#include <QUrl>

namespace {

constexpr unsigned kCaptureImage = cmd::ID_CAPTURE_IMAGE;
constexpr unsigned kRecord = cmd::ID_RECORD;
constexpr unsigned kBatchRecord = cmd::ID_BATCH_RECORD;
constexpr unsigned kTimeLapse = cmd::ID_TIME_LAPSE;
constexpr unsigned kBroadcast = cmd::ID_BROADCAST;
constexpr unsigned kActivateVideoWindow = cmd::ID_ACTIVATE_VIDEO_WINDOW;
constexpr unsigned kSt4Test = cmd::ID_ST4_GUIDING;
constexpr unsigned kOpenImageFolder = cmd::ID_OPEN_IMAGE_FOLDER;
constexpr unsigned kOpenRecordFolder = cmd::ID_OPEN_RECORD_FOLDER;
constexpr unsigned kAstronomyGoTo = cmd::ID_GO_TO_FOLDER;
constexpr unsigned kStartPause = cmd::ID_START_PAUSE;
constexpr unsigned kToolbarPause = cmd::ID_PAUSE;
constexpr unsigned kServiceDialog = cmd::ID_SERVICE_DIALOG;
constexpr unsigned kVendorRequest = cmd::ID_VENDOR_REQUEST;
constexpr unsigned kFirstCameraCommand = cmd::ID_CAMERA_FIRST;
constexpr unsigned kLastCameraCommand = cmd::ID_CAMERA_LAST;
// A double click on the status bar's video pane.
constexpr unsigned kVideoPaneCommand = status_pane::Video;
constexpr int kVideoFrameResource = 407;

FolderOpener& FolderOpenerSlot() {
    static FolderOpener opener;
    return opener;
}

void OpenFolder(const QString& folder) {
    if (folder.isEmpty())
        return;
    if (FolderOpenerSlot())
        FolderOpenerSlot()(folder);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

// The astronomy auto-capture folder with the subfolder of its mode, made when missing.
void OpenImageFolder() {
    QString folder;
    if (!ResolveSaveDirectory(QStringLiteral("Autoastro"), &folder))
        return;
    CaptureNaming& naming = TheCaptureNaming();
    const QString target = naming.currentTarget ? naming.currentTarget() : QString();
    const QString path = AppendSubdir(folder, naming.astroSubdirMode, target);
    if (QDir().mkpath(path))
        OpenFolder(path);
}

// The toolbar button's own drop-down menu.
void DropDownToolbarMenu(ModuleHost& host, unsigned id) {
    if (QToolButton* button = host.Toolbar().Button(id); button && button->menu())
        button->showMenu();
}

// A copy of the network SDK's still on its way to the main window.
struct NetworkStillPacket {
    std::vector<std::uint8_t> bytes;
    BITMAPINFOHEADER header{};
    bool hasHeader = false;
};

// The main toolbar's Start/Pause button shows Pause while the video runs and Start while it is paused.
void SyncPauseButton(ModuleHost& host, int state) {
    QToolButton* button = host.Toolbar().Button(kToolbarPause);
    QAction* action = button ? button->defaultAction() : nullptr;
    if (!action || (state != 1 && state != 2))
        return;
    action->setIcon(
        QIcon::fromTheme(host.Window().CommandIconName(state == 2 ? kToolbarPause : cmd::ID_PLAY)));
}

// The camera window's view going full screen closes the dialog, unless it asks something.
void CloseOnFullScreen(QDialog* dialog, CScopeFrame* frame) {
    if (!dialog || !frame || !frame->View())
        return;
    QObject::connect(frame->View(), &CScopeView::fullScreenEntering, dialog, [dialog] {
        if (!ShowsMessageBox(*dialog))
            dialog->close();
    });
}

} // namespace

void ToggleLivePause(ModuleHost& host, CameraWindowController& camera) {
    LiveCameraSession& live = camera.liveSession();
    if (live.TogglePause())
        PostScopeMessage(host.Window().Widget(), msg::MSG_UPDATE_COMMAND_UI, 1, 0);
    SyncPauseButton(host, live.Paused());
}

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
            if (QMdiArea* mdi = host.Window().MdiArea())
                mdi->setActiveSubWindow(current);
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

std::optional<CommandState> CameraCommandUpdate(ModuleHost& host, unsigned id) {
    QMdiSubWindow* video = host.VideoFrame().Get();
    CameraWindowController* camera = video ? CameraWindowController::Of(video) : nullptr;
    const CameraSession* s = camera ? &camera->session() : nullptr;
    const LiveCameraSession* live = camera ? &camera->liveSession() : nullptr;
    CommandState state;
    switch (id) {
    case kCaptureImage:
        state.enabled = camera && camera->CanGrabFrame();
        return state;
    case kActivateVideoWindow:
        state.enabled = camera != nullptr;
        return state;
    case kStartPause:
    case kToolbarPause:
        // A paused window stays enabled, or the video could not be run again.
        state.enabled =
            live && s->capture &&
            (Identity().astronomyMode ? live->Recording()
                                      : live->Paused() || live->Previewing() || live->Recording());
        return state;
    case kSt4Test:
        state.enabled = s && s->sourceKind == int(CameraSourceKind::UsbCamera) && s->camera &&
                        (s->model.flags & CameraCaps::St4);
        return state;
    case kBroadcast:
        // The capture stand-in has no streaming server: the command is shown but never offered.
        state.enabled = false;
        state.text = lngx_string(live && live->Broadcasting() ? "ids_stopbroadcast" : "ids_startbroadcast");
        return state;
    case kRecord: {
        const bool capturing = live && live->Recording();
        state.text = lngx_string(capturing ? "ids_videostoprecord" : "ids_videostartrecord");
        state.enabled =
            capturing || (camera && camera->frame()->Kind() == FrameKind::Video && live->Previewing() &&
                          !s->stillPending && !s->timeLapseActive && !live->Broadcasting());
        return state;
    }
    case kBatchRecord:
        state.checked = s && s->batchRecordingActive;
        state.enabled = s && (s->batchRecordingActive ||
                              (camera->frame()->Kind() == FrameKind::Video && live->Previewing() &&
                               !s->stillPending && !s->timeLapseActive && !live->Broadcasting() &&
                               !live->Recording() && s->sourceKind == int(CameraSourceKind::UsbCamera)));
        return state;
    case kTimeLapse: {
        const bool astronomy = Identity().astronomyMode;
        if (s && s->timeLapseActive) {
            state.enabled = state.checked = true;
            state.text = lngx_string(astronomy ? "ids_stopacapture" : "ids_videostoptimelapse");
            return state;
        }
        state.text = lngx_string(astronomy ? "ids_startacapture" : "ids_videostarttimelapse");
        state.enabled = s && !s->batchRecordingActive && !s->stillPending && !IsFullScreen() &&
                        live->CanGrabFormat(SideBarCaptureFormat());
        return state;
    }
    default:
        return std::nullopt;
    }
}

std::vector<unsigned> CameraCommandIds() {
    std::vector<unsigned> ids;
    for (unsigned id = kFirstCameraCommand; id <= kLastCameraCommand; ++id)
        ids.push_back(id);
    for (unsigned id :
         {kActivateVideoWindow, kCaptureImage, kBroadcast, kRecord, kBatchRecord, kTimeLapse,
          kOpenRecordFolder, kOpenImageFolder, kAstronomyGoTo, kVideoPaneCommand, kSt4Test,
          unsigned(cmd::ID_CAMERA_DIAGNOSE), kStartPause, kToolbarPause, kServiceDialog, kVendorRequest})
        ids.push_back(id);
    return ids;
}

bool CameraCommandHasUpdateRule(unsigned commandId) {
    for (unsigned id : {kCaptureImage, kActivateVideoWindow, kBroadcast, kRecord, kBatchRecord, kTimeLapse,
                        kSt4Test, kStartPause, kToolbarPause})
        if (id == commandId)
            return true;
    return false;
}

bool HandleCameraCommand(ModuleHost& host, unsigned commandId) {
    if (commandId >= kFirstCameraCommand && commandId <= kLastCameraCommand) {
        OpenListedCamera(host, static_cast<int>(commandId - kFirstCameraCommand));
        return true;
    }
    CameraWindowController* camera = CameraWindowController::Current();
    switch (commandId) {
    case kActivateVideoWindow:
        if (QMdiArea* mdi = host.Window().MdiArea(); camera && mdi)
            mdi->setActiveSubWindow(host.VideoFrame().Get());
        return true;
    case kCaptureImage:
        if (!camera || !camera->CanGrabFrame())
            return true;
        if ((camera->session().chipFlags & ChipFlag::NxpLevel2) || SideBarNeedsStill() ||
            camera->session().networkStill)
            camera->RequestStillImage(SnapTarget::NewWindow);
        else
            camera->SnapFromStream(false);
        host.Window().RefreshCommandStates();
        return true;
    case kBroadcast:
        // Broadcasting needs a streaming server, which the capture stand-in does not have.
        return true;
    case kRecord:
        if (camera)
            camera->ToggleRecording();
        host.Window().RefreshCommandStates();
        return true;
    case kServiceDialog:
        RunServiceDialog(host.Window().Widget(), [&host] {
            FillCameraMenu(host);
            PostScopeMessage(host.Window().Widget(), msg::MSG_FILL_CAMERA_LIST, 0, 1);
        });
        return true;
    case kVendorRequest:
        if (camera && camera->session().sourceKind == int(CameraSourceKind::UsbCamera))
            RunVendorRequestDialog(host.Window().Widget(), camera->session().camera);
        return true;
    case kStartPause:
    case kToolbarPause:
        if (camera && camera->session().capture)
            ToggleLivePause(host, *camera);
        host.Window().RefreshCommandStates();
        return true;
    case kSt4Test:
        if (camera && camera->session().camera && (camera->session().model.flags & CameraCaps::St4))
            CloseOnFullScreen(ToggleSt4TestDialog(camera->session().camera, host.Window().Widget()),
                              camera->frame());
        return true;
    case kVideoPaneCommand:
        if (camera)
            OpenFolder(camera->CaptureFolder());
        return true;
    case kTimeLapse:
        if (camera)
            camera->ToggleTimeLapse();
        host.Window().RefreshCommandStates();
        return true;
    case kBatchRecord:
        if (camera)
            camera->ToggleBatchRecording();
        host.Window().RefreshCommandStates();
        return true;
    case cmd::ID_CAMERA_DIAGNOSE:
        RunDiagnoseDialog(host.Window().Widget(), camera ? camera->session().capture : nullptr);
        return true;
    case kOpenRecordFolder:
        OpenFolder(MakeRecordDirectory());
        return true;
    case kOpenImageFolder:
        OpenImageFolder();
        return true;
    case kAstronomyGoTo:
        if (camera && camera->liveSession().Recording())
            OpenFolder(MakeRecordDirectory());
        else if (camera && camera->session().timeLapseActive)
            OpenImageFolder();
        else
            DropDownToolbarMenu(host, kAstronomyGoTo);
        return true;
    default:
        return false;
    }
}

void SetFolderOpenerForTesting(FolderOpener opener) {
    FolderOpenerSlot() = std::move(opener);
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
            camera->DeliverNetworkStill(packet->bytes, packet->header, int(m.lParam()));
        else
            camera->DeliverNetworkStill({}, BITMAPINFOHEADER{}, int(m.lParam())); // clears the pending state
    });
    host.SetMessageHandler(msg::MSG_HOTKEY, [](ScopeMessageEvent& m) {
        constexpr int kSnapshotKey = 0;
        if (m.wParam() != kSnapshotKey)
            return;
        if (CameraWindowController* camera = CameraWindowController::Current())
            camera->Snapshot();
    });
    host.SetMessageHandler(msg::MSG_MAGNIFICATION_CHANGED, [](ScopeMessageEvent& m) {
        if (CameraWindowController* camera = CameraWindowController::Current())
            PostScopeMessage(camera->frame(), CameraMsg::MagnificationChanged, m.wParam(), m.lParam());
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
        if (camera->frame()->View())
            camera->frame()->View()->setFocus();
    });
    host.SetMessageHandler(msg::MSG_FLIP_CHANGED, [](ScopeMessageEvent&) {
        if (CameraWindowController* camera = CameraWindowController::Current())
            camera->ReloadCameraAreas(); // the areas turn with the picture
        if (CameraWindowController* camera = CameraWindowController::Current())
            if (CScopeView* view = camera->frame()->View())
                view->viewport()->update();
    });
}
