#pragma once
// The feed of one live stitching or live focus-stacking run. The capture thread hands every live
// frame (through the camera session's frame feed) to the live engine, which works on a thread of its own
// (LiveFrameWorker) and leaves each outcome in a mailbox; the owner is told on the worker's thread when the
// mailbox fills and takes the outcome on its own thread. Stop detaches the feed, which returns only once no
// feed call is in flight (CaptureFrameTap, as does a session's end), stops the worker and only then frees
// the engine, so no frame reaches an engine that is gone. One run per object.

#include "composite/live_stitcher.h"
#include "image/packed_dib.h"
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
    cv::Mat frame; // the newest frame taken, 8-bit BGR, not written again
    // The composite's size (the canvas for stitching); empty before the first change. Whether the
    // composite changed, and changed size, since the outcome taken before.
    cv::Size composite;
    bool contentChanged = false;
    bool sizeChanged = false;
    // Stitching: the newest frame's place on the canvas and how it matched, and the canvas part
    // painted since the outcome taken before.
    cv::Rect frameOnCanvas;
    cv::Rect painted;
    LiveStitchStatus status = LiveStitchStatus::None;
    double matchPercent = -1;
    bool expandHint = false; // the newest frame added nothing to the canvas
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

    // The outcome waiting, newest first merged over those not taken; none when none waits.
    std::optional<LiveCompositeOutcome> TakeOutcome();
    // The composite as it stands; empty before the first frame. Waits for a frame at work.
    cv::Mat Composite(bool autoCrop) const;
    // Stitching: a canvas region scaled to the size it is shown at (ReadCanvasRegion); only this
    // much of the canvas, which can be many times the screen, leaves the engine. Empty before the
    // first frame.
    cv::Mat ReadRegion(cv::Rect region, cv::Size destination) const;
    // Focus stacking: writes the composite into a 24-bit image of its size; false otherwise.
    bool CopyComposite(PackedDib& image) const;
    int FramesTaken() const { return framesTaken_.load(); }
    // The newest frame the engine took; empty before the first. Taken with the frame: a composite
    // read after it is never older.
    cv::Mat LastFrame() const;

private:
    void Feed(const FramePtr& frame);
    void Work(const cv::Mat& frame);
    cv::Mat ComposedLocked(bool autoCrop) const;
    void Deliver(LiveCompositeOutcome outcome);

    const LiveCompositeKind kind_;
    const int focusMeasure_;
    const OutcomeReady outcomeReady_;

    std::atomic<bool> live_{false};
    std::atomic<bool> running_{true};
    std::atomic<bool> started_{false};
    std::atomic<int> framesTaken_{0};

    mutable std::mutex engineMutex_; // the engines, taken by the worker for each frame
    std::unique_ptr<LiveStitcher> stitcher_;
    std::unique_ptr<LiveFocusStack> focus_;
    cv::Mat lastFrame_;

    std::mutex mailboxMutex_;
    std::optional<LiveCompositeOutcome> waiting_;
    bool told_ = false;

    std::unique_ptr<LiveFrameWorker> worker_; // made with the feed, stopped by Stop
};
