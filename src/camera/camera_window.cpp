#include "camera/camera_window.h"

#include "app/app_identity.h"
#include "app/live_geometry.h"
#include "app/ui/scope_frame.h"
#include "app/ui/scope_view.h"
#include "camera/camera_list.h"
#include "mainframe/mainframe.h"
#include "mainframe/open_image.h"
#include "sdk/lngx/lngx.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>

namespace {

constexpr int kStillReadyMessage = 2125;
constexpr unsigned kCaptureImage = 30835;
constexpr unsigned kActivateVideoWindow = 31477;
constexpr unsigned kFirstCameraCommand = 31201;
constexpr unsigned kLastCameraCommand = 31230;
constexpr int kVideoFrameResource = 407;

CameraWindowController::FailureHandler& FailureSlot() {
    static CameraWindowController::FailureHandler handler;
    return handler;
}

CameraWindowController::Starter& StarterSlot() {
    static CameraWindowController::Starter starter;
    return starter;
}

// The text the main window shows for a failed start.
QString StartFailureText(int result, const QString& deviceName) {
    const auto code = static_cast<std::uint32_t>(result);
    const char* key = "ids_videofilestartfail";
    if (code == 0x80040216u)
        key = "ids_filenofound";
    else if (code == 0x8004022Fu || code == 0x80040240u || code == 0x80040265u)
        key = "ids_videofileformat";
    return QStringLiteral("%1\n%2").arg(lngx_string(key), deviceName);
}

void ShowFailure(const QString& text) {
    if (FailureSlot()) {
        FailureSlot()(text);
        return;
    }
    QMessageBox::warning(MainFrame(), QString(), text);
}

bool IsDeviceKind(int kind) {
    return kind >= 1 && kind <= 3;
}

} // namespace

void CameraWindowController::SetFailureHandler(FailureHandler handler) {
    FailureSlot() = std::move(handler);
}

void CameraWindowController::SetStarter(Starter starter) {
    StarterSlot() = std::move(starter);
}

CameraWindowController* CameraWindowController::Of(QMdiSubWindow* window) {
    auto* frame = qobject_cast<CScopeFrame*>(window);
    if (!frame || frame->Kind() != FrameKind::Video)
        return nullptr;
    if (auto* existing = frame->findChild<CameraWindowController*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new CameraWindowController(frame); // owned by the frame
}

CameraWindowController::CameraWindowController(CScopeFrame* frame)
    : QObject(frame), frame_(frame), view_(frame->View()) {
    frame_->installEventFilter(this);
}

CameraWindowController::~CameraWindowController() {
    // Normally the session ended before the frame started to go; never leave a source running.
    if (session_.capture)
        vcore_stop(session_.capture);
}

bool CameraWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (watched != frame_)
        return QObject::eventFilter(watched, event);
    // The frame is still whole here: stop the source before its view goes away.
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

void CameraWindowController::StopCapture() {
    if (CMainFrame* main = MainFrame())
        main->SetCurrentCamera(nullptr, nullptr, 0, 0, nullptr);
    vcore_stop(session_.capture);
    session_.capture = nullptr;
    session_.camera = nullptr;
}

void CameraWindowController::OnOpenCamera(std::optional<CameraDeviceInfo> row) {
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
    QPointer<CameraWindowController> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->OnStartSession();
        },
        Qt::QueuedConnection);
}

void CameraWindowController::OnStartSession() {
    if (session_.sourceKind == 0 || session_.capture)
        return;
    const CameraDeviceInfo source{session_.source, session_.displayName, session_.sourceKind};
    HVCORE h = vcore_device(frame_, frame_->View(), source);
    if (!h)
        return; // nothing opened: the window stays empty
    session_.capture = h;
    SetSessionTitle(true);
    const int result =
        StarterSlot() ? StarterSlot()(h, frame_) : vcore_start(h, frame_, kStillReadyMessage, 0, 0, 0, 0);
    if (result < 0) {
        FailStart(result);
        return;
    }
    session_.camera = vcore_get_interface(h);
    if (session_.camera) {
        CameraRoi roi;
        LiveGeometry().roiSupported = session_.camera->GetRoi(&roi) >= 0;
    }
    if (CMainFrame* main = MainFrame())
        main->SetCurrentCamera(h, session_.camera, session_.sourceKind, 0, nullptr);
    ReadLiveSizes();
    frame_->SetCaptureHandle(h);
    frame_->setProperty("cameraSourceKind", session_.sourceKind);
    frame_->View()->FitLiveVideo();
    emit sessionStarted();
}

void CameraWindowController::FailStart(int result) {
    StopCapture();
    const QString text = StartFailureText(result, session_.deviceNameText);
    // The failed window goes; the user is told why.
    frame_->close();
    ShowFailure(text);
}

void CameraWindowController::ReadLiveSizes() {
    LiveFrameGeometry& g = LiveGeometry();
    int w = 0, h = 0;
    if (vcore_video_size(session_.capture, &w, &h) && w > 0 && h > 0) {
        g.videoWidth = w;
        g.videoHeight = h;
    }
    int sw = 0, sh = 0;
    if (vcore_stillimage_size(session_.capture, &sw, &sh) && sw > 0 && sh > 0) {
        g.stillWidth = sw;
        g.stillHeight = sh;
    }
    if (session_.camera) {
        const CameraModel& model = session_.camera->model();
        std::vector<FrameSize> sizes;
        for (const Resolution& r : model.resolutions)
            sizes.push_back({r.width, r.height});
        const FrameSize largest = LargestCapability(sizes);
        std::vector<FrameSize> stills;
        for (const Resolution& r : model.stills)
            stills.push_back({r.width, r.height});
        const FrameSize largestStill = LargestCapability(stills);
        g.largestWidth = largest.width;
        g.largestHeight = largest.height;
        g.largestStillWidth = largestStill.width;
        g.largestStillHeight = largestStill.height;
    }
    if (g.largestWidth <= 0 || g.largestHeight <= 0) {
        g.largestWidth = g.videoWidth;
        g.largestHeight = g.videoHeight;
    }
}

