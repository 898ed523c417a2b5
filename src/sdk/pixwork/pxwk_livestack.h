#pragma once
// The image-processing library's live stacker: frames handed in from the capture thread are
// stacked on a thread of the stacker's own (LiveStackEngine), and each outcome goes to the result
// callback on that thread. A frame that comes while the last is still being stacked replaces the one
// waiting, so a slow stack drops frames instead of holding up the camera. After Stop returns no
// callback comes; the destructor stops.

#include "sdk/pixwork/live_frame_worker.h"
#include "sdk/pixwork/live_stack_engine.h"

#include <opencv2/core.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

// The status of a frame and, when it was stacked, the picture to show (8-bit BGR, the callee's
// to keep: it is not written again).
using LiveStackResultCallback = std::function<void(LiveStackStatus status, const cv::Mat& stacked)>;

class LiveStacker {
public:
    LiveStacker(LiveStackMode mode, LiveStackSubject subject, LiveStackResultCallback callback);
    ~LiveStacker();
    LiveStacker(const LiveStacker&) = delete;
    LiveStacker& operator=(const LiveStacker&) = delete;

    void SetAlign(bool align);
    // 1..99; others are refused (false) and the stacker keeps its number.
    bool SetNumber(int number);
    void Start();
    // Any thread. The stacker keeps its own reference to the frame's pixels.
    void Add(const cv::Mat& bgr);
    void Stop();

    int Number() const { return number_.load(); }
    bool Align() const { return align_.load(); }

private:
    // On the worker's thread.
    void Stack(const cv::Mat& frame);

    LiveStackMode mode_;
    LiveStackSubject subject_;
    LiveStackResultCallback callback_;
    std::atomic<bool> align_{true};
    std::atomic<int> number_{10};

    std::mutex mutex_;                        // guards worker_
    std::unique_ptr<LiveStackEngine> engine_; // used only by the worker while it runs
    std::unique_ptr<LiveFrameWorker> worker_;
};
