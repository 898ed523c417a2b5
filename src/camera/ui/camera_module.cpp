/*
 * Ties the camera subsystem to the host application. Start builds the services, keeps them in the
 * module and lends them to the host as plain pointers, then registers the side bar pane, the
 * commands, the message handlers and the start-up and shutdown steps. The steps do the device and
 * library work later, when the host runs them. Stop destroys the services, so the lent pointers
 * must not be used after it.
 */
#include "camera/ui/camera_module.h"
#include "document/live_source_windows.h"
#include "document/source_failure_report.h"

#include "camera/capture_library.h"
#include "camera/ui/astronomy_targets.h"
#include "camera/ui/camera_area_messages.h"
#include "camera/ui/camera_commands.h"
#include "camera/ui/camera_frames_service.h"
#include "camera/ui/camera_menus.h"
#include "camera/ui/camera_pane.h"
#include "camera/ui/camera_window.h"
#include "camera/ui/capture_dialog_commands.h"
#include "camera/ui/grey_level_dlg.h"
#include "camera/ui/library_record_prompts.h"
#include "camera/ui/live_window_pixels_service.h"
#include "camera/ui/save_queue_notices.h"
#include "camera/ui/service_dialogs.h"
#include "camera/ui/video_overlay_sheet.h"
#include "camera/ui/watermark_command.h"
#include "camera/ui/watermark_place_commands.h"
#include "camera/video_status_layout.h"
#include "platform/app_settings.h"
#include "platform/command_ids.h"
#include "platform/main_messages.h"
#include "platform/messages.h"
#include "platform/pane_ids.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"

#include <QKeySequence>
#include <QShortcut>

// A source that could not start is reported the way the camera window reports its failures.
class CameraFailureReport final : public SourceFailureReport {
public:
    void ShowSourceFailure(const QString& text) override { CameraWindowController::ShowFailure(text); }
};

// A new video window takes its source through its camera session, which listens from here on.
class CameraSourceWindows final : public LiveSourceWindows {
public:
    // The returned controller is dropped: the call is made for its effect on the frame.
    void ReadyForSource(QMdiSubWindow* frame) override { CameraWindowController::Of(frame); }
};

namespace {

using TB = ToolbarGroup;

// The camera commands' looks and buttons: capture, the astronomy toolbar's recording, folder and
// guiding buttons, and the grey calibration beside the length calibration.
constexpr CommandDeclaration kCameraCommands[] = {
    {cmd::ID_CAPTURE_IMAGE, {"camera-photo"}},
    {cmd::ID_RECORD, {"media-record"}},
    {cmd::ID_TIME_LAPSE, {"chronometer", "ids_autocapture", {}, {TB::Capture, 20}}},
    {cmd::ID_BATCH_RECORD, {"media-record", "ids_batchrecord", {}, {TB::Capture, 30}}},
    {cmd::ID_GO_TO_FOLDER, {"folder-pictures", "ids_toolbargoto", {}, {TB::CaptureFolder, 10}}},
    {cmd::ID_ST4_GUIDING, {"view-media-visualization", "ids_toolbar_st4", {}, {TB::Guiding, 10}}},
    {cmd::ID_GRAY_CALIBRATION, {"color-mode-black-white", "ids_toolbargray", {TB::Calibrate, 20}}},
};

void RegisterCommands(ModuleHost& host) {
    RegisterCameraCommands(host);
    host.AddMenuTable(CameraMenuTable());
    host.DeclareCommands(kCameraCommands);
}

// The service dialogs have no menu entries: only their keys reach them (with Space held).
void AddServiceShortcuts(ModuleHost& host) {
    QWidget* main = host.Window().Widget();
    // Without a main window there is nothing to own the shortcuts, so none are made.
    if (!main)
        return;
    // A key sequence cannot hold Space as a modifier, so the state of that key is watched
    // separately.
    WatchSpaceKey();
    const std::pair<const char*, unsigned> keys[] = {{"Ctrl+Alt+Shift+S", cmd::ID_SERVICE_DIALOG},
                                                     {"Ctrl+Alt+Shift+V", cmd::ID_VENDOR_REQUEST}};
    for (const auto& [sequence, id] : keys) {
        // The main window owns the shortcut and is also the connection's context, so both end with
        // it. The host is captured by reference and must live at least as long.
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(sequence)), main);
        QObject::connect(shortcut, &QShortcut::activated, main,
                         [&host, id] { host.Window().RunCommand(id); });
    }
}

