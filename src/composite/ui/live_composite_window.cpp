/*
 * Shows a stitched or focus-stacked image growing from a camera's live frames. The view starts a
 * feed on the camera session; its outcomes are announced on the engine's thread, queued to the
 * user-interface thread and fetched by TakeOutcome for painting and the status panes. The run ends
 * through Stop, which the window's own command, a lost camera session and the destructor call.
 * live_ marks whether the run is still on, and most handlers test it first. LiveCompositeWindow
 * wraps the view in an MDI child and keeps the list that Running searches.
 */
#include "composite/ui/live_composite_window.h"

#include "camera/capture_frame_feed.h"
#include "composite/live_frame_convert.h"
#include "composite/live_stitcher.h"
#include "composite/ui/live_edf_inset_view.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/module_host.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"
#include "view/save_modified_prompt.h"
#include "view/ui/open_image.h"
#include "view/ui/scope_frame.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace {

// How often the window looks whether its camera window is still there with the same session.
constexpr int kCameraWatchMs = 100;

// The pointers turn null when their windows are destroyed, so readers must test each one; the
// window constructor removes the null ones.
std::vector<QPointer<LiveCompositeWindow>>& OpenWindows() {
    static std::vector<QPointer<LiveCompositeWindow>> windows;
    return windows;
}

QColor StatusColour(int status) {
    switch (LiveStitchStatus(status)) {
    case LiveStitchStatus::Placed:
        return QColor(0, 255, 0);
    case LiveStitchStatus::Lost:
        return QColor(255, 0, 0);
    case LiveStitchStatus::Uncertain:
        return QColor(255, 255, 0);
    case LiveStitchStatus::None:
        break;
    }
    // The invalid colour tells paintEvent to draw no frame outline.
    return {};
}

// A picture over the matrix's pixels, holding a reference to them: the feed's matrices are not
// written again, so nothing is copied on the user-interface thread.
QImage ImageOf(const cv::Mat& bgr) {
    // Copying the cv::Mat header shares the pixels and raises their reference count. QImage's
    // cleanup function deletes this copy when the last image using it goes.
    auto* held = new cv::Mat(bgr);
    return QImage(
        held->data, held->cols, held->rows, int(held->step), QImage::Format_BGR888,
        [](void* mat) { delete static_cast<cv::Mat*>(mat); }, held);
}

// Attaches and detaches the run's feed on the camera session; none without a session.
LiveCompositeFeed::FeedConnector ConnectorOf(HVCORE capture) {
    if (!capture)
        return nullptr;
    return [session = CaptureFrameFeed(capture)](VcoreFrameFeed feed) { session.Attach(std::move(feed)); };
}

// Status panes of the live stitching layout.
constexpr unsigned kStitchIconPane = 151;
constexpr unsigned kZoomPane = 152;
constexpr unsigned kCanvasSizePane = 154;

int LiveStatusMessage(LiveCompositeKind kind) {
    return kind == LiveCompositeKind::Stitch ? msg::MSG_STATUS_STITCH : msg::MSG_STATUS_EDF;
}

unsigned OwnCommand(LiveCompositeKind kind) {
    return kind == LiveCompositeKind::Stitch ? cmd::ID_COMPOSITE_STITCH : cmd::ID_COMPOSITE_EDF;
}

} // namespace

// capture_ remembers the session the run began on, so that WatchCamera can notice when the camera
// window has ended it or started another.
LiveCompositeView::LiveCompositeView(LiveCompositeKind kind, CScopeFrame& camera, QWidget* parent)
    : QWidget(parent), kind_(kind), camera_(&camera), capture_(camera.CaptureHandle()) {
    setObjectName(kind == LiveCompositeKind::Stitch ? "CStitchView" : "CEdfView");
    setAccessibleName(lngx_string(kind == LiveCompositeKind::Stitch ? "ids_stitch" : "ids_edf"));
    if (kind == LiveCompositeKind::FocusStack)
        inset_ = std::make_unique<LiveEdfInsetView>(*this);
    setMinimumSize(160, 120);
    // Outcomes are told on the engine's thread; the queued call goes with this view when it goes
    // first, and the view stops the engine's thread before it goes.
    feed_ =
        std::make_unique<LiveCompositeFeed>(kind, settings::Get(AppProfile(), settings::kEdfMethod), [this] {
            QMetaObject::invokeMethod(
                this, [this] { TakeOutcome(); }, Qt::QueuedConnection);
        });
    feed_->Start(ConnectorOf(capture_));
    connect(&cameraWatch_, &QTimer::timeout, this, &LiveCompositeView::WatchCamera);
    cameraWatch_.start(kCameraWatchMs);
}

