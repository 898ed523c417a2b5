#include "composite/live_composite_feed.h"

#include "composite/live_focus_stack.h"
#include "sdk/pixwork/live_frame_worker.h"
#include "sdk/capture/frame_convert.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

LiveCompositeFeed::LiveCompositeFeed(LiveCompositeKind kind, int focusMeasure, OutcomeReady outcomeReady)
    : kind_(kind), focusMeasure_(focusMeasure), outcomeReady_(std::move(outcomeReady)),
      worker_(std::make_unique<LiveFrameWorker>([this](const cv::Mat& frame) { Work(frame); })) {}

LiveCompositeFeed::~LiveCompositeFeed() {
    Stop(nullptr, false, false);
}

bool LiveCompositeFeed::Start(const FeedConnector& connector) {
    if (!connector || started_.exchange(true))
        return false;
    live_ = true;
    connector([this](const FramePtr& frame) { Feed(frame); });
    return true;
}

cv::Mat LiveCompositeFeed::Stop(const FeedConnector& connector, bool keep, bool autoCrop) {
    live_ = false;
    // Detached first: once the capture library answers, no feed call comes from it.
    if (connector)
        connector(nullptr);
    // A feed call counted itself before it read the live flag: waiting for none in flight means
    // none can still reach the worker.
    while (inFlight_.load() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    worker_->Stop();
    std::lock_guard lock(engineMutex_);
    cv::Mat kept = keep ? ComposedLocked(autoCrop) : cv::Mat();
    stitcher_.reset();
    focus_.reset();
    return kept;
}

void LiveCompositeFeed::SetDisplaySize(cv::Size size) {
    std::lock_guard lock(displayMutex_);
    displaySize_ = size;
}

std::optional<LiveCompositeOutcome> LiveCompositeFeed::TakeOutcome() {
    std::lock_guard lock(mailboxMutex_);
    told_ = false;
    return std::exchange(waiting_, std::nullopt);
}

cv::Mat LiveCompositeFeed::Composite(bool autoCrop) const {
    std::lock_guard lock(engineMutex_);
    return ComposedLocked(autoCrop);
}

cv::Mat LiveCompositeFeed::LastFrame() const {
    std::lock_guard lock(engineMutex_);
    return lastFrame_;
}

cv::Mat LiveCompositeFeed::ComposedLocked(bool autoCrop) const {
    if (stitcher_)
        return stitcher_->Panorama(autoCrop);
    return focus_ && focus_->FramesTaken() > 0 ? focus_->Composite().clone() : cv::Mat();
}

// Capture thread.
void LiveCompositeFeed::Feed(const FramePtr& frame) {
    inFlight_.fetch_add(1);
    if (live_.load() && running_.load() && frame) {
        cv::Mat bgr = Colour8Of(*frame);
        // An 8-bit colour frame comes back as a view of the camera's buffer, which the source reuses.
        if (bgr.data == frame->pixels.data())
            bgr = bgr.clone();
        if (bgr.type() == CV_8UC3)
            worker_->Offer(bgr);
    }
    inFlight_.fetch_sub(1);
}

// Worker thread.
void LiveCompositeFeed::Work(const cv::Mat& frame) {
    LiveCompositeOutcome outcome;
    {
        std::lock_guard lock(engineMutex_);
        bool changed = false;
        if (kind_ == LiveCompositeKind::Stitch) {
            if (!stitcher_)
                stitcher_ = std::make_unique<LiveStitcher>(frame.size());
            const LiveStitchUpdate u = stitcher_->Feed(frame);
            outcome.frameOnCanvas = cv::Rect(u.frameTopLeft, frame.size());
            outcome.status = u.status;
            outcome.matchPercent = u.matchPercent;
            changed = u.contentChanged;
            if (changed)
                outcome.shown = ShownOf(stitcher_->Canvas());
        } else {
            if (!focus_)
                focus_ = std::make_unique<LiveFocusStack>(focusMeasure_);
            changed = focus_->Feed(frame);
            if (changed)
                outcome.shown = ShownOf(focus_->Composite());
        }
        if (changed)
            outcome.shownFrom =
                kind_ == LiveCompositeKind::Stitch ? stitcher_->Canvas().size() : focus_->Composite().size();
        lastFrame_ = frame;
        ++framesTaken_;
    }
    outcome.frame = frame;
    Deliver(std::move(outcome));
}

// Only a copy at display size leaves the engine: the canvas can be many times the screen.
cv::Mat LiveCompositeFeed::ShownOf(const cv::Mat& composite) const {
    cv::Size display;
    {
        std::lock_guard lock(displayMutex_);
        display = displaySize_;
    }
    const double scale =
        std::min({1.0, double(display.width) / composite.cols, double(display.height) / composite.rows});
    const cv::Size fitted(std::max(1, int(composite.cols * scale)), std::max(1, int(composite.rows * scale)));
    if (fitted == composite.size())
        return composite.clone();
    cv::Mat shown;
    cv::resize(composite, shown, fitted, 0, 0, cv::INTER_NEAREST);
    return shown;
}

void LiveCompositeFeed::Deliver(LiveCompositeOutcome outcome) {
    bool tell = false;
    {
        std::lock_guard lock(mailboxMutex_);
        // An outcome not taken yet may hold the last change of the composite.
        if (waiting_ && outcome.shown.empty()) {
            outcome.shown = std::move(waiting_->shown);
            outcome.shownFrom = waiting_->shownFrom;
        }
        waiting_ = std::move(outcome);
        tell = !std::exchange(told_, true);
    }
    if (tell && outcomeReady_)
        outcomeReady_();
}
