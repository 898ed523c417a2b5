#include "camera/ui/camera_window.h"

#include "camera/camera_side_bar.h"
#include "camera/network_still.h"
#include "camera/ui/camera_commands.h"
#include "files/auto_names.h"
#include "files/live_frame_saving.h"
#include "measure/objects/units.h"
#include "platform/app_settings.h"
#include "platform/main_messages.h"
#include "platform/messages.h"
#include "platform/module_host.h"
#include "platform/profile.h"
#include "sdk/capture/marker.h"
#include "sdk/imagefile/fotrix.h"
#include "sdk/lngx/lngx.h"
#include "view/live_geometry.h"
#include "view/ui/full_screen.h"
#include "view/ui/open_image.h"
#include "view/ui/playback_frame.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_ruler.h"
#include "view/ui/scope_view.h"
#include "view/ui/view_measurements.h"
#include "view/video_start_failure.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <cstring>
#include <mutex>
#include <set>

namespace {

constexpr int kCameraNotifyMessage = 1128;
constexpr int kGenericStartFailure = int(0x80004005u);
constexpr unsigned kImageTypeBox = 31022;

// The main window's services; none before the application's host exists.
ModuleHost* Host() {
    return ActiveModuleHost();
}
QWidget* MainWindowWidget() {
    ModuleHost* host = Host();
    return host ? host->Window().Widget() : nullptr;
}
CameraSideBar* SideBar() {
    ModuleHost* host = Host();
    return host ? host->Find<CameraSideBar>() : nullptr;
}
void SetStatusText(unsigned paneId, const QString& text) {
    if (ModuleHost* host = Host())
        host->StatusPanes().SetText(paneId, text);
}
void SetActivityFlags(bool set, std::uint32_t bits) {
    if (ModuleHost* host = Host())
        host->Activity().Set(set, bits);
}
void RefreshCommandStates() {
    if (ModuleHost* host = Host())
        host->Window().RefreshCommandStates();
}

// A camera parameter notice: the live view repaints for the parameters it draws, and the side bar
// hears of it.
void OnCameraParamChanged(int code, long long value) {
    ModuleHost* host = Host();
    // The camera window tells its source kind through the "cameraSourceKind" property.
    if (QMdiSubWindow* video = host ? host->VideoFrame().Get() : nullptr) {
        const int kind = video->property("cameraSourceKind").toInt();
        if ((code == 28 && kind == 2) || (code == 131 && kind == 1)) {
            if (QWidget* view = video->widget())
                view->update();
        }
    }
    if (CameraSideBar* bar = SideBar())
        bar->OnCameraParam(code, value);
}

CameraWindowController::FailureHandler& FailureSlot() {
    static CameraWindowController::FailureHandler handler;
    return handler;
}

CameraWindowController::Starter& StarterSlot() {
    static CameraWindowController::Starter starter;
    return starter;
}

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
std::set<QObject*>& LiveWindows() {
    static std::set<QObject*> windows;
    return windows;
}

} // namespace

// ---- pure rules ----------------------------------------------------------------------------------

DeviceStartArgs DeviceStartArgsFor(const QString& deviceId, const std::vector<ExmlDevice>& devices) {
    DeviceStartArgs args;
    for (const ExmlDevice& d : devices) {
        if (d.pidvid.isEmpty() || !deviceId.contains(d.pidvid))
            continue;
        args.fbs = d.fbs;
        args.sam = d.sam;
        args.nxpLevel = d.nxp ? 1 : 0;
        args.trigger = d.trigger ? 1 : 0;
        args.stillmatch = d.stillmatch ? 1 : 0;
        args.retry = d.retry ? 1 : 0;
        args.chip = d.fbs ? 1 : d.nxp ? 2 : d.sam ? 3 : 0;
        break;
    }
    return args;
}

int ChipFlagsOf(bool fbs, bool sam, int nxpLevel, std::optional<int> nxpProperty20) {
    if (fbs)
        return ChipFlag::Fbs;
    if (sam)
        return ChipFlag::Sam;
    if (nxpLevel == 0)
        return 0;
    const int level = nxpProperty20 && *nxpProperty20 > 0 ? *nxpProperty20 : nxpLevel;
    return level >= 2 ? ChipFlag::Nxp | ChipFlag::NxpLevel2 : ChipFlag::Nxp;
}