LiveCompositeView::~LiveCompositeView() {
    // Ends the engine's thread while the members its callback needs still exist. Nothing is kept
    // or opened.
    Stop(false);
}

cv::Mat LiveCompositeView::Composite() const {
    return feed_->Composite(settings::Get(AppProfile(), settings::kStitchAutoCrop));
}

void LiveCompositeView::TogglePause() {
    if (live_) {
        running_ = !running_;
        feed_->SetRunning(running_);
    }
    update();
}

// Returns true only when the composite was opened as an image of its own; the callers then close
// this window. A later call finds live_ false, keeps nothing and returns false.
bool LiveCompositeView::Stop(bool keep) {
    if (live_ && inset_)
        inset_->EndRun();
    const bool wasLive = live_;
    // Cleared first, so outcomes still queued for this view are dropped by TakeOutcome.
    live_ = false;
    cameraWatch_.stop();
    // Detached from the session it was started on while that one runs; a session that ended took
    // the feed with it.
    const HVCORE capture = camera_ && camera_->CaptureHandle() == capture_ ? capture_ : nullptr;
    const cv::Mat composite = feed_->Stop(ConnectorOf(capture), wasLive && keep,
                                          settings::Get(AppProfile(), settings::kStitchAutoCrop));
    camera_.clear();
    capture_ = nullptr;
    if (wasLive)
        LeaveLiveLayout();
    if (!wasLive || !keep)
        return false;
    PackedDib image = DibOfBgr(composite);
    // A run that placed no frame has nothing to keep, and shows nothing.
    if (image.empty()) {
        shown_ = QImage();
        update();
        return false;
    }
    OpenImageWindow(image, AttachImageArgs{});
    return true;
}

bool LiveCompositeView::MayClose() {
    // After the run there is nothing left to lose, so closing needs no question.
    if (!live_)
        return true;
    // Held while the modal prompt is open, so that the composite does not grow past the image the
    // user is asked about.
    feed_->SetRunning(false);
    const bool mayClose = SaveModifiedPrompt::MayDiscard(this, DibOfBgr(Composite()));
    // Goes back to the user's own state: a run that was paused before the prompt stays paused.
    if (!mayClose)
        feed_->SetRunning(running_);
    return mayClose;
}

