/*
 * Ties one live or playback window to its camera session and to the helpers for stills, recording,
 * time lapse, exposure and overlays. Messages sent to the window and its view arrive in
 * eventFilter, which passes them to the matching handler. An open request only fills the shared
 * session state and posts StartSession; OnStartSession then opens and starts the source, and
 * OnSessionStarted hands it to the side bar. StopCapture and CloseSession undo this, in an order
 * that detaches users before the source ends. Playback windows keep their own source, and the
 * controller only borrows its handle.
 */
#include "camera/ui/camera_window.h"

#include "camera/ui/camera_area_editor.h"
#include "camera/ui/camera_window_batch.h"
#include "camera/ui/camera_window_exposure.h"
#include "camera/ui/camera_window_overlays.h"
#include "camera/ui/camera_window_recording.h"
#include "camera/ui/camera_window_stills.h"
#include "camera/ui/camera_window_time_lapse.h"

#include "camera/camera_side_bar.h"
#include "camera/capture_library.h"
#include "camera/capture_live_source.h"
#include "camera/sleep_inhibitor.h"
#include "camera/triggered_frame_saver.h"
#include "camera/ui/camera_host_services.h"
#include "counting/live_histogram_target.h"
#include "document/image_window.h"
#include "document/live_geometry.h"
#include "document/video_start_failure.h"
#include "platform/camera_source_kind.h"
#include "platform/command_ids.h"
#include "platform/main_messages.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/module_host.h"
#include "platform/status_pane_ids.h"
#include "sdk/lngx/lngx.h"
#include "view/ui/live_window_frame.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

namespace {

constexpr int kCameraNotifyMessage = msg::MSG_CAMERA_NOTIFY;

// A camera parameter notice: the live view repaints for the parameters it draws, and the side bar
// hears of it.
void OnCameraParamChanged(int code, long long value) {
    ModuleHost* host = CameraHost();
    // The camera window tells its source kind through the "cameraSourceKind" property.
    if (QMdiSubWindow* video = host ? host->VideoFrame().Get() : nullptr) {
        const auto kind = static_cast<CameraSourceKind>(video->property("cameraSourceKind").toInt());
        if ((code == 28 && kind == CameraSourceKind::NetworkCamera) ||
            (code == 131 && kind == CameraSourceKind::UsbCamera)) {
            if (QWidget* view = video->widget())
                view->update();
        }
    }
    // The side bar is told even when no video window is registered.
    if (CameraSideBar* bar = CameraSideBarOfHost())
        bar->OnCameraParam(code, value);
}

} // namespace

// ---- the controller ------------------------------------------------------------------------------

void CameraWindowController::SetFailureHandlerForTesting(FailureHandler handler) {
    SetCameraFailureHandler(std::move(handler));
}

void CameraWindowController::ShowFailure(const QString& text) {
    ShowCameraFailure(text);
}

void CameraWindowController::SetStarterForTesting(Starter starter) {
    LiveCameraSession::SetStarterForTesting(std::move(starter));
}

// Finds the window's controller or makes one on first use. Windows that are neither video nor
// playback get null, as does one whose live frame cannot be had.
CameraWindowController* CameraWindowController::Of(QMdiSubWindow* window) {
    if (!window)
        return nullptr;
    // The empty name matches any name. Searching direct children is enough because the constructor
    // makes the controller a child of this window.
    auto* controller = window->findChild<CameraWindowController*>(QString(), Qt::FindDirectChildrenOnly);
    if (!controller) {
        ImageWindows* windows = FindImageWindows();
        ImageWindow* image = windows ? windows->Of(window) : nullptr;
        if (!image || (image->Kind() != FrameKind::Video && image->Kind() != FrameKind::Playback))
            return nullptr;
        std::unique_ptr<LiveWindowFrame> frame = LiveWindowFrameOf(*image);
        if (!frame)
            return nullptr;
        controller = new CameraWindowController(std::move(frame)); // owned by the frame
    }
    // Playback can open or close its file between two calls, so the borrowed handle is read again
    // at every lookup.
    if (controller->borrowed_)
        controller->FollowPlaybackSource();
    return controller;
}

