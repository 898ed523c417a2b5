/*
 * Runs the live session of a camera window: it opens and starts a source, keeps sizes,
 * calibration, rulers, commands and status panes in step with it, and turns frames into stills and
 * image windows. A controller is a child of its frame and filters the events of frame and view, so
 * open requests, size changes, finished stills and camera events reach it as posted messages.
 * Opening records the source and posts StartSession; the handler of that message creates the
 * capture handle, and a null handle means that no session runs. The current sizes sit in the
 * shared LiveGeometry, which calibration, scale bar and overlays read, so it has to be refreshed
 * before those are recomputed. The free functions towards the end connect the current session to
 * the main window's menus, commands and messages.
 */
#include "camera/camera_window.h"

#include "platform/app_settings.h"
#include "view/live_geometry.h"
#include "view/ui/playback_frame.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_ruler.h"
#include "view/ui/scope_view.h"
#include "view/ui/view_measurements.h"
#include "view/ui/view_services.h"
#include "camera/camera_list.h"
#include "camera/network_still.h"
#include "camerapanel/camerapanel_services.h"
#include "files/auto_names.h"
#include "files/live_frame_saving.h"
#include "mainframe/command_table.h"
#include "mainframe/main_messages.h"
#include "mainframe/mainframe.h"
#include "mainframe/open_image.h"
#include "mainframe/open_video.h"
#include "measure/objects/units.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "sdk/capture/marker.h"
#include "sdk/imagefile/fotrix.h"
#include "sdk/lngx/lngx.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <cstring>
#include <mutex>
#include <set>

namespace {

// The view gets this message with the notification code in wParam; eventFilter passes it on to
// OnCameraNotify.
constexpr int kCameraNotifyMessage = 1128;
constexpr int kGenericStartFailure = int(0x80004005u);

// The static lives inside the function, so it is constructed at first use and does not depend on
// the order in which other statics are set up. Returning a reference lets the setter replace the
// handler and ShowFailure test whether one is set.
CameraWindowController::FailureHandler& FailureSlot() {
    static CameraWindowController::FailureHandler handler;
    return handler;
}

// When filled, this takes the place of vcore_start in OnStartSession, and its result is judged by
// the same rule: below zero is a failure.
CameraWindowController::Starter& StarterSlot() {
    static CameraWindowController::Starter starter;
    return starter;
}

// When filled, OpenInExternalProgram calls this instead of starting a process.
CameraWindowController::ExternalLauncher& LauncherSlot() {
    static CameraWindowController::ExternalLauncher launcher;
    return launcher;
}

// The camera windows that exist: a camera's thread posts its events only to one of these. The lock
// is held while posting, so a window cannot go between the test and the post.
std::mutex& LiveWindowsMutex() {
    static std::mutex m;
    return m;
}
// Holds frames, not controllers: the controller's constructor inserts its frame and the destructor
// erases it. Hold LiveWindowsMutex for every access, because camera threads look frames up here.
std::set<QObject*>& LiveWindows() {
    static std::set<QObject*> windows;
    return windows;
}

} // namespace

// ---- pure rules ----------------------------------------------------------------------------------

DeviceStartArgs DeviceStartArgsFor(const QString& deviceId, const std::vector<ExmlDevice>& devices) {
    // The first entry whose pidvid occurs in the device id decides, and later matches are ignored.
    // Without a match the default arguments are returned unchanged.
    DeviceStartArgs args;
    for (const ExmlDevice& d : devices) {
        // An empty pidvid has to be skipped: contains() is true for an empty string, so such an
        // entry would match whatever device is asked about.
        if (d.pidvid.isEmpty() || !deviceId.contains(d.pidvid))
            continue;
        args.fbs = d.fbs;
        args.sam = d.sam;
        args.nxpLevel = d.nxp ? 1 : 0;
        args.trigger = d.trigger ? 1 : 0;
        args.stillmatch = d.stillmatch ? 1 : 0;
        args.retry = d.retry ? 1 : 0;
        // The entry's flags can be set together, but only one chip number is passed on, in the
        // order fbs, nxp, sam. An entry with both nxp and sam gives 2; one with none of the three
        // gives 0.
        args.chip = d.fbs ? 1 : d.nxp ? 2 : d.sam ? 3 : 0;
        break;
    }
    return args;
}

// The chip families exclude each other in the result: fbs wins over sam, and sam over nxp. A level
// of 0 means no nxp chip, and then the property is not looked at.
int ChipFlagsOf(bool fbs, bool sam, int nxpLevel, std::optional<int> nxpProperty20) {
    if (fbs)
        return ChipFlag::Fbs;
    if (sam)
        return ChipFlag::Sam;
    if (nxpLevel == 0)
        return 0;
    // The property replaces the configured level only when it is present and positive. Level 1
    // with property 2 gives Nxp together with NxpLevel2; level 1 with property 0, or with none,
    // stays plain Nxp.
    const int level = nxpProperty20 && *nxpProperty20 > 0 ? *nxpProperty20 : nxpLevel;
    return level >= 2 ? ChipFlag::Nxp | ChipFlag::NxpLevel2 : ChipFlag::Nxp;
}

// The cast keeps the bit pattern, so a result of -2147467259 is passed on as 0x80004005, the
// unsigned form the text function takes.
QString StartFailureText(int result, const QString& deviceName) {
    return VideoStartFailureText(static_cast<std::uint32_t>(result), deviceName);
}

// One value for the whole process. StartNativeCamera rewrites it at each native camera start from
// whether the option can be read; StopCapture does not reset it, so it outlives the session.
bool& SequencerCapable() {
    static bool capable = false;
    return capable;
}

// Stays -1 until a camera with autofocus has been started; StartNativeCamera and
// StartNetworkCamera write the zone they read from the camera.
int& LiveAutofocusZone() {
    static int zone = -1;
    return zone;
}

// Called on the camera's thread. The pointer is only compared with the registered frames until it
// is found, so the address of a deleted frame is not followed. Returns 1 when the event was posted
// and 0 when the window is no longer registered and the event is dropped.
int PostCameraEvent(QObject* window, unsigned code) {
    std::lock_guard lock(LiveWindowsMutex());
    if (!LiveWindows().count(window))
        return 0;
    PostScopeMessage(window, CameraMsg::CameraEvent, std::intptr_t(code));
    return 1;
}

// ---- the controller ------------------------------------------------------------------------------

void CameraWindowController::SetFailureHandler(FailureHandler handler) {
    FailureSlot() = std::move(handler);
}

// An installed handler replaces the message box completely, so nothing waits for the user then.
// Setting an empty handler brings the box back.
void CameraWindowController::ShowFailure(const QString& text) {
    if (FailureSlot()) {
        FailureSlot()(text);
        return;
    }
    QMessageBox::warning(MainFrame(), QString(), text);
}

void CameraWindowController::SetStarter(Starter starter) {
    StarterSlot() = std::move(starter);
}

void CameraWindowController::SetExternalLauncher(ExternalLauncher launcher) {
    LauncherSlot() = std::move(launcher);
}

// Finds the controller of a frame, or creates it on the first call. Until that first call no event
// filter is installed, so session messages posted to the frame would go unhandled. Null and frames
// other than Video and Playback give null.
CameraWindowController* CameraWindowController::Of(QMdiSubWindow* window) {
    auto* frame = qobject_cast<CScopeFrame*>(window);
    if (!frame || (frame->Kind() != FrameKind::Video && frame->Kind() != FrameKind::Playback))
        return nullptr;
    // Only direct children are searched, because the constructor makes the controller a direct
    // child of its own frame.
    auto* controller = frame->findChild<CameraWindowController*>(QString(), Qt::FindDirectChildrenOnly);
    if (!controller)
        controller = new CameraWindowController(frame); // owned by the frame
    // A playback window can open or end its file between two calls, so the borrowed handle is read
    // afresh at each lookup.
    if (controller->borrowed_)
        controller->FollowPlaybackSource();
    return controller;
}

void CameraWindowController::FollowPlaybackSource() {
    // The playback window opens and ends its file itself; the session only borrows the handle for
    // grabs, stills and the calibration.
    session_.capture = frame_->CaptureHandle();
    // Kind 4 marks a file. Without a handle the kind goes back to 0, which the rest of the code
    // reads as no source.
    session_.sourceKind = session_.capture ? 4 : 0;
    if (auto* playback = qobject_cast<CPlaybackFrame*>(frame_)) {
        session_.displayName = playback->DeviceNameText();
        session_.deviceNameText = session_.displayName;
    }
}

// Null when there is no main window, no current video frame, or a frame of a kind that has no
// controller; callers have to test the result.
CameraWindowController* CameraWindowController::Current() {
    CMainFrame* main = MainFrame();
    return main && main->currentVideoFrame() ? Of(main->currentVideoFrame()) : nullptr;
}

// The frame is the QObject parent and so deletes the controller. borrowed_ is fixed here for good:
// a Playback frame owns its source, a Video frame leaves it to this session.
CameraWindowController::CameraWindowController(CScopeFrame* frame)
    : QObject(frame), frame_(frame), view_(frame->View()), borrowed_(frame->Kind() == FrameKind::Playback) {
    // Both objects are filtered because they receive different messages: session control goes to
    // the frame, size changes and camera notifications go to the view.
    frame_->installEventFilter(this);
    if (view_)
        view_->installEventFilter(this);
    // From here on PostCameraEvent accepts events for this frame, so registering comes after the
    // filters that will receive them.
    std::lock_guard lock(LiveWindowsMutex());
    LiveWindows().insert(frame_);
}