QString StartFailureText(int result, const QString& deviceName) {
    return VideoStartFailureText(static_cast<std::uint32_t>(result), deviceName);
}

bool& SequencerCapable() {
    static bool capable = false;
    return capable;
}

int& LiveAutofocusZone() {
    static int zone = -1;
    return zone;
}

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

void CameraWindowController::ShowFailure(const QString& text) {
    if (FailureSlot()) {
        FailureSlot()(text);
        return;
    }
    QMessageBox::warning(MainWindowWidget(), QString(), text);
}

void CameraWindowController::SetStarter(Starter starter) {
    StarterSlot() = std::move(starter);
}

void CameraWindowController::SetExternalLauncher(ExternalLauncher launcher) {
    LauncherSlot() = std::move(launcher);
}

CameraWindowController* CameraWindowController::Of(QMdiSubWindow* window) {
    auto* frame = qobject_cast<CScopeFrame*>(window);
    if (!frame || (frame->Kind() != FrameKind::Video && frame->Kind() != FrameKind::Playback))
        return nullptr;
    auto* controller = frame->findChild<CameraWindowController*>(QString(), Qt::FindDirectChildrenOnly);
    if (!controller)
        controller = new CameraWindowController(frame); // owned by the frame
    if (controller->borrowed_)
        controller->FollowPlaybackSource();
    return controller;
}

void CameraWindowController::FollowPlaybackSource() {
    // The playback window opens and ends its file itself; the session only borrows the handle for
    // grabs, stills and the calibration.
    session_.capture = frame_->CaptureHandle();
    session_.sourceKind = session_.capture ? 4 : 0;
    if (auto* playback = qobject_cast<CPlaybackFrame*>(frame_)) {
        session_.displayName = playback->DeviceNameText();
        session_.deviceNameText = session_.displayName;
    }
}

CameraWindowController* CameraWindowController::Current() {
    ModuleHost* host = Host();
    QMdiSubWindow* video = host ? host->VideoFrame().Get() : nullptr;
    return video ? Of(video) : nullptr;
}

CameraWindowController::CameraWindowController(CScopeFrame* frame)
    : QObject(frame), frame_(frame), view_(frame->View()), borrowed_(frame->Kind() == FrameKind::Playback) {
    frame_->installEventFilter(this);
    if (view_)
        view_->installEventFilter(this);
    std::lock_guard lock(LiveWindowsMutex());
    LiveWindows().insert(frame_);
}

CameraWindowController::~CameraWindowController() {
    {
        std::lock_guard lock(LiveWindowsMutex());
        LiveWindows().erase(frame_);
    }
    // Normally the session ended before the frame started to go; never leave a source running.
    if (session_.capture && !borrowed_) {
        if (session_.camera)
            session_.camera->SetEventCallback(nullptr);
        vcore_stop(session_.capture);
    }
}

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
            if (m->message() == CameraMsg::LiveSizeChanged) {
                OnViewLiveSizeChanged(m->wParam(), m->lParam());
                return true;
            }
            if (m->message() == kCameraNotifyMessage) {
                OnCameraNotify(int(m->wParam()), m->wParam(), m->lParam());
                return true;
            }
        }
    }
    if (watched != frame_)
        return QObject::eventFilter(watched, event);
    // The frame is still whole here: end the session before its view goes away.
    if (event->type() == QEvent::DeferredDelete)
        CloseSession();
    // A frame deleted directly takes its view away first, while the capture thread may still post
    // frame events to it: stop the source then, without touching the frame.
    if (event->type() == QEvent::ChildRemoved && session_.capture) {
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

void CameraWindowController::OnOpenCamera(std::optional<CameraDeviceInfo> row) {
    LeaveOldSource();
    if (!row)
        return;
    if (session_.capture) {
        const int state = vcore_get_state(session_.capture);
        if (state == 1 || state == 2)
            return; // busy: the request is dropped
        CloseSession();
    }
    session_.source = row->id;
    session_.displayName = row->name;
    session_.sourceKind = row->kind;
    PostScopeMessage(frame_, CameraMsg::StartSession);
}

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
    session_.sourceKind = isUrl ? 6 : 4;
    PostScopeMessage(frame_, CameraMsg::StartSession);
}