CameraWindowController* CameraWindowController::Of(ImageWindow* window) {
    return window ? Of(SubWindowOf(*window)) : nullptr;
}

QMdiSubWindow* CameraWindowController::subWindow() const {
    return subWindow_;
}

FrameKind CameraWindowController::kind() const {
    return frame_->Kind();
}

ImageWindow* CameraWindowController::imageWindow() const {
    return frame_->Image();
}

ViewGridMarkers* CameraWindowController::gridMarkers() const {
    return frame_->GridMarkers();
}

void CameraWindowController::FollowPlaybackSource() {
    // The playback window opens and ends its file itself; the session only borrows the handle for
    // grabs, stills and the calibration.
    state().capture = frame_->CaptureHandle();
    // The kind follows the handle: once playback has closed its file, the session reads as having
    // no source.
    state().sourceKind = state().capture ? int(CameraSourceKind::VideoFile) : int(CameraSourceKind::NoSource);
    if (frame_->Kind() == FrameKind::Playback) {
        state().displayName = frame_->PlaybackDeviceName();
        state().deviceNameText = state().displayName;
    }
}

// The controller of the window registered as the host's video frame, which OnStartSession fills
// in; null without a host or a registered window.
CameraWindowController* CameraWindowController::Current() {
    ModuleHost* host = CameraHost();
    QMdiSubWindow* video = host ? host->VideoFrame().Get() : nullptr;
    return video ? Of(video) : nullptr;
}

// The QObject base is initialised first, so it can still take the parent from frame before frame
// is moved into frame_. The parent is the window itself, which lets Of find the controller again
// and deletes it together with the window.
CameraWindowController::CameraWindowController(std::unique_ptr<LiveWindowFrame> frame)
    : QObject(frame->SubWindow()), frame_(std::move(frame)), subWindow_(frame_->SubWindow()),
      view_(frame_->View()), borrowed_(frame_->Kind() == FrameKind::Playback),
      live_(new LiveCameraSession(subWindow_, borrowed_, this)),
      stills_(std::make_unique<CameraStills>(*this)), recording_(std::make_unique<CameraRecording>(*this)),
      batch_(std::make_unique<CameraBatchRecording>(*this)),
      timeLapse_(std::make_unique<CameraTimeLapse>(*this)),
      exposure_(std::make_unique<CameraExposureProgress>(*this)),
      overlays_(std::make_unique<CameraWindowOverlays>(*this)) {
    connect(live_, &LiveCameraSession::started, this, &CameraWindowController::OnSessionStarted);
    connect(live_, &LiveCameraSession::failed, this, &CameraWindowController::FailStart);
    connect(live_, &LiveCameraSession::frameRateChanged, this,
            [](const QString& text) { SetCameraStatusText(status_pane::FrameRate, text); });
    connect(live_, &LiveCameraSession::temperatureChanged, this,
            [](const QString& text) { SetCameraStatusText(cmd::ID_PANE_TEMPERATURE, text); });
    // Window and view are both watched, as each receives messages of its own; eventFilter tells
    // them apart by the watched object.
    subWindow_->installEventFilter(this);
    if (view_)
        view_->installEventFilter(this);
    AddLiveCameraWindow(subWindow_);
    // Borrowed and viewless windows get no area editor, so areaEditor_ is tested before use. The
    // lambda returns the session by reference, so the editor sees its present state and not a copy
    // from now.
    if (view_ && !borrowed_)
        areaEditor_ = new CameraAreaEditor(
            frame_->Image(), *frame_->GridMarkers(), [this]() -> const CameraSession& { return session(); },
            this);
}

CameraWindowController::~CameraWindowController() {
    // The session, a child, goes after this and stops a source still running.
    RemoveLiveCameraWindow(subWindow_);
}

