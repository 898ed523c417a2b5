#pragma once
// The feed of one live stitching or live focus-stacking run. The capture thread hands every live
// frame (through the camera session's frame feed) to the live engine, which works on a thread of its own
// (LiveFrameWorker) and leaves each outcome in a mailbox; the owner is told on the worker's thread when the
// mailbox fills and takes the outcome on its own thread. A feed call counts itself in flight before it reads
// the flags; Stop detaches the feed, waits until no feed call is in flight, stops the worker and only
// then frees the engine, so no frame reaches an engine that is gone. One run per object.

#include "composite/live_stitcher.h"
#include "sdk/capture/capture_frame_tap.h"

#include <opencv2/core.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class LiveFocusStack;
class LiveFrameWorker;

enum class LiveCompositeKind { Stitch, FocusStack };

// The state of a run after its newest frame.
struct LiveCompositeOutcome {
    cv::Mat frame;       // the newest frame taken, 8-bit BGR, not written again
    cv::Mat shown;       // the composite reduced to the display size; empty before the first
    cv::Size shownFrom;  // the size of the composite `shown` was made from
    // Stitching: the newest frame's place on the canvas and how it matched.
    cv::Rect frameOnCanvas;
    LiveStitchStatus status = LiveStitchStatus::None;
    double matchPercent = -1;
};

class LiveCompositeFeed {
public:
    // Called on the worker's thread when an outcome waits and the one before it was taken.
    using OutcomeReady = std::function<void()>;
    // Attaches a feed to the capture thread's frames; a null feed detaches, returning once no
    // feed call runs any more.
    using FeedConnector = std::function<void(VcoreFrameFeed feed)>;

    // `focusMeasure` chooses the focus stack's measure (LiveFocusMeasure); stitching ignores it.
    LiveCompositeFeed(LiveCompositeKind kind, int focusMeasure, OutcomeReady outcomeReady);
    ~LiveCompositeFeed();
    LiveCompositeFeed(const LiveCompositeFeed&) = delete;
    LiveCompositeFeed& operator=(const LiveCompositeFeed&) = delete;

    // Attaches to the capture's frames; false without a connector or once started.
    bool Start(const FeedConnector& connector);
    // Ends the run. `connector` is the one it was started with, or null when its session already
    // ended (its end detached the feed). With keep, answers the composite (cropped to what was
    // painted when `autoCrop`), empty when the engine took no frame.
    cv::Mat Stop(const FeedConnector& connector, bool keep, bool autoCrop);

    bool Live() const { return live_.load(); }
    // While not running the feed drops frames; the composite stays.
    void SetRunning(bool running) { running_.store(running); }
    bool Running() const { return running_.load(); }
    // The size the composite is shown at; outcomes carry it reduced to fit.
    void SetDisplaySize(cv::Size size);

    // The outcome waiting, newest first merged over those not taken; none when none waits.
    std::optional<LiveCompositeOutcome> TakeOutcome();
    // The composite as it stands; empty before the first frame. Waits for a frame at work.
    cv::Mat Composite(bool autoCrop) const;
    int FramesTaken() const { return framesTaken_.load(); }
    // The newest frame the engine took; empty before the first. Taken with the frame: a composite
    // read after it is never older.
    cv::Mat LastFrame() const;

private:
    void Feed(const FramePtr& frame);
    void Work(const cv::Mat& frame);
    cv::Mat ComposedLocked(bool autoCrop) const;
    cv::Mat ShownOf(const cv::Mat& composite) const;
    void Deliver(LiveCompositeOutcome outcome);

    const LiveCompositeKind kind_;
    const int focusMeasure_;
    const OutcomeReady outcomeReady_;

    std::atomic<bool> live_{false};
    std::atomic<bool> running_{true};
    std::atomic<bool> started_{false};
    std::atomic<int> inFlight_{0};
    std::atomic<int> framesTaken_{0};

    mutable std::mutex engineMutex_; // the engines, taken by the worker for each frame
    std::unique_ptr<LiveStitcher> stitcher_;
    std::unique_ptr<LiveFocusStack> focus_;
    cv::Mat lastFrame_;

    mutable std::mutex displayMutex_;
    cv::Size displaySize_{640, 480};

    std::mutex mailboxMutex_;
    std::optional<LiveCompositeOutcome> waiting_;
    bool told_ = false;

    std::unique_ptr<LiveFrameWorker> worker_; // made with the feed, stopped by Stop
};
