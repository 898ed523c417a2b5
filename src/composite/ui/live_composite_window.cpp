#include "composite/ui/live_composite_window.h"

#include "camera/frame_grab.h"
#include "composite/live_focus_stack.h"
#include "composite/live_frame_convert.h"
#include "composite/live_stitcher.h"
#include "composite/ui/live_edf_inset_view.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"
#include "view/ui/open_image.h"
#include "view/ui/scope_frame.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPointer>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <vector>

namespace {

// The camera hands over frames at its own rate; asking 30 times a second follows a live view.
constexpr int kFeedIntervalMs = 33;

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
    return {};
}

QImage ImageOf(const cv::Mat& bgr) {
    return QImage(bgr.data, bgr.cols, bgr.rows, int(bgr.step), QImage::Format_BGR888).copy();
}

unsigned OwnCommand(LiveCompositeKind kind) {
    return kind == LiveCompositeKind::Stitch ? cmd::ID_COMPOSITE_STITCH : cmd::ID_COMPOSITE_EDF;
}

} // namespace

LiveCompositeView::LiveCompositeView(LiveCompositeKind kind, CScopeFrame& camera, QWidget* parent)
    : QWidget(parent), kind_(kind), camera_(&camera) {
    setObjectName(kind == LiveCompositeKind::Stitch ? "CStitchView" : "CEdfView");
    setAccessibleName(lngx_string(kind == LiveCompositeKind::Stitch ? "ids_stitch" : "ids_edf"));
    if (kind == LiveCompositeKind::FocusStack)
        inset_ = std::make_unique<LiveEdfInsetView>(*this);
    setMinimumSize(160, 120);
    if (kind == LiveCompositeKind::FocusStack)
        focus_ = std::make_unique<LiveFocusStack>(settings::Get(AppProfile(), settings::kEdfMethod));
    connect(&timer_, &QTimer::timeout, this, &LiveCompositeView::FeedOnce);
    timer_.start(kFeedIntervalMs);
}

LiveCompositeView::~LiveCompositeView() {
    Stop(false);
}

cv::Mat LiveCompositeView::Composite() const {
    if (stitcher_)
        return stitcher_->Panorama(settings::Get(AppProfile(), settings::kStitchAutoCrop));
    return focus_ && focus_->FramesTaken() > 0 ? focus_->Composite().clone() : cv::Mat();
}

void LiveCompositeView::TogglePause() {
    if (live_)
        running_ = !running_;
    update();
}

bool LiveCompositeView::Stop(bool keep) {
    if (live_ && inset_)
        inset_->EndRun();
    const bool wasLive = live_;
    live_ = false;
    timer_.stop();
    camera_.clear();
    if (!wasLive || !keep)
        return false;
    PackedDib image = DibOfBgr(Composite());
    // A run that placed no frame has nothing to keep.
    if (image.empty())
        return false;
    OpenImageWindow(image, AttachImageArgs{});
    return true;
}

void LiveCompositeView::FeedOnce() {
    if (!live_ || !running_)
        return;
    if (!camera_) {
        // The camera window closed: the run ends keeping what it built.
        if (Stop(true))
            if (QWidget* frame = parentWidget())
                frame->close();
        return;
    }
    if (!camera_->CaptureHandle())
        return;
    QElapsedTimer spent;
    spent.start();
    const cv::Mat bgr = BgrCopyOf(GrabFrame(camera_->CaptureHandle(), false, kCaptureRGB24, nullptr, {}));
    if (!bgr.empty())
        Feed(bgr);
    // Large frames take a while: the window asks for the next one no sooner than it leaves the
    // user-interface thread as long again for everything else.
    timer_.setInterval(std::max(kFeedIntervalMs, int(2 * spent.elapsed())));
}

void LiveCompositeView::Feed(const cv::Mat& frame) {
    ++fed_;
    lastFrame_ = frame;
    if (kind_ == LiveCompositeKind::FocusStack) {
        liveFrame_ = ImageOf(frame);
        if (focus_->Feed(frame))
            ShowComposite(focus_->Composite());
        update();
        return;
    }
    if (!stitcher_)
        stitcher_ = std::make_unique<LiveStitcher>(frame.size());
    const LiveStitchUpdate u = stitcher_->Feed(frame);
    status_ = int(u.status);
    match_ = u.matchPercent;
    frameOnCanvas_ = QRect(u.frameTopLeft.x, u.frameTopLeft.y, frame.cols, frame.rows);
    if (u.contentChanged || shown_.isNull())
        ShowComposite(stitcher_->Canvas());
    update();
}

// Only a copy at display size is kept: the canvas itself can be many times the screen.
void LiveCompositeView::ShowComposite(const cv::Mat& bgr) {
    const QRect fit = FitRect(QSize(bgr.cols, bgr.rows));
    if (fit.width() <= 0 || fit.height() <= 0)
        return;
    cv::Mat small;
    cv::resize(bgr, small, cv::Size(fit.width(), fit.height()), 0, 0,
               fit.width() < bgr.cols ? cv::INTER_NEAREST : cv::INTER_LINEAR);
    shown_ = ImageOf(small);
    shownFrom_ = QSize(bgr.cols, bgr.rows);
}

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
    const double scale = double(target.width()) / std::max(1, shownFrom_.width());
    const QRectF frame(target.left() + frameOnCanvas_.x() * scale, target.top() + frameOnCanvas_.y() * scale,
                       frameOnCanvas_.width() * scale, frameOnCanvas_.height() * scale);
    painter.setPen(QPen(colour, 2));
    painter.drawRect(frame);
    if (match_ > 0)
        painter.drawText(QPointF(frame.left(), frame.top() - 4),
                         QStringLiteral("%1: %2%").arg(lngx_string("ids_srp")).arg(match_, 0, 'f', 1));
}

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
    const int number = kind == LiveCompositeKind::Stitch ? ++stitchCount : ++focusCount;
    setWindowTitle(QStringLiteral("%1%2")
                       .arg(lngx_string(kind == LiveCompositeKind::Stitch ? "ids_stitch" : "ids_edf"))
                       .arg(number));
    view_ = new LiveCompositeView(kind, camera, this);
    setWidget(view_);
    auto& windows = OpenWindows();
    std::erase_if(windows, [](const QPointer<LiveCompositeWindow>& w) { return w.isNull(); });
    windows.emplace_back(this);
}

LiveCompositeWindow* LiveCompositeWindow::Running(LiveCompositeKind kind) {
    for (const QPointer<LiveCompositeWindow>& w : OpenWindows())
        if (w && w->View()->Kind() == kind && w->View()->Live())
            return w;
    return nullptr;
}

bool LiveCompositeWindow::AnyRunning() {
    return Running(LiveCompositeKind::Stitch) || Running(LiveCompositeKind::FocusStack);
}