// Returning true consumes an event; anything else goes on to the window or view. A borrowed window
// takes just the magnification change from here. For other windows the last part watches for the
// window going away, so that the source stops before its view is gone.
bool CameraWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (borrowed_) {
        // The playback window handles its own source messages; the calibration is the session's.
        if (watched == subWindow_ && event->type() == ScopeMessageEvent::EventType() &&
            static_cast<ScopeMessageEvent*>(event)->message() == CameraMsg::MagnificationChanged) {
            FollowPlaybackSource();
            UpdateLiveCalibration();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
    // A key is consumed only when an overlay took it, so other keys still reach the view.
    if (watched == view_ && event->type() == QEvent::KeyPress &&
        overlays_->MoveOverlayByKey(*static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == ScopeMessageEvent::EventType()) {
        auto* m = static_cast<ScopeMessageEvent*>(event);
        if (watched == subWindow_) {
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
                stills_->OnStillReady(int(m->lParam()));
                return true;
            case msg::MSG_OVERLAY_CHANGED:
                overlays_->OnMarkersChanged(m->wParam());
                return true;
            case CameraMsg::CameraEvent:
                OnCameraEvent(unsigned(m->wParam()));
                return true;
            case CameraMsg::OpenCamera:
                // A message without its payload is still consumed but opens nothing. The same goes
                // for the file and broadcast requests below.
                if (auto row = m->takePayload<CameraDeviceInfo>())
                    OnOpenCamera(*row);
                return true;
            case CameraMsg::OpenFileOrUrl:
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
            if (m->message() == msg::MSG_LIVE_FRAME)
                OnFrameEvent(); // the view still paints the frame
            if (m->message() == CameraMsg::LiveSizeChanged) {
                OnViewLiveSizeChanged(m->wParam(), m->lParam());
                return true;
            }
            if (m->message() == kCameraNotifyMessage) {
                OnCameraNotify(int(m->wParam()), m->wParam(), m->lParam());
                return true;
            }
            if (m->message() == msg::MSG_CAPTURE_STATE) {
                recording_->OnCaptureStateChanged(m->wParam());
                return true;
            }
        }
    }
    // From here on only the window's own events matter, as they announce that it or its view is
    // going away.
    if (watched != subWindow_)
        return QObject::eventFilter(watched, event);
    // The frame is still whole here: end the session before its view goes away.
    if (event->type() == QEvent::DeferredDelete)
        CloseSession();
    // A frame deleted directly takes its view away first, while the capture thread may still post
    // frame events to it: stop the source then, without touching the frame.
    if (event->type() == QEvent::ChildRemoved && state().capture) {
        // The view may be the removed child itself or sit inside it, so both are checked. Other
        // children leaving the window do not touch the source.
        auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
        if (child && view_ && (child == view_ || child->isAncestorOf(view_)))
            StopCapture();
    }
    return QObject::eventFilter(watched, event);
}

// ---- opening and starting ------------------------------------------------------------------------

void CameraWindowController::LeaveOldSource() {
    // Comes first in every open request, so marker modes end even when the request is then
    // refused.
    frame_->LeaveMarkerModes();
}

// Records the chosen camera and leaves the opening to OnStartSession. Without a row it only ends
// the marker modes.
void CameraWindowController::OnOpenCamera(std::optional<CameraDeviceInfo> row) {
    LeaveOldSource();
    if (!row)
        return;
    if (state().capture) {
        if (live_->Busy()) {
            // The live camera keeps running; the user learns how to change cameras.
            ShowFailure(lngx_string("ids_camerabusy").arg(row->name, state().displayName));
            return;
        }
        // The idle source has to go first, because OnStartSession does nothing while a capture
        // exists.
        CloseSession();
    }
    state().source = row->id;
    state().displayName = row->name;
    state().sourceKind = row->kind;
    PostScopeMessage(subWindow_, CameraMsg::StartSession);
}

// The address serves as both source and display name; unlike a file path, SetSessionTitle shows it
// without shortening it to its last part.
void CameraWindowController::OnOpenBroadcast(const QString& url) {
    LeaveOldSource();
    state().source = url;
    state().displayName = url;
    state().sourceKind = int(CameraSourceKind::Broadcast);
    PostScopeMessage(subWindow_, CameraMsg::StartSession);
}

void CameraWindowController::OnOpenFileOrUrl(const QString& path, bool isUrl) {
    LeaveOldSource();
    state().source = path;
    state().displayName = path;
    // The kind also decides the title: only VideoFile has its folders cut off in SetSessionTitle.
    state().sourceKind = isUrl ? int(CameraSourceKind::StreamUrl) : int(CameraSourceKind::VideoFile);
    PostScopeMessage(subWindow_, CameraMsg::StartSession);
}

// Runs the start in a fixed order: open, register the window, set the title, start, then attach
// the frame. With no source kind, or with a capture already there, it does nothing, so a repeated
// StartSession message has no effect.
void CameraWindowController::OnStartSession() {
    if (state().sourceKind == int(CameraSourceKind::NoSource) || state().capture)
        return;
    if (!live_->Open(frame_->View()))
        return; // nothing opened: no title, no timers, nothing handed over
    ModuleHost* host = CameraHost();
    // The first window to open becomes the host's video frame, and later ones do not displace it.
    // Current relies on this entry.
    if (host && !host->VideoFrame().Get())
        host->VideoFrame().Set(subWindow_);
    // Must precede Start: it fills deviceNameText, which FailStart puts into its message.
    SetSessionTitle(true);
    live_->Start(); // answers through OnSessionStarted or FailStart
    // Tested again after Start, because a start that has already failed may have left no capture
    // to attach.
    if (state().capture) {
        frame_->SetLiveSource(std::make_unique<CaptureLiveSource>(state().capture));
        // OnCameraParamChanged reads this property to decide whether a parameter notice repaints
        // the view.
        subWindow_->setProperty("cameraSourceKind", state().sourceKind);
        // Sizes come before calibration, which stays 0 until the sizes are positive.
        ReadLiveSizes();
        ReloadCameraAreas();
        UpdateLiveCalibration();
        StartWindowTimer(CameraTimer::Status, 1000);
    }
    PostScopeMessage(frame_->View(), CameraMsg::StartSession);
    if (QWidget* main = CameraMainWindowWidget())
        SendScopeMessage(main, CameraMsg::StatusVideo, 2);
    // Sent last, so listeners find the live source attached and the sizes and calibration already
    // set up.
    if (state().capture) {
        RefreshCameraCommandStates();
        emit sessionStarted();
    }
}

bool CameraWindowController::ReportsTemperature() const {
    return session().sourceKind == int(CameraSourceKind::UsbCamera) && live_->HasTemperature();
}

// Hands the running source to the side bar and the live histogram. The temperature is read every
// two seconds, and only from a camera that has a sensor for it.
void CameraWindowController::OnSessionStarted() {
    if (live_->HasTemperature())
        StartWindowTimer(CameraTimer::Temperature, 2000);
    if (CameraSideBar* bar = CameraSideBarOfHost()) {
        CameraHandOver handOver;
        handOver.capture = state().capture;
        // Camera and network handles are passed only for their own source kind, so at most one of
        // the two is set.
        handOver.camera = state().sourceKind == int(CameraSourceKind::UsbCamera) ? state().camera : nullptr;
        handOver.network =
            state().sourceKind == int(CameraSourceKind::NetworkCamera) ? state().network : nullptr;
        handOver.sourceKind = state().sourceKind;
        handOver.chipFlags = state().chipFlags;
        // Points into the session state and is no copy; StopCapture replaces the whole hand-over
        // with an empty one when the source ends.
        handOver.model = state().camera ? &state().model : nullptr;
        bar->SetCamera(handOver);
    }
    TellLiveHistogramCamera(state().camera, state().sourceKind);
}

// Serves both a failed start and a stream that fails later. StopCapture leaves deviceNameText
// alone, so the name is still there for the message; only SetSessionTitle(false) clears it.
void CameraWindowController::FailStart(int result) {
    // Read before the source goes: a stream says what it received.
    const QString detail = CaptureStartFailureDetail(state().capture);
    StopCapture();
    // With a main window the failure travels as a posted message that carries its own name and
    // detail. Without one it is shown directly.
    if (QWidget* main = CameraMainWindowWidget())
        PostScopeMessage(main, CameraMsg::VideoStartFailed, 0, result,
                         MakePayload(std::make_unique<VideoStartFailure>(
                             VideoStartFailure{state().deviceNameText, detail})));
    else
        ShowFailure(VideoStartFailureText(std::uint32_t(result), state().deviceNameText, detail));
}

// Lets go of the source before ending it: the event callback goes first, then the handles, then
// the histogram and side bar, and only then does the session stop. It leaves frame_ alone, because
// eventFilter also calls it while the window's view is being removed.
void CameraWindowController::StopCapture() {
    if (state().camera)
        state().camera->SetEventCallback(nullptr);
    state().camera = nullptr;
    state().network = nullptr;
    TellLiveHistogramCamera(nullptr, 0);
    if (CameraSideBar* bar = CameraSideBarOfHost())
        bar->SetCamera(CameraHandOver{});
    live_->Stop();
    recording_->ForgetPath(); // stopping the source finished its recording
}

// With open true it names the session and starts the keep-awake timer; with false it restores the
// plain title and clears the name, pending still, time-lapse flag and live geometry.
void CameraWindowController::SetSessionTitle(bool open) {
    const QString video = lngx_string("ids_video");
    if (open) {
        frame_->ForgetLiveZoom();
        if (!state().source.isEmpty()) {
            QString name = state().displayName;
            // Keeps what follows the last slash of either kind. In C:\clips\a.avi the last
            // backslash is at index 8, so the name starts at 9 and is a.avi. Without any slash
            // both searches give -1, and mid(0) keeps the whole name.
            if (state().sourceKind == int(CameraSourceKind::VideoFile))
                name = name.mid(std::max(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/')) + 1);
            state().deviceNameText = name.left(255);
            frame_->ShowLiveTitle(QStringLiteral("%1 [%2]").arg(video, state().deviceNameText));
            SetCameraStatusText(status_pane::Video, state().deviceNameText);
        }
        StartWindowTimer(CameraTimer::KeepAwake, 10000);
        return;
    }
    frame_->ShowLiveTitle(video);
    state().deviceNameText.clear();
    stills_->SetStillPending(false);
    state().timeLapseActive = false;
    ResetLiveGeometry();
}

// Ends everything that feeds on the source, then the source itself. The timers, the triggered
// saving and the sleep hold are dropped even without a capture, so a second call runs that part
// again and returns at the capture test.
void CameraWindowController::CloseSession() {
    if (timeLapse_->run().active)
        timeLapse_->StopTimeLapse();
    KillWindowTimer(CameraTimer::BatchRecord);
    PublishTriggeredSaveSnapshot({}); // the capture thread saves nothing more of this source
    KillWindowTimer(CameraTimer::KeepAwake);
    // The keep-awake timer has just been stopped and can no longer release the hold, so it is
    // released here.
    AppSleepInhibitor().Hold(false);
    KillWindowTimer(CameraTimer::Status);
    KillWindowTimer(CameraTimer::Temperature);
    SetCameraActivityFlags(false, 64); // tells every camera dialog that a camera window closes
    if (!state().capture)
        return;
    // The frame gives up its live source before StopCapture ends the capture which that source was
    // made from.
    frame_->SetLiveSource(nullptr);
    StopCapture();
    SetSessionTitle(false);
    RefreshCameraCommandStates();
}

void CameraWindowController::OnCameraEvent(unsigned code) {
    // Posted messages arrive on the thread of the window: never on the camera's.
    lastEventThread_ = QThread::currentThread();
    // The session handles the event before the side bar hears of it.
    live_->HandleCameraEvent(code);
    if (CameraSideBar* bar = CameraSideBarOfHost())
        bar->OnCameraEvent(code);
}

// ---- timers --------------------------------------------------------------------------------------

void CameraWindowController::StartWindowTimer(int id, int periodMs) {
    // A reference into the map: an id seen for the first time gets a null entry, which is filled
    // just below. Each id keeps one timer, and starting it again restarts it with the new period.
    QTimer*& timer = timers_[id];
    if (!timer) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, id] { OnTimer(id); });
    }
    timer->start(periodMs);
}

// Stops the timer but keeps it for the next start. An id that was never started is ignored, and
// find adds no entry for it.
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
    // Worked out afresh every ten seconds, so this check can trail the start or end of a recording
    // by up to that long.
    case CameraTimer::KeepAwake:
        // The desktop stays awake while frames are being written.
        AppSleepInhibitor().Hold(live_->Recording() || state().timeLapseActive ||
                                 state().batchRecordingActive);
        break;
    // The once-a-second round for everything that has to keep up with the running source without a
    // message of its own.
    case CameraTimer::Status:
        UpdateFrameRateStatus();
        UpdateVideoPaneStatus();
        PublishTriggeredSaveState();
        exposure_->UpdateExposureProgress();
        overlays_->UpdateMarkerStatus();
        break;
    case CameraTimer::Temperature:
        UpdateTemperatureStatus();
        break;
    case CameraTimer::TimeLapse:
        timeLapse_->OnTimeLapseTick();
        break;
    case CameraTimer::BatchRecord:
        batch_->OnNextBatchTimer();
        break;
    default:
        break;
    }
}