// The lambdas run after this function has returned and hold the host by reference, so the host
// must outlive its own step list.
void RegisterSteps(ModuleHost& host) {
    host.AddStartupStep(StartupStep::MainWindow, [&host] {
        AddServiceShortcuts(host);
        StartCaptureLibrary(host.Window().Widget());
        StartLibraryNamedRecordings(host.Window().Widget());
        return true;
    });
    host.AddStartupStep(StartupStep::Cameras, [&host] {
        QWidget* main = host.Window().Widget();
        // The device list is read first, because the side bar's camera list is filled from its
        // rows.
        EnumerateCameras();
        FillCameraMenu(host);
        PostScopeMessage(main, msg::MSG_FILL_CAMERA_LIST, 0, 1);
        if (settings::Get(AppProfile(), settings::kStartupCameraPane) != 0)
            PostScopeMessage(main, msg::MSG_SHOW_PANE, pane::Camera);
        return true;
    });
    host.AddStartupStep(StartupStep::DeviceNotifications, [&host] {
        WatchCaptureDevices(host.Window().Widget());
        return true;
    });
    host.AddShutdownStep(ShutdownStep::CaptureLibrary, [] {
        // The reverse of the start order: the recordings were started after the library and end
        // before it is finished.
        EndLibraryNamedRecordings();
        FinishCaptureLibrary();
    });
    host.AddShutdownStep(ShutdownStep::SaveQueue, [] { DrainSaveQueueWithNotice(); });
}

} // namespace

// Defined here, where the service classes are complete; the header only declares them, and the
// unique_ptr members need the full types to delete them.
CameraModule::CameraModule() = default;
CameraModule::~CameraModule() = default;

void CameraModule::Start(ModuleHost& host) {
    sideBar_ = std::make_unique<CameraPaneSideBar>(&host);
    failures_ = std::make_unique<CameraFailureReport>();
    // The sink is not offered to the host; the module just keeps it alive until Stop.
    saveFailures_ = std::make_unique<SaveFailureSink>();
    host.Offer<CameraSideBar>(sideBar_.get());
    host.Offer<SourceFailureReport>(failures_.get());
    sourceWindows_ = std::make_unique<CameraSourceWindows>();
    host.Offer<LiveSourceWindows>(sourceWindows_.get());
    frames_ = std::make_unique<CameraFramesService>();
    host.Offer<LiveCameraFrames>(frames_.get());
    host.Offer<VideoFileSources>(&videoFiles_);
    CameraSideBar* bar = sideBar_.get();
    // The lambda holds a plain pointer to the side bar, so it must not be called once Stop has
    // destroyed it.
    host.SetActivityTaskGroups([bar] { return bar->TaskGroups(); });

    PaneRegistration sideBarPane;
    sideBarPane.paneId = pane::Camera;
    sideBarPane.captionKey = "ids_camera";
    sideBarPane.side = PaneSide::Left;
    // The factory shows the flags that the side bar's constructor, run above, has already read
    // from the profile.
    sideBarPane.content = &CreateCameraPaneContent;
    host.AddPane(std::move(sideBarPane));

    RegisterCommands(host);
    RegisterCameraMessageHandlers(host);
    RegisterCameraAreaHandlers(host);
    RegisterSteps(host);

    targets_ = std::make_unique<AstronomyTargetService>(&host);
    RegisterAstronomyTargets(host, *targets_);
    OfferLiveWindowPixels(host);
    RegisterWatermarkCommand(host);
    RegisterGreyLevelCommand(host);
    RegisterVideoOverlay(host);
    host.SetStatusLayout(StatusLayout::Video, [](bool astronomy) {
        // The current window is looked up on each call, so the panes follow the active camera.
        // With no camera window the temperature counts as not reported.
        const CameraWindowController* current = CameraWindowController::Current();
        return VideoStatusPanes(astronomy, current && current->ReportsTemperature());
    });
    RegisterWatermarkPlaceCommands(host);
    RegisterCaptureDialogCommands(host);
}

// The target list goes first and the side bar last. Resetting an empty pointer does nothing, so a
// second Stop does no harm; videoFiles_ is a plain member and lives as long as the module.
void CameraModule::Stop() {
    targets_.reset();
    frames_.reset();
    saveFailures_.reset();
    failures_.reset();
    sourceWindows_.reset();
    sideBar_.reset();
}