void CameraWindowController::SetSessionTitle(bool open) {
    const QString video = lngx_string("ids_video");
    if (open) {
        session_.deviceNameText = session_.displayName;
        frame_->setWindowTitle(QStringLiteral("%1 [%2]").arg(video, session_.deviceNameText));
        return;
    }
    frame_->setWindowTitle(video);
    session_.deviceNameText.clear();
    session_.stillPending = false;
    ResetLiveGeometry();
}

void CameraWindowController::CloseSession() {
    if (!session_.capture)
        return;
    frame_->SetCaptureHandle(nullptr);
    StopCapture();
    SetSessionTitle(false);
}

FrameSourceInfo CameraWindowController::SourceInfo() const {
    return {session_.sourceKind, session_.displayName, session_.camera, Identity().astronomyMode};
}

bool CameraWindowController::CanGrabFrame() const {
    if (!session_.capture || session_.stillPending)
        return false;
    CMainFrame* main = MainFrame();
    const int format = main ? main->GetCaptureFormat() : kCaptureRGB24;
    return vcore_can_grabber(session_.capture, format) != 0;
}

QMdiSubWindow* CameraWindowController::SnapFromStream(bool still) {
    CMainFrame* main = MainFrame();
    const int format = main ? main->GetCaptureFormat() : kCaptureRGB24;
    FrameMetadata metadata{};
    PackedDib image = GrabFrame(session_.capture, still, format, &metadata, SourceInfo());
    if (image.empty())
        return nullptr;
    if (format == kCaptureRAW)
        return nullptr; // raw frames are saved through the save dialog, which comes with saving
    CompleteColorCount(image);
    AttachImageArgs args;
    args.frameMetadata = &metadata;
    args.frameMetadataSize = sizeof metadata;
    args.captured = 1;
    args.calibration = LiveGeometry().calibration > 0 ? LiveGeometry().calibration : 0;
    if (!still) {
        args.zoomNumerator = LiveGeometry().displayZoom.num;
        args.zoomDenominator = LiveGeometry().displayZoom.den;
    }
    return OpenImageWindow(image, std::move(args));
}

QMdiSubWindow* OpenListedCamera(CMainFrame& main, int n) {
    if (QMdiSubWindow* current = main.currentVideoFrame()) {
        CameraWindowController* camera = CameraWindowController::Of(current);
        const int kind = camera ? camera->session().sourceKind : 0;
        if (IsDeviceKind(kind)) {
            main.mdiArea()->setActiveSubWindow(current);
            return current;
        }
        if (kind != 0)
            return nullptr; // a file, broadcast or stream window keeps its source
    }
    const std::vector<CameraDeviceInfo>& rows = Cameras().rows();
    if (n < 0 || static_cast<std::size_t>(n) >= rows.size())
        return nullptr;
    const CameraDeviceInfo& row = rows[static_cast<std::size_t>(n)];
    if (row.kind == 2 && row.id.contains(QStringLiteral("(!)")))
        return nullptr;
    QMdiSubWindow* window = main.currentVideoFrame();
    if (!window) {
        window = main.CreateChildFrame(ChildFrameClass::VideoFrame, kVideoFrameResource);
        if (!window)
            return nullptr;
        main.setCurrentVideoFrame(window);
    }
    if (CameraWindowController* camera = CameraWindowController::Of(window))
        camera->OnOpenCamera(row);
    return window;
}

bool HandleCameraCommand(CMainFrame& main, unsigned commandId) {
    if (commandId >= kFirstCameraCommand && commandId <= kLastCameraCommand) {
        OpenListedCamera(main, static_cast<int>(commandId - kFirstCameraCommand));
        return true;
    }
    CameraWindowController* camera =
        main.currentVideoFrame() ? CameraWindowController::Of(main.currentVideoFrame()) : nullptr;
    if (commandId == kActivateVideoWindow) {
        if (camera)
            main.mdiArea()->setActiveSubWindow(main.currentVideoFrame());
        return true;
    }
    if (commandId == kCaptureImage) {
        if (camera && camera->CanGrabFrame())
            camera->SnapFromStream(false);
        return true;
    }
    return false;
}

void FillCameraMenu(CMainFrame& main) {
    const char* key = Identity().astronomyMode ? "mnu_capture" : "mnu_camera";
    auto* menu = main.menuBar()->findChild<QMenu*>(QString::fromLatin1(key));
    if (!menu)
        return;
    for (QAction* old : menu->actions())
        if (old->property("cameraListEntry").toBool()) {
            menu->removeAction(old);
            old->deleteLater();
        }
    QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().front();
    const std::vector<CameraDeviceInfo>& rows = Cameras().rows();
    const std::size_t count =
        std::min<std::size_t>(rows.size(), kLastCameraCommand - kFirstCameraCommand + 1);
    CMainFrame* target = &main;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned id = kFirstCameraCommand + static_cast<unsigned>(i);
        auto* a = new QAction(rows[i].name, menu);
        a->setObjectName(QString::number(id));
        a->setProperty("cameraListEntry", true);
        QObject::connect(a, &QAction::triggered, target, [target, id] { target->RunCommand(id); });
        menu->insertAction(first, a);
    }
    if (count > 0) {
        QAction* separator = new QAction(menu);
        separator->setSeparator(true);
        separator->setProperty("cameraListEntry", true);
        menu->insertAction(first, separator);
    }
}