void CameraWindowController::UpdateFrameRateStatus() {
    live_->ReadFrameRate();
}

void CameraWindowController::UpdateTemperatureStatus() {
    live_->ReadTemperature();
}

// ---- live geometry and calibration ---------------------------------------------------------------

void CameraWindowController::ReadLiveSizes() {
    live_->ReadLiveSizes();
    frame_->RefreshRulers();
    UpdateVideoScaleBar();
    PostScopeMessage(frame_->View(), CameraMsg::LiveSizeChanged, 0, 0);
}

ResolutionPair CameraWindowController::GetLiveResolution() const {
    return live_->GetLiveResolution();
}

ResolutionPair CameraWindowController::GetStillResolution() const {
    return live_->GetStillResolution();
}

void CameraWindowController::UpdateLiveCalibration() {
    LiveFrameGeometry& g = LiveGeometry();
    // Reset first, so a missing size or magnification leaves the picture uncalibrated and does not
    // keep the old scale.
    g.calibration = 0;
    if (g.videoWidth > 0 && g.videoHeight > 0 && g.largestWidth > 0 && g.largestHeight > 0)
        if (const MagnificationEntry* entry = Magnifications().Current())
            g.calibration = entry->pixelsPerMetre;
    frame_->SetRulerScale(g.calibration);
    UpdateVideoScaleBar();
    // CalibrateLiveLayers makes no checks of its own, so astronomy mode and a missing view are
    // ruled out here.
    if (!Identity().astronomyMode && frame_->View() && IsLiveKind(frame_->Kind()))
        CalibrateLiveLayers();
}