// The window's frame; null once it is being destroyed.
QMdiSubWindow* LiveCompositeView::Frame() const {
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

bool LiveCompositeView::IsActiveChild() const {
    QMdiSubWindow* frame = Frame();
    return frame && frame->mdiArea() && frame->mdiArea()->activeSubWindow() == frame;
}

// Measured against the full canvas and not the picture sent for display: a 1600x1200 canvas in a
// 400x300 view gives 25.
int LiveCompositeView::DisplayPercent() const {
    if (shownFrom_.isEmpty())
        return 0;
    return qRound(100.0 * FitRect(shownFrom_).width() / shownFrom_.width());
}

void LiveCompositeView::UpdateStatusPanes() {
    ModuleHost* host = ActiveModuleHost();
    // The panes belong to the main window and are shared by its children, so only the active
    // stitching window may write to them.
    if (!live_ || kind_ != LiveCompositeKind::Stitch || !host || !IsActiveChild())
        return;
    StatusPaneTexts& panes = host->StatusPanes();
    // Set before the size test, so the state shows even while there is no canvas yet.
    panes.SetStitchStatusIcon(status_);
    if (shownFrom_.isEmpty())
        return;
    panes.SetText(kCanvasSizePane, QStringLiteral("%1 %2 %3")
                                       .arg(shownFrom_.width())
                                       .arg(lngx_string("ids_mul"))
                                       .arg(shownFrom_.height()));
    panes.SetText(kZoomPane, QStringLiteral("%1: %2%").arg(lngx_string("ids_zoom")).arg(DisplayPercent()));
}

void LiveCompositeView::LeaveLiveLayout() {
    QMdiSubWindow* frame = Frame();
    if (!frame)
        return;
    ModuleHost* host = ActiveModuleHost();
    const bool active = IsActiveChild();
    if (active && host && kind_ == LiveCompositeKind::Stitch)
        host->StatusPanes().SetStitchStatusIcon(int(LiveStitchStatus::None));
    // Set for an inactive window too, so that its next activation brings the plain image layout;
    // an active one is switched by the message below.
    frame->setProperty(msg::kStatusMessageProperty, int(msg::MSG_STATUS_IMAGE));
    if (active && host)
        if (QWidget* main = host->Window().Widget())
            SendScopeMessage(main, msg::MSG_STATUS_IMAGE, 1);
}

// The camera window closed or ended its session: the run ends keeping what it built.
void LiveCompositeView::WatchCamera() {
    // camera_ turns null when its window is destroyed. Comparing the handles also catches a camera
    // window that is still open but has another session.
    if (!live_ || (camera_ && camera_->CaptureHandle() == capture_))
        return;
    // Stop has cleared live_, so this close asks nothing. With no composite to keep, Stop returns
    // false and the window stays open.
    if (Stop(true))
        if (QWidget* frame = parentWidget())
            frame->close();
}

void LiveCompositeView::TakeOutcome() {
    // Fetched before the live_ test, so an outcome announced just before the stop is still taken
    // out of the feed.
    std::optional<LiveCompositeOutcome> outcome = feed_->TakeOutcome();
    if (!live_ || !outcome)
        return;
    // Passed on with each outcome, so the feed follows changes of the view's size.
    feed_->SetDisplaySize(cv::Size(width(), height()));
    if (kind_ == LiveCompositeKind::FocusStack)
        liveFrame_ = ImageOf(outcome->frame);
    // An outcome without a new picture leaves the last one on screen, while status and frame
    // position still change.
    if (!outcome->shown.empty()) {
        shown_ = ImageOf(outcome->shown);
        shownFrom_ = QSize(outcome->shownFrom.width, outcome->shownFrom.height);
    }
    status_ = int(outcome->status);
    match_ = outcome->matchPercent;
    const cv::Rect& place = outcome->frameOnCanvas;
    frameOnCanvas_ = QRect(place.x, place.y, place.width, place.height);
    UpdateStatusPanes();
    update();
}

// Scales to fit and centres: a 1000x500 image in an 800x600 view gives 800x400 at (0, 100).
QRect LiveCompositeView::FitRect(QSize image) const {
    if (image.isEmpty())
        return {};
    const QSize fitted = image.scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void LiveCompositeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (shown_.isNull())
        return;
    // Fitted by the canvas size, because shown_ may have a different resolution and frameOnCanvas_
    // is in canvas pixels.
    const QRect target = FitRect(shownFrom_);
    painter.drawImage(target, shown_);
    if (!live_)
        return;
    if (inset_) {
        inset_->Paint(painter, liveFrame_);
        return;
    }
    const QColor colour = StatusColour(status_);
    if (!colour.isValid())
        return;
    // Turns canvas pixels into view pixels. For a 1000x500 canvas in an 800x600 view the scale is
    // 0.8, so a frame at (100, 50) is drawn at (80, 140).
    const double scale = double(target.width()) / std::max(1, shownFrom_.width());
    const QRectF frame(target.left() + frameOnCanvas_.x() * scale, target.top() + frameOnCanvas_.y() * scale,
                       frameOnCanvas_.width() * scale, frameOnCanvas_.height() * scale);
    painter.setPen(QPen(colour, 2));
    painter.drawRect(frame);
    if (match_ > 0)
        painter.drawText(QPointF(frame.left(), frame.top() - 4),
                         QStringLiteral("%1: %2%").arg(lngx_string("ids_srp")).arg(match_, 0, 'f', 1));
}

// An empty result means the view has no state of its own for the command; that includes its own
// command once the run is over.
std::optional<CommandState> LiveCompositeView::CommandStateOf(unsigned commandId) const {
    if (commandId == cmd::ID_START_PAUSE)
        return CommandState{live_, !live_ || !running_, {}};
    if (commandId == OwnCommand(kind_) && live_)
        return CommandState{true, false, {}};
    return std::nullopt;
}

bool LiveCompositeView::OnCommand(unsigned commandId) {
    if (commandId == cmd::ID_START_PAUSE && live_) {
        TogglePause();
        return true;
    }
    if (commandId == OwnCommand(kind_) && live_) {
        if (Stop(true))
            if (QWidget* frame = parentWidget())
                frame->close();
        // WA_DeleteOnClose deletes the frame later, from the event loop, so this view still exists
        // after the close above.
        update();
        return true;
    }
    return false;
}

bool LiveCompositeView::event(QEvent* event) {
    // The main window hands the active child its commands as messages; accepted means run here.
    if (event->type() == ScopeMessageEvent::EventType()) {
        auto* message = static_cast<ScopeMessageEvent*>(event);
        if (message->message() == msg::MSG_COMMAND) {
            // The sender learns from the accepted flag whether the command ran; the return value
            // only says that the event was dealt with.
            message->setAccepted(OnCommand(unsigned(message->wParam())));
            return true;
        }
    }
    return QWidget::event(event);
}

LiveCompositeWindow::LiveCompositeWindow(LiveCompositeKind kind, CScopeFrame& camera) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(kind == LiveCompositeKind::Stitch ? "CStitchFrame" : "CEdfFrame");
    static int stitchCount = 0;
    static int focusCount = 0;
    // Each kind has its own count for the life of the program, and numbers of closed windows are
    // not used again: the second stitching window is 2 even if the first is gone.
    const int number = kind == LiveCompositeKind::Stitch ? ++stitchCount : ++focusCount;
    setWindowTitle(QStringLiteral("%1%2")
                       .arg(lngx_string(kind == LiveCompositeKind::Stitch ? "ids_stitch" : "ids_edf"))
                       .arg(number));
    view_ = new LiveCompositeView(kind, camera, this);
    setWidget(view_);
    // The main window applies the live layout on activation; the panes are filled once it is built.
    setProperty(msg::kStatusMessageProperty, LiveStatusMessage(kind));
    connect(this, &QMdiSubWindow::aboutToActivate, view_, [view = view_] {
        QMetaObject::invokeMethod(view, &LiveCompositeView::UpdateStatusPanes, Qt::QueuedConnection);
    });
    auto& windows = OpenWindows();
    std::erase_if(windows, [](const QPointer<LiveCompositeWindow>& w) { return w.isNull(); });
    windows.emplace_back(this);
}

void LiveCompositeWindow::closeEvent(QCloseEvent* event) {
    // Asked before the base class closes the frame, because WA_DeleteOnClose then destroys the
    // view and its composite.
    if (!view_->MayClose()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

// Windows whose run has ended stay in the list while open, so Live() is tested as well as the
// kind.
LiveCompositeWindow* LiveCompositeWindow::Running(LiveCompositeKind kind) {
    for (const QPointer<LiveCompositeWindow>& w : OpenWindows())
        if (w && w->View()->Kind() == kind && w->View()->Live())
            return w;
    return nullptr;
}

bool LiveCompositeWindow::AnyRunning() {
    return Running(LiveCompositeKind::Stitch) || Running(LiveCompositeKind::FocusStack);
}