void CameraWindowController::OnStartSession() {
    if (session_.sourceKind == 0 || session_.capture)
        return;
    // Video files are opened by the playback window; this session opens devices and URLs.
    HVCORE h = session_.sourceKind == 4
                   ? nullptr
                   : vcore_device(frame_, frame_->View(),
                                  {session_.source, session_.displayName, session_.sourceKind});
    if (!h)
        return; // nothing opened: no title, no timers, nothing handed over
    session_.capture = h;
    ModuleHost* host = Host();
    if (host && !host->VideoFrame().Get())
        host->VideoFrame().Set(frame_);
    SetSessionTitle(true);

    DeviceStartArgs args;
    if (session_.sourceKind == 3)
        args = DeviceStartArgsFor(session_.source, Identity().devices);
    session_.fbs = args.fbs;
    session_.sam = args.sam;
    session_.nxpLevel = args.nxpLevel;
    const int result = StarterSlot() ? StarterSlot()(h, frame_)
                                     : vcore_start(h, frame_, CameraMsg::StillReady, args.trigger,
                                                   args.stillmatch, args.retry, args.chip);
    if (result < 0) {
        FailStart(result);
    } else {
        if (session_.sourceKind == 1 && (session_.camera = vcore_get_interface(h)))
            StartNativeCamera();
        else if (session_.sourceKind == 2 && (session_.network = vcore_get_network_camera(h)))
            StartNetworkCamera();
        else if (session_.sam || session_.nxpLevel)
            LiveGeometry().roiSupported = true;
        // The stand-in has no bridge-chip properties: the variant level reads as unknown.
        session_.chipFlags = ChipFlagsOf(session_.fbs, session_.sam, session_.nxpLevel, std::nullopt);
        if (CameraSideBar* bar = SideBar()) {
            CameraHandOver handOver;
            handOver.capture = h;
            handOver.camera = session_.sourceKind == 1 ? session_.camera : nullptr;
            handOver.network = session_.sourceKind == 2 ? session_.network : nullptr;
            handOver.sourceKind = session_.sourceKind;
            handOver.chipFlags = session_.chipFlags;
            handOver.model = session_.camera ? &session_.model : nullptr;
            bar->SetCamera(handOver);
        }
    }
    if (session_.capture) {
        frame_->SetCaptureHandle(h);
        frame_->setProperty("cameraSourceKind", session_.sourceKind);
        ReadLiveSizes();
        UpdateLiveCalibration();
        StartWindowTimer(CameraTimer::Status, 1000);
    }
    PostScopeMessage(frame_->View(), CameraMsg::StartSession);
    if (QWidget* main = MainWindowWidget())
        SendScopeMessage(main, CameraMsg::StatusVideo, 2);
    if (session_.capture) {
        RefreshCommandStates();
        emit sessionStarted();
    }
}