void CameraWindowController::CalibrateLiveLayers() {
    const ResolutionPair pair = GetLiveResolution();
    frame_->CalibrateLiveLayers(GetCalibrationScale(&pair));
}

// The second half of a size change: OnViewLiveSizeChanged posts this message to the window once it
// has read the new sizes.
void CameraWindowController::OnLiveSizeChanged() {
    frame_->RefreshRulers();
    if (ImageWindow* image = frame_->Image())
        image->Document().LivePictureChanged();
    UpdateVideoScaleBar();
}

// Takes a new picture size through the session, the zoom and selection, the drawn layers and the
// areas, in that order. Without a view the activity flags and the window's message still go out,
// but layers and zoom are left alone.
void CameraWindowController::OnViewLiveSizeChanged(std::intptr_t wParam, std::intptr_t lParam) {
    const bool hasView = frame_->View() != nullptr;
    // Either parameter being non-zero counts as true here; ReadLiveSizes posts zeros for both.
    if (live_->ReadChangedSizes(wParam || lParam))
        frame_->ForgetLiveZoom(); // a zoom chosen for the old size does not fit the new one
    frame_->ClampSelection();
    // Bit 2 announces the new live size; the white-balance group for UVC devices, for one, reads
    // its device again on it.
    SetCameraActivityFlags(false, 2);
    SetCameraActivityFlags(live_->Recording(), ActivityRecording);
    SetCameraActivityFlags(live_->Broadcasting(), ActivityBroadcasting);
    if (hasView && !Identity().astronomyMode) {
        // Objects drawn on the old picture size would measure nothing on the new one.
        frame_->ResetLiveLayers(LiveFrameWidth(), LiveFrameHeight());
        CalibrateLiveLayers();
    }
    PostScopeMessage(subWindow_, CameraMsg::LiveSizeChanged);
    ReloadCameraAreas();
    // With no view or an empty picture there is no zoom to restore.
    if (!hasView || LiveFrameWidth() <= 0 || LiveFrameHeight() <= 0)
        return;
    frame_->RestoreLiveZoom();
}

