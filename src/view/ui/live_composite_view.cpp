#include "view/ui/live_composite_view.h"

#include "composite/live_frame_convert.h"
#include "document/image_document.h"
#include "document/save_modified_prompt.h"
#include "files/document_factory.h"
#include "platform/activity_flags.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/module_host.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "view/ui/scope_frame.h"
#include "view/ui/view_image_window.h"

#include <QMdiArea>
#include <QMessageBox>

namespace {

// How often the view looks whether its camera window is still there with the same session.
constexpr int kCameraWatchMs = 100;

LiveCompositeView::WarningBox& warningBox() {
    static LiveCompositeView::WarningBox box = [](QWidget* parent, const QString& text) {
        QMessageBox::warning(parent, QString(), text);
    };
    return box;
}

// The camera window's source while it still holds the session the run started on; null otherwise
// (a session that ended took the feed with it).
const LiveSource* CameraSource(const ImageWindow* camera, HVCORE capture) {
    const auto* frame = camera && capture ? ScopeFrameOf(*camera) : nullptr;
    return frame && frame->CaptureHandle() == capture ? frame->Live() : nullptr;
}

// Attaches and detaches the run's feed on the camera's source, at once; none without a source.
LiveCompositeFeed::FeedConnector ConnectorOf(const LiveSource* source) {
    if (!source)
        return nullptr;
    return [source](VcoreFrameFeed feed) { source->AttachFrameFeed(std::move(feed)); };
}

LiveCompositeKind CompositeKindOf(FrameKind kind) {
    return kind == FrameKind::Stitch ? LiveCompositeKind::Stitch : LiveCompositeKind::FocusStack;
}

unsigned OwnCommand(LiveCompositeKind kind) {
    return kind == LiveCompositeKind::Stitch ? cmd::ID_COMPOSITE_STITCH : cmd::ID_COMPOSITE_EDF;
}

std::uint32_t ActivityBit(LiveCompositeKind kind) {
    return kind == LiveCompositeKind::Stitch ? ActivityLiveStitching : ActivityLiveEdf;
}

bool AutoCrop(LiveCompositeKind kind) {
    return kind == LiveCompositeKind::Stitch && settings::Get(AppProfile(), settings::kStitchAutoCrop);
}

} // namespace

LiveCompositeView::LiveCompositeView(CScopeFrame* frame, std::unique_ptr<ImageDocument> document,
                                     QWidget* parent)
    : CScopeView(frame, std::move(document), parent), compositeKind_(CompositeKindOf(Kind())) {
    connect(&cameraWatch_, &QTimer::timeout, this, &LiveCompositeView::WatchCamera);
}

LiveCompositeView::~LiveCompositeView() {
    // The kind stopped its run; a run the kind did not stop ends here without its own ending.
    live_ = false;
    if (feed_)
        feed_->Stop(ConnectorOf(CameraSource(camera_, capture_)), false, false);
}

void LiveCompositeView::StartRun(ImageWindow& camera) {
    if (feed_)
        return;
    camera_ = &camera;
    capture_ = SourceOrNone(camera.Live()).Handle();
    // Outcomes are told on the engine's thread; the queued call goes with this view when it goes
    // first, and the view stops the engine's thread before it goes.
    feed_ = std::make_unique<LiveCompositeFeed>(
        compositeKind_, settings::Get(AppProfile(), settings::kEdfMethod), [this] {
            QMetaObject::invokeMethod(
                this, [this] { OnOutcomeReady(); }, Qt::QueuedConnection);
        });
    live_ = true;
    running_ = true;
    if (ModuleHost* host = ActiveModuleHost())
        host->Activity().Set(true, ActivityBit(compositeKind_));
    BeginRun(camera);
    TakeLiveCalibration(camera);
    feed_->Start(ConnectorOf(CameraSource(camera_, capture_)));
    cameraWatch_.start(kCameraWatchMs);
}

// The composite is at the camera's live scale: unless the user chose otherwise it is calibrated as
// the live picture is (the camera window keeps its live view calibrated for the magnification).
void LiveCompositeView::TakeLiveCalibration(const ImageWindow& camera) {
    const bool wanted =
        settings::Get(AppProfile(), compositeKind_ == LiveCompositeKind::Stitch ? settings::kStitchResolution
                                                                                : settings::kEdfResolution);
    if (wanted && camera.Document().Calibration() > 0)
        SetImageCalibration(camera.Document().Calibration());
}

cv::Mat LiveCompositeView::Composite() const {
    return feed_ ? feed_->Composite(AutoCrop(compositeKind_)) : cv::Mat();
}

void LiveCompositeView::TogglePause() {
    if (!live_)
        return;
    running_ = !running_;
    feed_->SetRunning(running_);
    viewport()->update();
}

