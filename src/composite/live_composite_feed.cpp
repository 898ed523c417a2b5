/*
 * Carries frames from the capture thread through a worker thread into a stitcher or a focus stack,
 * and merges the results into a one-slot mailbox. Feed filters and hands over frames, Work runs
 * the engine under engineMutex_, and Deliver fills the mailbox under mailboxMutex_; the two locks
 * are not held together. Start succeeds at most once, and Stop ends the run by detaching the feed,
 * stopping the worker and freeing the engines, in that order.
 */
#include "composite/live_composite_feed.h"

#include "composite/live_focus_stack.h"
#include "composite/live_frame_convert.h"
#include "composite/live_stitch_readout.h"
#include "sdk/capture/frame_convert.h"
#include "sdk/pixwork/live_frame_worker.h"

#include <utility>

LiveCompositeFeed::LiveCompositeFeed(LiveCompositeKind kind, int focusMeasure, OutcomeReady outcomeReady)
    : kind_(kind), focusMeasure_(focusMeasure), outcomeReady_(std::move(outcomeReady)),
      worker_(std::make_unique<LiveFrameWorker>([this](const cv::Mat& frame) { Work(frame); })) {}

LiveCompositeFeed::~LiveCompositeFeed() {
    // Without a connector nothing is detached here, so the feed must be detached before the object
    // goes: the callback given in Start holds a bare pointer to it.
    Stop(nullptr, false, false);
}

bool LiveCompositeFeed::Start(const FeedConnector& connector) {
    // The exchange comes second, so a call without a connector does not use up the single start.
    if (!connector || started_.exchange(true))
        return false;
    // Set before connecting, because Feed drops frames while live_ is false.
    live_ = true;
    connector([this](const FramePtr& frame) { Feed(frame); });
    return true;
}

cv::Mat LiveCompositeFeed::Stop(const FeedConnector& connector, bool keep, bool autoCrop) {
    live_ = false;
    // Detached first: once the capture library answers, no feed call runs or comes from it. Without a
    // connector the session's end detached the feed the same way.
    if (connector)
        connector(nullptr);
    // Called without engineMutex_, which a frame still in Work needs in order to finish.
    worker_->Stop();
    std::lock_guard lock(engineMutex_);
    cv::Mat kept = keep ? ComposedLocked(autoCrop) : cv::Mat();
    stitcher_.reset();
    focus_.reset();
    return kept;
}

std::optional<LiveCompositeOutcome> LiveCompositeFeed::TakeOutcome() {
    std::lock_guard lock(mailboxMutex_);
    // Reset together with the slot, so that the next Deliver calls the owner again.
    told_ = false;
    return std::exchange(waiting_, std::nullopt);
}

cv::Mat LiveCompositeFeed::Composite(bool autoCrop) const {
    std::lock_guard lock(engineMutex_);
    return ComposedLocked(autoCrop);
}

cv::Mat LiveCompositeFeed::ReadRegion(cv::Rect region, cv::Size destination) const {
    std::lock_guard lock(engineMutex_);
    // The result is a clone or a resized copy, so it stays valid when the worker paints the canvas
    // again.
    return stitcher_ ? ReadCanvasRegion(stitcher_->Canvas(), region, destination) : cv::Mat();
}

bool LiveCompositeFeed::CopyComposite(PackedDib& image) const {
    std::lock_guard lock(engineMutex_);
    return focus_ && focus_->FramesTaken() > 0 && CopyBgrInto(focus_->Composite(), image);
}

cv::Mat LiveCompositeFeed::LastFrame() const {
    std::lock_guard lock(engineMutex_);
    // Shares its pixels with the frame in the outcome, so callers must only read it.
    return lastFrame_;
}

cv::Mat LiveCompositeFeed::ComposedLocked(bool autoCrop) const {
    if (stitcher_)
        return stitcher_->Panorama(autoCrop);
    return focus_ && focus_->FramesTaken() > 0 ? focus_->Composite().clone() : cv::Mat();
}

// Capture thread.
void LiveCompositeFeed::Feed(const FramePtr& frame) {
    if (!live_.load() || !running_.load() || !frame)
        return;
    cv::Mat bgr = Colour8Of(*frame);
    // An 8-bit colour frame comes back as a view of the camera's buffer, which the source reuses.
    if (bgr.data == frame->pixels.data())
        bgr = bgr.clone();
    if (bgr.type() == CV_8UC3)
        worker_->Offer(bgr);
}

// Worker thread.
void LiveCompositeFeed::Work(const cv::Mat& frame) {
    LiveCompositeOutcome outcome;
    {
        std::lock_guard lock(engineMutex_);
        if (kind_ == LiveCompositeKind::Stitch) {
            // The first frame fixes the size; the stitcher places no later frame of another size.
            if (!stitcher_)
                stitcher_ = std::make_unique<LiveStitcher>(frame.size());
            const LiveStitchUpdate u = stitcher_->Feed(frame);
            outcome.frameOnCanvas = cv::Rect(u.frameTopLeft, frame.size());
            outcome.status = u.status;
            outcome.matchPercent = u.matchPercent;
            outcome.expandHint = u.nothingNew;
            outcome.contentChanged = u.contentChanged;
            outcome.sizeChanged = u.sizeChanged;
            outcome.composite = stitcher_->Canvas().size();
            // An unplaced frame leaves painted empty, while frameOnCanvas still gives the last
            // known place.
            if (u.contentChanged)
                outcome.painted = outcome.frameOnCanvas;
        } else {
            if (!focus_)
                focus_ = std::make_unique<LiveFocusStack>(focusMeasure_);
            // Read before Feed, because the first accepted frame creates the composite and so
            // counts as a size change.
            const bool first = focus_->FramesTaken() == 0;
            outcome.contentChanged = focus_->Feed(frame);
            outcome.sizeChanged = first && outcome.contentChanged;
            if (focus_->FramesTaken() > 0)
                outcome.composite = focus_->Composite().size();
        }
        lastFrame_ = frame;
        // Counts frames the engine ignored too, unlike the focus stack's own count.
        ++framesTaken_;
    }
    outcome.frame = frame;
    Deliver(std::move(outcome));
}

void LiveCompositeFeed::Deliver(LiveCompositeOutcome outcome) {
    bool tell = false;
    {
        std::lock_guard lock(mailboxMutex_);
        // An outcome not taken yet may tell of a change the newest one does not.
        if (waiting_) {
            // Without a size change the painted parts join into their bounding box: (0, 0, 10, 10)
            // waiting and (5, 0, 10, 10) new give (0, 0, 15, 10).
            outcome.contentChanged |= waiting_->contentChanged;
            outcome.sizeChanged |= waiting_->sizeChanged;
            // A grown canvas moved what was painted before: only the newest place is known then.
            if (!outcome.sizeChanged)
                outcome.painted |= waiting_->painted;
        }
        waiting_ = std::move(outcome);
        // True only for the first outcome since the last TakeOutcome; later ones merge silently.
        tell = !std::exchange(told_, true);
    }
    // Called after the mailbox lock is released, so the callback may call TakeOutcome itself
    // without a deadlock.
    if (tell && outcomeReady_)
        outcomeReady_();
}