void CameraWindowController::UpdateVideoScaleBar() {
    live_->UpdateVideoScaleBar();
}

// Does nothing for a borrowed or viewless window, which has no editor, or while no source is open.
void CameraWindowController::ReloadCameraAreas() {
    if (areaEditor_ && state().capture)
        areaEditor_->Reload();
}

// The common last step of binning and rotation. Unlike OnViewLiveSizeChanged it does not reset the
// drawn layers.
void CameraWindowController::ApplyLiveFrameSize() {
    ReloadCameraAreas();
    // The zoom stays; the scroll range, the rulers' origin and the picture follow the new size.
    frame_->FollowFrameSize();
}

// When the session reports no change, the frame is left as it is. Binning merges sensor pixels, so
// one picture pixel covers a different length and the scale bar is redone; rotation leaves that
// length alone.
void CameraWindowController::ApplyBinning(unsigned value, bool force) {
    if (!live_->ApplyBinning(value, force))
        return;
    ApplyLiveFrameSize();
    UpdateVideoScaleBar();
}

void CameraWindowController::ApplyRotation(unsigned degrees, bool force) {
    if (live_->ApplyRotation(degrees, force))
        ApplyLiveFrameSize();
}

// Lets the session interpret the notice, then does the window's share. Notices still queued when
// the source has gone are dropped by the capture test.
void CameraWindowController::OnCameraNotify(int code, std::intptr_t wParam, std::intptr_t lParam) {
    if (!state().capture)
        return;
    bool sizeChanged = false;
    switch (live_->Notify(code, wParam, lParam, &sizeChanged)) {
    case CameraNotice::ParameterChanged:
        OnCameraParamChanged(code, lParam);
        break;
    case CameraNotice::SizeChanged:
        // Notify fills sizeChanged, so a size notice that changed nothing does not refit the view.
        if (sizeChanged)
            frame_->FitLiveVideo();
        break;
    case CameraNotice::StreamOpened:
        // A stream's size is known only now: the view, rulers and calibration take it.
        ReadLiveSizes();
        // Has to follow ReadLiveSizes, as the calibration is 0 without positive sizes.
        UpdateLiveCalibration();
        break;
    case CameraNotice::StreamFailed:
        // A stream that fails after opening takes the same way out as a failed start, with lParam
        // as its result code.
        FailStart(int(lParam));
        break;
    case CameraNotice::Handled:
        break;
    }
}

// Lets code without a controller at hand start the progress display of the current camera window;
// with no such window the call does nothing.
void BeginExposureProgress(unsigned microseconds) {
    if (CameraWindowController* current = CameraWindowController::Current())
        current->exposure().BeginExposureProgress(microseconds);
}