bool LiveCompositeView::Stop(bool keep) {
    const bool wasLive = live_;
    live_ = false;
    cameraWatch_.stop();
    if (!wasLive || !feed_)
        return false;
    // Detached from the session it was started on while that one runs; a session that ended took
    // the feed with it.
    const cv::Mat result =
        feed_->Stop(ConnectorOf(CameraSource(camera_, capture_)), keep, AutoCrop(compositeKind_));
    camera_.clear();
    capture_ = nullptr;
    if (ModuleHost* host = ActiveModuleHost())
        host->Activity().Set(false, ActivityBit(compositeKind_));
    const bool kept = EndRun(keep, result);
    LeaveLiveLayout();
    viewport()->update();
    return kept;
}

bool LiveCompositeView::MayClose() {
    if (!live_)
        return true;
    feed_->SetRunning(false);
    const bool mayClose = MayDiscardComposite();
    if (!mayClose)
        feed_->SetRunning(running_);
    return mayClose;
}

bool LiveCompositeView::MayDiscardComposite() {
    PackedDib picture = DibOfBgr(Composite());
    if (picture.empty())
        return true;
    // The composite is held in no document: the question is asked about a new one holding it.
    const std::unique_ptr<ImageDocument> document = NewImageDocument(FrameKind::Image);
    document->AttachWindow(this);
    document->SetImage(std::make_unique<PackedDib>(std::move(picture)));
    document->SetImageModified(true);
    return SaveModifiedPrompt::MayClose(*document);
}

bool LiveCompositeView::IsActiveChild() const {
    const QMdiSubWindow* frame = Frame();
    return frame && frame->mdiArea() && frame->mdiArea()->activeSubWindow() == frame;
}

void LiveCompositeView::Warn(const QString& text) {
    warningBox()(this, text);
}

void LiveCompositeView::SetWarningBoxForTesting(WarningBox box) {
    warningBox() = box ? std::move(box) : [](QWidget* parent, const QString& text) {
        QMessageBox::warning(parent, QString(), text);
    };
}

bool LiveCompositeView::CanEditImage() const {
    return !live_ && CScopeView::CanEditImage();
}

bool LiveCompositeView::HasOverlay() const {
    return live_ || CScopeView::HasOverlay();
}

void LiveCompositeView::StopForDestruction() {
    destroying_ = true;
    // Nothing listens to a view that goes.
    blockSignals(true);
    Stop(false);
}

void LiveCompositeView::LeaveLiveLayout() {
    CScopeFrame* frame = Frame();
    if (!frame || destroying_)
        return;
    frame->setProperty(msg::kStatusMessageProperty, int(msg::MSG_STATUS_IMAGE));
    ModuleHost* host = ActiveModuleHost();
    if (!host || !IsActiveChild())
        return;
    if (compositeKind_ == LiveCompositeKind::Stitch)
        host->StatusPanes().SetStitchStatusIcon(0);
    if (QWidget* main = host->Window().Widget())
        SendScopeMessage(main, msg::MSG_STATUS_IMAGE, 1);
    frame->ShowOwnStatusPanes();
}

// The camera window closed or ended its session: the run ends keeping what it built.
void LiveCompositeView::WatchCamera() {
    if (live_ && !(camera_ && SourceOrNone(camera_->Live()).Handle() == capture_))
        Stop(true);
}

void LiveCompositeView::OnOutcomeReady() {
    if (!live_ || !feed_)
        return;
    if (const std::optional<LiveCompositeOutcome> outcome = feed_->TakeOutcome())
        TakeOutcome(*outcome);
}

std::optional<CommandState> LiveCompositeView::LiveCommandState(unsigned commandId) const {
    if (commandId == cmd::ID_START_PAUSE)
        return CommandState{live_, !live_ || !running_, {}};
    if (commandId == OwnCommand(compositeKind_) && live_)
        return CommandState{true, false, {}};
    return std::nullopt;
}

bool LiveCompositeView::OnLiveCommand(unsigned commandId) {
    if (commandId == cmd::ID_START_PAUSE && live_) {
        TogglePause();
        return true;
    }
    if (commandId == OwnCommand(compositeKind_) && live_) {
        Stop(true);
        return true;
    }
    return false;
}

LiveCompositeView* LiveCompositeViewOf(const QWidget* window) {
    ImageWindows* windows = FindImageWindows();
    ImageWindow* image = windows ? windows->Of(window) : nullptr;
    auto* shown = qobject_cast<ViewImageWindow*>(image);
    return shown ? qobject_cast<LiveCompositeView*>(&shown->ScopeView()) : nullptr;
}