void CameraWindowController::StartNativeCamera() {
    NativeCameraInterface& camera = *session_.camera;
    session_.model = camera.model();
    CameraRoi roi;
    LiveGeometry().roiSupported = camera.GetRoi(&roi) >= 0;
    int sequencer = 0;
    SequencerCapable() = camera.GetOption(CameraOption::Sequencer, &sequencer) >= 0;
    if (SequencerCapable()) {
        const QString settings = QStringLiteral("Settings");
        session_.uartEnable = AppProfile().GetInt(settings, QStringLiteral("UartEnable"), 0) != 0;
        session_.uartLineMode = AppProfile().GetInt(settings, QStringLiteral("UartLinemode"), 0) != 0;
        session_.uartBaudIndex =
            std::clamp(AppProfile().GetInt(settings, QStringLiteral("UartBaudrate"), 0), 0, 4);
    }
    const AppSettings& s = Settings();
    camera.PutAutoExposureLimits(unsigned(s.aeMaxExpTime) * 1000u, s.aeMaxGain);
    camera.PutOption(CameraOption::AutoExposurePolicy, s.autoExpoPolicy);
    camera.PutOption(CameraOption::AutoExposureThreshold, s.aeThreshold);
    // Events arrive on the camera's thread; only a posted message carries them on.
    QObject* window = frame_;
    camera.SetEventCallback([window](unsigned code) { PostCameraEvent(window, code); });
    short tenths = 0;
    if (camera.GetTemperature(&tenths) == 0)
        StartWindowTimer(CameraTimer::Temperature, 2000);
    if (Identity().astronomyMode)
        camera.PutPowerLine(2);
    constexpr std::uint64_t kAutofocusZoneFeedback = 0x800000;
    if ((session_.model.flags & CameraCaps::Autofocus) && (session_.model.flags & kAutofocusZoneFeedback)) {
        int zone = -1;
        if (camera.GetOption(38, &zone) >= 0)
            LiveAutofocusZone() = zone;
    }
}

void CameraWindowController::StartNetworkCamera() {
    Orvipan_get_Device(session_.network, &session_.networkDevice);
    const std::uint32_t flags = session_.networkDevice.Flags();
    session_.networkStill = (flags & NetCameraFlag::StillsThroughSdk) != 0;
    if (flags & NetCameraFlag::Autofocus) {
        int zone = -1;
        Orvipan_get_Para(session_.network, NetParam::AutofocusZone, &zone);
        LiveAutofocusZone() = zone;
    }
}

void CameraWindowController::FailStart(int result) {
    StopCapture();
    if (QWidget* main = MainWindowWidget())
        PostScopeMessage(main, CameraMsg::VideoStartFailed, 0, result,
                         MakePayload(std::make_unique<QString>(session_.deviceNameText)));
    else
        ShowFailure(StartFailureText(result, session_.deviceNameText));
}

void CameraWindowController::StopCapture() {
    if (session_.camera)
        session_.camera->SetEventCallback(nullptr);
    session_.camera = nullptr;
    session_.network = nullptr;
    if (CameraSideBar* bar = SideBar())
        bar->SetCamera(CameraHandOver{});
    vcore_stop(session_.capture);
    session_.capture = nullptr;
}

void CameraWindowController::SetSessionTitle(bool open) {
    const QString video = lngx_string("ids_video");
    if (open) {
        if (CScopeView* view = frame_->View())
            view->ForgetLiveZoom();
        if (!session_.source.isEmpty()) {
            QString name = session_.displayName;
            if (session_.sourceKind == 4)
                name = name.mid(std::max(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/')) + 1);
            session_.deviceNameText = name.left(255);
            frame_->setWindowTitle(QStringLiteral("%1 [%2]").arg(video, session_.deviceNameText));
            SetStatusText(140, session_.deviceNameText);
        }
        StartWindowTimer(CameraTimer::KeepAwake, 10000);
        return;
    }
    frame_->setWindowTitle(video);
    session_.deviceNameText.clear();
    SetStillPending(false);
    session_.timeLapseActive = false;
    ResetLiveGeometry();
}

void CameraWindowController::CloseSession() {
    KillWindowTimer(CameraTimer::KeepAwake);
    KillWindowTimer(CameraTimer::Status);
    KillWindowTimer(CameraTimer::Temperature);
    SetActivityFlags(false, 64); // tells every camera dialog that a camera window closes
    if (!session_.capture)
        return;
    frame_->SetCaptureHandle(nullptr);
    StopCapture();
    SetSessionTitle(false);
    RefreshCommandStates();
}

void CameraWindowController::OnCameraEvent(unsigned code) {
    // Posted messages arrive on the thread of the window: never on the camera's.
    lastEventThread_ = QThread::currentThread();
    if (session_.sourceKind != 1 || !session_.camera)
        return;
    session_.camera->HandleEvent(code);
    ++cameraEvents_;
}

// ---- timers --------------------------------------------------------------------------------------

void CameraWindowController::StartWindowTimer(int id, int periodMs) {
    QTimer*& timer = timers_[id];
    if (!timer) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, id] { OnTimer(id); });
    }
    timer->start(periodMs);
}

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
    session_.frameRateText =
        !frames.isEmpty() && !rate.isEmpty()
            ? QStringLiteral("%1: %2; %3: %4")
                  .arg(lngx_string("ids_framerate"), rate, lngx_string("ids_frame"), frames)
            : QString();
    SetStatusText(173, session_.frameRateText);
}