CameraWindowController::~CameraWindowController() {
    {
        // The inner scope releases the lock before the source is stopped. A camera thread waiting
        // in PostCameraEvent can then go on, finds the frame missing from the set and drops its
        // event.
        std::lock_guard lock(LiveWindowsMutex());
        LiveWindows().erase(frame_);
    }
    // Normally the session ended before the frame started to go; never leave a source running.
    if (session_.capture && !borrowed_) {
        // The callback comes off before the stop, in the same order as in StopCapture, so no
        // further event is raised towards a frame that is going away. A borrowed handle is not
        // stopped here, since it belongs to the playback window.
        if (session_.camera)
            session_.camera->SetEventCallback(nullptr);
        vcore_stop(session_.capture);
    }
}

// Returns true for a message that was handled here, which keeps it from the watched object; other
// events go through the base class to their normal target. Messages are told apart by receiver
// first, because the same message can mean different work for frame and view.
bool CameraWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (borrowed_) {
        // The playback window handles its own source messages; the calibration is the session's.
        if (watched == frame_ && event->type() == ScopeMessageEvent::EventType() &&
            static_cast<ScopeMessageEvent*>(event)->message() == CameraMsg::MagnificationChanged) {
            FollowPlaybackSource();
            UpdateLiveCalibration();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
    // The type test is what makes the cast below valid, as the filter sees every kind of event
    // sent to the two objects.
    if (event->type() == ScopeMessageEvent::EventType()) {
        auto* m = static_cast<ScopeMessageEvent*>(event);
        if (watched == frame_) {
            switch (m->message()) {
            case CameraMsg::StartSession:
                OnStartSession();
                return true;
            case CameraMsg::LiveSizeChanged:
                OnLiveSizeChanged();
                return true;
            case CameraMsg::MagnificationChanged:
                UpdateLiveCalibration();
                return true;
            case CameraMsg::StillReady:
                OnStillReady(int(m->lParam()));
                return true;
            case CameraMsg::CameraEvent:
                OnCameraEvent(unsigned(m->wParam()));
                return true;
            case CameraMsg::OpenCamera:
                // takePayload hands the data over to this scope, which frees it after the call. A
                // message without a payload is still consumed but opens nothing.
                if (auto row = m->takePayload<CameraDeviceInfo>())
                    OnOpenCamera(*row);
                return true;
            case CameraMsg::OpenFileOrUrl:
                // A nonzero lParam says that the string is a URL and not a file path.
                if (auto path = m->takePayload<QString>())
                    OnOpenFileOrUrl(*path, m->lParam() != 0);
                return true;
            case CameraMsg::OpenBroadcast:
                if (auto url = m->takePayload<QString>())
                    OnOpenBroadcast(*url);
                return true;
            default:
                break;
            }
        } else if (watched == view_) {
            // The view's LiveSizeChanged does the real work: it reads the new size and then posts
            // the message of the same name to the frame, whose handler only repaints. Handling the
            // view's message like the frame's would leave the geometry stale.
            if (m->message() == CameraMsg::LiveSizeChanged) {
                OnViewLiveSizeChanged(m->wParam(), m->lParam());
                return true;
            }
            if (m->message() == kCameraNotifyMessage) {
                // The code travels in wParam, so it is passed twice: narrowed to int for the
                // comparisons and unchanged for forwarding.
                OnCameraNotify(int(m->wParam()), m->wParam(), m->lParam());
                return true;
            }
        }
    }
    // The remaining cases concern the lifetime of the frame; for the view there is nothing left to
    // intercept.
    if (watched != frame_)
        return QObject::eventFilter(watched, event);
    // The frame is still whole here: end the session before its view goes away.
    if (event->type() == QEvent::DeferredDelete)
        CloseSession();
    // A frame deleted directly takes its view away first, while the capture thread may still post
    // frame events to it: stop the source then, without touching the frame.
    if (event->type() == QEvent::ChildRemoved && session_.capture) {
        // The removed child can be the view itself or a container around it; in both cases the
        // view is on its way out and the capture has to stop.
        auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
        if (child && view_ && (child == view_ || child->isAncestorOf(view_)))
            StopCapture();
    }
    return QObject::eventFilter(watched, event);
}

// ---- opening and starting ------------------------------------------------------------------------

void CameraWindowController::LeaveOldSource() {
    // The marker modes follow the picture; a new source starts in track mode.
    if (CScopeView* view = frame_->View()) {
        const ViewMode mode = view->Mode();
        if (mode == ViewMode::Crosshairs || mode == ViewMode::CircleMarker ||
            mode == ViewMode::CircleWithHole)
            view->OnTrack();
    }
}

// Without a row only the marker mode is left and the session stays as it is. With a row, an idle
// session is closed and replaced, while a busy one keeps running and the request is lost.
void CameraWindowController::OnOpenCamera(std::optional<CameraDeviceInfo> row) {
    LeaveOldSource();
    if (!row)
        return;
    if (session_.capture) {
        const int state = vcore_get_state(session_.capture);
        if (state == 1 || state == 2)
            return; // busy: the request is dropped
        // The old session has to be closed before the new start message is handled, because
        // OnStartSession does nothing while a handle is held.
        CloseSession();
    }
    // The kind steers the rest of the session: 1 has the native camera interface, 2 the network
    // camera, 3 takes its start arguments from the device list. The other two openers set 4 for a
    // file, 5 for a broadcast and 6 for a URL; 0 means no source.
    session_.source = row->id;
    session_.displayName = row->name;
    session_.sourceKind = row->kind;
    // The start is posted and not called directly, so the opener returns first; a caller such as
    // OpenListedCamera gets its window back before the device is started.
    PostScopeMessage(frame_, CameraMsg::StartSession);
}

// Meant for a window without a running capture: this opener does not close one, and OnStartSession
// returns at once while a handle is held. The URL serves as the name too.
void CameraWindowController::OnOpenBroadcast(const QString& url) {
    LeaveOldSource();
    session_.source = url;
    session_.displayName = url;
    session_.sourceKind = 5;
    PostScopeMessage(frame_, CameraMsg::StartSession);
}

void CameraWindowController::OnOpenFileOrUrl(const QString& path, bool isUrl) {
    LeaveOldSource();
    session_.source = path;
    session_.displayName = path;
    // Kind 4 gets no handle in OnStartSession, so the path ends there; kind 6 goes on to
    // vcore_device like a camera.
    session_.sourceKind = isUrl ? 6 : 4;
    PostScopeMessage(frame_, CameraMsg::StartSession);
}

// Creates the handle, names the window, starts the source and then reads sizes and calibration, in
// that order. A failed start leaves session_.capture null again, which the later steps test.
void CameraWindowController::OnStartSession() {
    // A second StartSession message for a running session stops here, so duplicates neither open
    // the source twice nor leak a handle.
    if (session_.sourceKind == 0 || session_.capture)
        return;
    // Video files are opened by the playback window; this session opens devices and URLs.
    HVCORE h = session_.sourceKind == 4
                   ? nullptr
                   : vcore_device(frame_, frame_->View(),
                                  {session_.source, session_.displayName, session_.sourceKind});
    if (!h)
        return; // nothing opened: no title, no timers, nothing handed over
    // The handle is stored before the start because FailStart releases the source through
    // session_.capture.
    session_.capture = h;
    CMainFrame* main = MainFrame();
    if (main && !main->currentVideoFrame())
        main->setCurrentVideoFrame(frame_);
    // The title comes before the start since it also fills deviceNameText, the name that FailStart
    // puts into its report.
    SetSessionTitle(true);

    DeviceStartArgs args;
    // Only kind 3 looks up the device list; other kinds start with default arguments and therefore
    // get no chip flags below.
    if (session_.sourceKind == 3)
        args = DeviceStartArgsFor(session_.source, Identity().devices);
    session_.fbs = args.fbs;
    session_.sam = args.sam;
    session_.nxpLevel = args.nxpLevel;
    // vcore_start is given the frame and the StillReady message, which is how a finished still
    // later arrives in OnStillReady.
    const int result = StarterSlot() ? StarterSlot()(h, frame_)
                                     : vcore_start(h, frame_, CameraMsg::StillReady, args.trigger,
                                                   args.stillmatch, args.retry, args.chip);
    if (result < 0) {
        FailStart(result);
    } else {
        // Each interface is asked for only when the kind matches, and the start routine runs only
        // when the pointer is not null. The assignments inside the conditions are intended: they
        // keep the pointer for the whole session.
        if (session_.sourceKind == 1 && (session_.camera = vcore_get_interface(h)))
            StartNativeCamera();
        else if (session_.sourceKind == 2 && (session_.network = vcore_get_network_camera(h)))
            StartNetworkCamera();
        else if (session_.sam || session_.nxpLevel)
            LiveGeometry().roiSupported = true;
        // The stand-in has no bridge-chip properties: the variant level reads as unknown.
        session_.chipFlags = ChipFlagsOf(session_.fbs, session_.sam, session_.nxpLevel, std::nullopt);
        if (main) {
            void* iface = session_.sourceKind == 1   ? static_cast<void*>(session_.camera)
                          : session_.sourceKind == 2 ? static_cast<void*>(session_.network)
                                                     : nullptr;
            // The model is passed as a pointer into this controller's session, so it is valid only
            // while the controller lives; StopCapture hands the main window null pointers again.
            main->SetCurrentCamera(h, iface, session_.sourceKind, session_.chipFlags,
                                   session_.camera ? &session_.model : nullptr);
        }
    }
    // This tests session_.capture and not h: after a failed start h still holds the old value,
    // while StopCapture has cleared the member.
    if (session_.capture) {
        frame_->SetCaptureHandle(h);
        frame_->setProperty("cameraSourceKind", session_.sourceKind);
        // Sizes first, because UpdateLiveCalibration leaves the calibration at 0 as long as the
        // video and largest sizes are not positive.
        ReadLiveSizes();
        UpdateLiveCalibration();
        StartWindowTimer(CameraTimer::Status, 1000);
    }
    // Posted after a failed start as well; only a request that produced no handle returns before
    // this point.
    PostScopeMessage(frame_->View(), CameraMsg::StartSession);
    if (main)
        SendScopeMessage(main, CameraMsg::StatusVideo, 2);
    if (session_.capture) {
        if (main)
            UpdateCameraCommands(*main);
        emit sessionStarted();
    }
}

// Runs after a successful start and needs session_.camera to be set, since it is dereferenced
// without a test. It probes what the camera supports, applies the stored exposure settings and
// connects the event callback.
void CameraWindowController::StartNativeCamera() {
    NativeCameraInterface& camera = *session_.camera;
    session_.model = camera.model();
    CameraRoi roi;
    // The call serves as a probe: the region it returns is not used, only whether the camera can
    // report one.
    LiveGeometry().roiSupported = camera.GetRoi(&roi) >= 0;
    int sequencer = 0;
    // The same kind of probe: the option's value does not matter, only that reading it succeeds.
    // The Uart settings are loaded just for cameras that pass.
    SequencerCapable() = camera.GetOption(CameraOption::Sequencer, &sequencer) >= 0;
    if (SequencerCapable()) {
        const QString settings = QStringLiteral("Settings");
        session_.uartEnable = AppProfile().GetInt(settings, QStringLiteral("UartEnable"), 0) != 0;
        session_.uartLineMode = AppProfile().GetInt(settings, QStringLiteral("UartLinemode"), 0) != 0;
        // The stored index is forced into 0 to 4, so a profile value of 9 becomes 4 and -1 becomes
        // 0.
        session_.uartBaudIndex =
            std::clamp(AppProfile().GetInt(settings, QStringLiteral("UartBaudrate"), 0), 0, 4);
    }
    const AppSettings& s = Settings();
    // The exposure limit is scaled by 1000 on its way to the camera: a setting of 350 is passed as
    // 350000.
    camera.PutAutoExposureLimits(unsigned(s.aeMaxExpTime) * 1000u, s.aeMaxGain);
    camera.PutOption(CameraOption::AutoExposurePolicy, s.autoExpoPolicy);
    camera.PutOption(CameraOption::AutoExposureThreshold, s.aeThreshold);
    // Events arrive on the camera's thread; only a posted message carries them on.
    QObject* window = frame_;
    // The callback captures the frame's address and not the controller, so it reads no controller
    // member on the camera's thread; PostCameraEvent checks that the frame is still registered.
    camera.SetEventCallback([window](unsigned code) { PostCameraEvent(window, code); });
    short tenths = 0;
    // Only a result of exactly 0 counts as a reading, the same test as in UpdateTemperatureStatus.
    // Without a reading the timer is never started and the temperature pane is not touched.
    if (camera.GetTemperature(&tenths) == 0)
        StartWindowTimer(CameraTimer::Temperature, 2000);
    if (Identity().astronomyMode)
        camera.PutPowerLine(2);
    constexpr std::uint64_t kAutofocusZoneFeedback = 0x800000;
    // Both bits must be set. Autofocus alone does not lead to the zone being read, and a failed
    // read leaves the previous value in place.
    if ((session_.model.flags & CameraCaps::Autofocus) && (session_.model.flags & kAutofocusZoneFeedback)) {
        int zone = -1;
        if (camera.GetOption(38, &zone) >= 0)
            LiveAutofocusZone() = zone;
    }
}

void CameraWindowController::StartNetworkCamera() {
    Orvipan_get_Device(session_.network, &session_.networkDevice);
    const std::uint32_t flags = session_.networkDevice.Flags();
    // This flag sends later still requests through Orvipan_Capture instead of
    // vcore_grabber_stillimage.
    session_.networkStill = (flags & NetCameraFlag::StillsThroughSdk) != 0;
    if (flags & NetCameraFlag::Autofocus) {
        // Starting from -1 means that a query which writes nothing stores -1, the same value as
        // before any camera reported a zone.
        int zone = -1;
        Orvipan_get_Para(session_.network, NetParam::AutofocusZone, &zone);
        LiveAutofocusZone() = zone;
    }
}

// StopCapture is used here and not CloseSession: it leaves deviceNameText alone, whereas
// CloseSession would clear the name before it is put into the report.
void CameraWindowController::FailStart(int result) {
    StopCapture();
    // The name is copied into the payload because the main window reads it later, when the session
    // may have changed. Without a main window the failure is shown directly.
    if (CMainFrame* main = MainFrame())
        PostScopeMessage(main, CameraMsg::VideoStartFailed, 0, result,
                         MakePayload(std::make_unique<QString>(session_.deviceNameText)));
    else
        ShowFailure(StartFailureText(result, session_.deviceNameText));
}

// Detaches everything that could still use the source, then stops it: first the event callback,
// then the session's pointers and the main window's camera, and the handle last. It does not touch
// the frame or its view, since it also runs while the frame is being taken apart.
void CameraWindowController::StopCapture() {
    if (session_.camera)
        session_.camera->SetEventCallback(nullptr);
    session_.camera = nullptr;
    session_.network = nullptr;
    if (CMainFrame* main = MainFrame())
        main->SetCurrentCamera(nullptr, nullptr, 0, 0, nullptr);
    vcore_stop(session_.capture);
    session_.capture = nullptr;
}

void CameraWindowController::SetSessionTitle(bool open) {
    const QString video = lngx_string("ids_video");
    CMainFrame* main = MainFrame();
    if (open) {
        if (CScopeView* view = frame_->View())
            view->ForgetLiveZoom();
        if (!session_.source.isEmpty()) {
            QString name = session_.displayName;
            if (session_.sourceKind == 4)
                name = name.mid(std::max(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/')) + 1);
            // The name is cut to 255 characters; this shortened form is what the title, the status
            // pane and a failure report show.
            session_.deviceNameText = name.left(255);
            frame_->setWindowTitle(QStringLiteral("%1 [%2]").arg(video, session_.deviceNameText));
            if (main)
                main->SetStatusPaneText(140, session_.deviceNameText);
        }
        StartWindowTimer(CameraTimer::KeepAwake, 10000);
        return;
    }
    frame_->setWindowTitle(video);
    session_.deviceNameText.clear();
    // A still that never arrived would otherwise stay pending and block snapshots and recording in
    // the next session of this window.
    SetStillPending(false);
    session_.timeLapseActive = false;
    // The geometry is shared by the whole program, so sizes of the closed source have to go before
    // another one is calibrated with them.
    ResetLiveGeometry();
}

// Ends an owned session in full. It may be called with no session running: the timers are stopped
// and the dialogs told in any case, and only then does a null handle end the work.
void CameraWindowController::CloseSession() {
    KillWindowTimer(CameraTimer::KeepAwake);
    KillWindowTimer(CameraTimer::Status);
    KillWindowTimer(CameraTimer::Temperature);
    SetActivityFlags(false, 64); // tells every camera dialog that a camera window closes
    if (!session_.capture)
        return;
    // The frame lets go of its handle before the source is stopped, so it does not keep one that
    // no longer works. The title comes after the stop, and the commands last, when they can read
    // the cleared state.
    frame_->SetCaptureHandle(nullptr);
    StopCapture();
    SetSessionTitle(false);
    if (CMainFrame* main = MainFrame())
        UpdateCameraCommands(*main);
}

// Second half of the event path that begins in PostCameraEvent: the callback only posts the code,
// and the camera handles it here.
void CameraWindowController::OnCameraEvent(unsigned code) {
    // Posted messages arrive on the thread of the window: never on the camera's.
    lastEventThread_ = QThread::currentThread();
    // An event posted shortly before the session ended can arrive after it; with the camera
    // pointer cleared it is dropped and not counted.
    if (session_.sourceKind != 1 || !session_.camera)
        return;
    session_.camera->HandleEvent(code);
    ++cameraEvents_;
}

// ---- timers --------------------------------------------------------------------------------------

void CameraWindowController::StartWindowTimer(int id, int periodMs) {
    // The reference is into the map, so a new id creates an empty entry that is filled at once.
    // Each id keeps one timer, and starting it again restarts it with the new period.
    QTimer*& timer = timers_[id];
    if (!timer) {
        timer = new QTimer(this);
        // Connected only when the timer is created; connecting at each start would make one
        // timeout call OnTimer several times.
        connect(timer, &QTimer::timeout, this, [this, id] { OnTimer(id); });
    }
    timer->start(periodMs);
}

// Stops the timer but keeps the object and its connection for the next start. An id that was never
// started is ignored.
void CameraWindowController::KillWindowTimer(int id) {
    if (const auto it = timers_.find(id); it != timers_.end() && it->second)
        it->second->stop();
}

bool CameraWindowController::TimerRunning(int id) const {
    const auto it = timers_.find(id);
    return it != timers_.end() && it->second && it->second->isActive();
}

void CameraWindowController::OnTimer(int id) {
    switch (id) {
    case CameraTimer::KeepAwake:
        // No system sleep request exists here; the session only keeps its timer for the rule's sake.
        break;
    case CameraTimer::Status:
        UpdateFrameRateStatus();
        break;
    case CameraTimer::Temperature:
        UpdateTemperatureStatus();
        break;
    default:
        break;
    }
}

void CameraWindowController::UpdateFrameRateStatus() {
    QString frames, rate;
    vcore_get_property(session_.capture, &frames, &rate);
    // Both values have to be present; if one is missing the text becomes empty, which clears the
    // pane instead of leaving an old rate on display.
    session_.frameRateText =
        !frames.isEmpty() && !rate.isEmpty()
            ? QStringLiteral("%1: %2; %3: %4")
                  .arg(lngx_string("ids_framerate"), rate, lngx_string("ids_frame"), frames)
            : QString();
    if (CMainFrame* main = MainFrame())
        main->SetStatusPaneText(173, session_.frameRateText);
}

void CameraWindowController::UpdateTemperatureStatus() {
    short tenths = 0;
    if (!session_.camera || session_.camera->GetTemperature(&tenths) != 0)
        return;
    const bool celsius = Settings().centigrade;
    // The camera reports tenths of a degree Celsius. A reading of 253 is 25.3, or 25.3 * 1.8 + 32
    // = 77.54 in Fahrenheit, shown as 77.5.
    const double value = celsius ? tenths / 10.0 : tenths / 10.0 * 1.8 + 32;
    const QString text =
        QString::asprintf("%.1f", value) + lngx_string(celsius ? "ids_ucelsius" : "ids_ufahrenheit");
    if (CMainFrame* main = MainFrame())
        main->SetStatusPaneText(31260, text);
}

// ---- live geometry and calibration ---------------------------------------------------------------

void CameraWindowController::ReadLiveSizes() {
    LiveFrameGeometry& g = LiveGeometry();
    int w = 0, h = 0;
    const std::vector<VcoreCapability> sizes = vcore_get_capability(session_.capture);
    // With a capability list the largest size comes from the list and the video size from the
    // running source. Without one, the current video size stands for both, so the two are equal.
    if (!sizes.empty()) {
        std::vector<FrameSize> list;
        for (const VcoreCapability& c : sizes)
            list.push_back({c.width, c.height});
        const FrameSize largest = LargestCapability(list);
        g.largestWidth = largest.width;
        g.largestHeight = largest.height;
        if (vcore_video_size(session_.capture, &w, &h)) {
            g.videoWidth = w;
            g.videoHeight = h;
            // A region of interest refers to the size it was chosen on, so it is dropped whenever
            // a video size is read.
            g.roiSet = false;
            g.roiWidth = g.roiHeight = g.roiX = g.roiY = 0;
        }
    } else if (vcore_video_size(session_.capture, &w, &h)) {
        g.largestWidth = g.videoWidth = w;
        g.largestHeight = g.videoHeight = h;
        g.roiSet = false;
        g.roiWidth = g.roiHeight = g.roiX = g.roiY = 0;
    }
    if (session_.sourceKind == 1 && session_.camera) {
        // The starting values describe an unrotated, unbinned picture and remain in force when an
        // option cannot be read.
        int rotation = 0, binning = 1;
        session_.camera->GetOption(CameraOption::Rotation, &rotation);
        session_.camera->GetOption(CameraOption::Binning, &binning);
        g.rotation = rotation;
        // Only the low four bits hold the divisor: 0x82 gives 2. When they are zero the divisor
        // becomes 1, so code dividing by it never meets a zero.
        g.binningDivisor = (binning & 0xF) ? (binning & 0xF) : 1;
    }
    const std::vector<VcoreCapability> stills = vcore_get_stillimage_capability(session_.capture);
    if (!stills.empty()) {
        std::vector<FrameSize> list;
        for (const VcoreCapability& c : stills)
            list.push_back({c.width, c.height});
        const FrameSize largest = LargestCapability(list);
        g.largestStillWidth = largest.width;
        g.largestStillHeight = largest.height;
    }
    int sw = 0, sh = 0;
    // When the call fails, the still size already in the shared geometry is kept.
    if (vcore_stillimage_size(session_.capture, &sw, &sh)) {
        g.stillWidth = sw;
        g.stillHeight = sh;
    }
    if (frame_->HorizontalRuler())
        frame_->HorizontalRuler()->update();
    if (frame_->VerticalRuler())
        frame_->VerticalRuler()->update();
    UpdateVideoScaleBar();
    // Both parameters are 0, which tells OnViewLiveSizeChanged that no new size was announced: it
    // neither reads the video size again nor forgets the remembered zoom, but still resets the
    // layers and sets the zoom.
    PostScopeMessage(frame_->View(), CameraMsg::LiveSizeChanged, 0, 0);
}

// The camera is consulted only for a native source; for other kinds a null pointer is passed and
// the shared geometry alone has to give the answer.
ResolutionPair CameraWindowController::GetLiveResolution() const {
    return LiveResolutionOf(session_.sourceKind == 1 ? session_.camera : nullptr, LiveGeometry());
}

ResolutionPair CameraWindowController::GetStillResolution() const {
    return StillResolutionOf(session_.sourceKind == 1 ? session_.camera : nullptr, LiveGeometry());
}

void CameraWindowController::UpdateLiveCalibration() {
    LiveFrameGeometry& g = LiveGeometry();
    // Zero stands for uncalibrated. It remains when a size is missing or no magnification is
    // selected, so a value from an earlier source cannot survive.
    g.calibration = 0;
    if (g.videoWidth > 0 && g.videoHeight > 0 && g.largestWidth > 0 && g.largestHeight > 0)
        if (const MagnificationEntry* entry = Magnifications().Current())
            g.calibration = entry->pixelsPerMetre;
    frame_->SetRulerScale(g.calibration);
    UpdateVideoScaleBar();
    CScopeView* view = frame_->View();
    // Measurement layers exist on the live picture only outside astronomy mode; the ruler and
    // scale bar above are updated in both modes.
    if (!Identity().astronomyMode && view && IsLiveKind(view->Kind()))
        CalibrateLiveLayers(*view);
}

// Layers are scaled by the live resolution and not by that of stills, because they are drawn over
// the running picture.
void CameraWindowController::CalibrateLiveLayers(CScopeView& view) {
    const ResolutionPair pair = GetLiveResolution();
    SetLiveLayerCalibration(view, GetCalibrationScale(&pair));
}

// Only repaints. The sizes were already stored by OnViewLiveSizeChanged, which posts this message
// once its own work is done.
void CameraWindowController::OnLiveSizeChanged() {
    if (frame_->HorizontalRuler())
        frame_->HorizontalRuler()->update();
    if (frame_->VerticalRuler())
        frame_->VerticalRuler()->update();
    if (frame_->View())
        frame_->View()->viewport()->update();
    UpdateVideoScaleBar();
}

void CameraWindowController::OnViewLiveSizeChanged(std::intptr_t wParam, std::intptr_t lParam) {
    LiveFrameGeometry& g = LiveGeometry();
    CScopeView* view = frame_->View();
    int w = 0, h = 0;
    // Two zero parameters mean a refresh without a new size. Otherwise the size is asked from the
    // source and not taken from the message; if that fails, the old geometry and zoom stay.
    if ((wParam || lParam) && vcore_video_size(session_.capture, &w, &h)) {
        g.videoWidth = w;
        g.videoHeight = h;
        g.roiSet = false;
        g.roiWidth = g.roiHeight = g.roiX = g.roiY = 0;
        if (view)
            view->ForgetLiveZoom(); // a zoom chosen for the old size does not fit the new one
    }
    // The selection is kept in picture coordinates, so after a change to a smaller picture it
    // could reach beyond the edge.
    if (view && !view->Selection().isEmpty())
        view->ClampSelection();
    SetActivityFlags(false, 2);
    // The recording and broadcasting flags are set from what the source reports now, which also
    // clears a flag whose activity has ended meanwhile.
    SetActivityFlags(vcore_fcapturing(session_.capture) != 0, ActivityRecording);
    SetActivityFlags(vcore_fbroadcasting(session_.capture) != 0, ActivityBroadcasting);
    if (view && !Identity().astronomyMode) {
        // Objects drawn on the old picture size would measure nothing on the new one.
        ResetLiveLayers(*view, LiveFrameWidth(), LiveFrameHeight());
        CalibrateLiveLayers(*view);
    }
    int sw = 0, sh = 0;
    if (vcore_stillimage_size(session_.capture, &sw, &sh)) {
        g.stillWidth = sw;
        g.stillHeight = sh;
    }
    // Posted after the geometry is complete, since the frame's handler draws rulers and scale bar
    // from it.
    PostScopeMessage(frame_, CameraMsg::LiveSizeChanged);
    if (!view || LiveFrameWidth() <= 0 || LiveFrameHeight() <= 0)
        return;
    // A ratio with a zero part means that no zoom is remembered, and the picture is fitted to the
    // window. Testing both parts also keeps a zero denominator away from SetLiveZoom.
    const ZoomRatio remembered = view->RememberedLiveZoom();
    if (remembered.num != 0 && remembered.den != 0)
        view->SetLiveZoom(remembered.den, remembered.num, false);
    else
        view->FitLiveVideo();
}

void CameraWindowController::UpdateVideoScaleBar() {
    ScaleBarInput in = ScaleBarInputFromGeometry(LiveGeometry(), Identity().astronomyMode);
    const int unit = CurrentLengthUnit();
    // An index outside the unit table leaves the unit values that ScaleBarInputFromGeometry
    // supplied, instead of reading past the table.
    if (unit >= 0 && unit < kUnitSlots) {
        const LengthUnit& u = LengthUnits()[std::size_t(unit)];
        in.unitsPerMetre = u.unitsPerMetre;
        in.abbreviation = u.abbreviation;
    }
    const VideoScaleBar bar = ComputeVideoScaleBar(in);
    // Without a source there is nothing to draw the bar on, so calls made before a start or after
    // a close end here.
    if (!session_.capture)
        return;
    const MagnificationEntry* entry = Magnifications().Current();
    // Video and still each get a length and label of their own, because the two pictures can
    // differ in size and the same bar would then measure something else.
    vcore_set_scale(session_.capture, bar.liveLength, bar.liveLabel, bar.stillLength, bar.stillLabel,
                    entry ? entry->name : QString());
    vcore_set_tick(session_.capture, VideoTickSpacing(in));
}

void CameraWindowController::ApplyLiveFrameSize() {
    // The zoom stays; the scroll range, the rulers' origin and the picture follow the new size.
    if (CScopeView* view = frame_->View())
        view->UpdateImageLayout(1);
    if (frame_->HorizontalRuler())
        frame_->HorizontalRuler()->update();
    if (frame_->VerticalRuler())
        frame_->VerticalRuler()->update();
}

// Works only for a native camera and returns silently for other kinds. The source is reset before
// the option changes, and the layout and scale bar follow once the geometry is updated.
void CameraWindowController::ApplyBinning(unsigned value, bool force) {
    if (session_.sourceKind != 1 || !session_.camera)
        return;
    // Without force nothing happens when the camera already has the value or cannot report it,
    // which avoids a needless reset. With force the value is written regardless.
    if (!force) {
        int current = 1;
        if (session_.camera->GetOption(CameraOption::Binning, &current) < 0 || unsigned(current) == value)
            return;
    }
    vcore_reset(session_.capture);
    // The geometry stores only the low four bits while the camera gets the full value: 0x82 is
    // stored as 2 and sent as 0x82. A zero divisor becomes 1, as in ReadLiveSizes.
    LiveGeometry().binningDivisor = (value & 0xF) ? int(value & 0xF) : 1;
    session_.camera->PutOption(CameraOption::Binning, int(value));
    ApplyLiveFrameSize();
    UpdateVideoScaleBar();
}

// Follows the steps and the force rule of ApplyBinning, except that the scale bar is not
// recomputed afterwards.
void CameraWindowController::ApplyRotation(unsigned degrees, bool force) {
    if (session_.sourceKind != 1 || !session_.camera)
        return;
    if (!force) {
        int current = 0;
        if (session_.camera->GetOption(CameraOption::Rotation, &current) < 0 || unsigned(current) == degrees)
            return;
    }
    vcore_reset(session_.capture);
    LiveGeometry().rotation = int(degrees);
    session_.camera->PutOption(CameraOption::Rotation, int(degrees));
    ApplyLiveFrameSize();
}

void CameraWindowController::OnCameraNotify(int code, std::intptr_t wParam, std::intptr_t lParam) {
    if (!session_.capture)
        return;
    constexpr int kSizeChanged = 32769;
    constexpr int kParameterChanged = 132;
    // Network cameras number their codes differently, so they are sorted out before the
    // comparisons below: -1 goes to the capture library, and the others count as parameter changes
    // for the main window.
    if (session_.sourceKind == 2) {
        if (code == -1)
            vcore_notify(session_.capture, code, wParam, lParam);
        else if (CMainFrame* main = MainFrame())
            main->OnCameraParamChanged(code, wParam);
        return;
    }
    if (code == kParameterChanged) {
        if (CMainFrame* main = MainFrame())
            main->OnCameraParamChanged(code, wParam);
    } else if (code == kSizeChanged) {
        LiveFrameGeometry& g = LiveGeometry();
        int w = 0, h = 0;
        // Changed means that the size could be read and differs from the stored one. A repeated
        // notice for the same size therefore does not refit the picture, and the user's zoom
        // stays.
        const bool changed =
            vcore_video_size(session_.capture, &w, &h) && (w != g.videoWidth || h != g.videoHeight);
        if (changed) {
            g.videoWidth = w;
            g.videoHeight = h;
        }
        // Refreshed even when the video size is the same, because the still size can change on its
        // own.
        vcore_stillimage_size(session_.capture, &g.stillWidth, &g.stillHeight);
        if (changed && frame_->View())
            frame_->View()->FitLiveVideo();
    } else {
        // Codes not handled here belong to the capture library and go back to it unchanged.
        vcore_notify(session_.capture, code, wParam, lParam);
    }
}

// ---- snapshots and stills ------------------------------------------------------------------------

int CameraWindowController::CaptureFormat() const {
    // Without a main window there is no format setting, so plain RGB24 is assumed.
    CMainFrame* main = MainFrame();
    return main ? main->GetCaptureFormat() : kCaptureRGB24;
}

bool CameraWindowController::NeedsStill() const {
    CMainFrame* main = MainFrame();
    return main && main->NeedsStillCapture();
}

// Each request for a still sets this and each way out has to clear it again, the failed ones
// included: while it is set, snapshots, recording, time lapse and further stills are refused.
void CameraWindowController::SetStillPending(bool pending) {
    // Acting only on a real change keeps repeated calls from refreshing all camera commands each
    // time.
    if (session_.stillPending == pending)
        return;
    session_.stillPending = pending;
    SetActivityFlags(pending, ActivityStillPending);
    // The toolbar shares the menu's actions: their state follows at once, not at the next menu.
    if (CMainFrame* main = MainFrame())
        UpdateCameraCommands(*main);
}

// Decides both whether the capture command is enabled and whether it runs. A still on its way, a
// time lapse, a batch recording and full screen each rule a grab out.
bool CameraWindowController::CanGrabFrame() const {
    if (!session_.capture || session_.stillPending || session_.timeLapseActive ||
        session_.batchRecordingActive || IsFullScreen())
        return false;
    // While a kind 3 source records, a snapshot that would need a separate still is refused; one
    // taken from the stream remains possible.
    if (session_.sourceKind == 3 && vcore_fcapturing(session_.capture) && NeedsStill())
        return false;
    return vcore_can_grabber(session_.capture, CaptureFormat()) != 0;
}

// Asks for an idle, previewing source of kind 1 or 3; network cameras, files and URLs cannot be
// broadcast.
bool CameraWindowController::CanBroadcast() const {
    return frame_->Kind() == FrameKind::Video && !session_.stillPending && !session_.timeLapseActive &&
           !session_.batchRecordingActive && vcore_fpreviewing(session_.capture) &&
           vcore_fsource(session_.capture) && !vcore_fcapturing(session_.capture) &&
           (session_.sourceKind == 1 || session_.sourceKind == 3);
}

// Entry for the snapshot key. Sources that deliver stills take the slower route, where the picture
// arrives later by message; for the others the current stream frame is taken at once.
void CameraWindowController::Snapshot() {
    if (session_.networkStill || NeedsStill())
        RequestStillImage(SnapTarget::NewWindow);
    else
        SnapFromStream(false);
}

// True means that the request was accepted, not that a picture exists. The target travels with the
// request and comes back in OnStillReady or DeliverNetworkStill, which then decide what to do with
// the picture.
bool CameraWindowController::RequestStillImage(int target) {
    if (!IsLiveKind(frame_->Kind()) || session_.stillPending || session_.timeLapseActive ||
        session_.batchRecordingActive || IsFullScreen())
        return false;
    if (session_.networkStill && session_.network) {
        // Set before the request goes out, so that the reply always finds it set and a second
        // request is refused in the meantime.
        SetStillPending(true);
        CMainFrame* main = MainFrame();
        // The main window is passed as the context pointer because the callback posts its copy of
        // the picture there, not to this controller.
        const int r = Orvipan_Capture(
            session_.network, main,
            [](void* first, const std::uint8_t* bytes, std::size_t count, const BITMAPINFOHEADER* header,
               int t) { return OnNetworkStillCaptured(first, bytes, count, header, t); },
            target);
        // A negative result means no still will follow, so the pending state has to be undone
        // here.
        if (r < 0)
            SetStillPending(false);
        return r >= 0;
    }
    // Sources whose snapshots come from the stream have no still to request; SnapFromStream serves
    // those.
    if (!NeedsStill())
        return false;
    SetStillPending(true);
    if (vcore_grabber_stillimage(session_.capture, target) == 0) {
        SetStillPending(false);
        return false;
    }
    return true;
}

// Arrives when the capture library has finished a still, with the target of the request. Each
// saver is optional: when it is not installed the picture is dropped, but the request still ends
// properly.
void CameraWindowController::OnStillReady(int target) {
    CScopeView* view = frame_->View();
    LiveFrameSaving& save = LiveFrameSavers();
    switch (target) {
    case SnapTarget::NewWindow:
        SnapFromStream(true);
        break;
    case SnapTarget::SaveAs:
        if (view && save.saveLiveFrameAs)
            save.saveLiveFrameAs(*view, true);
        break;
    case SnapTarget::QuickSave:
        if (view && save.quickSaveLiveFrame)
            save.quickSaveLiveFrame(*view, nullptr, true);
        break;
    case SnapTarget::QuickSaveExternal: {
        QString path;
        // The path is filled by the save, so the program is started only when saving reported
        // success.
        if (view && save.quickSaveLiveFrame && save.quickSaveLiveFrame(*view, &path, true))
            OpenInExternalProgram(path);
        break;
    }
    default:
        break;
    }
    // Cleared after the savers return, so the commands stay disabled while a save dialog is open.
    // It comes before the signal, so a receiver can ask for the next still at once.
    SetStillPending(false);
    emit stillFinished(target);
}

void CameraWindowController::OpenInExternalProgram(const QString& path) {
    const QString program = Settings().externalProgram;
    if (program.isEmpty() || path.isEmpty())
        return;
    if (LauncherSlot()) {
        LauncherSlot()(program, path);
        return;
    }
    // The path is one argument of its own: no shell ever reads it.
    QProcess::startDetached(program, {path});
}

// Grabs one frame, either from the stream or from a finished still, and opens it in an image
// window. Returns null when the grab gives no picture and also for RAW, where a null result is not
// a failure.
QMdiSubWindow* CameraWindowController::SnapFromStream(bool still) {
    const int format = CaptureFormat();
    FrameMetadata metadata{};
    QRect crop;
    // The crop applies only when the view shows a selection that is not empty; otherwise it stays
    // a null rectangle.
    if (CScopeView* view = frame_->View();
        view && (view->Flags() & ViewFlags::Selection) && !view->Selection().isEmpty()) {
        const QRectF s = view->Selection();
        // Edges are rounded to the nearest pixel. The right and bottom edges are exclusive while
        // QRect counts its second corner as inside, hence the - 1. A selection from 10.4 to 20.6
        // gives 10 and 21, so columns 10 to 20 and a width of 11.
        const int l = int(s.left() + 0.5), t = int(s.top() + 0.5);
        const int r = int(s.right() + 0.5), b = int(s.bottom() + 0.5);
        crop = QRect(QPoint(l, t), QPoint(r - 1, b - 1));
    }
    PackedDib image = GrabFrame(session_.capture, still, format, &metadata, SourceInfo(), crop);
    if (image.empty())
        return nullptr;
    if (format == kCaptureRAW) {
        // A RAW frame never opens a window: it goes straight to a save dialog.
        if (LiveFrameSavers().saveRawFrame)
            LiveFrameSavers().saveRawFrame(image, metadata, Identity().astronomyMode);
        return nullptr;
    }
    const ResolutionPair pair = still ? GetStillResolution() : GetLiveResolution();
    std::unique_ptr<QByteArray> blob = ApplyCaptureOverlays(image, still);
    // Done after the overlays, because burning in measurements can replace the picture with a new
    // one.
    CompleteColorCount(image);
    AttachImageArgs args;
    args.measurementBlob = std::move(blob);
    // Points to a local variable, so the metadata has to be read before OpenImageWindow returns.
    args.frameMetadata = &metadata;
    args.frameMetadataSize = sizeof metadata;
    args.captured = 1;
    args.calibration = GetCalibrationScale(&pair);
    // A stream frame opens at the zoom the user sees in the live view. A still can have another
    // size, so it keeps the default zoom.
    if (!still) {
        args.zoomNumerator = LiveGeometry().displayZoom.num;
        args.zoomDenominator = LiveGeometry().displayZoom.den;
    }
    return OpenImageWindow(image, std::move(args));
}

namespace {

// Deep-colour pictures cannot take a burnt-in overlay.
bool IsDeepColour(const PackedDib& image) {
    const int bits = image.bitCount();
    return bits == 30 || bits == 36 || bits == 42 || bits == 48;
}

} // namespace

// Adds measurements and grid to a captured picture. The picture may be changed or replaced in
// place; the returned blob carries the objects when they travel as data and is null otherwise.
std::unique_ptr<QByteArray> CameraWindowController::ApplyCaptureOverlays(PackedDib& image, bool still) {
    std::unique_ptr<QByteArray> blob;
    CScopeView* view = frame_->View();
    if (!view || image.empty())
        return blob;
    const QString settings = QStringLiteral("Settings");
    if (!still && !Identity().astronomyMode) {
        // Mode 1 hands the objects over as data beside the untouched picture; mode 0 draws them
        // into the pixels. Other values leave them out.
        const int mode = AppProfile().GetInt(settings, QStringLiteral("CaptureWithMeasurement"), 1);
        const bool hasObjects = MeasurementObjectCount(*view) > 0;
        if (mode == 1) {
            blob = SerializeMeasurementsForCapture(*view);
        } else if (mode == 0 && hasObjects && !IsDeepColour(image)) {
            // The font options are the profile's as the export options keep them; their dialog is
            // not offered here.
            PackedDib burnt = RenderMeasurementsInto(*view, image, DefaultExportPointSize(image.width()),
                                                     DefaultExportWeight());
            // An empty result means that drawing failed; the original picture is kept then, so the
            // capture itself is not lost.
            if (!burnt.empty())
                image = std::move(burnt);
        }
    }
    // The grid is drawn for stills too, unlike the objects, and only for modes 1 to 3. It needs
    // the resolution of the picture it goes into, so still and live are told apart.
    const int gridMode = view->GridMode();
    if (AppProfile().GetInt(settings, QStringLiteral("CaptureWithGrid"), 0) != 0 && gridMode >= 1 &&
        gridMode <= 3)
        view->DrawGridIntoDib(image, still ? GetStillResolution() : GetLiveResolution());
    return blob;
}

FrameSourceInfo CameraWindowController::SourceInfo() const {
    FrameSourceInfo info;
    info.sourceKind = session_.sourceKind;
    info.displayName = session_.displayName;
    info.camera = session_.camera;
    info.astronomy = Identity().astronomyMode;
    info.network = session_.network;
    // Target name and image type are filled only in astronomy mode; elsewhere they stay empty.
    if (!info.astronomy)
        return info;
    const CaptureNaming& naming = TheCaptureNaming();
    if (naming.currentTarget)
        info.targetName = naming.currentTarget();
    // The combo box has no member to reach it by; it is found by its object name, the command id
    // written as a decimal number.
    if (CMainFrame* main = MainFrame(); main && main->mainToolBar())
        if (auto* box = main->mainToolBar()->findChild<QComboBox*>(QString::number(cmd::ID_IMAGE_TYPE_COMBO)))
            info.imageType = box->currentText();
    return info;
}

// Ends a network still request on the main window's side. An empty byte list is a valid call: it
// gives an empty picture, the whole middle part is skipped, and only the pending state and the
// signal remain.
void CameraWindowController::DeliverNetworkStill(const std::vector<std::uint8_t>& bytes,
                                                 const BITMAPINFOHEADER& header, int target) {
    PackedDib image = NetworkStillPicture(bytes.data(), bytes.size(), header);
    if (!image.empty() && image.header()->biBitCount == 24) {
        const ResolutionPair live = GetLiveResolution();
        // The live ratio is carried over from the video's width to the still's. A live pair of 1
        // and 1 with a video 1920 wide and a still 3840 wide gives 1920 and 3840.
        const ResolutionPair pair{live.first * LiveGeometry().videoWidth,
                                  live.second * std::int64_t(image.header()->biWidth)};
        const double calibration = GetCalibrationScale(&pair);
        if (session_.network) {
            std::uint8_t* pixels = image.bits();
            const int w = image.header()->biWidth, h = std::abs(image.header()->biHeight);
            const int stride = int(image.stride());
            // Zero means that no correction is wanted, and that holds too when a query writes
            // nothing. The corrections run before the overlays, so a grid or drawn object is
            // neither inverted nor mirrored with the picture.
            int grey = 0, negative = 0, hflip = 0, vflip = 0;
            Orvipan_get_Para(session_.network, NetParam::StillGrey, &grey);
            Orvipan_get_Para(session_.network, NetParam::StillNegative, &negative);
            Orvipan_get_Para(session_.network, NetParam::StillHFlip, &hflip);
            Orvipan_get_Para(session_.network, NetParam::StillVFlip, &vflip);
            if (grey)
                marker_grey(pixels, w, h, stride);
            if (negative)
                marker_negative(pixels, w, h, stride);
            if (hflip)
                marker_flip(pixels, w, h, stride, 1);
            if (vflip)
                marker_flip(pixels, w, h, stride, 2);
        }
        // A still of another size than the video is a still: it carries the grid, not the objects.
        std::unique_ptr<QByteArray> blob =
            ApplyCaptureOverlays(image, image.width() != LiveGeometry().videoWidth);
        FrameMetadata metadata{};
        FillFrameMetadata(&metadata, nullptr, false, SourceInfo());
        LiveFrameSaving& save = LiveFrameSavers();
        CScopeView* view = frame_->View();
        if (target == SnapTarget::NewWindow) {
            CompleteColorCount(image);
            AttachImageArgs args;
            args.frameMetadata = &metadata;
            args.frameMetadataSize = sizeof metadata;
            args.captured = 1;
            args.calibration = calibration;
            args.measurementBlob = std::move(blob);
            args.zoomNumerator = LiveGeometry().displayZoom.num;
            args.zoomDenominator = LiveGeometry().displayZoom.den;
            OpenImageWindow(image, std::move(args));
        } else if (target == SnapTarget::SaveAs) {
            if (view && save.saveImageAs)
                save.saveImageAs(*view, image, calibration, false, true, metadata);
        } else if (target == SnapTarget::QuickSave || target == SnapTarget::QuickSaveExternal) {
            QString path;
            // The conditions run from left to right: the saver must exist, then save successfully,
            // and only then is the target compared, so a failed save never starts the external
            // program.
            if (view && save.quickSaveImage &&
                save.quickSaveImage(*view, image, calibration, metadata, true, &path, true) &&
                target == SnapTarget::QuickSaveExternal)
                OpenInExternalProgram(path);
        }
    }
    // Reached on every path, including an unusable picture, so a failed still cannot block the
    // commands.
    SetStillPending(false);
    emit stillFinished(target);
}

// ---- main-window side ----------------------------------------------------------------------------

namespace {

constexpr unsigned kCaptureImage = 30835;
constexpr unsigned kRecord = 30823;
constexpr unsigned kBatchRecord = 31452;
constexpr unsigned kTimeLapse = 30844;
constexpr unsigned kBroadcast = 30201;
constexpr unsigned kActivateVideoWindow = 31477;
constexpr unsigned kOpenImageFolder = 30501;
constexpr unsigned kOpenRecordFolder = 30502;
constexpr unsigned kAstronomyGoTo = 31457;
// The camera commands form one block of 30 ids, 31201 to 31230, and the distance from the first is
// the row in the camera list.
constexpr unsigned kFirstCameraCommand = 31201;
constexpr unsigned kLastCameraCommand = 31230;
constexpr int kVideoFrameResource = 407;

// Cameras only: files (4), broadcasts (5), URLs (6) and an empty session (0) are not devices.
bool IsDeviceKind(int kind) {
    return kind >= 1 && kind <= 3;
}

FolderOpener& FolderOpenerSlot() {
    static FolderOpener opener;
    return opener;
}

void OpenFolder(const QString& folder) {
    // An empty path means that no folder could be determined; nothing is opened then.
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
    // mkpath also succeeds when the folder is already there, so the folder is not opened only if
    // it could not be made.
    if (QDir().mkpath(path))
        OpenFolder(path);
}

// The toolbar button's own drop-down menu.
void DropDownToolbarMenu(CMainFrame& main, unsigned id) {
    QAction* action = main.action(id);
    if (!action || !main.mainToolBar())
        return;
    if (auto* button = qobject_cast<QToolButton*>(main.mainToolBar()->widgetForAction(action));
        button && button->menu())
        button->showMenu();
}

// A copy of the network SDK's still on its way to the main window.
struct NetworkStillPacket {
    std::vector<std::uint8_t> bytes;
    BITMAPINFOHEADER header{};
    // Tells a missing header from one that merely contains zeros.
    bool hasHeader = false;
};

} // namespace

// Runs as the SDK's callback and copies everything before it returns, because the message is
// handled later, when the SDK's buffer may no longer exist. An empty capture is posted as well, so
// the pending state gets cleared. Returns 0 only without a main window.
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

// Opens row n of the camera list, reusing the current video window when it has no source. Null
// means that nothing was opened: a bad row, a window busy with something other than a camera, or
// no window. A window returned here is not yet running, as the start is only posted.
QMdiSubWindow* OpenListedCamera(CMainFrame& main, int n) {
    if (QMdiSubWindow* current = main.currentVideoFrame()) {
        CameraWindowController* camera = CameraWindowController::Of(current);
        const int kind = camera ? camera->session().sourceKind : 0;
        // A camera that is already open is just brought to the front; n is not looked at, so
        // picking another camera from the list does not switch.
        if (IsDeviceKind(kind)) {
            main.mdiArea()->setActiveSubWindow(current);
            return current;
        }
        if (kind != 0)
            return nullptr; // a file, broadcast or stream window keeps its source
    }
    const std::vector<CameraDeviceInfo>& rows = Cameras().rows();
    // The sign is tested before the cast, since a negative n would turn into a huge index.
    if (n < 0 || static_cast<std::size_t>(n) >= rows.size())
        return nullptr;
    const CameraDeviceInfo& row = rows[static_cast<std::size_t>(n)];
    // Refused before a window is created, so a row of this sort leaves no empty window behind.
    if (row.kind == 2 && row.id.contains(QStringLiteral("(!)")))
        return nullptr;
    QMdiSubWindow* window = main.currentVideoFrame();
    if (!window) {
        window = main.CreateChildFrame(ChildFrameClass::VideoFrame, kVideoFrameResource);
        if (!window)
            return nullptr;
        // Registered at once, so that CameraWindowController::Current already finds this window
        // while the start message is on its way.
        main.setCurrentVideoFrame(window);
    }
    if (CameraWindowController* camera = CameraWindowController::Of(window))
        camera->OnOpenCamera(row);
    return window;
}

// Works out enabled, checked and text for one command without touching the action, so menu and
// toolbar share one set of rules. An empty optional means that the id is not one of these
// commands.
std::optional<CameraCommandState> CameraCommandUpdate(CMainFrame& main, unsigned id) {
    CameraWindowController* camera =
        main.currentVideoFrame() ? CameraWindowController::Of(main.currentVideoFrame()) : nullptr;
    // s is null exactly when camera is null, so testing either one covers uses of both below.
    const CameraSession* s = camera ? &camera->session() : nullptr;
    CameraCommandState state;
    switch (id) {
    case kCaptureImage:
        state.enabled = camera && camera->CanGrabFrame();
        return state;
    case kActivateVideoWindow:
        state.enabled = camera != nullptr;
        return state;
    case kBroadcast:
        // The capture stand-in has no streaming server: the command is shown but never offered.
        state.enabled = false;
        state.text = lngx_string(camera && vcore_fbroadcasting(s->capture) ? "ids_stopbroadcast"
                                                                           : "ids_startbroadcast");
        return state;
    case kRecord: {
        const bool capturing = camera && vcore_fcapturing(s->capture);
        state.text = lngx_string(capturing ? "ids_videostoprecord" : "ids_videostartrecord");
        // While recording the command stays enabled whatever else goes on, because it is also the
        // way to stop. Starting needs an idle video window with a previewing source.
        state.enabled =
            capturing || (camera && camera->frame()->Kind() == FrameKind::Video &&
                          vcore_fpreviewing(s->capture) && vcore_fsource(s->capture) && !s->stillPending &&
                          !s->timeLapseActive && !vcore_fbroadcasting(s->capture));
        return state;
    }
    case kBatchRecord:
        state.checked = s && s->batchRecordingActive;
        // Like recording, a running batch can always be stopped. Starting one has stricter rules:
        // no recording under way, and a source of kind 1.
        state.enabled =
            s && (s->batchRecordingActive ||
                  (camera->frame()->Kind() == FrameKind::Video && vcore_fpreviewing(s->capture) &&
                   vcore_fsource(s->capture) && !s->stillPending && !s->timeLapseActive &&
                   !vcore_fbroadcasting(s->capture) && !vcore_fcapturing(s->capture) && s->sourceKind == 1));
        return state;
    case kTimeLapse: {
        const bool astronomy = Identity().astronomyMode;
        // A running time lapse returns early, so neither a pending still nor full screen can
        // disable the command that stops it.
        if (s && s->timeLapseActive) {
            state.enabled = state.checked = true;
            state.text = lngx_string(astronomy ? "ids_stopacapture" : "ids_videostoptimelapse");
            return state;
        }
        state.text = lngx_string(astronomy ? "ids_startacapture" : "ids_videostarttimelapse");
        state.enabled = s && !s->batchRecordingActive && !s->stillPending && !IsFullScreen() &&
                        vcore_can_grabber(s->capture, main.GetCaptureFormat());
        return state;
    }
    default:
        return std::nullopt;
    }
}

void UpdateCameraCommands(CMainFrame& main) {
    for (unsigned id : {kCaptureImage, kActivateVideoWindow, kBroadcast, kRecord, kBatchRecord, kTimeLapse}) {
        QAction* action = main.action(id);
        const std::optional<CameraCommandState> state = CameraCommandUpdate(main, id);
        // The main window may lack an action for an id; such ids are passed over.
        if (!action || !state)
            continue;
        action->setEnabled(state->enabled);
        if (action->isCheckable())
            action->setChecked(state->checked);
        if (!state->text.isEmpty())
            action->setText(SplitMenuText(state->text).text);
    }
}

// True means that the command belongs here, even if it could do nothing at the moment; false lets
// the caller look for another handler.
bool HandleCameraCommand(CMainFrame& main, unsigned commandId) {
    if (commandId >= kFirstCameraCommand && commandId <= kLastCameraCommand) {
        OpenListedCamera(main, static_cast<int>(commandId - kFirstCameraCommand));
        return true;
    }
    CameraWindowController* camera = CameraWindowController::Current();
    switch (commandId) {
    case kActivateVideoWindow:
        if (camera)
            main.mdiArea()->setActiveSubWindow(main.currentVideoFrame());
        return true;
    case kCaptureImage:
        // Tested again although the action is normally disabled then, because commands can also
        // arrive by message, without passing through the action's state.
        if (!camera || !camera->CanGrabFrame())
            return true;
        if ((camera->session().chipFlags & ChipFlag::NxpLevel2) || main.NeedsStillCapture() ||
            camera->session().networkStill)
            camera->RequestStillImage(SnapTarget::NewWindow);
        else
            camera->SnapFromStream(false);
        UpdateCameraCommands(main);
        return true;
    case kBroadcast:
        // Broadcasting needs a streaming server, which the capture stand-in does not have.
        return true;
    case kOpenRecordFolder:
        OpenFolder(MakeRecordDirectory());
        return true;
    case kOpenImageFolder:
        OpenImageFolder();
        return true;
    case kAstronomyGoTo:
        // Leads to where the pictures of the current activity go: the record folder while
        // recording, the image folder during a time lapse. With neither running, the button opens
        // its own menu.
        if (camera && vcore_fcapturing(camera->session().capture))
            OpenFolder(MakeRecordDirectory());
        else if (camera && camera->session().timeLapseActive)
            OpenImageFolder();
        else
            DropDownToolbarMenu(main, kAstronomyGoTo);
        return true;
    default:
        return false;
    }
}

void SetFolderOpener(FolderOpener opener) {
    FolderOpenerSlot() = std::move(opener);
}

void FillCameraMenu(CMainFrame& main) {
    const char* key = Identity().astronomyMode ? "mnu_capture" : "mnu_camera";
    auto* menu = main.menuBar()->findChild<QMenu*>(QString::fromLatin1(key));
    if (!menu)
        return;
    // Entries from an earlier fill are recognised by the property set below. actions() returns a
    // list of its own, so removing from the menu does not disturb the loop.
    for (QAction* old : menu->actions())
        if (old->property("cameraListEntry").toBool()) {
            menu->removeAction(old);
            // Deleted later and not at once, because the action may still be in the middle of its
            // own triggered signal.
            old->deleteLater();
        }
    // The menu is filled again after each device change; the mark keeps the update from being
    // connected once more each time.
    if (!menu->property("cameraUpdateRules").toBool()) {
        menu->setProperty("cameraUpdateRules", true);
        CMainFrame* target = &main;
        QObject::connect(menu, &QMenu::aboutToShow, target, [target] { UpdateCameraCommands(*target); });
    }
    // Taken after the old entries are gone, so new ones are placed in front of the fixed items in
    // list order. For an empty menu it is null, and insertAction then appends.
    QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().front();
    const std::vector<CameraDeviceInfo>& rows = Cameras().rows();
    // No more entries than there are ids: 31230 - 31201 + 1 = 30. Further cameras are left out of
    // the menu.
    const std::size_t count =
        std::min<std::size_t>(rows.size(), kLastCameraCommand - kFirstCameraCommand + 1);
    CMainFrame* target = &main;
    for (std::size_t i = 0; i < count; ++i) {
        // Row i gets id 31201 + i, so the third camera has 31203; HandleCameraCommand subtracts
        // the same base to get the row back.
        const unsigned id = kFirstCameraCommand + static_cast<unsigned>(i);
        auto* a = new QAction(rows[i].name, menu);
        a->setObjectName(QString::number(id));
        a->setProperty("cameraListEntry", true);
        QObject::connect(a, &QAction::triggered, target, [target, id] { target->RunCommand(id); });
        menu->insertAction(first, a);
    }
    // The separator carries the same mark as the entries, so the next fill removes it with them.
    if (count > 0) {
        QAction* separator = new QAction(menu);
        separator->setSeparator(true);
        separator->setProperty("cameraListEntry", true);
        menu->insertAction(first, separator);
    }
}

namespace {

// A removed camera ends its window as a failed start does.
void CloseRemovedCamera(CMainFrame& main) {
    CameraWindowController* camera = CameraWindowController::Current();
    // Only an open source of kind 3 is compared with the list; other kinds are not closed when
    // missing from it.
    if (!camera || !camera->session().capture || camera->session().sourceKind != 3)
        return;
    for (const CameraDeviceInfo& row : Cameras().rows())
        if (row.id == camera->session().source)
            return;
    constexpr int kNotFound = int(0x80040216u);
    PostScopeMessage(&main, CameraMsg::VideoStartFailed, 0, kNotFound,
                     MakePayload(std::make_unique<QString>(camera->session().deviceNameText)));
}

} // namespace

// Connects messages of the main window to the current camera. The handlers look the controller up
// when a message arrives and not here, so they keep working as windows come and go and do nothing
// when there is none.
void InstallCameraMessageHandlers() {
    // A source that could not start is reported the way the camera window reports its failures.
    TheOpenVideoDialogs().warn = [](const QString& text) { CameraWindowController::ShowFailure(text); };
    SetMainMessageHandler(msg::MSG_DEVICE_CHANGED, [](CMainFrame& main, ScopeMessageEvent&) {
        // The list is rebuilt only when Enumerate reports true; the 1 in lParam is what the fill
        // handler below asks for before it acts.
        if (Cameras().Enumerate(Identity().devices, true))
            PostScopeMessage(&main, msg::MSG_FILL_CAMERA_LIST, 0, 1);
    });
    SetMainMessageHandler(msg::MSG_FILL_CAMERA_LIST, [](CMainFrame& main, ScopeMessageEvent& m) {
        if (m.lParam() == 0)
            return;
        // The order matters: the list and menu are brought up to date first, then the open camera
        // is checked against the new rows.
        FillCameraList();
        FillCameraMenu(main);
        CloseRemovedCamera(main);
    });
    SetMainMessageHandler(CameraMsg::NetworkStill, [](CMainFrame&, ScopeMessageEvent& m) {
        const std::unique_ptr<NetworkStillPacket> packet = m.takePayload<NetworkStillPacket>();
        CameraWindowController* camera = CameraWindowController::Current();
        // Without a current camera the packet is simply freed when the handler returns.
        if (!camera)
            return;
        if (packet && !packet->bytes.empty() && packet->hasHeader)
            camera->DeliverNetworkStill(packet->bytes, packet->header, int(m.lParam()));
        else
            camera->DeliverNetworkStill({}, BITMAPINFOHEADER{}, int(m.lParam())); // clears the pending state
    });
    SetMainMessageHandler(msg::MSG_HOTKEY, [](CMainFrame&, ScopeMessageEvent& m) {
        constexpr int kSnapshotKey = 0;
        if (m.wParam() != kSnapshotKey)
            return;
        if (CameraWindowController* camera = CameraWindowController::Current())
            camera->Snapshot();
    });
    SetMainMessageHandler(msg::MSG_MAGNIFICATION_CHANGED, [](CMainFrame&, ScopeMessageEvent& m) {
        // Passed on to the frame, where the event filter recomputes the calibration; for a
        // playback window it first picks up the handle again.
        if (CameraWindowController* camera = CameraWindowController::Current())
            PostScopeMessage(camera->frame(), CameraMsg::MagnificationChanged, m.wParam(), m.lParam());
    });
    SetMainMessageHandler(msg::MSG_SEND_COMMAND, [](CMainFrame& main, ScopeMessageEvent& m) {
        if (main.currentVideoFrame())
            main.RunCommand(unsigned(m.wParam()));
    });
    SetMainMessageHandler(msg::MSG_SET_RESOLUTION, [](CMainFrame&, ScopeMessageEvent& m) {
        CameraWindowController* camera = CameraWindowController::Current();
        if (!camera)
            return;
        const CameraSession& s = camera->session();
        const int selector = int(m.lParam());
        // Only cameras have selectable sizes, so the request is ignored for files, broadcasts and
        // URLs.
        if (IsDeviceKind(s.sourceKind))
            vcore_set_esize(s.capture, int(m.wParam()), selector);
        int w = 0, h = 0;
        LiveFrameGeometry& g = LiveGeometry();
        // A nonzero selector can change the still size, for which the scale bar keeps a separate
        // length. It is recomputed only when the size really differs.
        if (s.capture && selector != 0 && vcore_stillimage_size(s.capture, &w, &h) &&
            (w != g.stillWidth || h != g.stillHeight)) {
            g.stillWidth = w;
            g.stillHeight = h;
            camera->UpdateVideoScaleBar();
        }
        // The size was usually picked in some other control; keyboard input goes back to the live
        // picture.
        if (camera->frame()->View())
            camera->frame()->View()->setFocus();
    });
    SetMainMessageHandler(msg::MSG_FLIP_CHANGED, [](CMainFrame&, ScopeMessageEvent&) {
        if (CameraWindowController* camera = CameraWindowController::Current())
            if (CScopeView* view = camera->frame()->View())
                view->viewport()->update();
    });
}