void CameraWindowController::UpdateTemperatureStatus() {
    short tenths = 0;
    if (!session_.camera || session_.camera->GetTemperature(&tenths) != 0)
        return;
    const bool celsius = Settings().centigrade;
    const double value = celsius ? tenths / 10.0 : tenths / 10.0 * 1.8 + 32;
    const QString text =
        QString::asprintf("%.1f", value) + lngx_string(celsius ? "ids_ucelsius" : "ids_ufahrenheit");
    SetStatusText(31260, text);
}

// ---- live geometry and calibration ---------------------------------------------------------------

void CameraWindowController::ReadLiveSizes() {
    LiveFrameGeometry& g = LiveGeometry();
    int w = 0, h = 0;
    const std::vector<VcoreCapability> sizes = vcore_get_capability(session_.capture);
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
        int rotation = 0, binning = 1;
        session_.camera->GetOption(CameraOption::Rotation, &rotation);
        session_.camera->GetOption(CameraOption::Binning, &binning);
        g.rotation = rotation;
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
    if (vcore_stillimage_size(session_.capture, &sw, &sh)) {
        g.stillWidth = sw;
        g.stillHeight = sh;
    }
    if (frame_->HorizontalRuler())
        frame_->HorizontalRuler()->update();
    if (frame_->VerticalRuler())
        frame_->VerticalRuler()->update();
    UpdateVideoScaleBar();
    PostScopeMessage(frame_->View(), CameraMsg::LiveSizeChanged, 0, 0);
}

ResolutionPair CameraWindowController::GetLiveResolution() const {
    return LiveResolutionOf(session_.sourceKind == 1 ? session_.camera : nullptr, LiveGeometry());
}

ResolutionPair CameraWindowController::GetStillResolution() const {
    return StillResolutionOf(session_.sourceKind == 1 ? session_.camera : nullptr, LiveGeometry());
}

void CameraWindowController::UpdateLiveCalibration() {
    LiveFrameGeometry& g = LiveGeometry();
    g.calibration = 0;
    if (g.videoWidth > 0 && g.videoHeight > 0 && g.largestWidth > 0 && g.largestHeight > 0)
        if (const MagnificationEntry* entry = Magnifications().Current())
            g.calibration = entry->pixelsPerMetre;
    frame_->SetRulerScale(g.calibration);
    UpdateVideoScaleBar();
    CScopeView* view = frame_->View();
    if (!Identity().astronomyMode && view && IsLiveKind(view->Kind()))
        CalibrateLiveLayers(*view);
}

void CameraWindowController::CalibrateLiveLayers(CScopeView& view) {
    const ResolutionPair pair = GetLiveResolution();
    SetLiveLayerCalibration(view, GetCalibrationScale(&pair));
}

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
    if ((wParam || lParam) && vcore_video_size(session_.capture, &w, &h)) {
        g.videoWidth = w;
        g.videoHeight = h;
        g.roiSet = false;
        g.roiWidth = g.roiHeight = g.roiX = g.roiY = 0;
        if (view)
            view->ForgetLiveZoom(); // a zoom chosen for the old size does not fit the new one
    }
    if (view && !view->Selection().isEmpty())
        view->ClampSelection();
    SetActivityFlags(false, 2);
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
    PostScopeMessage(frame_, CameraMsg::LiveSizeChanged);
    if (!view || LiveFrameWidth() <= 0 || LiveFrameHeight() <= 0)
        return;
    const ZoomRatio remembered = view->RememberedLiveZoom();
    if (remembered.num != 0 && remembered.den != 0)
        view->SetLiveZoom(remembered.den, remembered.num, false);
    else
        view->FitLiveVideo();
}

void CameraWindowController::UpdateVideoScaleBar() {
    ScaleBarInput in = ScaleBarInputFromGeometry(LiveGeometry(), Identity().astronomyMode);
    const int unit = CurrentLengthUnit();
    if (unit >= 0 && unit < kUnitSlots) {
        const LengthUnit& u = LengthUnits()[std::size_t(unit)];
        in.unitsPerMetre = u.unitsPerMetre;
        in.abbreviation = u.abbreviation;
    }
    const VideoScaleBar bar = ComputeVideoScaleBar(in);
    if (!session_.capture)
        return;
    const MagnificationEntry* entry = Magnifications().Current();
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

void CameraWindowController::ApplyBinning(unsigned value, bool force) {
    if (session_.sourceKind != 1 || !session_.camera)
        return;
    if (!force) {
        int current = 1;
        if (session_.camera->GetOption(CameraOption::Binning, &current) < 0 || unsigned(current) == value)
            return;
    }
    vcore_reset(session_.capture);
    LiveGeometry().binningDivisor = (value & 0xF) ? int(value & 0xF) : 1;
    session_.camera->PutOption(CameraOption::Binning, int(value));
    ApplyLiveFrameSize();
    UpdateVideoScaleBar();
}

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
    if (session_.sourceKind == 2) {
        if (code == -1)
            vcore_notify(session_.capture, code, wParam, lParam);
        else
            OnCameraParamChanged(code, wParam);
        return;
    }
    if (code == kParameterChanged) {
        OnCameraParamChanged(code, wParam);
    } else if (code == kSizeChanged) {
        LiveFrameGeometry& g = LiveGeometry();
        int w = 0, h = 0;
        const bool changed =
            vcore_video_size(session_.capture, &w, &h) && (w != g.videoWidth || h != g.videoHeight);
        if (changed) {
            g.videoWidth = w;
            g.videoHeight = h;
        }
        vcore_stillimage_size(session_.capture, &g.stillWidth, &g.stillHeight);
        if (changed && frame_->View())
            frame_->View()->FitLiveVideo();
    } else {
        vcore_notify(session_.capture, code, wParam, lParam);
    }
}

// ---- snapshots and stills ------------------------------------------------------------------------

int CameraWindowController::CaptureFormat() const {
    return SideBarCaptureFormat();
}

bool CameraWindowController::NeedsStill() const {
    return SideBarNeedsStill();
}

void CameraWindowController::SetStillPending(bool pending) {
    if (session_.stillPending == pending)
        return;
    session_.stillPending = pending;
    SetActivityFlags(pending, ActivityStillPending);
    // The toolbar shares the menu's actions: their state follows at once, not at the next menu.
    RefreshCommandStates();
}

bool CameraWindowController::CanGrabFrame() const {
    if (!session_.capture || session_.stillPending || session_.timeLapseActive ||
        session_.batchRecordingActive || IsFullScreen())
        return false;
    if (session_.sourceKind == 3 && vcore_fcapturing(session_.capture) && NeedsStill())
        return false;
    return vcore_can_grabber(session_.capture, CaptureFormat()) != 0;
}

bool CameraWindowController::CanBroadcast() const {
    return frame_->Kind() == FrameKind::Video && !session_.stillPending && !session_.timeLapseActive &&
           !session_.batchRecordingActive && vcore_fpreviewing(session_.capture) &&
           vcore_fsource(session_.capture) && !vcore_fcapturing(session_.capture) &&
           (session_.sourceKind == 1 || session_.sourceKind == 3);
}

void CameraWindowController::Snapshot() {
    if (session_.networkStill || NeedsStill())
        RequestStillImage(SnapTarget::NewWindow);
    else
        SnapFromStream(false);
}

bool CameraWindowController::RequestStillImage(int target) {
    if (!IsLiveKind(frame_->Kind()) || session_.stillPending || session_.timeLapseActive ||
        session_.batchRecordingActive || IsFullScreen())
        return false;
    if (session_.networkStill && session_.network) {
        SetStillPending(true);
        QWidget* main = MainWindowWidget();
        const int r = Orvipan_Capture(
            session_.network, main,
            [](void* first, const std::uint8_t* bytes, std::size_t count, const BITMAPINFOHEADER* header,
               int t) { return OnNetworkStillCaptured(first, bytes, count, header, t); },
            target);
        if (r < 0)
            SetStillPending(false);
        return r >= 0;
    }
    if (!NeedsStill())
        return false;
    SetStillPending(true);
    if (vcore_grabber_stillimage(session_.capture, target) == 0) {
        SetStillPending(false);
        return false;
    }
    return true;
}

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
        if (view && save.quickSaveLiveFrame && save.quickSaveLiveFrame(*view, &path, true))
            OpenInExternalProgram(path);
        break;
    }
    default:
        break;
    }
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

QMdiSubWindow* CameraWindowController::SnapFromStream(bool still) {
    const int format = CaptureFormat();
    FrameMetadata metadata{};
    QRect crop;
    if (CScopeView* view = frame_->View();
        view && (view->Flags() & ViewFlags::Selection) && !view->Selection().isEmpty()) {
        const QRectF s = view->Selection();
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
    CompleteColorCount(image);
    AttachImageArgs args;
    args.measurementBlob = std::move(blob);
    args.frameMetadata = &metadata;
    args.frameMetadataSize = sizeof metadata;
    args.captured = 1;
    args.calibration = GetCalibrationScale(&pair);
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

std::unique_ptr<QByteArray> CameraWindowController::ApplyCaptureOverlays(PackedDib& image, bool still) {
    std::unique_ptr<QByteArray> blob;
    CScopeView* view = frame_->View();
    if (!view || image.empty())
        return blob;
    const QString settings = QStringLiteral("Settings");
    if (!still && !Identity().astronomyMode) {
        const int mode = AppProfile().GetInt(settings, QStringLiteral("CaptureWithMeasurement"), 1);
        const bool hasObjects = MeasurementObjectCount(*view) > 0;
        if (mode == 1) {
            blob = SerializeMeasurementsForCapture(*view);
        } else if (mode == 0 && hasObjects && !IsDeepColour(image)) {
            // The font options are the profile's as the export options keep them; their dialog is
            // not offered here.
            PackedDib burnt = RenderMeasurementsInto(*view, image, DefaultExportPointSize(image.width()),
                                                     DefaultExportWeight());
            if (!burnt.empty())
                image = std::move(burnt);
        }
    }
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
    if (!info.astronomy)
        return info;
    const CaptureNaming& naming = TheCaptureNaming();
    if (naming.currentTarget)
        info.targetName = naming.currentTarget();
    if (ModuleHost* host = Host())
        if (QComboBox* box = host->Toolbar().Box(kImageTypeBox))
            info.imageType = box->currentText();
    return info;
}

void CameraWindowController::DeliverNetworkStill(const std::vector<std::uint8_t>& bytes,
                                                 const BITMAPINFOHEADER& header, int target) {
    PackedDib image = NetworkStillPicture(bytes.data(), bytes.size(), header);
    if (!image.empty() && image.header()->biBitCount == 24) {
        const ResolutionPair live = GetLiveResolution();
        const ResolutionPair pair{live.first * LiveGeometry().videoWidth,
                                  live.second * std::int64_t(image.header()->biWidth)};
        const double calibration = GetCalibrationScale(&pair);
        if (session_.network) {
            std::uint8_t* pixels = image.bits();
            const int w = image.header()->biWidth, h = std::abs(image.header()->biHeight);
            const int stride = int(image.stride());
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
            if (view && save.quickSaveImage &&
                save.quickSaveImage(*view, image, calibration, metadata, true, &path, true) &&
                target == SnapTarget::QuickSaveExternal)
                OpenInExternalProgram(path);
        }
    }
    SetStillPending(false);
    emit stillFinished(target);
}
